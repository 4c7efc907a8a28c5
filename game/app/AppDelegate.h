// The application object: the four launch operations the platform calls.
// The desktop program, the headless driver, the simulator and the Android glue
// all start the game through it.
//
// The launch picks the first scene: the terms agreement for a Korean first run
// ("isAppFirst" 0), else the GDPR consent scene when the GDPR manager asks for
// it, else the intro. The host delivers the language index before the launch.
// The GDPR manager lives from the launch until this object is destroyed.
#pragma once

class AppDelegate {
public:
    static AppDelegate& getInstance();
    // Back to the state of a new process, before its launch: the GDPR manager
    // the launch made is released (GdprManager::purgeGdprManager); the launch
    // makes a new one. The object itself holds nothing else.
    void reset();
    ~AppDelegate();
    // The launch sequence: view, frame rate, design resolution, first scene. Returns true.
    bool applicationDidFinishLaunching();
    // Gives the engine the game's design size (and a frame of that size when
    // no backend has made one): done by the launch, and by programs and tests
    // that build scenes without launching.
    static void setDesignSize();
    // Background / foreground: the render loop stops and starts; nothing is saved.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // A new screen size in pixels; 0 x 0 and the current size change nothing.
    void applicationScreenSizeChanged(int width, int height);

    static constexpr const char* kWindowTitle = "Zirk";
    static constexpr float kDesignWidth = 720, kDesignHeight = 1280;
    static constexpr double kFrameInterval = 1.0 / 60.0;
};
