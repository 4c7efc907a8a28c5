// Shared fixture of the data tests: every case runs in its own empty writable
// folder with its own asset folder, and re-creates the data store from disk
// through its public init(), exactly as a start of the program does. Every
// singleton is already fresh (the shared main resets them all around each
// case: tests/support/singletons.h), so the search paths, write-behind and the
// file hooks a case changes are put back for the next.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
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
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fu.getWritablePath() + "case-" + info->test_suite_name() + "-" + info->name() + "/";
        for (char& c : dir)
            if (c == '\\') c = '-';
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);  // a repeated case starts from nothing too
        assets = dir + "assets/";
        ASSERT_TRUE(fu.createDirectory(dir + "w"));
        ASSERT_TRUE(fu.createDirectory(assets + "npc"));
        fu.setSearchPaths({assets});
        fu.setWritablePath(dir + "w/");
        dir += "w/";
        vm = std::make_shared<engine::RecordingVmBackend>();
        engine::VmBridge::instance().setBackend(vm);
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
};

}  // namespace datatest
