// Reference counting and the autorelease pool.
#include "engine/core/object.h"

namespace engine {

void AutoreleasePool::drain() {
    if (objects_.empty()) return;
    // Releasing may free objects whose destructors autorelease others: those wait.
    std::vector<Object*> batch;
    batch.swap(objects_);
    for (Object* o : batch) o->release();
    if (objects_.empty()) {
        batch.clear();
        objects_.swap(batch);  // keep the capacity for the next frame
    }
}

void AutoreleasePool::reset() {
    while (!objects_.empty()) drain();
}

}  // namespace engine
