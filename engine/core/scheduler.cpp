// Scheduler: per-frame updates and timers, in integer ticks.
//
// Entries live in vectors that never grow while callbacks run (new entries
// wait in side vectors), so a running callback's function object never moves;
// removed entries are only marked dead and swept when no callback runs.
#include "engine/core/scheduler.h"

#include <algorithm>

namespace engine {

// Calls per-frame updates and then timers, each timer counting its remaining ticks down. Inside a
// step (beginStep to endStep) additions go to the side lists and removals only set a dead flag;
// the outermost endStep() then runs finishStep(), which sweeps the dead and moves the additions
// over. Outside a step both take effect at once. Because dead entries can linger beside their
// replacements, lookups have to skip them. nextEventIn() and idleWithin() tell a caller how far
// time can move before something needs a call.
void Scheduler::schedule(void* target, const std::string& key, Callback fn, Ticks interval, unsigned repeat,
                         Ticks delay, bool paused) {
    if (!fn) return;
    unschedule(target, key);
    interval = std::max<Ticks>(interval, 0);
    delay = std::max<Ticks>(delay, 0);
    // Without a delay the first call comes after one interval. repeat counts the calls after the
    // first: 0 runs once, 2 runs three times.
    Timer t{target, key, std::move(fn), interval, delay, delay > 0 ? delay : interval, repeat, 0, paused, false};
    (deferring_ ? newTimers_ : timers_).push_back(std::move(t));
}

// Unlike schedule(), a live entry wins: the second request is dropped, along with its callback,
// idle test and paused flag. A dead entry does not count, so a callback may unschedule its target
// and schedule it anew in the same step.
void Scheduler::scheduleUpdate(void* target, Callback fn, bool paused, std::function<bool()> idle) {
    if (!fn) return;
    for (const auto* list : {&updates_, &newUpdates_})
        for (const Update& u : *list)
            if (u.target == target && !u.dead) return;
    (deferring_ ? newUpdates_ : updates_).push_back(Update{target, std::move(fn), std::move(idle), paused, false});
}

void Scheduler::unschedule(void* target, const std::string& key) {
    for (auto* list : {&timers_, &newTimers_})
        for (Timer& t : *list)
            if (!t.dead && t.target == target && t.key == key) {
                t.dead = true;
                anyDead_ = true;
            }
    // Within a step the erase waits, as it would move or destroy the function object that may be
    // running.
    if (!deferring_) compact();
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto* list : {&updates_, &newUpdates_})
        for (Update& u : *list)
            if (!u.dead && u.target == target) {
                u.dead = true;
                anyDead_ = true;
            }
    if (!deferring_) compact();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto* list : {&timers_, &newTimers_})
        for (Timer& t : *list)
            if (!t.dead && t.target == target) {
                t.dead = true;
                anyDead_ = true;
            }
    for (auto* list : {&updates_, &newUpdates_})
        for (Update& u : *list)
            if (!u.dead && u.target == target) {
                u.dead = true;
                anyDead_ = true;
            }
    if (!deferring_) compact();
}

// Entries still waiting in the side lists count too, and so do paused ones.
bool Scheduler::isScheduled(void* target, const std::string& key) const {
    for (const auto* list : {&timers_, &newTimers_})
        for (const Timer& t : *list)
            if (!t.dead && t.target == target && t.key == key) return true;
    return false;
}

// A paused timer keeps its remaining ticks, because update() skips it before subtracting, and goes
// on from there when resumed.
void Scheduler::pauseTarget(void* target) {
    for (auto* list : {&timers_, &newTimers_})
        for (Timer& t : *list)
            if (t.target == target) t.paused = true;
    for (auto* list : {&updates_, &newUpdates_})
        for (Update& u : *list)
            if (u.target == target) u.paused = true;
}

void Scheduler::resumeTarget(void* target) {
    for (auto* list : {&timers_, &newTimers_})
        for (Timer& t : *list)
            if (t.target == target) t.paused = false;
    for (auto* list : {&updates_, &newUpdates_})
        for (Update& u : *list)
            if (u.target == target) u.paused = false;
}

void Scheduler::update(Ticks dt, bool updatesIdle) {
    if (timers_.empty() && (updatesIdle || updates_.empty())) return;  // nothing to call
    const float seconds = static_cast<float>(ticksToSeconds(dt));
    // Entries are read by index and checked just before the call, so one that an earlier callback
    // removed or paused is skipped in this same pass.
    for (size_t i = 0, n = updatesIdle ? 0 : updates_.size(); i < n; ++i) {
        Update& u = updates_[i];
        if (!u.dead && !u.paused) u.fn(seconds);
    }
    for (size_t i = 0, n = timers_.size(); i < n; ++i) {
        Timer& t = timers_[i];
        if (t.dead || t.paused) continue;
        t.remaining -= dt;
        // Catches up on a long step: with interval 10, 10 remaining and dt 25, remaining goes -15,
        // -5, 5, which makes two calls and leaves 5 ticks to wait.
        while (!t.dead && !t.paused && t.remaining <= 0) {
            // The callback gets the time its call stands for: the delay on a delayed first call,
            // otherwise the interval. Zero-interval timers get the whole step, except on a delayed
            // first call.
            const float arg =
                t.interval == 0 && (t.fired > 0 || t.delay == 0)
                    ? seconds
                    : static_cast<float>(ticksToSeconds(t.fired == 0 && t.delay > 0 ? t.delay : t.interval));
            ++t.fired;
            if (t.repeat != kRepeatForever && t.fired > t.repeat) {
                t.dead = true;  // before the call: the callback may schedule the same key again
                anyDead_ = true;
            }
            t.fn(arg);
            // Either the last repeat was used up or the callback unscheduled itself.
            if (t.dead) break;
            if (t.interval == 0) {  // every frame: once per update
                // Adding an interval of 0 would never lift remaining above zero, so the loop is
                // left by hand.
                t.remaining = 0;
                break;
            }
            t.remaining += t.interval;
        }
    }
}

void Scheduler::finishStep() {
    // Sweeping first also clears additions cancelled within the same step. No callback runs here,
    // so the main lists may grow and move their entries.
    compact();
    if (!newTimers_.empty()) {
        for (Timer& t : newTimers_)
            if (!t.dead) timers_.push_back(std::move(t));
        newTimers_.clear();
    }
    if (!newUpdates_.empty()) {
        for (Update& u : newUpdates_)
            if (!u.dead) updates_.push_back(std::move(u));
        newUpdates_.clear();
    }
}

void Scheduler::compact() {
    if (!anyDead_ || deferring_) return;
    anyDead_ = false;
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
    std::erase_if(updates_, [](const Update& u) { return u.dead; });
    std::erase_if(newTimers_, [](const Timer& t) { return t.dead; });
    std::erase_if(newUpdates_, [](const Update& u) { return u.dead; });
}

Ticks Scheduler::nextEventIn() const {
    Ticks best = kNoEvent;
    for (const Timer& t : timers_)
        if (!t.dead && !t.paused) best = std::min(best, t.remaining);
    for (const Timer& t : newTimers_)
        if (!t.dead && !t.paused) best = std::min(best, t.remaining);
    // Timers that run every frame rest at 0 and so make the answer 0; the clamp keeps an overdue
    // timer from giving a negative wait.
    return std::max<Ticks>(best, 0);
}

bool Scheduler::idleWithin(Ticks span) const {
    // Waiting entries will join at the end of the step and could be due at once, so they rule out
    // idleness.
    if (!newTimers_.empty() || !newUpdates_.empty()) return false;
    for (const Timer& t : timers_)
        if (!t.dead && !t.paused && t.remaining <= span) return false;
    // An update that came without an idle test counts as busy. Timers due exactly at the end of
    // the span do as well.
    for (const Update& u : updates_)
        if (!u.dead && !u.paused && !(u.idle && u.idle())) return false;
    return true;
}

bool Scheduler::hasUpdates() const {
    for (const auto* list : {&updates_, &newUpdates_})
        for (const Update& u : *list)
            if (!u.dead && !u.paused) return true;
    return false;
}

void Scheduler::clear() {
    if (deferring_) {
        // The running callback may be in these lists, so they are only marked; the side lists hold
        // nothing that runs yet and can be emptied now.
        for (Timer& t : timers_) t.dead = true;
        for (Update& u : updates_) u.dead = true;
        newTimers_.clear();
        newUpdates_.clear();
        anyDead_ = true;
        return;
    }
    timers_.clear();
    updates_.clear();
    newTimers_.clear();
    newUpdates_.clear();
    anyDead_ = false;
}

}  // namespace engine
