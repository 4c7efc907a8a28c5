// Scheduler: one-shot, repeating and per-frame callbacks, keyed by (target, key).
// Targets are paused while they are not running; the whole scheduler stands
// still while the director is paused. All times are in ticks (see clock.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/clock.h"

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

    // Replaces an existing entry of the same target and key.
    void schedule(void* target, const std::string& key, Callback fn, Ticks interval, unsigned repeat, Ticks delay,
                  bool paused);
    // Every frame, before timers. `idle`, when given, tells whether a call now
    // would change nothing (and would read nothing that moving nodes change).
    void scheduleUpdate(void* target, Callback fn, bool paused, std::function<bool()> idle = nullptr);
    void unschedule(void* target, const std::string& key);
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);
    bool isScheduled(void* target, const std::string& key) const;
    void pauseTarget(void* target);
    void resumeTarget(void* target);

    // Runs everything due within dt ticks: per-frame updates once with dt, then
    // each timer as many times as it fell due, inside the director's step
    // (between beginStep and endStep): entries added meanwhile wait for the next one.
    // `updatesIdle`: every per-frame update was just found idle (idleWithin), so none is called.
    void update(Ticks dt, bool updatesIdle = false);
    // Ticks until the next timer fires (per-frame updates are not events); kNoEvent if none.
    Ticks nextEventIn() const;
    // True when stepping `span` ticks at once and in two parts give the same:
    // no timer falls due within it and every running per-frame update is idle.
    bool idleWithin(Ticks span) const;
    bool hasUpdates() const;

    // Between beginStep and endStep new entries are held back and join at
    // endStep, so whatever is scheduled during a frame first runs in the next one
    // (the director brackets its whole frame).
    void beginStep() { ++deferring_; }
    void endStep() {
        if (deferring_ > 0 && --deferring_ > 0) return;
        if (anyDead_ || !newTimers_.empty() || !newUpdates_.empty()) finishStep();
    }
    void clear();  // drops everything (director reset)

private:
    void finishStep();
    struct Timer {
        void* target;
        std::string key;
        Callback fn;
        Ticks interval, delay, remaining;
        unsigned repeat, fired;
        bool paused, dead;
    };
    struct Update {
        void* target;
        Callback fn;
        std::function<bool()> idle;
        bool paused, dead;
    };
    void compact();
    std::vector<Timer> timers_, newTimers_;
    std::vector<Update> updates_, newUpdates_;
    int deferring_ = 0;
    bool anyDead_ = false;
};

}  // namespace engine
