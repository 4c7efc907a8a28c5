// Actions and the action manager.
//
//   finite-time base ......... FiniteTimeAction::step
//   interval actions ......... DelayTime, MoveTo/By, JumpTo/By, ScaleTo, RotateBy/To, FadeTo, TintTo, Blink, Animate
//   instant actions .......... CallFunc, Show, Hide, RemoveSelf
//   composites ............... Sequence, Spawn, Repeat, RepeatForever
//   ActionManager
#include "engine/core/action.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/render.h"

namespace engine {

namespace {

// At t = 1 the float arithmetic may miss b by a rounding error, so the update methods that must
// land exactly set the end value themselves once t reaches 1.
inline float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
// Rounds to the nearest step instead of truncating: from 255 to 0 at t = 0.5 gives 127.5, which
// becomes 128. With t between 0 and 1 the result stays between a and b, so the cast cannot
// overflow.
inline uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(lerp(static_cast<float>(a), static_cast<float>(b), t)));
}
// Zero, negative and NaN seconds all fail the comparison and give 0 ticks, so a duration is never
// negative here.
inline Ticks durationOf(float seconds) {
    return seconds > 0 ? secondsToTicks(seconds) : 0;
}

}  // namespace

// --- memory ---------------------------------------------------------------------

namespace {

// Under the address sanitizer every action comes from the heap, so a use after
// release is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 32;      // blocks of up to 512 bytes are kept
constexpr unsigned kKeptPerClass = 4096;  // the rest goes back to the heap

// The link is written into the released block itself, so keeping a block costs no extra memory. A
// grain of 16 bytes has room for it.
struct FreeBlock {
    FreeBlock* next;
};
// Plain data, so it outlives every static: an action released while the
// program ends still finds its list.
struct FreeLists {
    // The class number is the index, and count[c] is the length of the list at head[c]. The two
    // change together in takeBlock and operator delete.
    FreeBlock* head[kClasses];
    unsigned count[kClasses];
};
// One set of lists per thread, so no lock is needed. A block released on another thread joins that
// thread's list.
thread_local FreeLists tFree{};

// Rounds up to whole grains: 33 to 48 bytes all give class 3, which is a block of 48 bytes.
inline std::size_t sizeClass(std::size_t size) {
    return (size + kGrain - 1) / kGrain;  // 1..; 0 for an empty size
}

// Returns null when the heap has nothing left; the two operator new overloads decide whether that
// becomes an exception.
void* takeBlock(std::size_t size) noexcept {
    const std::size_t c = sizeClass(size);
    if (kPooled && c < kClasses) {
        if (FreeBlock* b = tFree.head[c]) {
            tFree.head[c] = b->next;
            --tFree.count[c];
            return b;
        }
        // Asks for the full size of the class, not just `size`: a block first used for 33 bytes
        // may later be handed out for 48.
        return ::operator new(c* kGrain, std::nothrow);
    }
    return ::operator new(size, std::nothrow);
}

}  // namespace

// The throwing form must not return null, because the constructor would then run on a null
// pointer. The nothrow form below may, as the new expression checks its result.
void* Action::operator new(std::size_t size) {
    void* block = takeBlock(size);
    if (!block) throw std::bad_alloc();
    return block;
}

void* Action::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return takeBlock(size);
}

// `size` must be the size the block was requested with, since it picks the list. A wrong one would
// file a small block under a larger class, and a later takeBlock would hand it out too short.
void Action::operator delete(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = sizeClass(size);
    // A full list sends the block to the heap instead, so a burst of actions does not hold its
    // memory for good.
    if (kPooled && c < kClasses && tFree.count[c] < kKeptPerClass) {
        auto* b = static_cast<FreeBlock*>(block);
        b->next = tFree.head[c];
        tFree.head[c] = b;
        ++tFree.count[c];
        return;
    }
    ::operator delete(block);
}

// --- finite-time base ----------------------------------------------------------

void FiniteTimeAction::startWithTarget(Node* target) {
    // Resets the progress on each start, which is what lets Repeat and RepeatForever run the same
    // action object again and again.
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

Ticks FiniteTimeAction::step(Ticks dt) {
    return stepLeaf(dt);
}

// --- interval actions -----------------------------------------------------------

DelayTime* DelayTime::create(float seconds) {
    return makeAutoreleased<DelayTime>(seconds);
}
bool DelayTime::init(float seconds) {
    duration_ = durationOf(seconds);
    showsProgress_ = false;
    unseenStart_ = true;
    plainStartStop_ = true;
    return true;
}
// Sequence::retime, Spawn::init and Repeat::init copy a part's length when they are built, so a
// length changed afterwards does not reach the composite's own duration. Set it before handing the
// pause over.
void DelayTime::setDuration(float seconds) {
    duration_ = durationOf(seconds);
}

MoveTo* MoveTo::create(float seconds, const Vec2& to) {
    return makeAutoreleased<MoveTo>(seconds, to);
}
bool MoveTo::init(float seconds, const Vec2& to) {
    duration_ = durationOf(seconds);
    to_ = to;
    return true;
}
// The start point is read here and not in init, so a move inside a sequence begins where the parts
// before it left the node.
void MoveTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getPosition();
    delta_ = to_ - from_;
}
void MoveTo::update(float t) {
    if (!target_) return;
    // The last step sets to_ itself, so no rounding error from the interpolation remains in the
    // final position.
    target_->setPosition(t >= 1.0f ? to_ : from_ + delta_ * t);
}

MoveBy* MoveBy::create(float seconds, const Vec2& by) {
    return makeAutoreleasedBy<MoveBy>([&](MoveBy& a) {
        a.initBy(seconds, by);
        return true;
    });
}
bool MoveBy::initBy(float seconds, const Vec2& by) {
    duration_ = durationOf(seconds);
    by_ = by;
    return true;
}
// The end point is worked out anew on each start, so a repeated move goes on from where it stands:
// by (10, 0) from (5, 0) ends at (15, 0), and the next round at (25, 0).
void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getPosition();
    delta_ = by_;
    to_ = from_ + by_;
}

JumpTo* JumpTo::create(float seconds, const Vec2& to, float height, int jumps) {
    return makeAutoreleased<JumpTo>(seconds, to, height, jumps);
}
bool JumpTo::init(float seconds, const Vec2& to, float height, int jumps) {
    duration_ = durationOf(seconds);
    to_ = to;
    height_ = height;
    // With zero jumps `hop` would stay 0 and the node would slide along without leaving the line.
    jumps_ = std::max(jumps, 1);
    return true;
}
void JumpTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getPosition();
    delta_ = to_ - from_;
}
// Adds a parabola to the straight line from start to end. Each jump covers an equal share of t,
// and 4 * frac * (1 - frac) goes from 0 up to 1 at the middle and back to 0.
void JumpTo::update(float t) {
    if (!target_) return;
    if (t >= 1.0f) {
        target_->setPosition(to_);
        return;
    }
    // With height 30 and 2 jumps, t = 0.25 gives hop 0.5 and y = 30, the top of the first jump. At
    // t = 0.5 hop is 1, frac is 0 and the node touches the line again.
    const float hop = t * static_cast<float>(jumps_);
    const float frac = hop - std::floor(hop);
    const float y = height_ * 4.0f * frac * (1.0f - frac);
    target_->setPosition(from_ + delta_ * t + Vec2(0, y));
}

JumpBy* JumpBy::create(float seconds, const Vec2& by, float height, int jumps) {
    return makeAutoreleasedBy<JumpBy>([&](JumpBy& a) {
        // init stores the offset as the destination for now; startWithTarget overwrites to_ once
        // the start position is known, and by_ keeps the offset for later starts.
        a.init(seconds, by, height, jumps);
        a.by_ = by;
        return true;
    });
}
void JumpBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getPosition();
    delta_ = by_;
    to_ = from_ + by_;
}

ScaleTo* ScaleTo::create(float seconds, float s) {
    return makeAutoreleased<ScaleTo>(seconds, s, s);
}
ScaleTo* ScaleTo::create(float seconds, float sx, float sy) {
    return makeAutoreleased<ScaleTo>(seconds, sx, sy);
}
bool ScaleTo::init(float seconds, float sx, float sy) {
    duration_ = durationOf(seconds);
    toX_ = sx;
    toY_ = sy;
    return true;
}
void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1.0f)
        target_->setScale(toX_, toY_);
    else
        target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

RotateBy* RotateBy::create(float seconds, float degrees) {
    return makeAutoreleased<RotateBy>(seconds, degrees);
}
bool RotateBy::init(float seconds, float degrees) {
    duration_ = durationOf(seconds);
    by_ = degrees;
    return true;
}
void RotateBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getRotation();
}
// The angle is not wrapped, so 720 degrees makes two full turns, unlike RotateTo, which never
// turns more than half way round.
void RotateBy::update(float t) {
    if (target_) target_->setRotation(from_ + by_ * t);
}

RotateTo* RotateTo::create(float seconds, float degrees) {
    return makeAutoreleased<RotateTo>(seconds, degrees);
}
bool RotateTo::init(float seconds, float degrees) {
    duration_ = durationOf(seconds);
    to_ = degrees;
    return true;
}
void RotateTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getRotation();
}
void RotateTo::update(float t) {
    if (!target_) return;
    // Stores the requested angle itself. The path may end on an equal angle a full turn away, such
    // as 370 for 10.
    if (t >= 1.0f) {
        target_->setRotation(to_);
        return;
    }
    // The short way round.
    float diff = std::fmod(to_ - from_, 360.0f);
    // fmod leaves a value between -360 and 360, so one correction is enough to bring it within
    // half a turn. From 350 to 10 the difference is -340, which becomes +20: the node turns on
    // through 360 instead of going back.
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    target_->setRotation(from_ + diff * t);
}

FadeTo* FadeTo::create(float seconds, uint8_t opacity) {
    return makeAutoreleased<FadeTo>(seconds, opacity);
}
bool FadeTo::init(float seconds, uint8_t opacity) {
    duration_ = durationOf(seconds);
    to_ = opacity;
    return true;
}
// The fade starts from whatever opacity the node has now, so one that interrupts another continues
// without a jump.
void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(t >= 1.0f ? to_ : lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float seconds) {
    return makeAutoreleasedBy<FadeIn>([&](FadeIn& a) {
        a.init(seconds, 255);
        return true;
    });
}

FadeOut* FadeOut::create(float seconds) {
    return makeAutoreleasedBy<FadeOut>([&](FadeOut& a) {
        a.init(seconds, 0);
        return true;
    });
}

TintTo* TintTo::create(float seconds, Color3B to) {
    return makeAutoreleased<TintTo>(seconds, to);
}
bool TintTo::init(float seconds, Color3B to) {
    duration_ = durationOf(seconds);
    to_ = to;
    return true;
}
void TintTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    // Each channel is rounded on its own on the way; the end colour is set whole so that it is
    // exact.
    if (t >= 1.0f)
        target_->setColor(to_);
    else
        target_->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

Blink* Blink::create(float seconds, int blinks) {
    return makeAutoreleased<Blink>(seconds, blinks);
}
bool Blink::init(float seconds, int blinks) {
    duration_ = durationOf(seconds);
    // At least one blink, so the number of phases in update is never zero or negative.
    blinks_ = std::max(blinks, 1);
    return true;
}
// Remembers the visibility at the start, since a node may already be hidden. Its blinks then show
// it, and the end hides it again.
void Blink::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    originalVisible_ = target->isVisible();
}
void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1.0f) {
        target_->setVisible(originalVisible_);
        return;
    }
    // The duration falls into 2 x blinks equal phases: toggled away from the
    // start state in even phases, back to it in odd ones.
    const Ticks phase = (elapsed_ * 2 * blinks_) / std::max<Ticks>(duration_, 1);
    target_->setVisible(phase % 2 == 0 ? !originalVisible_ : originalVisible_);
}
void Blink::stop() {
    // A blink cut short in a toggled phase would otherwise leave the node in the wrong state. This
    // comes before the base stop, after which the action no longer counts as having a target.
    if (target_) target_->setVisible(originalVisible_);
    FiniteTimeAction::stop();
}

Animation* Animation::create(const std::vector<std::string>& files, float delayPerUnit, unsigned loops) {
    return makeAutoreleased<Animation>(files, delayPerUnit, loops);
}
bool Animation::init(const std::vector<std::string>& files, float delayPerUnit, unsigned loops) {
    frames_ = files;
    // One empty slot for each file name: frameTexture checks its index against textures_ only and
    // then uses it on both lists, so they must keep the same length.
    textures_.assign(frames_.size(), Retained<Texture>());
    // A negative delay becomes 0 and zero loops become 1, so Animate never computes a negative
    // length or an empty run from them.
    delay_ = std::max(delayPerUnit, 0.0f);
    loops_ = std::max(loops, 1u);
    return true;
}
Animation::~Animation() = default;
// Textures are fetched when a frame is first asked for and then kept in their slot. An index past
// the end gives null, and a slot that is still empty is tried again on the next call.
Texture* Animation::frameTexture(size_t i) const {
    if (i >= textures_.size()) return nullptr;
    TextureCache& cache = TextureCache::instance();
    if (generation_ != cache.generation()) {  // a picture was replaced or dropped since
        for (Retained<Texture>& t : textures_) t.reset();
        // Recorded only after every slot has been dropped, so pictures from an older state of the
        // cache cannot pass for current ones.
        generation_ = cache.generation();
    }
    if (!textures_[i] && !frames_[i].empty()) textures_[i].reset(cache.get(frames_[i]));
    return textures_[i];
}

Animate* Animate::create(Animation* animation) {
    return makeAutoreleased<Animate>(animation);
}
bool Animate::init(Animation* animation) {
    if (!animation) return false;
    animation_.reset(animation);
    // The length covers all loops: 4 frames at 0.1 seconds and 2 loops make 0.8 seconds.
    duration_ =
        durationOf(animation->delayPerUnit() * static_cast<float>(animation->frames().size() * animation->loops()));
    return true;
}
Animate::~Animate() = default;
void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // No frame has this index, so the first update shows its frame even when that is frame 0.
    shown_ = -1;
    // For a node that shows no frames the action still takes its full time but draws nothing.
    framed_ = target && target->showsFrames() ? target : nullptr;
    // Kept only when the frames give it back at the end.
    original_ = framed_ && animation_->restoreOriginalFrame() ? framed_->pictureFile() : std::string();
}
void Animate::update(float t) {
    Node* framed = target_ ? framed_ : nullptr;
    if (!framed || animation_->frames().empty()) return;
    const Ticks frames = static_cast<Ticks>(animation_->frames().size());
    const Ticks total = frames * animation_->loops();
    // The index runs over all loops. With 4 frames, 2 loops and 800 ticks, 450 ticks give 4, which
    // is frame 0 of the second loop. An animation of no length goes straight to its last frame.
    Ticks index = duration_ > 0 ? (elapsed_ * total) / duration_ : total - 1;
    // At the very end elapsed_ equals duration_ and the division gives `total`, one past the last
    // frame; without this the modulo would flash frame 0 again.
    if (index >= total) index = total - 1;
    const int frame = static_cast<int>(index % frames);
    // The node is touched only when the frame changes, not on each update.
    if (frame != shown_) {
        shown_ = frame;
        const size_t i = static_cast<size_t>(frame);
        framed->showFrame(animation_->frames()[i], animation_->frameTexture(i));
    }
}
void Animate::stop() {
    if (target_ && framed_ && animation_->restoreOriginalFrame() && !original_.empty())
        framed_->showFrame(original_, nullptr);
    // The node may not outlive the run, so the pointer is dropped with it; the next start sets it
    // again.
    framed_ = nullptr;
    FiniteTimeAction::stop();
}

// --- instant actions ---------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> fn) {
    return makeAutoreleased<CallFunc>(std::move(fn));
}
bool CallFunc::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    plainStartStop_ = true;
    return true;
}
void CallFunc::update(float) {
    // Set before the call, so the action already counts as run if the function reaches back to it,
    // for instance by stopping it.
    called_ = true;
    if (fn_) fn_();
}

Show* Show::create() {
    return makeAutoreleased<Show>();
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return makeAutoreleased<Hide>();
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create() {
    return makeAutoreleased<RemoveSelf>();
}
void RemoveSelf::update(float) {
    // Removing the node can stop this very action and let go of the node, so nothing may follow
    // that uses target_. ActionManager::stepEntry holds the node until the step is over.
    if (target_) target_->removeFromParent(true);
}

// --- composites -----------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return makeAutoreleased<Sequence>(actions);
}
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Sequence>(actions);
}
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    composite_ = true;
    append(actions.data(), actions.size());
    return true;
}
bool Sequence::init(std::initializer_list<FiniteTimeAction*> actions) {
    composite_ = true;
    append(actions.begin(), actions.size());  // no vector in between
    return true;
}
// Doubles the room. Only the plain pointers are copied, so no reference count changes, but the
// array moves: a pointer from begin() is invalid after this. The first buffer lies inside the
// object and must not be deleted.
void ActionList::grow() {
    auto* bigger = new FiniteTimeAction*[capacity_ * 2];
    std::copy(data_, data_ + size_, bigger);
    if (data_ != inline_) delete[] data_;
    data_ = bigger;
    capacity_ *= 2;
}

void Sequence::append(FiniteTimeAction* const* actions, size_t count) {
    // Null entries are skipped, so a caller may pass an optional part without checking it first.
    for (size_t i = 0; i < count; ++i)
        if (actions[i]) actions_.push_back(actions[i]);
    retime();
}
// Works out, once per list, what nextEventIn, nextEventInAlone and idleFor would otherwise have to
// gather by walking the parts that follow the current one.
void Sequence::retime() {
    // One entry more than there are parts, so that quiet_[k + 1] also exists for the last part and
    // adds nothing.
    const size_t n = actions_.size() + 1;
    if (n > std::size(quietInline_) && !quietHeap_) {
        quietHeap_ = std::make_unique<Quiet[]>(n);
        quiet_ = quietHeap_.get();
    }
    quiet_[n - 1] = Quiet{};  // the end
    // One pass from the end: the whole length and whether any part is instant, with the quiet spans.
    Ticks duration = 0;
    bool instant = false;
    // Backwards, because each span builds on the one after it. Take leaf parts of 30 (a move), 10
    // and 20 (pauses) and an instant one: `alone` becomes 60, 30, 20, 0 and `pauses` becomes 0,
    // 30, 20, 0.
    for (size_t k = actions_.size(); k-- > 0;) {
        const FiniteTimeAction* a = actions_[k];
        const Ticks d = a->getDurationTicks();
        duration += d;
        instant = instant || a->hasInstantPart();
        Quiet& q = quiet_[k];
        q.leaf = a->endsAtNextEvent();
        // An instant part runs as it starts, and a composite's start may be an event.
        q.alone = q.leaf && d > 0 ? d + quiet_[k + 1].alone : 0;
        // Any part that is seen to start breaks the chain, so this is the time covered by the
        // unbroken run of pauses beginning at part k.
        q.pauses = a->startsUnseen() ? d + quiet_[k + 1].pauses : 0;
    }
    // An enclosing composite reads these two when it is built, so a sequence must have all its
    // parts before it is nested.
    duration_ = duration;
    instantPart_ = instant;
}
Sequence::~Sequence() = default;
void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    // The position is set before the part starts, so the sequence is already consistent if
    // starting the part reaches back to it. An empty sequence has no part and finishes on its
    // first step.
    partUnderWay_ = actions_.empty() ? nullptr : actions_[0];
    if (partUnderWay_) partUnderWay_->startPart(target);
}
Ticks Sequence::step(Ticks dt) {
    // A finished action uses no time and hands all of it back to whoever stepped it.
    if (done_) return dt;
    if (stepWithin(dt)) return 0;  // the part under way goes on
    return stepParts(dt);
}
Ticks Sequence::stepParts(Ticks dt) {
    // A part may stop this sequence and start it again during its own step. target_ is then set
    // once more, and only the changed run number tells that this loop belongs to the earlier run.
    const unsigned run = runs_;
    FiniteTimeAction* const* const parts = actions_.begin();  // the list does not change once made
    const size_t n = actions_.size();
    for (size_t k = current_; k < n;) {
        FiniteTimeAction* a = parts[k];
        // What a part leaves over goes to the next one in the same step: with 10 ticks to go and a
        // step of 16, the next part receives 6. Without this a sequence would lose time at each
        // seam.
        dt = a->advance(dt);
        // Stopped (and maybe started again) from inside the step, or not finished yet.
        if (!a->isDone() || !target_ || runs_ != run) return 0;
        a->stopPart();
        // Moved on before the next part starts, so that a stop() called from there acts on the new
        // part and not on the finished one.
        current_ = ++k;
        partUnderWay_ = k < n ? parts[k] : nullptr;
        if (partUnderWay_) partUnderWay_->startPart(target_);
    }
    done_ = true;
    return dt;
}
Ticks Sequence::nextEventIn() const {
    if (done_) return kNoEvent;
    // Nothing left to run but not yet marked as done: an event right now makes step() come and
    // finish the sequence.
    if (current_ >= actions_.size()) return 0;
    const FiniteTimeAction* a = actions_[current_];
    if (!quiet_[current_].leaf) return a->nextEventIn();
    const Ticks in = a->FiniteTimeAction::nextEventIn();  // a leaf: no virtual call
    if (in == kNoEvent) return in;
    // Pauses that follow start unseen: the next event is where they end.
    return in + quiet_[current_ + 1].pauses;
}
// The variant for an action that has its node to itself. Seams between parts that take time then
// need no stop, because stepParts carries the leftover across them: 12 ticks left of one move and
// 20 of the next give 32.
Ticks Sequence::nextEventInAlone() const {
    if (done_) return kNoEvent;
    if (current_ >= actions_.size()) return 0;
    const FiniteTimeAction* a = actions_[current_];
    if (!quiet_[current_].leaf) return a->nextEventInAlone();
    if (a->getDurationTicks() <= 0) return 0;  // an instant part runs then
    // The parts after it run untouched until the first instant or composite one.
    return a->FiniteTimeAction::nextEventIn() + quiet_[current_ + 1].alone;
}
Ticks Sequence::idleFor() const {
    if (done_ || current_ >= actions_.size()) return 0;
    const FiniteTimeAction* a = actions_[current_];
    if (!quiet_[current_].leaf) return a->idleFor();
    const Ticks in = a->FiniteTimeAction::idleFor();
    // The current part is not idle, so pauses further on do not count yet.
    if (in <= 0) return in;
    return in + quiet_[current_ + 1].pauses;  // pauses that follow start and end unseen
}
void Sequence::stop() {
    // Parts before current_ were stopped as they finished and those after it have not started, so
    // only the part under way needs stopping.
    if (target_ && current_ < actions_.size() && !actions_[current_]->isDone()) actions_[current_]->stopPart();
    partUnderWay_ = nullptr;
    FiniteTimeAction::stop();
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return makeAutoreleased<Spawn>(std::vector<FiniteTimeAction*>(actions));
}
bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    composite_ = true;
    duration_ = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        actions_.push_back(a);
        // The parts run side by side, so the longest one gives the length: 10 and 30 make 30, not
        // 40.
        duration_ = std::max(duration_, a->getDurationTicks());
        instantPart_ = instantPart_ || a->hasInstantPart();
    }
    return true;
}
Spawn::~Spawn() = default;
void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    for (FiniteTimeAction* a : actions_) a->startPart(target);
}
// Gives the same dt to each unfinished part and finishes when the last one does. An empty spawn
// finishes at once and returns the whole dt.
Ticks Spawn::step(Ticks dt) {
    if (done_) return dt;
    const unsigned run = runs_;
    Ticks left = dt;
    bool all = true;
    for (FiniteTimeAction* a : actions_) {
        if (a->isDone()) continue;
        const Ticks rest = a->advance(dt);
        // A part stopped or restarted this spawn; the remaining parts must not be stepped on
        // behalf of the old run.
        if (!target_ || runs_ != run) return 0;
        if (a->isDone()) {
            a->stopPart();
            // The smallest leftover belongs to the part that ended last. With 4 and 10 ticks to go
            // and a step of 16, the leftovers are 12 and 6, and 6 is returned.
            left = std::min(left, rest);
        } else {
            all = false;
        }
    }
    if (!all) return 0;
    done_ = true;
    return left;
}
Ticks Spawn::nextEventIn() const {
    if (done_) return kNoEvent;
    Ticks best = kNoEvent;
    for (const FiniteTimeAction* a : actions_)
        if (!a->isDone()) best = std::min(best, a->nextEventIn());
    // With no part running the spawn is about to finish, so 0 asks for a step now; kNoEvent would
    // leave it waiting.
    return best == kNoEvent ? 0 : best;
}
Ticks Spawn::idleFor() const {
    if (done_) return 0;
    Ticks least = kNoEvent;
    for (const FiniteTimeAction* a : actions_)
        if (!a->isDone()) least = std::min(least, a->idleFor());
    // The spawn is idle only as long as all its running parts are, hence the smallest value.
    return least == kNoEvent ? 0 : least;
}
void Spawn::stop() {
    if (target_)
        for (FiniteTimeAction* a : actions_)
            if (!a->isDone()) a->stopPart();
    FiniteTimeAction::stop();
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return makeAutoreleased<Repeat>(action, times);
}
bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    inner_.reset(action);
    times_ = times;
    // Repeating zero times gives length 0: the inner action is never started and the first step
    // marks the repeat as done.
    duration_ = action->getDurationTicks() * static_cast<Ticks>(times);
    composite_ = true;
    instantPart_ = action->hasInstantPart();
    return true;
}
Repeat::~Repeat() = default;
void Repeat::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    count_ = 0;
    if (times_ > 0) inner_->startPart(target);
}
Ticks Repeat::step(Ticks dt) {
    if (done_) return dt;
    const unsigned run = runs_;
    FiniteTimeAction* const inner = inner_;
    // Several rounds can end in one step, each passing its leftover on. With rounds of 10 ticks, a
    // step of 25 ends two and leaves 5 in the third.
    while (count_ < times_) {
        dt = inner->advance(dt);
        if (!inner->isDone() || !target_ || runs_ != run) return 0;
        inner->stopPart();
        // Counted before the start, so there is no extra start after the last round, and stop()
        // finds nothing left to stop.
        if (++count_ < times_) inner->startPart(target_);
    }
    done_ = true;
    return dt;
}
Ticks Repeat::nextEventIn() const {
    if (done_) return kNoEvent;
    return count_ < times_ ? inner_->nextEventIn() : 0;
}
void Repeat::stop() {
    if (target_ && count_ < times_ && !inner_->isDone()) inner_->stopPart();
    FiniteTimeAction::stop();
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return makeAutoreleased<RepeatForever>(action);
}
bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) return false;
    inner_.reset(action);
    movesOnly_ = action->getDurationTicks() > 0 && !action->hasInstantPart();
    // A promise that nextEventInAlone never answers less than this. ActionManager::nextEventIn
    // relies on it to skip the exact figure whenever another action comes sooner.
    floorAlone_ = movesOnly_ ? kQuietHorizon : 0;  // see nextEventInAlone
    return true;
}
RepeatForever::~RepeatForever() = default;
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startPart(target);
}
Ticks RepeatForever::step(Ticks dt) {
    if (inner_->stepWithin(dt)) return 0;  // the round goes on
    return stepRounds(dt);
}
Ticks RepeatForever::stepRounds(Ticks dt) {
    const unsigned run = runs_;
    FiniteTimeAction* const inner = inner_;
    for (;;) {
        dt = inner->advance(dt);
        // The usual way out: each round uses up part of dt until one remains unfinished. Nothing
        // is ever handed back, because this action does not end by itself.
        if (!inner->isDone() || !target_ || runs_ != run) return 0;
        inner->stopPart();
        inner->startPart(target_);
        // Such a round uses no time, so dt would never shrink and the loop would not end.
        if (inner->getDurationTicks() <= 0) return 0;  // an instant body runs once a frame
    }
}
Ticks RepeatForever::nextEventIn() const {
    return inner_->nextEventIn();
}
Ticks RepeatForever::nextEventInAlone() const {
    Ticks in = inner_->endsAtNextEvent() ? inner_->FiniteTimeAction::nextEventIn() : inner_->nextEventInAlone();
    if (in == kNoEvent || !movesOnly_) return in;
    // Only moves, round after round: `in` is the end of this round.
    const Ticks round = inner_->getDurationTicks();
    // Adds whole rounds until the horizon is reached, so the answer still falls on the end of a
    // round. With a horizon of 100, rounds of 30 and 20 left, three rounds are added, giving 110.
    if (in < kQuietHorizon) in += (kQuietHorizon - in + round - 1) / round * round;
    return in;
}
void RepeatForever::stop() {
    // There is always a round under way while a target is set, so unlike Repeat::stop this needs
    // no check for a finished one.
    if (target_) inner_->stopPart();
    Action::stop();
}

// --- ActionManager ------------------------------------------------------------------------

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // Each change to the set of running actions makes the times stored by nextEventIn() stale;
    // firstEventWithin then works them out again.
    eventInsFresh_ = false;
    // A running action has a target until it is stopped: one without is new or done.
    if (action->getTarget())
        for (const auto* list : {&entries_, &added_})
            for (const Entry& e : *list)
                if (e.action == action && !e.dead) return;  // already running
    // The list's own reference, given back in sweep().
    action->retain();
    target->mayHaveActions_ = true;
    // Counts the live entries of the node in both lists, paused ones included. kill() takes it
    // down again, and the early exits below depend on it being exact.
    ++target->actionCount_;
    // While a step is going on the entry goes to added_, since update() holds a pointer into
    // entries_ that growth would invalidate. finishStep() moves it over.
    action->startWithTarget(target);
    (deferring_ ? added_ : entries_).push_back(Entry{action, target, kNoEvent, paused, false});
}

// Only marks the entry: erasing it here would shift the list under the loops that call this.
// sweep() takes the dead ones out later.
void ActionManager::kill(Entry& e) {
    if (e.dead) return;
    eventInsFresh_ = false;
    // Marked before stop(), so that a stop that reaches back and kills the same entry returns at
    // once instead of counting it twice.
    e.dead = true;
    anyDead_ = true;
    ++deadCount_;
    --e.target->actionCount_;
    e.action->stop();
}

void ActionManager::sweep() {
    anyDead_ = false;
    // Most often one action ended (the turn's, the die's or the hop's
    // sequence): it goes alone, the list whole again before it is let go.
    if (deadCount_ == 1) {
        // Searches entries_ only. If the dead entry is in added_, the loop finds nothing and the
        // general pass below handles it.
        for (size_t i = entries_.size(); i-- > 0;) {
            if (!entries_[i].dead) continue;
            deadCount_ = 0;
            Action* const action = entries_[i].action;
            // Copies are shifted down and the order kept, because entries run in list order.
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            action->release();
            return;
        }
    }
    deadCount_ = 0;
    // One pass a list from its first dead entry; the dead actions are let go
    // once both lists are whole again, as an action's end may free a node
    // whose end reaches back here.
    Action* few[8];
    size_t count = 0;
    std::vector<Action*> more;
    auto sweepList = [&](std::vector<Entry>& list) {
        Entry* const begin = list.data();
        Entry* const end = begin + list.size();
        Entry* it = begin;
        while (it != end && !it->dead) ++it;
        Entry* out = it;
        // Live entries slide down over the dead ones in their old order, and `out` never overtakes
        // `it`, so none is overwritten before it has been read.
        for (; it != end; ++it) {
            if (!it->dead)
                *out++ = *it;
            else if (count < std::size(few))
                few[count++] = it->action;
            else
                more.push_back(it->action);
        }
        list.resize(static_cast<size_t>(out - begin));
    };
    sweepList(entries_);
    if (!added_.empty()) sweepList(added_);
    for (size_t i = 0; i < count; ++i) few[i]->release();
    for (Action* a : more) a->release();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // Each kill counts the target's live actions down: none left, nothing more to find.
    if (target->actionCount_ > 0)
        for (auto* list : {&entries_, &added_}) {
            for (Entry& e : *list) {
                if (e.target == target) kill(e);
                // Stops the search as soon as the last live entry of the node is gone.
                if (target->actionCount_ == 0) break;
            }
            if (target->actionCount_ == 0) break;
        }
    compact();
}

void ActionManager::removeAction(Action* action) {
    for (auto* list : {&entries_, &added_})
        for (Entry& e : *list)
            if (e.action == action) kill(e);
    compact();
}

// Removes only the first live match, looking through the running actions before the newly added
// ones. Others with the same tag go on.
void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto* list : {&entries_, &added_})
        for (Entry& e : *list)
            if (!e.dead && e.target == target && e.action->getTag() == tag) {
                kill(e);
                compact();
                return;
            }
}

// Searches in the same order as removeActionByTag, so this is the action that one would remove. No
// reference is added for the caller.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto* list : {&entries_, &added_})
        for (const Entry& e : *list)
            if (!e.dead && e.target == target && e.action->getTag() == tag) return e.action;
    return nullptr;
}

// Counts paused actions too, unlike runningCount.
size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    for (const auto* list : {&entries_, &added_})
        for (const Entry& e : *list)
            if (!e.dead && e.target == target) ++n;
    return n;
}

// Affects only the entries that exist now; an action added later follows its own `paused`
// argument.
void ActionManager::pauseTarget(Node* target) {
    if (target->actionCount_ == 0) return;  // nothing of it runs
    eventInsFresh_ = false;
    for (auto* list : {&entries_, &added_})
        for (Entry& e : *list)
            if (e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (target->actionCount_ == 0) return;
    eventInsFresh_ = false;
    for (auto* list : {&entries_, &added_})
        for (Entry& e : *list)
            if (e.target == target) e.paused = false;
}

bool ActionManager::sharesTarget(const Entry& e) const {
    return e.target->actionCount_ > 1;
}

// Inline: asked for every entry at every jump.
[[gnu::always_inline]] inline Ticks ActionManager::eventIn(const Entry& e) const {
    // Another action on the same node could be affected by a seam between parts, so then each seam
    // counts as an event. The lower bound keeps an overdue event at 0.
    return std::max<Ticks>(sharesTarget(e) ? e.action->nextEventIn() : e.action->nextEventInAlone(), 0);
}

// Inline in both loops of update: the per-frame one runs every frame.
[[gnu::always_inline]] inline void ActionManager::stepEntry(Entry& e, Ticks dt) {
    // An action made only of moves calls no instant part that could remove the node, so it is
    // spared the cost of holding it.
    if (e.action->movesOnly()) {
        e.action->step(dt);
    } else {
        RetainGuard<Node> keep(e.target);  // its own action may remove (and free) it
        e.action->step(dt);
    }
    // The step may already have killed its own entry. It can still be read here because kill()
    // leaves it in the list.
    if (!e.dead && e.action->isDone()) kill(e);
}

// Gives the index of the first entry in list order, not the earliest in time, with an event inside
// `span`, or the list size if there is none.
size_t ActionManager::firstEventWithin(Ticks span) const {
    const size_t n = entries_.size();
    const Entry* const entries = entries_.data();
    if (eventInsFresh_) {
        // What nextEventIn() worked out (kNoEvent for the dead and the paused).
        for (size_t i = 0; i < n; ++i) {
            const Entry& e = entries[i];
            Ticks in = e.eventIn;
            // An entry put off by nextEventIn() is worked out only if its floor lies within the
            // span; otherwise it cannot have an event there.
            if (in == kNotWorkedOut) in = e.action->eventFloorAlone() > span ? kNoEvent : eventIn(e);
            if (in <= span) return i;
        }
        return n;
    }
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = entries[i];
        if (!e.dead && !e.paused && eventIn(e) <= span) return i;
    }
    return n;
}

// Covers dt in one go, of which `last` is the final frame. With dt 100 and last 16 and the first
// event at entry 1, the entries after it step 84, then entries 0 and 1 step 100, then the later
// ones step 16. At the event each node thus stands where running frame by frame would have put it.
void ActionManager::update(Ticks dt, Ticks last) {
    // The first event is found before anything moves (its time is read from
    // the state nextEventIn() saw).
    const size_t n = entries_.size();
    // Without an event, or with a single frame to cover, this is n, and the loop below gives each
    // entry the whole dt.
    const size_t first = last > 0 && last < dt ? firstEventWithin(dt) : n;
    eventInsFresh_ = false;
    Entry* const entries = entries_.data();  // the vector does not grow (or move) while deferring
    if (first < n) {
        const Ticks lead = dt - last;
        for (size_t i = first + 1; i < n; ++i)
            if (!entries[i].dead && !entries[i].paused) stepEntry(entries[i], lead);
    }
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries[i];
        // Checked again for each entry, as earlier steps, including the lead above, may have
        // killed or paused it.
        if (e.dead || e.paused) continue;
        stepEntry(e, i <= first ? dt : last);
    }
}

void ActionManager::finishStep() {
    eventInsFresh_ = false;
    // Dead entries go first; the actions added during the step join at the end in the order they
    // came and take their first step next time.
    compact();
    if (!added_.empty()) {
        for (Entry& e : added_) entries_.push_back(e);
        added_.clear();
    }
}

// Works in two passes: the cheap answers first, then the entries known only by their floor. The
// times are left in the entries for the firstEventWithin() call in the next update.
Ticks ActionManager::nextEventIn() const {
    Ticks best = kNoEvent;
    Ticks floor = kNoEvent;  // the lowest floor of those not worked out yet
    for (const Entry& e : entries_) {
        if (e.dead || e.paused) {
            e.eventIn = kNoEvent;
        } else if (const Ticks f = e.action->eventFloorAlone(); f > 0 && !sharesTarget(e)) {
            e.eventIn = kNotWorkedOut;  // after the others, and only if it could come first
            floor = std::min(floor, f);
        } else {
            e.eventIn = eventIn(e);
            best = std::min(best, e.eventIn);
        }
    }
    for (const Entry& e : added_)
        if (!e.dead && !e.paused) best = std::min(best, eventIn(e));
    // An entry whose floor is not below `best` cannot come first. With a floor of 100 and another
    // event at 40, the second pass is skipped.
    if (floor < best) {
        for (const Entry& e : entries_) {
            if (e.eventIn != kNotWorkedOut || e.action->eventFloorAlone() >= best) continue;
            e.eventIn = eventIn(e);
            // Lowering `best` as it goes rules out more of the entries still to come.
            best = std::min(best, e.eventIn);
        }
    }
    // Valid until an entry is added, killed, paused, resumed or stepped; each of those clears the
    // flag.
    eventInsFresh_ = true;
    return best;
}

size_t ActionManager::runningCount() const {
    size_t n = 0;
    for (const auto* list : {&entries_, &added_})
        for (const Entry& e : *list)
            if (!e.dead && !e.paused) ++n;
    return n;
}

void ActionManager::clear() {
    for (auto* list : {&entries_, &added_})
        for (Entry& e : *list) kill(e);
    compact();
}

}  // namespace engine
