// Director: runs one scene at a time and drives the frame loop.
//
// The design resolution (the game gives it at launch) is stretched to the
// frame with exact fit, so the visible size is always the design size. `step(dt)` is one frame: pending
// scene change, scheduler (per-frame updates, timers, actions), autorelease
// drain. Rendering is separate (`buildDrawList`), so headless runs never
// rasterise. Input arrives through the event dispatcher whether paused or not.
#pragma once

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/clock.h"
#include "engine/core/event.h"
#include "engine/core/render.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"

namespace engine {

class Director {
public:
    // Never destroyed: nodes released while the program exits still reach it.
    // Inline: every node change asks for it.
    static Director& instance() {
        static Director* const director = new Director();
        return *director;
    }

    // --- scenes ---
    void runWithScene(Scene* scene);
    // The switch happens before anything else runs: right after the current
    // input dispatch, or at the start of the next frame.
    void replaceScene(Scene* scene);
    // Fades the old scene out to `color` and the new one in, over `seconds` in all.
    void replaceSceneWithFade(Scene* scene, float seconds, Color3B color = Color3B::black());
    Scene* getRunningScene() const { return running_; }
    bool isInTransition() const;
    void applyPendingScene() {  // called by backends after each input event
        if (pending_) switchToPending();
    }

    // --- engine state ---
    void pause();  // stops actions, scheduled calls and per-frame updates everywhere
    void resume();
    bool isPaused() const { return paused_; }
    void end();  // asks the program to finish
    bool hasEnded() const { return ended_; }
    // The render loop (background / foreground); updates stop while it is stopped.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    // --- view ---
    void setDesignResolutionSize(float w, float h);
    Size getWinSize() const { return design_; }
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    void setFrameSize(float w, float h);  // the real surface in pixels
    Size getFrameSize() const { return frame_; }
    Vec2 frameToDesign(Vec2 framePixelTopLeft) const;  // for backends: window pixels -> design coordinates

    // --- loop ---
    void step(Ticks dt) { advance(dt, 0, false); }  // one update of dt ticks (paused: only the pending scene switch)
    Ticks nextEventIn() const;                      // ticks to the next timer or action event; kNoEvent if none
    // True when one step of `span` can stand for a step of `span - last`
    // followed by one of `last`, what runs in the last part seeing the same:
    // no scene switch or fade, no timer due within `span`, and every per-frame
    // routine and step observer idle (see Scheduler::idleWithin). For a jump
    // to the next event: `span` the whole frames that reach it, `last` a frame.
    bool stepsAlike(Ticks span, Ticks last) const;
    // That one step, when stepsAlike(span, last); false, and nothing done,
    // otherwise. The actions take it as `span - last` and then `last` (see
    // ActionManager::update); the per-frame routines, idle, are not called.
    bool stepAlike(Ticks span, Ticks last);
    Ticks now() const { return now_; }
    uint64_t frames() const { return frames_; }
    void buildDrawList(RenderQueue& queue);
    // True when something visible changed since the last buildDrawList.
    bool needsRedraw() const { return Node::frameDirty_; }
    void markDirty() { Node::frameDirty_ = true; }

    // Called at the end of every step, paused or not, in the order added: for
    // platform code whose events must arrive while the engine is paused (the
    // desktop host's answers). `idle`, when given, tells whether a call now
    // would bring nothing. Returns an id for removeStepObserver.
    int addStepObserver(std::function<void()> fn, std::function<bool()> idle = nullptr);
    void removeStepObserver(int id);

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }
    EventDispatcher& eventDispatcher() { return events_; }

    // Back to the state of a new process as far as the game can tell (tests,
    // shutdown): the running, pending and fading scenes freed, every action,
    // scheduled call and listener gone, the pool drained, the texture cache
    // purged, not paused, the clock and the frame count at 0. What the platform
    // and the services set stays: the design and frame sizes, the frame
    // interval and the step observers.
    void reset();

private:
    Director();
    void setScene(Retained<Scene> scene);
    void switchToPending();
    void cancelFade();
    void advanceFade(Ticks dt);
    void advance(Ticks dt, Ticks last, bool updatesIdle);

    struct Fade {
        Retained<Scene> incoming;  // until it becomes the running scene
        Color3B color;
        Ticks total = 0, elapsed = 0;
        bool active = false, swapped = false;
    };

    Retained<Scene> running_;
    Retained<Scene> pending_;
    Fade fade_;
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    Size design_;  // none until the game sets it
    Size frame_;   // none until a backend (or the game) sets it
    double animationInterval_ = 1.0 / 60.0;
    Ticks now_ = 0;
    uint64_t frames_ = 0;
    bool paused_ = false, ended_ = false, animating_ = true;
    // A deque, so that observers added during the calls leave the running one in
    // place; removed ones get id 0 and are dropped after the calls.
    struct StepObserver {
        int id;  // 0 once removed
        std::function<void()> fn;
        std::function<bool()> idle;
    };
    std::deque<StepObserver> stepObservers_;
    int nextStepObserver_ = 0;
    bool callingObservers_ = false;
};

}  // namespace engine
