// Shared fixture of the data tests: every case runs in its own empty writable
// folder with its own asset folder, and re-creates the data store from disk
// through its public init(), exactly as a start of the program does.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/services/file_utils.h"
#include "engine/services/random.h"
#include "engine/services/vm_bridge.h"
#include "game/data/hDatahandler.h"

namespace datatest {

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline bool Exists(const std::string& path) {
    return std::ifstream(path).good();
}

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& fu = engine::FileUtils::instance();
        if (base_.empty()) base_ = fu.getWritablePath();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = base_ + "case-" + info->test_suite_name() + "-" + info->name() + "/";
        assets = dir + "assets/";
        ASSERT_TRUE(fu.createDirectory(dir + "w"));
        ASSERT_TRUE(fu.createDirectory(assets + "npc"));
        savedSearch_ = fu.getSearchPaths();
        fu.setSearchPaths({assets});
        fu.setWritablePath(dir + "w/");
        dir += "w/";
        vm = std::make_shared<engine::RecordingVmBackend>();
        engine::VmBridge::instance().setBackend(vm);
        engine::Random::instance().clearRig();
    }
    void TearDown() override {
        engine::FileUtils::instance().setSearchPaths(savedSearch_);
        engine::FileUtils::instance().setWriteBehind(false);
        engine::FileUtils::instance().failNthWrite(0);
    }

    // Re-creates the store from what is on disk now.
    hDatahandler& Start() {
        hDatahandler* dh = hDatahandler::getInstance();
        dh->init();
        return *dh;
    }
    std::string Profile() const { return dir + "zirkdata.json"; }
    void WriteNames(const std::string& bytes) { Spit(assets + "npc/Zirknamedb.csv", bytes); }

    std::string dir;     // the writable folder, with its '/'
    std::string assets;  // the only asset folder searched
    std::shared_ptr<engine::RecordingVmBackend> vm;

private:
    static inline std::string base_;
    std::vector<std::string> savedSearch_;
};

}  // namespace datatest
