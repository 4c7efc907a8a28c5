// The application object: the four launch operations the platform calls.
// The desktop program, the headless driver, the simulator and the Android glue
// all start the game through it.
#pragma once

class AppDelegate {
public:
    static AppDelegate& getInstance();
    // The launch sequence: view, frame rate, design resolution, first scene. Returns true.
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationScreenSizeChanged(int width, int height);
};
