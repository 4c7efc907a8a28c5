// Reference counting for everything the scene tree owns.
//
// An object starts with one reference. `create()` factories hand it to the
// autorelease pool, which drops that reference at the end of the current frame
// (or command, in the headless driver) unless somebody retained it: a parent
// node retains its children, the action manager its running actions, the
// texture cache its textures. So a node that is created and never added to the
// tree is freed at the end of the frame, and a removed node is freed as soon as
// its last holder lets go.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace engine {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    void retain() { ++refCount_; }
    void release();         // deletes the object when the count reaches 0
    Object* autorelease();  // hands one reference to the pool
    int referenceCount() const { return refCount_; }

private:
    int refCount_ = 1;
};

// Holds the references handed over by autorelease() until drain().
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Object* object) { objects_.push_back(object); }
    void drain();  // releases everything added so far (objects added while draining wait for the next drain)
    size_t size() const { return objects_.size(); }

private:
    std::vector<Object*> objects_;
};

// Keeps an object alive for a scope (e.g. a node whose own callback may remove it).
template <class T>
class RetainGuard {
public:
    explicit RetainGuard(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    ~RetainGuard() {
        if (object_) object_->release();
    }
    RetainGuard(const RetainGuard&) = delete;
    RetainGuard& operator=(const RetainGuard&) = delete;
    T* get() const { return object_; }

private:
    T* object_;
};

// Allocates T, runs its bool init(args...) and autoreleases it; null on failure.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (!object) return nullptr;
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
