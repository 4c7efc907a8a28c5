// A cloud restore that goes wrong: signed in, the player has earned gold, the
// host then answers that the cloud copy has been written ('u') but the file it
// left is broken, or gone, and the program ends at once. The next launch must
// still find the player's gold and identity on disk.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "engine/services/file_utils.h"
#include "engine/services/vm_bridge.h"
#include "game/data/hDatahandler.h"
#include "game/host/HostCallbacks.h"
#include "tests/reliability/file_checks.h"

namespace {

using reliability::Slurp;

constexpr int kGoldBefore = 1234;
constexpr int kReward = 500;

struct Download {
    const char* what;
    const char* bytes;  // what the host left in the file; nullptr: it removed the file
};

const Download kDownloads[] = {
    {"a damaged download", "{ \"currentgold\" : 999, \"uuid\" : \"A"},
    {"an empty download", ""},
    {"a download that is no object", "[3700]"},
    {"the file deleted", nullptr},
};

// The child: a launch from the files on disk, sign-in, a reward (saved and
// offered to the cloud), the broken download, the reload, and the end.
[[noreturn]] void RestoreThenEnd(const std::string& dir, const Download& d) {
    auto& files = engine::FileUtils::instance();
    files.setWritablePath(dir);
    files.setWriteBehind(true);  // as the game saves
    engine::VmBridge::instance().setBackend(std::make_shared<engine::RecordingVmBackend>());
    hDatahandler& dh = *hDatahandler::getInstance();
    dh.init();
    zirk::host::doneGooPlayMessage("g");
    zirk::host::doneIntMessage('w', kReward, 0, 0);
    const std::string profile = dir + hDatahandler::ProfileFileName();
    if (d.bytes)
        std::ofstream(profile, std::ios::binary | std::ios::trunc) << d.bytes;
    else
        std::remove(profile.c_str());
    zirk::host::doneGooPlayMessage("u");
    _exit(dh.GetGold() == kGoldBefore + kReward ? 0 : 1);
}

TEST(CloudRestoreTest, BrokenOrMissingDownloadThenAnAbruptEndKeepsTheProfile) {
    auto& files = engine::FileUtils::instance();
    const std::string base = files.getWritablePath();
    int n = 0;
    for (const Download& d : kDownloads) {
        SCOPED_TRACE(d.what);
        const std::string dir = base + "cloud" + std::to_string(n++) + "/";
        ASSERT_TRUE(files.createDirectory(dir));
        files.setWritablePath(dir);
        hDatahandler& dh = *hDatahandler::getInstance();
        dh.init();
        dh.SetGold(kGoldBefore);
        dh.SaveData(false);
        files.flushWrites();
        const std::string uuid = dh.uuid;
        ASSERT_EQ(uuid.size(), 36u);

        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) RestoreThenEnd(dir, d);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

        // On disk: a whole profile with the player's values.
        Json::Value p;
        ASSERT_EQ(reliability::CheckProfileText(Slurp(dir + "zirkdata.json"), &p), "");
        EXPECT_EQ(p["currentgold"].asInt(), kGoldBefore + kReward);
        EXPECT_EQ(p["uuid"].asString(), uuid);
        // The broken download is kept aside, not taken for the profile.
        if (d.bytes) {
            EXPECT_EQ(Slurp(dir + "zirkdata.json.bad"), d.bytes);
        }

        // The next launch.
        dh.init();
        EXPECT_EQ(dh.GetGold(), kGoldBefore + kReward);
        EXPECT_EQ(dh.uuid, uuid);
        EXPECT_EQ(dh.shortUuid, uuid.substr(24));
    }
    files.setWritablePath(base);
}

}  // namespace
