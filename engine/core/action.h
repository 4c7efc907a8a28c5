// Timed actions run by the action manager on a node.
//
// Every action works in ticks. step(dt) advances it and returns the ticks it
// did not use (more than 0 only when it finished within dt), so a sequence
// hands the rest of a long step to its next action and jumping straight to the
// next event gives the same result as stepping frame by frame.
// Interval actions apply update(t) with t in 0..1; when an action finishes, t is exactly 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/geometry.h"
#include "engine/core/object.h"

namespace engine {

class Node;
class Texture;

class Action : public Object {
public:
    // A match makes and drops thousands of small actions: their memory goes
    // back to a free list of this thread, by size, instead of to the heap.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;

    // Every start (also a start again of an action kept and run again and
    // again) counts a run: a composite whose part's step stopped it and
    // started it anew sees the count move and leaves the new run alone.
    virtual void startWithTarget(Node* target) {
        target_ = target;
        ++runs_;
    }
    virtual Ticks step(Ticks dt) = 0;
    // Not virtual: the managers and composites ask it after every step.
    bool isDone() const { return done_; }
    virtual void stop() { target_ = nullptr; }
    // Ticks until this action next does something observable other than move
    // (finishing, or a child of a sequence starting, unless that child is a
    // pause: a DelayTime reads and changes nothing as it starts); kNoEvent when never.
    virtual Ticks nextEventIn() const = 0;
    // The same for the only action on its target: what it reads of the target
    // as a part of it starts is then what it left there itself, or what a call
    // at an earlier event set, so only its instant parts (calls, shows, hides,
    // removals) and its end are events; repeated, a body with instant parts
    // ends each round with an event, one without only every few seconds.
    virtual Ticks nextEventInAlone() const { return nextEventIn(); }
    // What nextEventInAlone() is never below (0: nothing known), so that the
    // action manager need not work it out while something comes sooner.
    Ticks eventFloorAlone() const { return floorAlone_; }
    // True when its steps only move its target (no call, show, hide or
    // removal is ever among its parts): a step can then neither free its
    // target nor start or stop anything.
    bool movesOnly() const { return movesOnly_; }
    // Ticks from now during which stepping it changes nothing, neither its
    // target nor anything else, and starts nothing: a pause, or pauses one
    // after the other. 0 when its next step may change something.
    virtual Ticks idleFor() const { return 0; }
    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
    unsigned runs_ = 0;
    Ticks floorAlone_ = 0;
    bool movesOnly_ = false;  // fixed at init: a repeat for ever of a body that lasts and has no instant part
    bool done_ = false;       // set by the action once it has finished (never, for one that repeats for ever)
};

// An action with a fixed duration (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    Ticks getDurationTicks() const { return duration_; }
    float getDuration() const { return static_cast<float>(ticksToSeconds(duration_)); }
    // Resets elapsed time; called by sequences and repeats before each run.
    void startWithTarget(Node* target) override;
    Ticks step(Ticks dt) override;
    Ticks nextEventIn() const override { return done_ ? kNoEvent : duration_ - elapsed_; }
    Ticks idleFor() const override { return done_ || showsProgress_ ? 0 : duration_ - elapsed_; }
    virtual void update(float t) { (void)t; }  // t in 0..1
    // What kind of action it is is fixed once it is made, so a composite
    // reads it as data on the per-frame path instead of asking virtual functions.
    // False for actions made of others, whose next event may lie before their end.
    bool endsAtNextEvent() const { return !composite_; }
    // True for a pause, whose start is no event.
    bool startsUnseen() const { return unseenStart_; }
    // True when it is instant or made of others of which one is.
    bool hasInstantPart() const { return composite_ ? instantPart_ : duration_ <= 0; }

    // step(dt), without a virtual call for an action not made of others
    // (composites step their parts through it).
    Ticks advance(Ticks dt) { return composite_ ? step(dt) : stepLeaf(dt); }
    // The step of an action not made of others that does not finish within
    // dt, which a composite takes before its whole loop (the common case: a
    // move or a pause that goes on); false, and nothing done, otherwise.
    // A sequence hands it to the part under way (a repeat of a sequence
    // steps its round so).
    bool stepWithin(Ticks dt) {
        FiniteTimeAction* a = this;
        if (composite_) {
            a = partUnderWay_;
            if (!a || done_) return false;
        }
        if (a->composite_ || a->done_ || dt < 0 || dt >= a->duration_ - a->elapsed_) return false;
        a->elapsed_ += dt;
        if (a->showsProgress_)
            a->update(static_cast<float>(static_cast<double>(a->elapsed_) / static_cast<double>(a->duration_)));
        return true;
    }
    // startWithTarget and stop as a composite runs its parts: without a
    // virtual call for the actions that add nothing to them (a pause, a call,
    // show, hide, removal).
    void startPart(Node* target) {
        if (plainStartStop_) {
            target_ = target;
            ++runs_;
            elapsed_ = 0;
            done_ = false;
        } else {
            startWithTarget(target);
        }
    }
    void stopPart() {
        if (plainStartStop_)
            target_ = nullptr;
        else
            stop();
    }

protected:
    // The step of every action but the composites; inline, so that a
    // composite's loop over its parts makes one call a part (update).
    Ticks stepLeaf(Ticks dt) {
        if (done_) return dt;
        if (duration_ <= 0) {
            if (!unseenStart_) update(1.0f);  // a pause's does nothing
            done_ = true;
            return dt;
        }
        const Ticks left = duration_ - elapsed_;  // below 0 when a running pause was shortened
        Ticks use = dt < left ? dt : left;
        if (use < 0) use = 0;
        elapsed_ += use;
        if (elapsed_ >= duration_) {
            if (!unseenStart_) update(1.0f);
            done_ = true;
        } else if (showsProgress_) {
            update(static_cast<float>(static_cast<double>(elapsed_) / static_cast<double>(duration_)));
        }
        return dt - use;
    }

    Ticks duration_ = 0;
    Ticks elapsed_ = 0;
    bool showsProgress_ = true;  // false: update() does nothing before the end (a pause), so t is not worked out
    bool composite_ = false;     // a Sequence, Spawn or Repeat (they override step)
    bool unseenStart_ = false;   // a pause (whose update() does nothing at all)
    bool instantPart_ = false;   // of a composite's parts, fixed at init
    // Set by the kinds that override neither startWithTarget nor stop.
    bool plainStartStop_ = false;
    // A running sequence's current part (null for every other action).
    FiniteTimeAction* partUnderWay_ = nullptr;
};

class DelayTime : public FiniteTimeAction {
public:
    [[nodiscard]] static DelayTime* create(float seconds);
    bool init(float seconds);
    // A new length for a pause that is not running; a sequence holding it
    // learns it with Sequence::retime.
    void setDuration(float seconds);
};

class MoveTo : public FiniteTimeAction {
public:
    [[nodiscard]] static MoveTo* create(float seconds, const Vec2& to);
    bool init(float seconds, const Vec2& to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 to_, from_, delta_;
};

class MoveBy : public MoveTo {
public:
    [[nodiscard]] static MoveBy* create(float seconds, const Vec2& by);
    bool initBy(float seconds, const Vec2& by);
    void startWithTarget(Node* target) override;

protected:
    Vec2 by_;
};

// Parabolic jumps: `jumps` hops of `height` while moving to the target point.
class JumpTo : public FiniteTimeAction {
public:
    [[nodiscard]] static JumpTo* create(float seconds, const Vec2& to, float height, int jumps);
    bool init(float seconds, const Vec2& to, float height, int jumps);
    // Where the next run lands, for a jump kept and run again (not while it runs).
    void setEnd(const Vec2& to) { to_ = to; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 to_, from_, delta_;
    float height_ = 0;
    int jumps_ = 1;
};

class JumpBy : public JumpTo {
public:
    [[nodiscard]] static JumpBy* create(float seconds, const Vec2& by, float height, int jumps);
    void startWithTarget(Node* target) override;

protected:
    Vec2 by_;
};

class ScaleTo : public FiniteTimeAction {
public:
    [[nodiscard]] static ScaleTo* create(float seconds, float s);
    [[nodiscard]] static ScaleTo* create(float seconds, float sx, float sy);
    bool init(float seconds, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float toX_ = 1, toY_ = 1, fromX_ = 1, fromY_ = 1;
};

class RotateBy : public FiniteTimeAction {
public:
    [[nodiscard]] static RotateBy* create(float seconds, float degrees);
    bool init(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float by_ = 0, from_ = 0;
};

class RotateTo : public FiniteTimeAction {
public:
    [[nodiscard]] static RotateTo* create(float seconds, float degrees);
    bool init(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float to_ = 0, from_ = 0;
};

class FadeTo : public FiniteTimeAction {
public:
    [[nodiscard]] static FadeTo* create(float seconds, uint8_t opacity);
    bool init(float seconds, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t to_ = 255, from_ = 255;
};

class FadeIn : public FadeTo {
public:
    [[nodiscard]] static FadeIn* create(float seconds);
};

class FadeOut : public FadeTo {
public:
    [[nodiscard]] static FadeOut* create(float seconds);
};

class TintTo : public FiniteTimeAction {
public:
    [[nodiscard]] static TintTo* create(float seconds, Color3B to);
    bool init(float seconds, Color3B to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B to_, from_;
};

// Toggles visibility `blinks` times over the duration; leaves the node visible
// as it was at the start when it ends or is stopped.
class Blink : public FiniteTimeAction {
public:
    [[nodiscard]] static Blink* create(float seconds, int blinks);
    bool init(float seconds, int blinks);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    int blinks_ = 1;
    bool originalVisible_ = true;
};

// Frames of a picture animation: each frame a picture file shown for delayPerUnit seconds.
class Animation : public Object {
public:
    [[nodiscard]] static Animation* create(const std::vector<std::string>& files, float delayPerUnit,
                                           unsigned loops = 1);
    bool init(const std::vector<std::string>& files, float delayPerUnit, unsigned loops);
    ~Animation() override;
    const std::vector<std::string>& frames() const { return frames_; }
    // The texture cache's picture of frame i, looked up once it exists (null while the file is missing).
    Texture* frameTexture(size_t i) const;
    float delayPerUnit() const { return delay_; }
    unsigned loops() const { return loops_; }
    void setRestoreOriginalFrame(bool on) { restore_ = on; }
    bool restoreOriginalFrame() const { return restore_; }

private:
    std::vector<std::string> frames_;
    mutable std::vector<Retained<Texture>> textures_;  // null until found
    mutable uint64_t generation_ = 0;                  // of the texture cache they came from
    float delay_ = 0.1f;
    unsigned loops_ = 1;
    bool restore_ = false;
};

// Shows the frames of an Animation on a target that shows frames (a sprite).
class Animate : public FiniteTimeAction {
public:
    [[nodiscard]] static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    Retained<Animation> animation_;
    Node* framed_ = nullptr;  // the target, when it shows frames (a sprite)
    int shown_ = -1;
    std::string original_;
};

// Instant actions: finish on their first step.
class CallFunc : public FiniteTimeAction {
public:
    [[nodiscard]] static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn);
    void update(float t) override;

private:
    std::function<void()> fn_;
    bool called_ = false;
};

class Show : public FiniteTimeAction {
public:
    [[nodiscard]] static Show* create();
    bool init() {
        plainStartStop_ = true;
        return true;
    }
    void update(float t) override;
};

class Hide : public FiniteTimeAction {
public:
    [[nodiscard]] static Hide* create();
    bool init() {
        plainStartStop_ = true;
        return true;
    }
    void update(float t) override;
};

class RemoveSelf : public FiniteTimeAction {
public:
    [[nodiscard]] static RemoveSelf* create();
    bool init() {
        plainStartStop_ = true;
        return true;
    }
    void update(float t) override;
};

// The parts of a composite action: up to four inline, more on the heap. The
// list holds one reference to each part (taken by push_back, let go with it).
class ActionList {
public:
    ActionList() = default;
    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;
    ~ActionList() {
        for (size_t i = 0; i < size_; ++i) data_[i]->release();
        if (data_ != inline_) delete[] data_;
    }
    void push_back(FiniteTimeAction* action) {
        if (size_ == capacity_) grow();
        action->retain();
        data_[size_++] = action;
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    FiniteTimeAction* operator[](size_t i) const { return data_[i]; }
    FiniteTimeAction* const* begin() const { return data_; }
    FiniteTimeAction* const* end() const { return data_ + size_; }

private:
    void grow();
    FiniteTimeAction* inline_[4] = {};
    FiniteTimeAction** data_ = inline_;
    size_t size_ = 0, capacity_ = 4;
};

// Runs its actions one after the other.
class Sequence : public FiniteTimeAction {
public:
    [[nodiscard]] static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    [[nodiscard]] static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    bool init(std::initializer_list<FiniteTimeAction*> actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    Ticks step(Ticks dt) override;
    Ticks nextEventIn() const override;
    Ticks nextEventInAlone() const override;
    Ticks idleFor() const override;
    void stop() override;
    // Works its length and what it knows of its parts out again after a
    // part's length changed (DelayTime::setDuration); not while it runs.
    void retime();

private:
    void append(FiniteTimeAction* const* actions, size_t count);
    [[gnu::noinline]] Ticks stepParts(Ticks dt);  // out of line: the common case above takes no frame
    // What is known of part k before it starts (k == size(): the end). A
    // part's duration and kind are fixed once made, so this is worked out once.
    struct Quiet {
        Ticks alone = 0;   // from its start to the first event at or after it, the sequence alone on its target
        Ticks pauses = 0;  // the pauses that start at k one after the other (their starts are no events)
        bool leaf = true;  // ends at its own next event (not made of others)
    };
    ActionList actions_;
    // size() + 1 of them: in place for up to four parts (as the parts
    // themselves), so that making a short sequence allocates nothing more.
    Quiet quietInline_[5];
    std::unique_ptr<Quiet[]> quietHeap_;
    Quiet* quiet_ = quietInline_;
    size_t current_ = 0;
};

// Runs its actions together; ends with the longest.
class Spawn : public FiniteTimeAction {
public:
    [[nodiscard]] static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    Ticks step(Ticks dt) override;
    Ticks nextEventIn() const override;
    Ticks idleFor() const override;
    void stop() override;

private:
    ActionList actions_;
};

// Runs an action `times` times.
class Repeat : public FiniteTimeAction {
public:
    [[nodiscard]] static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    Ticks step(Ticks dt) override;
    Ticks nextEventIn() const override;
    Ticks idleFor() const override { return done_ || count_ >= times_ ? 0 : inner_->idleFor(); }
    void stop() override;

private:
    Retained<FiniteTimeAction> inner_;
    unsigned times_ = 1, count_ = 0;
};

// Runs an action again and again until stopped.
class RepeatForever : public Action {
public:
    // Alone on its target, a body that only moves it reports the end of the
    // first round that ends this far ahead: still something to come, seldom.
    static constexpr Ticks kQuietHorizon = 5 * kTicksPerSecond;
    [[nodiscard]] static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    Ticks step(Ticks dt) override;
    Ticks nextEventIn() const override;
    Ticks nextEventInAlone() const override;
    Ticks idleFor() const override { return inner_->idleFor(); }
    void stop() override;

private:
    [[gnu::noinline]] Ticks stepRounds(Ticks dt);
    Retained<FiniteTimeAction> inner_;
};

// Runs the actions of every target; pauses with its target and with the director.
class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);  // retains the action
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // One step of dt, inside the director's step (between beginStep and
    // endStep). With `last` (0 < last < dt), for a jump whose first
    // event falls within its last `last` ticks: it leaves every action, and
    // shows whatever runs in it, as a step of dt - last and then one of
    // `last` would. The actions after the first one (in running order) with
    // an event within dt take dt - last first and `last` after it; no action
    // has an event within dt - last, so those parts only move their own
    // targets and the order of the quiet parts changes nothing.
    void update(Ticks dt, Ticks last = 0);
    Ticks nextEventIn() const;
    size_t runningCount() const;  // actions not paused
    // New actions added between beginStep and endStep first step in the next frame.
    void beginStep() { ++deferring_; }
    void endStep() {
        if (deferring_ > 0 && --deferring_ > 0) return;
        if (anyDead_ || !added_.empty()) finishStep();  // most steps neither end nor start an action
    }
    void clear();  // stops and drops everything (director reset)
private:
    void finishStep();
    struct Entry {
        Action* action;  // one reference: taken by addAction, let go by compact once it is dead
        Node* target;
        // What nextEventIn() worked out for it, kept for the update() of the
        // jump until anything is stepped, started or stopped; kNotWorkedOut
        // when its floor was no sooner than another's event.
        mutable Ticks eventIn;
        bool paused;
        bool dead;
    };
    void kill(Entry& e);
    // Drops the dead entries (not while stepping).
    void compact() {
        if (anyDead_ && !deferring_) sweep();
    }
    void sweep();
    bool sharesTarget(const Entry& e) const;  // another live action runs on its target
    Ticks eventIn(const Entry& e) const;
    // Index of the first live entry with an event within `span` (entries_.size() when none).
    size_t firstEventWithin(Ticks span) const;
    void stepEntry(Entry& e, Ticks dt);
    std::vector<Entry> entries_, added_;
    static constexpr Ticks kNotWorkedOut = -1;
    mutable bool eventInsFresh_ = false;  // the entries' eventIn are what nextEventIn() worked out
    size_t deadCount_ = 0;                // dead entries in both lists, until the sweep
    int deferring_ = 0;
    bool anyDead_ = false;
};

}  // namespace engine
