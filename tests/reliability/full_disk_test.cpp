// A full disk: a child process whose file-size limit (RLIMIT_FSIZE, with SIGXFSZ
// ignored) makes writes fail part-way plays on. Its saves fail silently, the
// files written before stay byte for byte as they were, and nothing is left
// behind but what the file API allows. The failures are counted, and once space
// comes back the newest state reaches the disk without another save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
    kNotCounted = 17,      // failed saves are not counted or not kept waiting
    kNeverLanded = 18,     // once space came back, the newest state did not reach the disk
};
constexpr int kRandomEvents = 3000;

// A vs-computer match with the person's colour on auto play, for `throws`
// throws (each turn change saves the match).
void PlayThrows(hDatahandler& dh, int throws) {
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
    while (!game->IsGameOver() && game->ThrowCount() < throws)
        if (engine::headless::advanceToNextEvent(120 * engine::kTicksPerSecond) == 0) _exit(kMatchStuck);
}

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

    PlayThrows(dh, kThrows);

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
    // As the program ends: what is queued goes out (and what fails again waits).
    engine::FileUtils::instance().flushWrites();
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

// Temporaries the file API does not allow to remain: anything but the fixed
// temporary of a file the game writes.
std::vector<std::string> UnexpectedTemporaries(const std::string& dir) {
    static const std::vector<std::string> kAllowed = {"zirkdata.json.tmp", "vsComData.json.tmp", "offlineData.json.tmp",
                                                      "UserDefault.json.tmp"};
    std::vector<std::string> out;
    for (const auto& f : reliability::ListDir(dir))
        if (f.find(".tmp") != std::string::npos && std::find(kAllowed.begin(), kAllowed.end(), f) == kAllowed.end())
            out.push_back(f);
    return out;
}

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
        engine::KeyValueStore::instance().reset();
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
        engine::KeyValueStore::instance().reset();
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
        // Downloaded pictures small enough to fit may have arrived. The child flushed
        // its saves before it ended, so only a failed save tried again by the
        // writing thread at that very moment can have left its temporary: at most
        // the one fixed temporary of a file the game writes (as a kill may leave).
        EXPECT_EQ(UnexpectedTemporaries(dir), std::vector<std::string>{});
    }
    files.setWritablePath(base);
}

// The disk fills during play and empties again. While full, every save fails:
// the failures are counted, the newest state waits, the old files stay whole.
// Once space is back, the waiting state reaches the disk on its own, with no
// further save made.
[[noreturn]] void FillThenFree(const std::string& dir, const std::string& profileBefore,
                               const std::string& matchBefore) {
    signal(SIGXFSZ, SIG_IGN);
    auto& files = engine::FileUtils::instance();
    files.setWritablePath(dir);
    engine::Random::instance().seed(11);
    hDatahandler& dh = *hDatahandler::getInstance();
    dh.init();
    files.setWriteBehind(true);  // as the game saves
    rlimit rl{};
    getrlimit(RLIMIT_FSIZE, &rl);
    const rlim_t roomy = rl.rlim_cur;
    rl.rlim_cur = 0;  // the disk is full
    setrlimit(RLIMIT_FSIZE, &rl);

    dh.SetGold(kGoldBefore + 1);
    dh.SaveData(true);
    PlayThrows(dh, 12);
    files.flushWrites();
    const auto full = files.writeCounts();
    if (full.failed < 2 || full.waiting != 2) {
        std::fprintf(stderr, "full disk: failed %ld, waiting %ld\n", full.failed, full.waiting);
        _exit(kNotCounted);
    }
    if (Slurp(dir + "zirkdata.json") != profileBefore) _exit(kProfileChanged);
    if (Slurp(dir + "vsComData.json") != matchBefore) _exit(kMatchChanged);

    // Space comes back; the game is left alone (no frame, no save): within a
    // few retry intervals both files hold the newest state.
    rl.rlim_cur = roomy;
    setrlimit(RLIMIT_FSIZE, &rl);
    const auto landed = [&](std::string& why) {
        Json::Value p, m;
        why = reliability::CheckProfileText(Slurp(dir + "zirkdata.json"), &p);
        if (!why.empty()) return false;
        if (p["currentgold"].asInt() != kGoldBefore + 1) return (why = "old gold"), false;
        why = reliability::CheckSavedMatchText(Slurp(dir + "vsComData.json"), &m);
        if (!why.empty()) return false;
        bool same = m["currentturn"].asInt() == dh.currentTurn;
        for (int i = 0; i < 16; ++i) {
            same = same && m["malpos" + std::to_string(i)].asInt() == dh.malPos[i];
            same = same && m["maloverlap" + std::to_string(i)].asInt() == dh.malOverlap[i];
        }
        if (!same) why = "an older saved match";
        return same;
    };
    std::string why;
    for (int i = 0; i < 3000 && !landed(why); ++i) usleep(10 * 1000);
    if (!landed(why)) {
        std::fprintf(stderr, "after the disk emptied: %s\n", why.c_str());
        _exit(kNeverLanded);
    }
    if (files.writeCounts().waiting != 0) _exit(kNeverLanded);
    _exit(kPlayedOn);
}

TEST(FullDiskTest, FailedSavesAreCountedAndTheNewestLandsOnceSpaceReturns) {
    auto& files = engine::FileUtils::instance();
    const std::string base = files.getWritablePath();
    const std::string dir = base + "disk-refill/";
    ASSERT_TRUE(files.createDirectory(dir));
    files.setWritablePath(dir);
    hDatahandler& dh = *hDatahandler::getInstance();
    dh.init();
    dh.SetGold(kGoldBefore);
    dh.SaveData(false);
    dh.gameStyle.gameMode = GAMEMODE_VSCOM;
    dh.mapKind = MAPKIND_BASIC;
    dh.currentTurn = 3;
    dh.malPos.fill(0);
    dh.malOverlap.fill(1);
    dh.InGameSave();
    files.flushWrites();
    const std::string profileBefore = Slurp(dir + "zirkdata.json");
    const std::string matchBefore = Slurp(dir + "vsComData.json");
    ASSERT_FALSE(matchBefore.empty());

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) FillThenFree(dir, profileBefore, matchBefore);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), kPlayedOn);
    EXPECT_EQ(UnexpectedTemporaries(dir), std::vector<std::string>{});
    files.setWritablePath(base);
}

}  // namespace
