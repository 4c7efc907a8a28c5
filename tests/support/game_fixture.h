// The fixture the menu and cross-promotion tests share: a fresh writable
// folder per case (under the process's own), a recording VM bridge of its own,
// and the data store created from that folder. Every singleton is already
// fresh (the shared main resets them all around each case:
// tests/support/singletons.h). Folders derive from it and add their own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/services/file_utils.h"
#include "engine/services/random.h"
#include "engine/services/vm_bridge.h"
#include "game/data/hDatahandler.h"

namespace testsupport {

class GameTest : public ::testing::Test {
public:
    void SetUp() override {
        auto& fu = engine::FileUtils::instance();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fu.getWritablePath() + "case-" + info->test_suite_name() + "-" + info->name() + "/";
        for (char& c : dir)
            if (c == '\\') c = '-';
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        ASSERT_TRUE(fu.createDirectory(dir));
        fu.setWritablePath(dir);
        vm = std::make_shared<engine::RecordingVmBackend>();
        engine::VmBridge::instance().setBackend(vm);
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
};

}  // namespace testsupport
