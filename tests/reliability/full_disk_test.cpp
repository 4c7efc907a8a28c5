// A full disk: a child process whose file-size limit (RLIMIT_FSIZE, with SIGXFSZ
// ignored) makes writes fail part-way plays on. Its saves fail silently, the
// files written before stay byte for byte as they were, and nothing is left
// behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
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
#include "tests/reliability/game_driver.h"

namespace {

using reliability::Slurp;

constexpr int kGoldBefore = 1234;
constexpr int kThrows = 60;

enum ChildResult {
    kPlayedOn = 0,
    kNoMatch = 10,
    kMatchStuck = 11,
    kGoldWrong = 12,
    kPromiseBroken = 13,
    kProfileChanged = 14,  // a failed save changed the profile
    kProfileLost = 15,     // a save that fits did not arrive
    kMatchChanged = 16,    // a failed save changed the saved match
};
constexpr int kRandomEvents = 3000;

// The child: starts from the files on disk, changes the profile, buys gold,
// flushes the key-value store and plays a match for kThrows throws, every
// person's colour on auto play (each turn change saves the match); then runs
// the app from launch under kRandomEvents random events.
[[noreturn]] void PlayWithLimit(const std::string& dir, rlim_t limit, bool profileSaves,
                                const std::string& profileBefore, const std::string& matchBefore) {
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

    // What the disk holds now: the old files, or for a profile that fits, the new one.
    const std::string profileNow = Slurp(dir + "zirkdata.json");
    Json::Value p;
    if (!profileSaves && profileNow != profileBefore) _exit(kProfileChanged);
    if (profileSaves && (!reliability::CheckProfileText(profileNow, &p).empty() ||
                         p["currentgold"].asInt() != gold + 2000 || p["bgmsound"].asBool()))
        _exit(kProfileLost);
    if (Slurp(dir + "vsComData.json") != matchBefore) _exit(kMatchChanged);

    // Then the whole app from launch under random input, as the monkey drives it:
    // alive, gold never negative, the profile on disk always whole.
    std::mt19937 rng(static_cast<uint32_t>(limit));
    reliability::ByteSource bytes([&rng]() -> std::optional<uint8_t> { return static_cast<uint8_t>(rng()); });
    reliability::GameDriver driver;
    driver.Launch(0, 0, 11);
    for (int i = 0; i < kRandomEvents; ++i) {
        driver.Step(bytes);
        if (!driver.Check(true)) {
            std::fprintf(stderr, "event %d: %s\n", i, driver.failure.c_str());
            _exit(kPromiseBroken);
        }
        if (driver.Ended()) driver.Launch(0, 0, 12);
    }
    _exit(kPlayedOn);
}

struct DiskCase {
    const char* what;
    // The limit from the sizes of the two files written before.
    rlim_t (*limit)(size_t profileBytes, size_t matchBytes);
    bool profileSaves;  // the changed profile fits under the limit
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
        if (pid == 0) PlayWithLimit(dir, limit, c.profileSaves, profileBefore, matchBefore);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "the game died under a full disk (status " << status << ")";
        ASSERT_EQ(WEXITSTATUS(status), kPlayedOn) << "the game did not play on under a full disk";

        // The random play afterwards may end or decline the saved match (its file is
        // then removed) and may write a profile that happens to fit: whatever is
        // left must be whole, and a saved match that is left is the old one.
        ASSERT_EQ(reliability::CheckProfileText(Slurp(dir + "zirkdata.json")), "");
        if (reliability::Exists(dir + "vsComData.json")) {
            EXPECT_EQ(Slurp(dir + "vsComData.json"), matchBefore) << "a failed save changed the saved match";
        }
        const std::string storeAfter = Slurp(storeFile);
        if (limit < storeBefore.size()) {
            EXPECT_EQ(storeAfter, storeBefore) << "a failed flush changed the key-value store";
        } else {
            Json::Value store;
            std::string why;
            EXPECT_TRUE(reliability::ParseObject(storeAfter, store, why)) << "the key-value store is damaged: " << why;
        }
        // Downloaded pictures small enough to fit may have arrived; a temporary may not stay.
        std::vector<std::string> temporaries;
        for (const auto& f : reliability::ListDir(dir))
            if (f.find(".tmp") != std::string::npos) temporaries.push_back(f);
        EXPECT_TRUE(temporaries.empty()) << "failed writes left files behind: " << testing::PrintToString(temporaries);
    }
    files.setWritablePath(base);
}

}  // namespace
