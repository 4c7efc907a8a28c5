// Shared fixture of the host tests: a fresh writable folder per case, a
// recording VM bridge, and the data store and hNetworkMessage made anew in
// that folder (every singleton is fresh at the start of a case:
// tests/support/singletons.h).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/services/file_utils.h"
#include "engine/services/vm_bridge.h"
#include "game/data/hDatahandler.h"
#include "game/host/hNetworkMessage.h"

namespace hosttest {

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// "currentgold" of a profile file, or -1 when the file has none.
inline int GoldInFile(const std::string& path) {
    const std::string text = Slurp(path);
    const size_t at = text.find("\"currentgold\" : ");
    if (at == std::string::npos) return -1;
    return std::stoi(text.substr(at + 16));
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& fu = engine::FileUtils::instance();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string caseDir = fu.getWritablePath() + "case-" + info->test_suite_name() + "-" + info->name();
        for (char& c : caseDir)
            if (c == '\\') c = '-';
        std::error_code ec;
        std::filesystem::remove_all(caseDir, ec);  // a repeated case starts from nothing too (the cloud copy beside)
        dir = caseDir + "/w/";
        ASSERT_TRUE(fu.createDirectory(dir));
        fu.setWritablePath(dir);
        vm = std::make_shared<engine::RecordingVmBackend>();
        engine::VmBridge::instance().setBackend(vm);
        data = hDatahandler::getInstance();
        net = hNetworkMessage::getInstance();
        vm->calls.clear();
    }

    // The recorded calls as "method(arg,arg)" texts, and forget them.
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& c : vm->takeCalls()) {
            std::string s = c.method + "(";
            for (size_t i = 0; i < c.args.size(); ++i) {
                if (i) s += ",";
                std::visit(
                    [&](const auto& v) {
                        using T = std::decay_t<decltype(v)>;
                        if constexpr (std::is_same_v<T, std::string>)
                            s += v;
                        else
                            s += std::to_string(v);
                    },
                    c.args[i]);
            }
            out.push_back(s + ")");
        }
        return out;
    }
    std::string Profile() const { return dir + "zirkdata.json"; }

    std::string dir;
    std::shared_ptr<engine::RecordingVmBackend> vm;
    hDatahandler* data = nullptr;
    hNetworkMessage* net = nullptr;
};

}  // namespace hosttest
