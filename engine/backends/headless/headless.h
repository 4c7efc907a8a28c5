// The headless backend: no window, an exact clock that moves only when asked.
//
// install() makes a process ready to run the game without a display: the media
// it is given (by default media that draws nothing, see null_media.h), a
// recording audio backend and a recording VM bridge. The design size is the
// game's to set. Time moves by whole frames of 1/60 s, or straight to the first
// frame at which a timer or an action is due; both give the same results.
#pragma once

#include <string>

#include "engine/core/clock.h"
#include "engine/core/geometry.h"
#include "engine/core/render.h"

namespace engine::headless {

// What draws pictures and text, and writes frames as PNG files. The SDL
// backend offers one (sdl::headlessMedia()): pictures and text as the window
// draws them. Without one, nothing is drawn (null_media.h) and screenshot() fails.
struct Media {
    void (*install)() = nullptr;
    bool (*writePng)(const RenderQueue& queue, const std::string& pngPath) = nullptr;
};

struct Options {
    bool recordAudio = true;  // install a RecordingAudioBackend
    bool recordVm = true;     // install a RecordingVmBackend
    Media media;
};

void install(const Options& options = {});

// One frame of 1/60 s (a paused director only applies pending scene changes).
void stepFrame();
void advanceFrames(long long frames);
void advanceSeconds(double seconds);  // llround(seconds * 60) frames
// Jumps whole frames up to the first frame at which something is due, at most
// maxTicks ahead, and runs that frame. Returns the ticks advanced (0 when
// nothing is due within maxTicks: then it advances maxTicks rounded up to frames).
// The quiet frames before that one are a single director step: timers,
// actions and scene changes come out exactly as with frame stepping, while
// per-frame updates run once for them, with their whole length as dt.
Ticks advanceToNextEvent(Ticks maxTicks);

// Input at design coordinates (y up). Each applies pending scene changes after dispatch.
void touchBegan(Vec2 p);
void touchMoved(Vec2 p);
void touchEnded(Vec2 p);
void tap(Vec2 p);  // began then ended at the same point
void backKey();    // key pressed then released

// Renders the running scene into a PNG of the design size, with the installed
// media's writer. False when it has none or the file cannot be written.
[[nodiscard]] bool screenshot(const std::string& pngPath);

}  // namespace engine::headless
