// The fixture the menu and cross-promotion tests share: a fresh writable
// folder per case (under the process's own), the director, the autorelease
// pool, the random engine, the web client and the VM bridge put back as a
// case expects them (a recording VM bridge of its own), and the data store
// re-created from that folder. Folders derive from it and add their own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/services/file_utils.h"
#include "engine/services/random.h"
#include "engine/services/vm_bridge.h"
#include "engine/services/web_client.h"
#include "game/data/hDatahandler.h"

namespace testsupport {

class GameTest : public ::testing::Test {
public:
    void SetUp() override {
        auto& fu = engine::FileUtils::instance();
        if (base_.empty()) base_ = fu.getWritablePath();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = base_ + "case-" + info->test_suite_name() + "-" + info->name() + "/";
        for (char& c : dir)
            if (c == '\\') c = '-';
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        ASSERT_TRUE(fu.createDirectory(dir));
        fu.setWritablePath(dir);
        ResetEngine();
        vm = std::make_shared<engine::RecordingVmBackend>();
        engine::VmBridge::instance().setBackend(vm);
    }
    void TearDown() override {
        engine::WebClient::instance().settle(10);  // no answer of this case reaches the next
        ResetEngine();
        engine::Random::instance().clearRig();
        engine::VmBridge::instance().setBackend(nullptr);
    }

protected:
    // The random engine seeded, then the data store re-created from the case's folder.
    void StartData(unsigned seed) {
        engine::Random::instance().seed(seed);
        data = hDatahandler::getInstance();
        data->init();
        data->writablePath = dir;
    }

public:
    std::string dir;
    std::shared_ptr<engine::RecordingVmBackend> vm;
    hDatahandler* data = nullptr;

private:
    static void ResetEngine() {
        auto& director = engine::Director::instance();
        if (director.isPaused()) director.resume();
        director.reset();
        engine::AutoreleasePool::instance().drain();
    }
    static inline std::string base_;
};

}  // namespace testsupport
