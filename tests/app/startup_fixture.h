// A fixture for start-up tests: installations and starts of the app on a
// device of a given language and country, driven through the headless backend.
//
//   fresh install  wipe(): every singleton reset, no key-value store, no profile
//   start(device)  a new process on that device: every singleton reset
//                  (tests/support/singletons.h), the files stay; the host
//                  delivers the language, then the launch runs
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless/headless.h"
#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/services/audio.h"
#include "engine/services/file_utils.h"
#include "engine/services/key_value_store.h"
#include "engine/services/vm_bridge.h"
#include "game/app/AppDelegate.h"
#include "game/consent/GdprManager.h"
#include "game/data/hDatahandler.h"
#include "game/host/HostCallbacks.h"
#include "tests/support/singletons.h"

namespace startup_test {

struct Device {
    int lang = 0;
    std::string country = "US";
};
inline const Device kKorea{1, "KR"};
inline const Device kGermany{0, "DE"};
inline const Device kElsewhere{0, "US"};

inline engine::RecordingVmBackend& vm() {
    auto* recorder = dynamic_cast<engine::RecordingVmBackend*>(engine::VmBridge::instance().backend());
    if (!recorder) {
        engine::VmBridge::instance().setBackend(std::make_shared<engine::RecordingVmBackend>());
        recorder = dynamic_cast<engine::RecordingVmBackend*>(engine::VmBridge::instance().backend());
    }
    return *recorder;
}

inline engine::KeyValueStore& store() {
    return engine::KeyValueStore::instance();
}

// The calls to one host method, in order.
inline std::vector<engine::VmCall> callsTo(const std::string& method) {
    std::vector<engine::VmCall> out;
    for (const auto& c : vm().calls)
        if (c.method == method) out.push_back(c);
    return out;
}

// The codes of "doJniMessage", in order.
inline std::vector<int> hostMessages() {
    std::vector<int> out;
    for (const auto& c : callsTo("doJniMessage"))
        if (!c.args.empty()) out.push_back(std::get<int>(c.args[0]));
    return out;
}

// The key-value store as a new process reads it from disk.
inline void reloadStore() {
    store().reset();
}

template <class T>
T* findNode(engine::Node* root) {
    if (!root) return nullptr;
    if (auto* t = dynamic_cast<T*>(root)) return t;
    for (engine::Node* child : root->getChildren())
        if (T* t = findNode<T>(child)) return t;
    return nullptr;
}

inline engine::Node* findByTag(engine::Node* root, int tag) {
    if (!root) return nullptr;
    for (engine::Node* child : root->getChildren()) {
        if (child->getTag() == tag) return child;
        if (engine::Node* n = findByTag(child, tag)) return n;
    }
    return nullptr;
}

inline engine::Node* findByPicture(engine::Node* root, const std::string& file) {
    if (!root) return nullptr;
    for (engine::Node* child : root->getChildren()) {
        if (child->pictureFile() == file) return child;
        if (engine::Node* n = findByPicture(child, file)) return n;
    }
    return nullptr;
}

inline engine::Vec2 centreOf(engine::Node* node) {
    const engine::Rect box = node->getWorldBoundingBox();
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

inline void tapNode(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    engine::headless::tap(centreOf(node));
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { wipe(); }

    static engine::Scene* running() { return engine::Director::instance().getRunningScene(); }
    template <class T>
    static T* current() {
        return findNode<T>(running());
    }

    // A fresh installation: nothing stored.
    static void wipe() {
        testsupport::ResetSingletons();
        auto& files = engine::FileUtils::instance();
        files.removeFile(store().filePath());
        files.removeFile(files.getWritablePath() + "zirkdata.json");
    }

    // One start of the app on `device`; the files of earlier starts stay.
    static void start(const Device& device) {
        testsupport::ResetSingletons();
        vm().answers[std::string(GdprManager::kHostClass) + ".gdpr_getCountry"] = device.country;
        hDatahandler::getInstance();  // made from the files, as at a start
        zirk::host::doneLanguageCode(device.lang);
        AppDelegate::getInstance().applicationDidFinishLaunching();
        engine::Director::instance().applyPendingScene();
        engine::AutoreleasePool::instance().drain();
    }

    static bool ended() { return engine::Director::instance().hasEnded(); }
};

}  // namespace startup_test
