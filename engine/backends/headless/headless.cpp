// The headless backend: exact clock, input at design coordinates, software screenshots.
#include "engine/backends/headless/headless.h"

#include <cmath>
#include <memory>

#include "engine/backends/headless/null_media.h"
#include "engine/core/director.h"
#include "engine/services/audio.h"
#include "engine/services/vm_bridge.h"

namespace engine::headless {

namespace {
Ticks wholeFrames(Ticks ticks) {
    return (ticks + kTicksPerFrame - 1) / kTicksPerFrame;
}

Media gMedia;

// After every dispatch: the scene switch asked for by a handler, then the objects it let go.
void afterInput() {
    Director::instance().applyPendingScene();
    AutoreleasePool::instance().drain();
}
}  // namespace

void install(const Options& options) {
    gMedia = options.media;
    if (gMedia.install)
        gMedia.install();
    else
        installNullMedia();
    if (options.recordAudio) AudioEngine::instance().setBackend(std::make_unique<RecordingAudioBackend>());
    if (options.recordVm) VmBridge::instance().setBackend(std::make_shared<RecordingVmBackend>());
}

void stepFrame() {
    Director::instance().step(kTicksPerFrame);
}

void advanceFrames(long long frames) {
    for (long long i = 0; i < frames; ++i) stepFrame();
}

void advanceSeconds(double seconds) {
    advanceFrames(std::llround(seconds * 60.0));
}

Ticks advanceToNextEvent(Ticks maxTicks) {
    Director& d = Director::instance();
    const Ticks due = d.nextEventIn();
    if (due == kNoEvent || due > maxTicks) {
        const Ticks frames = wholeFrames(std::max<Ticks>(maxTicks, 0));
        if (frames > 0) d.step(frames * kTicksPerFrame);
        return 0;
    }
    // Nothing happens before the frame whose end reaches the event: one step
    // over the quiet frames, then that frame on its own, so whatever runs in it
    // sees every node exactly as frame stepping would have left it.
    // When only actions run (see Director::stepAlike), that is one step in
    // which the actions after the one with the event take the quiet frames first.
    const Ticks frames = std::max<Ticks>(1, wholeFrames(due));
    const Ticks span = frames * kTicksPerFrame;
    if (frames == 1) {
        d.step(span);
    } else if (!d.stepAlike(span, kTicksPerFrame)) {
        d.step(span - kTicksPerFrame);
        d.step(kTicksPerFrame);
    }
    return span;
}

void touchBegan(Vec2 p) {
    Director::instance().eventDispatcher().touchBegan(p);
    afterInput();
}

void touchMoved(Vec2 p) {
    Director::instance().eventDispatcher().touchMoved(p);
    afterInput();
}

void touchEnded(Vec2 p) {
    Director::instance().eventDispatcher().touchEnded(p);
    afterInput();
}

void tap(Vec2 p) {
    touchBegan(p);
    touchEnded(p);
}

void backKey() {
    EventDispatcher& events = Director::instance().eventDispatcher();
    events.keyPressed(KeyCode::Back);
    afterInput();
    events.keyReleased(KeyCode::Back);
    afterInput();
}

bool screenshot(const std::string& pngPath) {
    if (!gMedia.writePng) return false;
    RenderQueue queue;
    Director::instance().buildDrawList(queue);
    return gMedia.writePng(queue, pngPath);
}

}  // namespace engine::headless
