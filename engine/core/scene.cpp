// Scene and Layer: full-screen roots that scale about the screen centre.
#include "engine/core/scene.h"

#include "engine/core/director.h"

namespace engine {

// Sets up both full-screen roots the same way: init() takes the director's visible size once, at
// that moment, and the anchor serves scaling, not placement.
Scene* Scene::create() {
    return makeAutoreleased<Scene>();
}

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(Director::instance().getVisibleSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    return true;
}

Layer* Layer::create() {
    return makeAutoreleased<Layer>();
}

// When the base init fails, size and anchor are left untouched.
bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(Director::instance().getVisibleSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    return true;
}

}  // namespace engine
