// The desktop side of Zirk: the window, the headless driver and the desktop host.
