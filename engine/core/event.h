// Input events and their dispatch.
//
// Touches (one at a time) go to touch listeners topmost-first in drawing order.
// A listener that answers true to `onTouchBegan` claims the touch and receives
// its moved / ended / cancelled phases; a swallowing one also stops the began
// phase from reaching the listeners below it.
// Key events go to every key listener, topmost first.
// A listener added while an event is being dispatched does not receive that
// event; one removed during it receives nothing more. A listener bound to a
// node only hears while that node is running and visible along its ancestors.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/object.h"

namespace engine {

class Node;

enum class KeyCode : int { None = 0, Back = 6, Enter = 35, Space = 59 };
inline constexpr int kKeyBack = 6;

class Touch {
public:
    Vec2 getLocation() const { return location_; }  // design coordinates
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    int getId() const { return 0; }

    Vec2 location_, previous_, start_;
};

class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    bool stopped_ = false;
};

class EventListener : public Object {
public:
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    Node* getTarget() const { return target_; }

    // bookkeeping of the dispatcher
    Node* target_ = nullptr;
    bool enabled_ = true;
    bool registered_ = false;
    uint64_t generation_ = 0;  // dispatch generation at which it was added
};

class TouchListener : public EventListener {
public:
    [[nodiscard]] static TouchListener* create();
    bool init() { return true; }
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    bool swallow_ = false;
    bool claimed_ = false;  // holds the current touch
};

class KeyListener : public EventListener {
public:
    [[nodiscard]] static KeyListener* create();
    bool init() { return true; }
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

class EventDispatcher {
public:
    // Binds the listener to a node: it is heard in that node's drawing order and
    // removed with the node's cleanup. The dispatcher retains the listener.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    bool hasListenersForTarget(const Node* node) const;
    bool hasTouchListenersForTarget(const Node* node) const;
    size_t listenerCount() const { return listeners_.size(); }

    // Delivered by the backends (design coordinates). Each returns whether any listener heard it.
    bool touchBegan(Vec2 location);
    bool touchMoved(Vec2 location);
    bool touchEnded(Vec2 location);
    bool touchCancelled(Vec2 location);
    bool keyPressed(KeyCode code);
    bool keyReleased(KeyCode code);
    bool isTouchActive() const { return touchActive_; }

    void removeAll();

private:
    // Listeners topmost first; rebuilt only when the tree or the listeners changed.
    const std::vector<EventListener*>& orderedListeners(bool touch);
    bool deliverTouchPhase(int phase);                   // 1 moved, 2 ended, 3 cancelled
    std::vector<Retained<EventListener>> listeners_;     // in registration order
    std::vector<EventListener*> touchOrder_, keyOrder_;  // of listeners_, rebuilt from it
    std::vector<Retained<TouchListener>> claimed_;       // while they hold the touch
    uint64_t orderTreeGeneration_ = 0;
    const void* orderScene_ = nullptr;
    bool orderDirty_ = true;
    uint64_t generation_ = 1;
    Touch touch_;
    bool touchActive_ = false;
};

}  // namespace engine
