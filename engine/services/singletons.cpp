// Every engine singleton reset, in the order the header gives.
#include "engine/services/singletons.h"

#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/core/render.h"
#include "engine/services/audio.h"
#include "engine/services/file_utils.h"
#include "engine/services/key_value_store.h"
#include "engine/services/random.h"
#include "engine/services/vm_bridge.h"
#include "engine/services/web_client.h"

namespace engine {

void resetSingletons() {
    WebClient::instance().reset();
    Director::instance().reset();
    AutoreleasePool::instance().reset();
    TextureCache::instance().reset();
    FileUtils::instance().reset();
    // Must follow the files' reset: a flush still queued there is carried out first, so the next
    // lazy load reads its result. Values set but never flushed are forgotten here, not saved.
    KeyValueStore::instance().reset();
    AudioEngine::instance().reset();
    VmBridge::instance().reset();
    // Also drops rigged draws a test left unused.
    Random::instance().reset();
}

}  // namespace engine
