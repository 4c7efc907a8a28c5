// Fuzz target: the key-value store's file "UserDefault.json" as the engine
// finds it at start (it holds "isAppFirst" and the GDPR keys).
// Promises: reading never fails (a damaged file reads as empty); a value set
// and flushed reads back after a restart, and so does every other value kept
// (a text as jsoncpp's writer renders it).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzsupport;
    Init();
    auto& store = engine::KeyValueStore::instance();
    WriteFile(store.filePath(), data, size);
    store.reset();
    const int first = store.getIntegerForKey("isAppFirst", 0);
    const std::string country = store.getStringForKey("GDPR_COUNTRY", "");
    const bool agree = store.getBoolForKey("GDPR_AGREE", false);
    const int next = first == 2 ? 0 : first + 1;
    store.setIntegerForKey("isAppFirst", next);
    Expect(store.flush(), "the store could not be written");
    store.reset();
    Expect(store.getIntegerForKey("isAppFirst", -1) == next, "a flushed value did not come back");
    Expect(store.getStringForKey("GDPR_COUNTRY", "") == AsWrittenAndRead(country),
           "a kept text changed over a restart");
    Expect(store.getBoolForKey("GDPR_AGREE", false) == agree, "a kept flag changed over a restart");
    return 0;
}
