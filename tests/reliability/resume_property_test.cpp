// Save and resume at any turn: random matches (both saved modes, every board,
// two to four colours, every computer level) are played once without a break,
// then again from the same start up to a randomly chosen throw, quit there and
// resumed by a fresh process (zirk-resume-child) from the files alone, with
// the die falling as it would have. Both must reach the same end: pieces,
// standings, rewards and counters. The break is drawn among throws where no
// six, miss or item counter runs (the saved file holds none of them).
//
// ZIRK_RESUME_MATCHES (matches a case plays, default 32) and ZIRK_RESUME_SEED
// (default 1) set the run; a failure names the seed and the match to replay.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/services/random.h"
#include "tests/reliability/file_checks.h"
#include "tests/reliability/resume_match.h"
#include "tests/support/singletons.h"

namespace {

constexpr int kShards = 8;  // CTest cases, run in parallel

struct MatchPlan {
    int mode, players, board, level;
};

MatchPlan PlanOf(std::mt19937& rng) {
    MatchPlan p{};
    p.mode = rng() % 2 ? GAMEMODE_OFFLINE : GAMEMODE_VSCOM;
    p.players = 2 + static_cast<int>(rng() % 3);
    p.board = static_cast<int>(rng() % 3);
    p.level = 11 + static_cast<int>(rng() % 3);
    return p;
}

long EnvOr(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

class ResumeProperty : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        auto& files = engine::FileUtils::instance();
        base_ = files.getWritablePath();
        dir_ = base_ + "resume" + std::to_string(GetParam()) + "/";
        ASSERT_TRUE(files.createDirectory(dir_));
        files.setWritablePath(dir_);
        files.setWriteBehind(true);  // as the game saves
    }

    // A fresh installation, a match set up as its popup would and saved, the
    // random engine seeded: the same start every time for the same seed.
    InGame* StartMatch(const MatchPlan& p, uint32_t seed) {
        auto& files = engine::FileUtils::instance();
        testsupport::ResetSingletons();  // a new process, the folder emptied: a fresh installation
        for (const std::string& name : reliability::ListDir(dir_)) files.removeFile(dir_ + name);
        files.setWriteBehind(true);  // as the game saves
        hDatahandler& dh = *hDatahandler::getInstance();
        dh.gameStyle.gameMode = p.mode;
        dh.gameStyle.totalPlayer = p.players;
        for (int c = 0; c < 4; ++c) dh.gameStyle.isUser[c] = c == 0 || p.mode == GAMEMODE_OFFLINE;
        dh.gameStyle.nameArray = {"PLAYER1", "NAME2", "NAME3", "NAME4"};
        dh.mapKind = p.board;
        dh.aiLevel = p.level;
        dh.gameCost = 0;
        dh.isTutorial = 50;
        dh.isLoadGame = false;
        dh.SaveData(false);
        engine::Random::instance().seed(seed);
        InGame* game = resume::Launch();
        if (game) resume::AutoPlay(game);
        return game;
    }

    std::string base_, dir_;
};

TEST_P(ResumeProperty, ResumedMatchesEndAsUninterruptedOnes) {
    const long matches = EnvOr("ZIRK_RESUME_MATCHES", 32);
    const uint32_t runSeed = static_cast<uint32_t>(EnvOr("ZIRK_RESUME_SEED", 1));
    std::mt19937 plans(runSeed * 7919u + static_cast<uint32_t>(GetParam()));
    int played = 0;
    for (long m = 0; m < matches; ++m) {
        const MatchPlan p = PlanOf(plans);
        const uint32_t seed = plans();
        const uint32_t breakDraw = plans();
        SCOPED_TRACE("replay: ZIRK_RESUME_SEED=" + std::to_string(runSeed) + " case " + std::to_string(GetParam()) +
                     " match " + std::to_string(m) + " (mode " + std::to_string(p.mode) + ", " +
                     std::to_string(p.players) + " players, board " + std::to_string(p.board) + ", level " +
                     std::to_string(p.level) + ")");

        // Without a break, counting the clean breaks on the way.
        InGame* game = StartMatch(p, seed);
        ASSERT_NE(game, nullptr);
        int breaks = 0;
        long lastKey = -1;
        const auto atNewBreak = [&](InGame* g) {
            if (!resume::AtCleanBreak(g)) return false;
            const long key = static_cast<long>(g->ThrowCount()) * 16 + g->turnKind;
            if (key == lastKey) return false;
            lastKey = key;
            return true;
        };
        {
            engine::RetainGuard<InGame> keep(game);
            for (int events = 0; !game->IsGameOver() && events < 400000; ++events) {
                if (atNewBreak(game)) ++breaks;
                ASSERT_TRUE(resume::Step()) << "the match stopped";
            }
            ASSERT_TRUE(resume::PlayOut(game)) << "the match did not end";
        }
        const std::string uninterrupted = resume::EndOf(game);
        ASSERT_GT(breaks, 0);

        // The same match up to the chosen break, quit there.
        const int target = static_cast<int>(breakDraw % static_cast<uint32_t>(breaks));
        game = StartMatch(p, seed);
        ASSERT_NE(game, nullptr);
        breaks = 0;
        lastKey = -1;
        {
            engine::RetainGuard<InGame> keep(game);
            for (;;) {
                if (atNewBreak(game) && breaks++ == target) break;
                ASSERT_FALSE(game->IsGameOver()) << "the break was not met again";
                ASSERT_TRUE(resume::Step());
            }
        }
        engine::FileUtils::instance().flushWrites();
        {
            std::ofstream draws(dir_ + "draws");
            draws << engine::Random::instance().generator();
        }
        engine::Director::instance().reset();
        engine::AutoreleasePool::instance().drain();

        // Resumed by a fresh process from the files alone.
        const std::string out = dir_ + "child.out", err = dir_ + "child.err";
        const std::string cmd = std::string("'") + ZIRK_RESUME_CHILD + "' '" + dir_ + "' " + std::to_string(p.mode) +
                                " > '" + out + "' 2> '" + err + "'";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "break " << target << ": the resuming program failed: " << reliability::Slurp(err);
        std::string resumed = reliability::Slurp(out);
        while (!resumed.empty() && resumed.back() == '\n') resumed.pop_back();
        ASSERT_EQ(resumed, uninterrupted) << "break " << target << " of " << breaks;
        ++played;
    }
    std::printf("resume: %d matches resumed and compared, seed %u, case %d\n", played, runSeed, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, ResumeProperty, ::testing::Range(0, kShards));

}  // namespace
