// The app killed mid-save: a child process saves the profile and a saved match
// in a tight loop and is killed with SIGKILL at random moments. After every kill
// both files must parse and hold one complete state (never a mix of two), the
// state may only have moved forward, and no temporary file may pile up.
// Run twice: each save written by the saving call itself, and written behind
// it by the writing thread, as the game saves.
//
// ZIRK_KILLS sets the number of kills (300 by default).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/services/file_utils.h"
#include "game/data/hDatahandler.h"
#include "game/match/BoardRoads.h"
#include "game/match/MatchRules.h"
#include "tests/reliability/file_checks.h"
#include "tests/support/emulation.h"

namespace {

using reliability::CheckProfileText;
using reliability::CheckSavedMatchText;
using reliability::Slurp;

constexpr int kSteps = 58;  // goal of the basic board

// Every value of saved state k is derived from k, so a file that mixes two
// states shows it.
void StageState(hDatahandler& dh, int k) {
    dh.SetGold(k);
    dh.maxGold = k;
    dh.vsComPlayCount = k;
    dh.battleWinCount = k % 97;
    dh.gameStyle.gameMode = GAMEMODE_VSCOM;
    dh.gameStyle.totalPlayer = 4;
    dh.mapKind = MAPKIND_BASIC;
    dh.gameCost = rules::kBattleStakes[k % 4];  // a fee a popup sets: any other is refused on load
    dh.aiLevel = 11 + k % 3;
    dh.currentTurn = k % 12;
    for (int i = 0; i < 16; ++i) {
        dh.malPos[i] = (k + i) % kSteps;
        dh.malOverlap[i] = 1 + (k + i) % 4;
    }
    dh.gameStyle.nameArray[1] = "N" + std::to_string(k);
}

// The child: continue from the state on disk, then save state after state.
[[noreturn]] void SaveForever(const std::string& dir, int ready, bool behind) {
    engine::FileUtils::instance().setWritablePath(dir);
    engine::FileUtils::instance().setWriteBehind(behind);
    hDatahandler& dh = *hDatahandler::getInstance();
    dh.init();
    // Written behind, the two files reach the disk each at its own pace: the
    // saved match may be ahead of the profile, and the child goes on from the
    // newer of the two.
    int first = dh.GetGold();
    if (behind) {
        dh.InGameLoad(GAMEMODE_VSCOM);
        if (dh.isLoadGame) first = std::max(first, std::atoi(dh.gameStyle.nameArray[1].c_str() + 1));
    }
    // Started (the start itself rewrites the profile): from here on the kill may come.
    if (write(ready, "r", 1) != 1) _exit(3);
    // The first round writes the state found on disk again, so (written at once)
    // the saved match is never more than one state behind the profile.
    for (int k = first;; ++k) {
        StageState(dh, k);
        dh.SaveData(false);
        dh.InGameSave();
    }
}

int ProfileState(const Json::Value& p) {
    const int k = p["currentgold"].asInt();
    EXPECT_EQ(p["maxgold"].asInt(), k) << "profile mixes two states";
    EXPECT_EQ(p["vscomplaycount"].asInt(), k) << "profile mixes two states";
    EXPECT_EQ(p["battlewincount"].asInt(), k % 97) << "profile mixes two states";
    return k;
}

int MatchState(const Json::Value& m) {
    const int k = std::atoi(m["namearray1"].asCString() + 1);
    EXPECT_EQ(m["gamecost"].asInt(), rules::kBattleStakes[k % 4]) << "saved match mixes two states";
    EXPECT_EQ(m["currentturn"].asInt(), k % 12) << "saved match mixes two states";
    EXPECT_EQ(m["ailevel"].asInt(), 11 + k % 3) << "saved match mixes two states";
    EXPECT_EQ(m["namearray1"].asString(), "N" + std::to_string(k)) << "saved match mixes two states";
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m["malpos" + std::to_string(i)].asInt(), (k + i) % kSteps) << "saved match mixes two states";
        EXPECT_EQ(m["maloverlap" + std::to_string(i)].asInt(), 1 + (k + i) % 4) << "saved match mixes two states";
    }
    return k;
}

class KillTest : public ::testing::TestWithParam<bool> {};

TEST_P(KillTest, EveryKillLeavesWholeFilesAndNoGrowingTemporaries) {
    const bool behind = GetParam();
    const char* env = std::getenv("ZIRK_KILLS");
    const int kills = env && std::atoi(env) > 0 ? std::atoi(env) : 300;
    const std::string dir = engine::FileUtils::instance().getWritablePath() + (behind ? "kill-behind/" : "kill/");
    ASSERT_TRUE(engine::FileUtils::instance().createDirectory(dir));
    const std::string profile = dir + "zirkdata.json";
    const std::string match = dir + "vsComData.json";

    // The first state, written whole before any kill.
    auto& files = engine::FileUtils::instance();
    const std::string base = files.getWritablePath();
    files.setWritablePath(dir);
    hDatahandler& dh = *hDatahandler::getInstance();
    dh.init();
    StageState(dh, 1);
    dh.SaveData(false);
    dh.InGameSave();
    files.setWritablePath(base);

    std::mt19937 rng(20261223);
    // Most kills land within the first saves after the start; a few let the child run longer.
    std::uniform_int_distribution<int> shortDelay(0, 6000), longDelay(0, 40000);
    int lastProfile = 0, lastMatch = 0, killsWithFiles = 0;
    size_t mostLeftovers = 0;
    int killsMidWrite = 0;
    for (int i = 0; i < kills; ++i) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            SaveForever(dir, ready[1], behind);
        }
        close(ready[1]);
        char byte = 0;
        const bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        // Every fourth kill comes as soon as the child has started: inside its first save.
        if (started && i % 4 != 0) usleep(static_cast<useconds_t>(i % 8 == 1 ? longDelay(rng) : shortDelay(rng)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saving child stopped on its own (status " << status << ")";

        SCOPED_TRACE("after kill " + std::to_string(i + 1));
        const bool haveProfile = reliability::Exists(profile), haveMatch = reliability::Exists(match);
        if (lastProfile > 0) {
            ASSERT_TRUE(haveProfile) << "the profile disappeared";
        }
        if (lastMatch > 0) {
            ASSERT_TRUE(haveMatch) << "the saved match disappeared";
        }
        if (haveProfile) {
            Json::Value p;
            const std::string why = CheckProfileText(Slurp(profile), &p);
            ASSERT_EQ(why, "") << "torn profile";
            const int k = ProfileState(p);
            ASSERT_GE(k, lastProfile) << "the profile went back to an older state";
            lastProfile = k;
        }
        if (haveMatch) {
            Json::Value m;
            const std::string why = CheckSavedMatchText(Slurp(match), &m);
            ASSERT_EQ(why, "") << "torn saved match";
            const int k = MatchState(m);
            ASSERT_GE(k, lastMatch) << "the saved match went back to an older state";
            // Written at once, the profile of state k is written just before the match of state k.
            if (!behind) {
                ASSERT_TRUE(k == lastProfile || k == lastProfile - 1)
                    << "saved match " << k << " does not belong next to profile " << lastProfile;
            }
            lastMatch = k;
            ++killsWithFiles;
        }
        const auto left = reliability::Leftovers(dir, {"zirkdata.json", "vsComData.json", "zirkdata.json.bad"});
        // A kill may interrupt one write of each file; what it leaves must be
        // reused or removed by the next save, never pile up.
        ASSERT_LE(left.size(), 2u) << "temporary files pile up: " << testing::PrintToString(left);
        mostLeftovers = std::max(mostLeftovers, left.size());
        if (!left.empty()) ++killsMidWrite;
        if (HasFatalFailure()) return;
    }
    EXPECT_FALSE(reliability::Exists(dir + "zirkdata.json.bad")) << "a killed save left a profile that did not parse";
    // Under emulation the code between the writes is slowed many times, the
    // writes themselves (system calls) are not, and a child may be killed
    // before it gets far: what the run could not show is reported as skipped.
    if (testsupport::underUserModeEmulation() &&
        (killsWithFiles <= kills / 2 || lastProfile <= 1 || killsMidWrite == 0))
        GTEST_SKIP() << "under emulation the kills did not reach far enough: " << killsWithFiles
                     << " kills with files, final state " << lastProfile << ", " << killsMidWrite
                     << " inside a write (every file was whole after every kill)";
    EXPECT_GT(killsWithFiles, kills / 2) << "the child hardly ever got to save";
    EXPECT_GT(lastProfile, 1) << "the saved state never moved forward";
    EXPECT_GT(killsMidWrite, 0) << "no kill landed inside a write: the test proved nothing";
    RecordProperty("kills", kills);
    RecordProperty("final_state", lastProfile);
    std::printf("%s: kills %d, %d inside a write, final state %d, most leftover temporaries %zu\n",
                behind ? "written behind" : "written at once", kills, killsMidWrite, lastProfile, mostLeftovers);
}

INSTANTIATE_TEST_SUITE_P(Saves, KillTest, ::testing::Values(false, true), [](const ::testing::TestParamInfo<bool>& i) {
    return i.param ? "WrittenBehind" : "WrittenAtOnce";
});

}  // namespace
