// Director: scenes, the fade between scenes, pause, the frame step and the draw list.
#include "engine/core/director.h"

#include <algorithm>
#include <utility>

namespace engine {

Director::Director() = default;

// --- scenes -------------------------------------------------------------------

void Director::setScene(Retained<Scene> scene) {
    // Let go at the end: frees the old tree unless somebody else holds it.
    const Retained<Scene> old = std::exchange(running_, std::move(scene));
    // The old scene leaves before the new one enters. running_ already holds the new scene by now,
    // so getRunningScene called from the old onExit returns the incoming one.
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanupTree();
    }
    if (running_ && !running_->isRunning()) running_->onEnter();
    Node::frameDirty_ = true;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    // The scene is entered at once only when nothing runs, waits or fades; otherwise the call
    // becomes a deferred replacement, so the running tree is not torn down under its caller.
    if (running_ || pending_ || fade_.active) {
        replaceScene(scene);
        return;
    }
    setScene(Retained<Scene>(scene));
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // A plain replacement overrides a fade: an incoming scene not yet swapped in is dropped with
    // it. A later call likewise overwrites an earlier pending scene.
    cancelFade();
    pending_.reset(scene);
}

void Director::replaceSceneWithFade(Scene* scene, float seconds, Color3B color) {
    if (!scene) return;
    const Ticks total = secondsToTicks(std::max(seconds, 0.0f));
    // Below two ticks total / 2 would be 0, leaving no fade-out half; without a running scene
    // there is nothing to fade out.
    if (total < 2 || !running_) {
        replaceScene(scene);
        return;
    }
    cancelFade();
    pending_.reset();
    fade_ = Fade{Retained<Scene>(scene), color, total, 0, true, false};
    Node::frameDirty_ = true;
}

void Director::cancelFade() {
    if (!fade_.active) return;
    fade_ = Fade{};
    Node::frameDirty_ = true;
}

void Director::advanceFade(Ticks dt) {
    if (!fade_.active) return;
    fade_.elapsed = std::min(fade_.total, fade_.elapsed + std::max<Ticks>(dt, 0));
    // The midpoint test comes before the end test, so one long step still changes the scene: with
    // total 30000, a step of 40000 clamps elapsed to 30000, swaps, then finishes.
    if (!fade_.swapped && fade_.elapsed >= fade_.total / 2) {
        // Set before setScene, because onExit and onEnter may cancel this fade or start another.
        // The end test below reads fade_ afresh: a newly started fade has elapsed 0 and survives
        // it.
        fade_.swapped = true;
        setScene(std::move(fade_.incoming));
    }
    if (fade_.elapsed >= fade_.total) fade_ = Fade{};
    Node::frameDirty_ = true;
}

bool Director::isInTransition() const {
    return fade_.active;
}

void Director::switchToPending() {
    setScene(std::move(pending_));
}

// --- engine state ----------------------------------------------------------------

void Director::pause() {
    // Stops just the scheduler and the actions. The clock, the step observers, scene switches and
    // a fade still progress in advance.
    paused_ = true;
}
void Director::resume() {
    paused_ = false;
}
void Director::end() {
    ended_ = true;
}

// --- view -----------------------------------------------------------------------

void Director::setDesignResolutionSize(float w, float h) {
    design_ = Size(w, h);
    Node::frameDirty_ = true;
}

void Director::setFrameSize(float w, float h) {
    frame_ = Size(w, h);
    Node::frameDirty_ = true;
}

Vec2 Director::frameToDesign(Vec2 p) const {
    // Without a frame size the scale is 1 and only y flips. With design 480x320 and frame 960x640,
    // pixel (240, 160) becomes (120, 240).
    const float fw = frame_.width > 0 ? frame_.width : design_.width;
    const float fh = frame_.height > 0 ? frame_.height : design_.height;
    return {p.x * design_.width / fw, design_.height - p.y * design_.height / fh};
}

// --- loop -------------------------------------------------------------------------

bool Director::stepAlike(Ticks span, Ticks last) {
    if (!stepsAlike(span, last)) return false;
    advance(span, last, true);
    return true;
}

void Director::advance(Ticks dt, Ticks last, bool updatesIdle) {
    dt = std::max<Ticks>(dt, 0);
    // Whatever this frame schedules or starts first runs in the next one, so
    // that one long step and many short ones agree.
    scheduler_.beginStep();
    actions_.beginStep();
    // The clock first: callbacks of this step see the time at its end, which is
    // the same whether the step is one frame or a jump over many.
    now_ += dt;
    // A step of up to one frame counts as one, even a zero step; longer ones round up, so 2500
    // ticks count as 3 frames.
    frames_ += dt <= kTicksPerFrame ? 1 : static_cast<uint64_t>((dt + kTicksPerFrame - 1) / kTicksPerFrame);
    // The flag keeps a step started from inside an observer from calling the observers again and
    // from erasing entries under this loop.
    if (!stepObservers_.empty() && !callingObservers_) {
        // No copy per frame: an observer may add or remove observers (itself too).
        callingObservers_ = true;
        // n is fixed before the calls, so an observer added here is first called in the next step.
        for (size_t i = 0, n = stepObservers_.size(); i < n; ++i)
            if (stepObservers_[i].id != 0) stepObservers_[i].fn();
        callingObservers_ = false;
        std::erase_if(stepObservers_, [](const StepObserver& o) { return o.id == 0; });
    }
    applyPendingScene();
    if (fade_.active) advanceFade(dt);
    if (!paused_ && animating_) {
        scheduler_.update(dt, updatesIdle);
        actions_.update(dt, last);
    }
    // A scene requested by a timer or action of this step takes over now, so the next draw list
    // already shows it.
    applyPendingScene();
    actions_.endStep();
    scheduler_.endStep();
    AutoreleasePool& pool = AutoreleasePool::instance();
    if (pool.size() > 0) pool.drain();
}

int Director::addStepObserver(std::function<void()> fn, std::function<bool()> idle) {
    const int id = ++nextStepObserver_;
    stepObservers_.push_back(StepObserver{id, std::move(fn), std::move(idle)});
    return id;
}

void Director::removeStepObserver(int id) {
    if (id == 0) return;
    for (StepObserver& o : stepObservers_)
        if (o.id == id) o.id = 0;
    if (!callingObservers_) std::erase_if(stepObservers_, [](const StepObserver& o) { return o.id == 0; });
}

Ticks Director::nextEventIn() const {
    if (pending_) return 0;
    Ticks best = kNoEvent;
    // A fade has two events, the swap and the end. With total 30000 and elapsed 10000 the swap is
    // due in 5000; at 20000, already swapped, the end is due in 10000.
    if (fade_.active) best = fade_.swapped ? fade_.total - fade_.elapsed : fade_.total / 2 - fade_.elapsed;
    if (!paused_ && animating_) {
        best = std::min(best, scheduler_.nextEventIn());
        best = std::min(best, actions_.nextEventIn());
    }
    return std::max<Ticks>(best, 0);
}

bool Director::stepsAlike(Ticks span, Ticks last) const {
    if (pending_ || fade_.active || paused_ || !animating_ || last <= 0 || last >= span) return false;
    for (const StepObserver& o : stepObservers_)
        if (o.id != 0 && !(o.idle && o.idle())) return false;  // called once a step: they bring outside news
    return scheduler_.idleWithin(span);
}

void Director::buildDrawList(RenderQueue& queue) {
    queue.clear();
    if (running_) running_->visit(queue, Affine(), 255, Color3B::white());
    if (fade_.active) {
        const Ticks half = std::max<Ticks>(fade_.total / 2, 1);
        // The overlay thickens until the swap and thins after it: with total 30000, elapsed 5000
        // and 25000 both give level 5000 and alpha 85. The clamp matters for odd totals: total 3
        // swapped at 1 gives level 2 over half 1, which is 510 before clamping.
        const Ticks level = fade_.swapped ? fade_.total - fade_.elapsed : fade_.elapsed;
        const Ticks alpha = std::clamp<Ticks>((level * 255) / half, 0, 255);
        DrawCommand c;
        c.size = design_;
        c.color = Color4B(fade_.color.r, fade_.color.g, fade_.color.b, static_cast<uint8_t>(alpha));
        queue.push(c);
    }
    Node::frameDirty_ = false;
}

void Director::reset() {
    cancelFade();
    pending_.reset();
    if (const Retained<Scene> s = std::move(running_)) {
        // The scene leaves before the managers below are cleared, so its onExit and cleanup still
        // find their entries there.
        if (s->isRunning()) s->onExit();
        s->cleanupTree();
    }
    actions_.clear();
    scheduler_.clear();
    events_.removeAll();
    // Releasing pooled objects may put more into the pool, so draining repeats until it is empty,
    // for at most 16 rounds.
    for (int i = 0; i < 16 && AutoreleasePool::instance().size() > 0; ++i) AutoreleasePool::instance().drain();
    TextureCache::instance().purge();
    paused_ = false;
    ended_ = false;
    animating_ = true;
    now_ = 0;
    frames_ = 0;
    Node::frameDirty_ = true;
}

}  // namespace engine
