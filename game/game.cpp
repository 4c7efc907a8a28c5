// The game library: every screen, rule and file of Zirk. See the folders.
