// Event dispatcher: touches and keys to listeners bound to nodes, topmost first.
//
// The order of listeners follows the running scene's drawing order. It is kept
// in a cache that is rebuilt (one walk of the tree) only when the tree, the
// running scene or the set of listeners changed since the last event.
#include "engine/core/event.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/core/node.h"

namespace engine {

namespace {

// Only nodes of the running scene that are visible along their ancestors hear.
bool hears(const Node* node) {
    if (!node || !node->isRunning()) return false;
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Keeps the listeners of one dispatch alive while their callbacks run.
class ListenerSnapshot {
public:
    // Copies the order and retains each entry, because a callback may remove a listener or trigger
    // a rebuild of the cached vector, whose raw pointers own nothing.
    explicit ListenerSnapshot(const std::vector<EventListener*>& list) : list_(list.begin(), list.end()) {}
    const std::vector<Retained<EventListener>>& list() const { return list_; }

private:
    std::vector<Retained<EventListener>> list_;
};

// True for both halves of a fade. New touches, moves and keys are then refused, while the end of a
// touch still gets through as a cancel.
bool inputBlocked() {
    return Director::instance().isInTransition();
}

}  // namespace

TouchListener* TouchListener::create() {
    return makeAutoreleased<TouchListener>();
}
KeyListener* KeyListener::create() {
    return makeAutoreleased<KeyListener>();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener is bound to one node at a time: adding it again while registered changes nothing,
    // not even its target.
    if (!listener || !node || listener->registered_) return;
    listener->target_ = node;
    node->mayHaveListeners_ = true;
    listener->registered_ = true;
    listener->generation_ = generation_;  // not heard by a dispatch already under way
    listeners_.emplace_back(listener);
    orderDirty_ = true;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    const Retained<EventListener> gone = std::move(*it);  // let go when this returns
    listeners_.erase(it);
    listener->registered_ = false;
    // The entry in claimed_ may outlive the removal, so the flag is what ends the claim. A
    // listener removed and added again during a touch is registered once more but gets no further
    // phase of that touch.
    if (auto* t = dynamic_cast<TouchListener*>(listener)) t->claimed_ = false;
    orderDirty_ = true;
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    bool found = false;
    for (EventListener* l : listeners_)
        if (l->target_ == node) {
            found = true;
            break;
        }
    if (!found) return;
    // The matches are collected first because removeEventListener erases from listeners_, which
    // would invalidate a loop running over it.
    std::vector<Retained<EventListener>> doomed;
    for (EventListener* l : listeners_)
        if (l->target_ == node) doomed.emplace_back(l);
    for (EventListener* l : doomed) removeEventListener(l);
}

bool EventDispatcher::hasListenersForTarget(const Node* node) const {
    for (const EventListener* l : listeners_)
        if (l->target_ == node) return true;
    return false;
}

bool EventDispatcher::hasTouchListenersForTarget(const Node* node) const {
    for (const EventListener* l : listeners_)
        if (l->target_ == node && dynamic_cast<const TouchListener*>(l)) return true;
    return false;
}

const std::vector<EventListener*>& EventDispatcher::orderedListeners(bool touch) {
    Scene* scene = Director::instance().getRunningScene();
    // Three things make the cache stale: a changed listener set, a changed tree, or another
    // running scene. Otherwise the vectors from the last event are reused without walking the
    // tree.
    if (orderDirty_ || orderTreeGeneration_ != Node::treeGeneration() || orderScene_ != scene) {
        struct Numbering {
            static void walk(Node* n, int& counter) {
                const std::vector<Node*>& kids = n->sortedChildren();
                size_t i = 0;
                // Children with negative z are drawn beneath their parent, so they are numbered
                // before it; this relies on sortedChildren being in ascending z. Leaf children at
                // z -1, 0 and 2 get 0, 2 and 3, and the parent gets 1.
                for (; i < kids.size() && kids[i]->localZ_ < 0; ++i) walk(kids[i], counter);
                n->drawOrder_ = counter++;
                for (; i < kids.size(); ++i) walk(kids[i], counter);
            }
        };
        if (scene) {
            int counter = 0;
            Numbering::walk(scene, counter);
        }
        touchOrder_.clear();
        keyOrder_.clear();
        // Newest first, then a stable sort by drawing order, topmost first: ties
        // (listeners of one node) go to the one added last.
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            // The two lists hold one class each, which is what lets the dispatch loops use
            // static_cast.
            if (dynamic_cast<TouchListener*>(it->get()))
                touchOrder_.push_back(it->get());
            else if (dynamic_cast<KeyListener*>(it->get()))
                keyOrder_.push_back(it->get());
        }
        // Nodes outside the running scene keep an old number; they do not hear anyway.
        auto above = [](const EventListener* a, const EventListener* b) {
            return a->target_->drawOrder() > b->target_->drawOrder();
        };
        std::stable_sort(touchOrder_.begin(), touchOrder_.end(), above);
        std::stable_sort(keyOrder_.begin(), keyOrder_.end(), above);
        orderDirty_ = false;
        orderTreeGeneration_ = Node::treeGeneration();
        orderScene_ = scene;
    }
    return touch ? touchOrder_ : keyOrder_;
}

bool EventDispatcher::touchBegan(Vec2 location) {
    if (inputBlocked()) return false;
    // A second press first cancels the touch in progress at its last known position, so its
    // claimants get a closing phase before the new touch overwrites touch_.
    if (touchActive_) touchCancelled(touch_.location_);  // one touch at a time
    touch_.location_ = touch_.previous_ = touch_.start_ = location;
    touchActive_ = true;
    // Raised once per dispatch. If this one becomes 8, a listener added by a callback is stamped 8
    // and skipped, since 8 >= 8; the next dispatch is 9 and hears it.
    const uint64_t generation = ++generation_;
    ListenerSnapshot snap(orderedListeners(true));
    Event event;
    bool heard = false;
    for (EventListener* l : snap.list()) {
        auto* t = static_cast<TouchListener*>(l);
        if (!t->registered_ || t->generation_ >= generation || !t->enabled_ || !t->onTouchBegan) continue;
        if (!hears(t->target_)) continue;
        // The callback may detach its own node; the guard keeps the node alive until this
        // iteration ends.
        RetainGuard<Node> keep(t->target_);
        const bool took = t->onTouchBegan(&touch_, &event);
        // A listener that removed itself in the callback claims nothing, even if it answered true.
        // Swallowing likewise counts only after a claim, whereas stopPropagation ends the loop
        // either way.
        if (took && t->registered_) {
            t->claimed_ = true;
            claimed_.emplace_back(t);
            heard = true;
            if (t->swallow_) break;
        }
        if (event.stopped_) break;
    }
    // With no claimant the touch is forgotten, so its later move and end return false at once.
    if (claimed_.empty()) touchActive_ = false;
    return heard;
}

bool EventDispatcher::deliverTouchPhase(int phase) {
    std::vector<Retained<TouchListener>> claimed;  // alive while their callbacks run
    if (phase == 1) {
        claimed = claimed_;
    } else {
        // The swap empties claimed_ before any callback runs, so a touch begun from an ended or
        // cancelled handler starts with no old claims.
        claimed.swap(claimed_);  // the touch is over: the claims go with it
        touchActive_ = false;
    }
    Event event;
    bool heard = false;
    for (TouchListener* t : claimed) {
        // Visibility is not checked again: a node hidden after claiming still gets the remaining
        // phases, but one that left the running scene does not. stopPropagation has no effect
        // here, as each claimant is called regardless.
        if (t->registered_ && t->claimed_ && t->enabled_ && t->target_ && t->target_->isRunning()) {
            auto& fn = phase == 1 ? t->onTouchMoved : phase == 2 ? t->onTouchEnded : t->onTouchCancelled;
            if (fn) {
                RetainGuard<Node> keep(t->target_);
                heard = true;
                fn(&touch_, &event);
            }
        }
        if (phase != 1) t->claimed_ = false;
    }
    return heard;
}

bool EventDispatcher::touchMoved(Vec2 location) {
    // A move refused during a fade leaves touch_ unchanged, so the delta of the next delivered
    // phase covers the skipped distance as well.
    if (!touchActive_ || inputBlocked()) return false;
    touch_.previous_ = touch_.location_;
    touch_.location_ = location;
    return deliverTouchPhase(1);
}

bool EventDispatcher::touchEnded(Vec2 location) {
    if (!touchActive_) return false;
    touch_.previous_ = touch_.location_;
    touch_.location_ = location;
    // A touch that began before the fade is closed as cancelled, so its release does not act on a
    // scene that is changing.
    if (inputBlocked()) return deliverTouchPhase(3);
    return deliverTouchPhase(2);
}

bool EventDispatcher::touchCancelled(Vec2 location) {
    // Fades are not tested here: a cancel has to release the claims even while other input is
    // blocked.
    if (!touchActive_) return false;
    touch_.previous_ = touch_.location_;
    touch_.location_ = location;
    return deliverTouchPhase(3);
}

namespace {
bool dispatchKey(const std::vector<EventListener*>& order, uint64_t generation, KeyCode code, bool pressed) {
    ListenerSnapshot snap(order);
    Event event;
    bool heard = false;
    for (EventListener* l : snap.list()) {
        auto* k = static_cast<KeyListener*>(l);
        if (!k->registered_ || k->generation_ >= generation || !k->enabled_) continue;
        auto& fn = pressed ? k->onKeyPressed : k->onKeyReleased;
        if (!fn || !hears(k->target_)) continue;
        RetainGuard<Node> keep(k->target_);
        // Running a handler is enough to count as heard; keys have no claim or return value, and
        // only stopPropagation keeps them from lower listeners.
        heard = true;
        fn(code, &event);
        if (event.stopped_) break;
    }
    return heard;
}
}  // namespace

bool EventDispatcher::keyPressed(KeyCode code) {
    if (inputBlocked()) return false;
    const uint64_t generation = ++generation_;
    return dispatchKey(orderedListeners(false), generation, code, true);
}

bool EventDispatcher::keyReleased(KeyCode code) {
    if (inputBlocked()) return false;
    const uint64_t generation = ++generation_;
    return dispatchKey(orderedListeners(false), generation, code, false);
}

void EventDispatcher::removeAll() {
    for (TouchListener* t : claimed_) t->claimed_ = false;
    claimed_.clear();
    touchActive_ = false;
    std::vector<Retained<EventListener>> all;
    // The swap keeps the listeners alive in a local while their flags are cleared and the raw
    // pointers in the order lists are dropped. Claimed touches end silently, with no cancelled
    // callback.
    all.swap(listeners_);
    for (EventListener* l : all) l->registered_ = false;
    touchOrder_.clear();
    keyOrder_.clear();
    orderDirty_ = true;
}

}  // namespace engine
