// The desktop window: an SDL window and renderer running the director at 60
// frames per second, the mouse as the finger and Esc / Backspace as the back key.
//
// The engine does not know the game, so the program hands in what to call at
// launch and on the application events (the desktop platform wires these to
// its application object).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace engine::sdl {

struct WindowHooks {
    // The game's design size: the window opens in its shape and the director
    // draws in it. Empty: the director's design size as it is.
    Size designSize;
    std::function<void()> launch;                     // start the game (sets the first scene)
    std::function<void()> enterBackground;            // window minimised
    std::function<void()> enterForeground;            // window restored
    std::function<void(int, int)> screenSizeChanged;  // new drawable size in pixels
    std::function<void()> framePresented;             // a frame was drawn and shown (measurements)
    // The picture files (names as for the texture cache) the first screen is
    // expected to show: asked before SDL opens the window, and decoded on a
    // worker thread while it does. Optional; a wrong guess costs only the decode.
    std::function<std::vector<std::string>()> firstPictures;
};

// Opens the window "Zirk" (the design size scaled to fit the usable area of
// the monitor, resizable), installs media and audio, launches the game and
// runs until the director ends or the window is closed. Returns the exit status.
// The audio device is opened right after the first frame is shown (or sooner,
// when the game plays or loads a sound before that).
int runWindowed(const WindowHooks& hooks);

// The renderer the window asks SDL for. When OpenGL here could only be a
// software rasteriser (Linux with no GPU device this process may open, or
// LIBGL_ALWAYS_SOFTWARE set), SDL's own software renderer is preferred: it
// draws the same frames on the processor too, and spares loading LLVM and
// compiling shaders at start-up. SDL_RENDER_DRIVER, when set, decides instead.
// Sets SDL's hints; called by runWindowed before SDL starts.
void preferRendererForThisMachine();

}  // namespace engine::sdl
