// Node: tree, transforms, drawing order, life cycle and the scheduling and
// action shortcuts.
//
//   tree and z-order ........ addChild, removeChild, sortedChildren (setLocalZOrder in node.h)
//   life cycle .............. onEnter, onExit, cleanup
//   geometry and look ....... setters, nodeToParentTransform, bounding boxes
//   drawing ................. visit, draw
//   scheduling and actions .. schedule*, runAction, stopAction*
#include "engine/core/node.h"

#include <algorithm>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/render.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

// Scales one 0..255 value by another, with 255 as the neutral factor. The division drops the
// fraction: 128 by 128 is 16384 / 255, which gives 64.
inline uint8_t mulByte(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((unsigned(a) * unsigned(b)) / 255u);
}
inline Color3B mulColor(Color3B a, Color3B b) {
    return {mulByte(a.r, b.r), mulByte(a.g, b.g), mulByte(a.b, b.b)};
}

// Maps all four corners and takes their extremes, because a rotation or a negative scale can make
// any corner the leftmost or lowest. A 100 x 50 rectangle turned by 90 degrees gives a box of 50 x
// 100.
Rect boundsOf(const Size& s, const Affine& m) {
    const Vec2 p[4] = {m.apply({0, 0}), m.apply({s.width, 0}), m.apply({0, s.height}), m.apply({s.width, s.height})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Holds a counted reference to every node of a list for the length of a loop
// that runs callbacks which may change the list. A few children (most nodes)
// are kept in place, no heap.
class Snapshot {
public:
    explicit Snapshot(const std::vector<Node*>& nodes) : size_(nodes.size()) {
        // Up to 8 nodes go into inline_, where data_ already points; a ninth moves the whole list
        // to heap_. data_ must be final before the retain loop below, which iterates through it.
        if (size_ > kInline) {
            heap_.assign(nodes.begin(), nodes.end());
            data_ = heap_.data();
        } else {
            std::copy(nodes.begin(), nodes.end(), inline_);
        }
        for (Node* n : *this) n->retain();
    }
    // A copy would take over a data_ that may point into the other object's inline_, and would
    // release references it never retained.
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    ~Snapshot() {
        for (Node* n : *this) n->release();
    }
    Node* const* begin() const { return data_; }
    Node* const* end() const { return data_ + size_; }

private:
    static constexpr size_t kInline = 8;
    Node* inline_[kInline];
    Node** data_ = inline_;
    size_t size_;
    std::vector<Node*> heap_;
};

}  // namespace

Node::Node() = default;

Node* Node::create() {
    return makeAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

// Children are unlinked and released here without onExit or cleanup. The flags spare nodes that
// never had an action, callback or listener the calls to the managers.
Node::~Node() {
    Director& d = Director::instance();
    if (mayHaveActions_) d.actionManager().removeAllActionsFromTarget(this);
    if (mayHaveSchedules_) d.scheduler().unscheduleAllForTarget(this);
    if (mayHaveListeners_) d.eventDispatcher().removeEventListenersForTarget(this);
    if (!children_.empty()) {
        ++treeGeneration_;
        for (Node* c : children_) {
            // Another holder may keep the child alive after this release, so its pointer to the
            // dying parent has to go first.
            c->parent_ = nullptr;
            c->release();
        }
    }
}

bool Node::isTouchTarget() const {
    return mayHaveListeners_ && Director::instance().eventDispatcher().hasTouchListenersForTarget(this);
}

bool Node::isShownOnScreen() const {
    if (!running_) return false;
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// --- tree -------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child) addChild(child, child->localZ_);
}

void Node::addChild(Node* child, int localZOrder) {
    // A child that already has a parent is ignored, not moved: it must be removed from the old
    // parent first.
    if (!child || child == this || child->parent_) return;
    child->retain();
    child->parent_ = this;
    child->localZ_ = localZOrder;
    // The counter is shared by all nodes and only grows, so a later arrival is drawn after its
    // siblings of equal z.
    child->arrival_ = ++arrivalCounter_;
    children_.push_back(child);
    sortDirty_ = true;
    ++treeGeneration_;
    if (child->visible_) markVisualChange();
    // Comes last, so that onEnter finds the parent, z-order and list entry in place. Under a
    // parent that is not running the child waits for the parent's own onEnter.
    if (running_ && !child->running_) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before the child is added, so its onEnter can already read the tag. It stays set even if
    // the add is then refused.
    child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    addChild(child, localZOrder);
}

// The list's reference is kept until the final release, so the child survives its own onExit and
// cleanup. parent_ also stays set that long, which lets those callbacks still reach the parent.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // From the end: what comes and goes (markers, popups) was added last.
    auto it = std::find(children_.rbegin(), children_.rend(), child);
    if (it == children_.rend()) return;
    // Unlinked first, so a callback run by onExit that removes it again finds nothing to do.
    children_.erase(std::next(it).base());
    // sorted_ still holds the plain pointer to the child, which may be freed below; the flag
    // forces a rebuild before the list is handed out again.
    sortDirty_ = true;
    ++treeGeneration_;
    if (child->visible_) markVisualChange();
    if (child->running_) child->onExit();
    if (cleanup) child->cleanupTree();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    if (children_.empty()) return;
    std::vector<Node*> old;
    // Callbacks run by the loop below see an empty list: removing a sibling again finds nothing,
    // and a child they add goes into the new list and stays.
    old.swap(children_);
    sortDirty_ = true;
    ++treeGeneration_;
    markVisualChange();
    for (Node* c : old) {
        if (c->running_) c->onExit();
        if (cleanup) c->cleanupTree();
        c->parent_ = nullptr;
        c->release();
    }
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Searches direct children only, in list order rather than drawing order; with duplicate tags the
// first match wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Climbs to the topmost ancestor, which may be the node itself. A detached subtree whose top is
// not a Scene yields null.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

const std::vector<Node*>& Node::sortedChildren() const {
    if (sortDirty_) {
        sorted_.assign(children_.begin(), children_.end());
        // Arrival numbers are unique among siblings, so no two compare equal and a plain sort
        // gives a fixed order. For (z 1, arrival 5), (z 0, arrival 9), (z 0, arrival 7) the
        // arrivals come out as 7, 9, 5.
        std::sort(sorted_.begin(), sorted_.end(), [](const Node* a, const Node* b) {
            return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
        });
        sortDirty_ = false;
    }
    return sorted_;
}

// --- life cycle -------------------------------------------------------------

void Node::onEnter() {
    // Set before anything else, so a child added by a callback during this call is entered at once
    // by addChild; the loop below then skips it.
    running_ = true;
    Director& d = Director::instance();
    if (mayHaveSchedules_) d.scheduler().resumeTarget(this);
    if (mayHaveActions_) d.actionManager().resumeTarget(this);
    if (children_.empty()) return;
    Snapshot snap(children_);
    // An earlier sibling's onEnter may have removed this child, entered it already, or taken this
    // node itself out of the running scene; each case is checked again per child.
    for (Node* c : snap)
        if (c->parent_ == this && !c->running_ && running_) c->onEnter();
}

void Node::onExit() {
    // Cleared first, so children added while the exit is under way are not entered.
    running_ = false;
    Director& d = Director::instance();
    if (mayHaveSchedules_) d.scheduler().pauseTarget(this);
    if (mayHaveActions_) d.actionManager().pauseTarget(this);
    if (children_.empty()) return;
    Snapshot snap(children_);
    for (Node* c : snap)
        if (c->running_) c->onExit();
}

// The check against running_ makes a repeated call harmless: onEnter and onExit run only on a real
// change of state.
void Node::setRunningRecursive(bool entering) {
    if (entering && !running_)
        onEnter();
    else if (!entering && running_)
        onExit();
}

void Node::cleanup() {
    Director& d = Director::instance();
    if (mayHaveActions_) d.actionManager().removeAllActionsFromTarget(this);
    if (mayHaveSchedules_) d.scheduler().unscheduleAllForTarget(this);
    if (mayHaveListeners_) d.eventDispatcher().removeEventListenersForTarget(this);
}

void Node::cleanupTree() {
    cleanup();
    if (children_.empty()) return;
    // cleanup is virtual and may change the child list, so the walk goes over retained copies.
    Snapshot snap(children_);
    for (Node* c : snap) c->cleanupTree();
}

// --- geometry and look --------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    // An equal value returns early and so keeps the cached transform and asks for no new frame.
    // The other setters follow the same pattern.
    if (p == position_) return;
    position_ = p;
    transformDirty_ = true;
    markVisualChange();
}

void Node::setAnchorPoint(const Vec2& a) {
    if (a == anchor_) return;
    anchor_ = a;
    transformDirty_ = true;
    markVisualChange();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchor_) return;
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
    markVisualChange();
}

void Node::setContentSize(const Size& s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    // The anchor is a fraction of the size, so a resize moves the pivot: at anchor 0.5, going from
    // width 100 to 200 shifts it from 50 to 100.
    transformDirty_ = true;
    markVisualChange();
}

void Node::setScale(float s) {
    setScale(s, s);
}

void Node::setScale(float sx, float sy) {
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
    markVisualChange();
}

void Node::setScaleX(float sx) {
    setScale(sx, scaleY_);
}
void Node::setScaleY(float sy) {
    setScale(scaleX_, sy);
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    transformDirty_ = true;
    markVisualChange();
}

void Node::setVisible(bool v) {
    if (v == visible_) return;
    // The test below asks the parent, not this node: when hiding, visible_ is already false here,
    // so markVisualChange would see nothing on screen and the old picture would remain.
    visible_ = v;
    // Seen when the node's place on screen is: running, every ancestor visible.
    if (!frameDirty_ && running_ && (!parent_ || parent_->isShownOnScreen())) frameDirty_ = true;
}

void Node::setOpacity(uint8_t o) {
    if (o == opacity_) return;
    opacity_ = o;
    markVisualChange();
}

void Node::setColor(const Color3B& c) {
    if (c == color_) return;
    color_ = c;
    markVisualChange();
}

void Node::setCascadeOpacityEnabled(bool on) {
    if (on == cascadeOpacity_) return;
    cascadeOpacity_ = on;
    markVisualChange();
}

void Node::setCascadeColorEnabled(bool on) {
    if (on == cascadeColor_) return;
    cascadeColor_ = on;
    markVisualChange();
}

// Multiplies upwards until the first ancestor that does not cascade; anything above that one has
// no effect. Opacity 128 under a cascading parent of 128 gives 64.
uint8_t Node::getDisplayedOpacity() const {
    uint8_t o = opacity_;
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) o = mulByte(o, p->opacity_);
    return o;
}

Color3B Node::getDisplayedColor() const {
    Color3B c = color_;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) c = mulColor(c, p->color_);
    return c;
}

Affine Node::nodeToParentTransform() const {
    const Size& cs = getContentSize();  // may bring a lazily sized node up to date
    // Tested only after the size call above, since an override that updates the size may set this
    // flag.
    if (!transformDirty_) return transform_;
    const Vec2 ap(anchor_.x * cs.width, anchor_.y * cs.height);
    // With size 100 x 50, anchor (0.5, 0.5), position (200, 100) and scale 2, ap is (50, 25) and
    // the translation becomes (100, 50), so the anchor lands on the position. When the anchor is
    // ignored, base is (250, 125) and the translation (150, 75).
    const Vec2 base = ignoreAnchor_ ? position_ + ap : position_;
    Affine m = Affine::scale(scaleX_, scaleY_);
    // The right-hand factor applies first: the node is scaled along its own axes, then turned.
    // Swapping them would skew a node with unequal scales.
    if (rotation_ != 0) m = Affine::rotate(rotation_) * m;
    // Pivot about the anchor: base - M * anchor.
    m.tx = base.x - (m.a * ap.x + m.c * ap.y);
    m.ty = base.y - (m.b * ap.x + m.d * ap.y);
    transform_ = m;
    transformDirty_ = false;
    return m;
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    // Each ancestor goes on the left, so a point passes through the node's own transform first and
    // the root's last.
    for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
    return m;
}

Rect Node::getBoundingBox() const {
    return boundsOf(getContentSize(), nodeToParentTransform());
}

Rect Node::getWorldBoundingBox() const {
    // Maps the corners straight to world space. Boxing the parent-space box again would give a
    // larger result under rotated ancestors.
    return boundsOf(getContentSize(), nodeToWorldTransform());
}

// --- drawing ------------------------------------------------------------------

void Node::visit(RenderQueue& queue, const Affine& parentWorld, uint8_t parentOpacity, Color3B parentColor) {
    if (!visible_) return;
    const Affine world = parentWorld * nodeToParentTransform();
    const uint8_t opacity = mulByte(opacity_, parentOpacity);
    const Color3B color = mulColor(color_, parentColor);
    // Without cascading the children restart at 255, which also drops what this node received from
    // its own ancestors.
    const uint8_t childOpacity = cascadeOpacity_ ? opacity : 255;
    const Color3B childColor = cascadeColor_ ? color : Color3B::white();
    const std::vector<Node*>& kids = sortedChildren();
    // A hidden child draws nothing, nor do its children: no call for it.
    size_t i = 0;
    // The list is sorted by z, so this loop stops at the first child with z 0 or more. The index
    // carries over: with z -1, 0, 2 one child is drawn before the node and two after it.
    for (; i < kids.size() && kids[i]->localZ_ < 0; ++i)
        if (kids[i]->visible_) kids[i]->visit(queue, world, childOpacity, childColor);
    draw(queue, world, opacity, color);
    for (; i < kids.size(); ++i)
        if (kids[i]->visible_) kids[i]->visit(queue, world, childOpacity, childColor);
}

void Node::draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) {}

// --- scheduling -----------------------------------------------------------------

void Node::scheduleUpdate() {
    // Without this flag onEnter, onExit, cleanup and the destructor would skip the scheduler,
    // leaving a callback that holds a plain pointer to this node.
    mayHaveSchedules_ = true;
    Director::instance().scheduler().scheduleUpdate(
        this,
        [this](float dt) {
            // update may remove this node and drop its last outside reference; the guard delays
            // the deletion until the callback has returned.
            RetainGuard<Node> keep(this);
            update(dt);
        },
        !running_, [this] { return updateIsIdle(); });
}

void Node::unscheduleUpdate() {
    Director::instance().scheduler().unscheduleUpdate(this);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    // A repeat count of 0 means a single call, so the interval of 0 never matters.
    schedule(std::move(fn), 0.0f, 0, delay, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    mayHaveSchedules_ = true;
    // Registered as paused when the node is not running; onEnter resumes it. The wrapper retains
    // the node during fn for the same reason as in scheduleUpdate.
    Director::instance().scheduler().schedule(
        this, key,
        [this, fn = std::move(fn)](float dt) {
            RetainGuard<Node> keep(this);
            fn(dt);
        },
        secondsToTicks(interval), repeat, secondsToTicks(delay), !running_);
}

void Node::unschedule(const std::string& key) {
    Director::instance().scheduler().unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
    Director::instance().scheduler().unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::instance().scheduler().isScheduled(const_cast<Node*>(this), key);
}

// --- actions --------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node outside the running scene starts paused and is resumed by onEnter.
    Director::instance().actionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (mayHaveActions_) Director::instance().actionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    // Only the action is passed on; this node takes no part in the lookup, unlike in the tag
    // variant below.
    Director::instance().actionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    Director::instance().actionManager().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::instance().actionManager().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::instance().actionManager().numberOfRunningActionsInTarget(this);
}

}  // namespace engine
