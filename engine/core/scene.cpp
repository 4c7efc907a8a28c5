// Scene and Layer: full-screen roots that scale about the screen centre.
#include "engine/core/scene.h"

#include "engine/core/director.h"

namespace engine {

namespace {
template <class T>
T* createFullScreen() {
    T* n = new (std::nothrow) T();
    if (!n) return nullptr;
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}
}  // namespace

Scene* Scene::create() {
    return createFullScreen<Scene>();
}

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(Director::instance().getVisibleSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    return true;
}

Layer* Layer::create() {
    return createFullScreen<Layer>();
}

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(Director::instance().getVisibleSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    return true;
}

}  // namespace engine
