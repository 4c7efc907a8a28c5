// A friends match quit and resumed after colours have finished ends with the
// standings of the same match played without a break.
#include "tests/match/match_fixture.h"

namespace {

struct BreakCase {
    int board;
    int players;
    int finishedAtBreak;  // colours home when the match is quit
};

class ResumeStandings : public MatchTest, public ::testing::WithParamInterface<BreakCase> {
protected:
    void StartAuto(const BreakCase& bc) {
        Start({.mode = GAMEMODE_OFFLINE, .players = bc.players, .board = bc.board, .level = 12});
        TapAutoButtons(bc.players);
    }
    void TapAutoButtons(int players) {
        for (int c = 0; c < players; ++c)
            if (game->autoButtons[c]) engine::headless::tap(Centre(game->autoButtons[c]));
    }
    void Step() { ASSERT_GT(engine::headless::advanceToNextEvent(120 * engine::kTicksPerSecond), 0); }
    void PlayOut() {
        // A match that cannot end still has the die's jump to come: bound the events too.
        for (int events = 0; !game->IsGameOver() && game->ThrowCount() <= 10000 && events < 200000; ++events) {
            Step();
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(game->IsGameOver());
    }
    int Ranked() const {
        int n = 0;
        for (int code : dh().teamRank) n += code != 0 ? 1 : 0;
        return n;
    }
    // A throw phase not yet rolled whose colours carry no counters: the saved
    // file then holds everything the rest of the match depends on.
    bool AtCleanBreak() const {
        if (game->IsGameOver() || rules::PhaseOfTurn(game->turnKind) != 0) return false;
        if (game->DiceRolling()) return false;
        for (int c = 0; c < 4; ++c)
            if (game->sixCount[c] != 0 || game->noMoveCount[c] != 0 || game->itemUse[c] != ITEM_NONE) return false;
        return true;
    }
    hDatahandler& dh() const { return *hDatahandler::getInstance(); }
};

TEST_P(ResumeStandings, SameAsWithoutABreak) {
    const BreakCase bc = GetParam();
    const uint32_t seed = 4000 + bc.board * 10 + bc.players;

    engine::Random::instance().seed(seed);
    StartAuto(bc);
    ASSERT_NO_FATAL_FAILURE(PlayOut());
    const std::array<int, 4> uninterrupted = game->FinalRanking();
    const std::array<int, 4> uninterruptedCodes = dh().teamRank;

    engine::Random::instance().seed(seed);
    StartAuto(bc);
    while (!(Ranked() == bc.finishedAtBreak && AtCleanBreak())) {
        ASSERT_LT(Ranked(), bc.finishedAtBreak + 1) << "no clean break while " << bc.finishedAtBreak << " were home";
        ASSERT_NO_FATAL_FAILURE(Step());
    }
    const std::array<int, 4> ranksAtBreak = dh().teamRank;

    // Quit: the store forgets the match; the saved file is all that is left.
    engine::FileUtils::instance().flushWrites();
    const std::mt19937 draws = engine::Random::instance().generator();
    engine::Director::instance().reset();
    engine::AutoreleasePool::instance().drain();
    dh().init();
    ASSERT_EQ(dh().teamRank, (std::array<int, 4>{0, 0, 0, 0}));
    dh().InGameLoad(GAMEMODE_OFFLINE);
    ASSERT_TRUE(dh().isLoadGame);
    engine::Random::instance().generator() = draws;
    Launch();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(dh().teamRank, ranksAtBreak);
    TapAutoButtons(bc.players);
    ASSERT_NO_FATAL_FAILURE(PlayOut());
    EXPECT_EQ(game->FinalRanking(), uninterrupted);
    EXPECT_EQ(dh().teamRank, uninterruptedCodes);
}

INSTANTIATE_TEST_SUITE_P(Friends, ResumeStandings,
                         ::testing::Values(BreakCase{MAPKIND_BASIC, 3, 1}, BreakCase{MAPKIND_BASIC, 4, 1},
                                           BreakCase{MAPKIND_BASIC, 4, 2}, BreakCase{MAPKIND_SHORT, 4, 2}),
                         [](const auto& info) {
                             const BreakCase& c = info.param;
                             return std::string(c.board == MAPKIND_SHORT ? "Short" : "Basic") +
                                    std::to_string(c.players) + "Players" + std::to_string(c.finishedAtBreak) + "Home";
                         });

}  // namespace
