// A full disk: a child process whose file-size limit (RLIMIT_FSIZE, with SIGXFSZ
// ignored) makes writes fail part-way plays on. Its saves fail silently, the
// files written before stay byte for byte as they were, and nothing is left
// behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/backends/headless/headless.h"
#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/services/file_utils.h"
#include "engine/services/key_value_store.h"
#include "engine/services/random.h"
#include "game/data/hDatahandler.h"
#include "game/host/HostCallbacks.h"
#include "game/match/InGame.h"
#include "tests/reliability/file_checks.h"

namespace {

using reliability::Slurp;

constexpr int kGoldBefore = 1234;
constexpr int kThrows = 60;

enum ChildResult { kPlayedOn = 0, kNoMatch = 10, kMatchStuck = 11, kGoldWrong = 12 };

// The child: starts from the files on disk, changes the profile, buys gold,
// flushes the key-value store and plays a match for kThrows throws, every
// person's colour on auto play; each turn change saves the match.
[[noreturn]] void PlayWithLimit(const std::string& dir, rlim_t limit) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit rl{};
    getrlimit(RLIMIT_FSIZE, &rl);
    rl.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &rl);

    engine::FileUtils::instance().setWritablePath(dir);
    engine::Random::instance().seed(7);
    hDatahandler& dh = *hDatahandler::getInstance();
    dh.init();
    const int gold = dh.GetGold();
    dh.bgmSound = false;
    dh.SaveData(true);
    zirk::host::doneIntMessage('z', 0, 0, 0);  // a purchase of 2000 gold, saved
    engine::KeyValueStore::instance().setIntegerForKey("isAppFirst", 2);
    engine::KeyValueStore::instance().flush();
    if (dh.GetGold() != gold + 2000) _exit(kGoldWrong);

    dh.gameStyle.gameMode = GAMEMODE_VSCOM;
    dh.gameStyle.totalPlayer = 4;
    for (int c = 0; c < 4; ++c) dh.gameStyle.isUser[c] = c == 0;
    dh.mapKind = MAPKIND_BASIC;
    dh.isTutorial = 50;
    dh.isLoadGame = false;
    engine::Director& director = engine::Director::instance();
    director.runWithScene(InGame::CreateScene());
    director.applyPendingScene();
    InGame* game = InGame::Running();
    if (!game) _exit(kNoMatch);
    game->ItemBtListener(game->autoButtons[0], engine::TouchEventType::ENDED);
    while (!game->IsGameOver() && game->ThrowCount() < kThrows)
        if (engine::headless::advanceToNextEvent(120 * engine::kTicksPerSecond) == 0) _exit(kMatchStuck);
    _exit(kPlayedOn);
}

struct DiskCase {
    const char* what;
    // The limit from the sizes of the two files written before.
    rlim_t (*limit)(size_t profileBytes, size_t matchBytes);
    bool profileSaves;  // the new profile fits under the limit
};

const DiskCase kCases[] = {
    {"no byte can be written", [](size_t, size_t) -> rlim_t { return 0; }, false},
    {"one byte", [](size_t, size_t) -> rlim_t { return 1; }, false},
    {"half a profile", [](size_t p, size_t) -> rlim_t { return p / 2; }, false},
    {"all of a profile but its last byte", [](size_t p, size_t) -> rlim_t { return p - 1; }, false},
    {"room for a profile, not for a saved match",
     [](size_t p, size_t m) -> rlim_t { return p + 64 < m ? p + 64 : m - 1; }, true},
};

TEST(FullDiskTest, SavesFailSilentlyTheOldFilesStayAndTheGamePlaysOn) {
    auto& files = engine::FileUtils::instance();
    const std::string base = files.getWritablePath();
    for (size_t n = 0; n < std::size(kCases); ++n) {
        const DiskCase& c = kCases[n];
        SCOPED_TRACE(c.what);
        const std::string dir = base + "disk" + std::to_string(n) + "/";
        ASSERT_TRUE(files.createDirectory(dir));

        // The files of an earlier, healthy run.
        files.setWritablePath(dir);
        engine::KeyValueStore::instance().reload();
        hDatahandler& dh = *hDatahandler::getInstance();
        dh.init();
        dh.SetGold(kGoldBefore);
        dh.SaveData(false);
        dh.gameStyle.gameMode = GAMEMODE_VSCOM;
        dh.gameCost = 0;
        dh.mapKind = MAPKIND_BASIC;
        dh.currentTurn = 3;
        dh.malPos.fill(0);
        dh.malOverlap.fill(1);
        dh.malPos[0] = 5;
        dh.InGameSave();
        engine::KeyValueStore::instance().setIntegerForKey("isAppFirst", 1);
        ASSERT_TRUE(engine::KeyValueStore::instance().flush());
        engine::KeyValueStore::instance().reload();
        const std::string profileBefore = Slurp(dir + "zirkdata.json");
        const std::string matchBefore = Slurp(dir + "vsComData.json");
        const std::string storeFile = engine::KeyValueStore::instance().filePath();
        const std::string storeBefore = Slurp(storeFile);
        ASSERT_FALSE(profileBefore.empty());
        ASSERT_FALSE(matchBefore.empty());
        ASSERT_GT(matchBefore.size(), profileBefore.size() + 1);

        const rlim_t limit = c.limit(profileBefore.size(), matchBefore.size());
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) PlayWithLimit(dir, limit);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "the game died under a full disk (status " << status << ")";
        ASSERT_EQ(WEXITSTATUS(status), kPlayedOn) << "the game did not play on under a full disk";

        const std::string profileAfter = Slurp(dir + "zirkdata.json");
        Json::Value p;
        ASSERT_EQ(reliability::CheckProfileText(profileAfter, &p), "");
        if (c.profileSaves) {
            EXPECT_EQ(p["currentgold"].asInt(), kGoldBefore + 2000) << "a save that fits was lost";
            EXPECT_FALSE(p["bgmsound"].asBool());
        } else {
            EXPECT_EQ(profileAfter, profileBefore) << "a failed save changed the profile";
        }
        EXPECT_EQ(Slurp(dir + "vsComData.json"), matchBefore) << "a failed save changed the saved match";
        ASSERT_EQ(reliability::CheckSavedMatchText(Slurp(dir + "vsComData.json")), "");
        const std::string storeAfter = Slurp(storeFile);
        if (limit < storeBefore.size())
            EXPECT_EQ(storeAfter, storeBefore) << "a failed flush changed the key-value store";
        else
            EXPECT_EQ(storeAfter, "{\n   \"isAppFirst\" : 2\n}\n") << "a flush that fits was lost";
        const auto left = reliability::Leftovers(dir, {"zirkdata.json", "vsComData.json"});
        std::vector<std::string> unexpected;
        for (const auto& f : left)
            if (dir + f != storeFile) unexpected.push_back(f);
        EXPECT_TRUE(unexpected.empty()) << "failed writes left files behind: " << testing::PrintToString(unexpected);
    }
    files.setWritablePath(base);
}

}  // namespace
