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
    // Deletes the object when the count reaches 0.
    void release() {
        if (--refCount_ == 0) delete this;
    }
    Object* autorelease();  // hands one reference to the pool
    int referenceCount() const { return refCount_; }

private:
    int refCount_ = 1;
};

// Holds the references handed over by autorelease() until drain().
class AutoreleasePool {
public:
    static AutoreleasePool& instance() {
        // Never destroyed: objects may still be released while the program exits.
        static AutoreleasePool* const pool = new AutoreleasePool();
        return *pool;
    }
    void add(Object* object) { objects_.push_back(object); }
    void drain();  // releases everything added so far (objects added while draining wait for the next drain)
    size_t size() const { return objects_.size(); }
    // Back to the state of a new process: drained until empty (objects freed by
    // one drain may hand others to the pool).
    void reset();

private:
    std::vector<Object*> objects_;
};

inline Object* Object::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

// A retaining handle: holds one reference to the object it is given (retains
// on construction, releases on destruction or when given another), moves
// without touching the count, and copies by retaining again. Used for every
// object a node or a scene owns outside the tree (a picture kept for later,
// an action run again and again) and for keeping an object alive for a scope
// (a node whose own callback may remove it). Reads as the pointer it holds.
template <class T>
class Retained {
public:
    Retained() = default;
    explicit Retained(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    ~Retained() {
        if (object_) object_->release();
    }
    // Takes over a reference the caller already owns (a `new` object's first
    // one), without retaining again.
    [[nodiscard]] static Retained adopt(T* object) {
        Retained held;
        held.object_ = object;
        return held;
    }
    Retained(const Retained& other) : Retained(other.object_) {}
    Retained(Retained&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Retained& operator=(const Retained& other) {
        reset(other.object_);
        return *this;
    }
    Retained& operator=(Retained&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    // Holds `object` (retained) in place of the one held before (released).
    void reset(T* object = nullptr) {
        if (object) object->retain();
        T* old = std::exchange(object_, object);
        if (old) old->release();
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    operator T*() const { return object_; }

private:
    T* object_ = nullptr;
};

// Keeps an object alive for a scope (e.g. a node whose own callback may remove it).
template <class T>
using RetainGuard = Retained<T>;

// Allocates T, runs `init(object)` (true: ready) and autoreleases it; null on
// failure. Every factory goes through this (or makeAutoreleased below).
template <class T, class Init>
[[nodiscard]] T* makeAutoreleasedBy(Init&& init) {
    T* object = new (std::nothrow) T();
    if (!object) return nullptr;
    if (!init(*object)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Allocates T, runs its bool init(args...) and autoreleases it; null on failure.
template <class T, class... Args>
[[nodiscard]] T* makeAutoreleased(Args&&... args) {
    return makeAutoreleasedBy<T>([&](T& object) { return object.init(std::forward<Args>(args)...); });
}

}  // namespace engine
