// The popups over a running match: pause (continue, back, switches), leaving
// through the match-exit popup, and restarting through the retry popup.
#include <string>

#include "game/ui/InGameExitPopup.h"
#include "game/ui/PausePopup.h"
#include "game/ui/RetryPopup.h"
#include "game/ui/ShopPopup.h"
#include "tests/ui/ui_fixture.h"

namespace uitest {
namespace {

// Shared steps for the popups that open over a match. Paused must come before OpenFromPause, which
// needs the pause popup to be open; both return null on failure, so tests assert on the result.
class PauseTest : public UiTest {
public:
    // A running match with its pause popup open (through the back key).
    PausePopup* Paused(int mode = GAMEMODE_VSCOM) {
        match = StartMatch(mode);
        if (!match) return nullptr;
        Back();
        // Drops the messages and clicks of starting and pausing, so that a test counts only what
        // it does itself.
        Forget();
        return Find<PausePopup>();
    }
    // The tag picks the button on the pause popup: 0 leads to the exit popup and 1 to the retry
    // popup. T must match the tag, or the search finds nothing and returns null.
    template <class T>
    T* OpenFromPause(int tag) {
        auto* pause = Find<PausePopup>();
        if (!pause) return nullptr;
        Tap(pause, tag);
        return Find<T>();
    }
    InGame* match = nullptr;
};

TEST_F(PauseTest, OpensOverThePausedMatch) {
    // The steps of Paused are written out here because it forgets the messages, and this test has
    // to see the 82 sent on opening.
    match = StartMatch();
    ASSERT_NE(match, nullptr);
    Forget();
    Back();
    auto* pause = Find<PausePopup>();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getName(), "pausepopup");
    EXPECT_TRUE(Dir().isPaused());
    EXPECT_EQ(Codes(), std::vector<int>{82});
    EXPECT_EQ(Flags().substr(0, 9), "000000001");
}

// Continue clears a pending pause request; the back key leaves it, so the
// match opens a new pause popup at once.
TEST_F(PauseTest, ContinueVersusBackWithAPendingPauseRequest) {
    // Continue goes first because it leaves neither a request nor a popup behind. The back key
    // leaves both, which would disturb a round after it.
    for (bool useBack : {false, true}) {
        auto* pause = Paused();
        ASSERT_NE(pause, nullptr);
        data->isPauseRequest = true;  // the app went to the background meanwhile
        if (useBack)
            Back();
        else
            Tap(pause, 2);
        EXPECT_EQ(Count<PausePopup>(), 0u);
        EXPECT_FALSE(Dir().isPaused());
        EXPECT_EQ(Codes(), (std::vector<int>{83, 80}));
        EXPECT_EQ(Clicks(), 1);
        EXPECT_EQ(data->isPauseRequest, useBack);
        // The match notices a pending request only when a frame runs, so right after closing there
        // is no popup in either case.
        Frame();
        EXPECT_EQ(Count<PausePopup>(), useBack ? 1u : 0u) << (useBack ? "back" : "continue");
        // The flags are checked only after continue, since the new popup that follows the back key
        // has already changed them.
        if (!useBack) {
            EXPECT_EQ(Flags().substr(0, 9), "111111111");
        }
    }
}

TEST_F(PauseTest, SwitchesFlipTheOptionsAndSaveThem) {
    auto* pause = Paused();
    ASSERT_NE(pause, nullptr);
    auto toggles = All<engine::MenuItemToggle>(pause);
    ASSERT_EQ(toggles.size(), 2u);
    engine::MenuItemToggle* music = toggles[0];
    engine::MenuItemToggle* effects = toggles[1];
    EXPECT_EQ(music->getSelectedIndex(), 0u);

    TapAt(effects);  // off: no click
    EXPECT_FALSE(data->effectSound);
    EXPECT_EQ(effects->getSelectedIndex(), 1u);
    EXPECT_EQ(Clicks(), 0);
    TapAt(effects);  // on again: one click
    EXPECT_TRUE(data->effectSound);
    EXPECT_EQ(Clicks(), 1);

    TapAt(music);
    EXPECT_FALSE(data->bgmSound);
    // Memory is set to the opposite of the expected value before loading, so the result has to
    // come from the saved profile. The same is done for switching on below.
    data->bgmSound = true;
    data->LoadData();
    EXPECT_FALSE(data->bgmSound) << "switching music off is saved";
    TapAt(music);
    EXPECT_TRUE(data->bgmSound);
    EXPECT_EQ(Tunes("sound/ogg/9.ogg"), 0) << "a match has no music to start";
    data->bgmSound = false;
    data->LoadData();
    EXPECT_TRUE(data->bgmSound) << "switching music on is saved";
    EXPECT_TRUE(Dir().isPaused()) << "the switches leave the match paused";
}

// --- leaving ---------------------------------------------------------------------

TEST_F(PauseTest, LeavingReturnsToTheMenuOnceAfterAShortWait) {
    ASSERT_NE(Paused(), nullptr);
    auto* leave = OpenFromPause<InGameExitPopup>(0);
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(leave->getLocalZOrder(), 10000);
    Forget();
    Tap(leave, 0);
    // The match resumes and 83 goes out at once, but the scene changes only 0.4 s later. The taps
    // in between test that gap.
    EXPECT_FALSE(Dir().isPaused());
    EXPECT_EQ(CountOf(83), 1);
    Tap(leave, 1);  // no, while leaving: nothing
    Back();         // the back key while leaving: nothing but the flags
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(Find<InGameExitPopup>(), leave);
    Wait(0.35);
    EXPECT_NE(InGame::Running(), nullptr) << "still the match before 0.4 s";
    // Together with the 0.35 s before, this makes 0.45 s, just past the change at 0.4 s.
    Wait(0.1);
    EXPECT_EQ(InGame::Running(), nullptr);
    EXPECT_EQ(Count<MainMenuScene>(), 1u);
    EXPECT_EQ(CountOf(80), 1) << "one main menu";
}

TEST_F(PauseTest, NoKeepsThePauseAndItsFlags) {
    ASSERT_NE(Paused(), nullptr);
    auto* leave = OpenFromPause<InGameExitPopup>(0);
    ASSERT_NE(leave, nullptr);
    Tap(leave, 1);
    EXPECT_EQ(Count<InGameExitPopup>(), 0u);
    EXPECT_NE(Find<PausePopup>(), nullptr);
    EXPECT_TRUE(Dir().isPaused());
    EXPECT_EQ(Flags().substr(0, 10), "1111111111");
    // The press closes the pause popup, which shows that answering no gave the back key back to
    // it.
    Back();  // the pause popup answers the next press
    EXPECT_EQ(Count<PausePopup>(), 0u);
}

// The first three values are set before leaving; the rest tell whether 84 is sent and what the
// score and the tutorial step must be afterwards.
struct LeaveCase {
    int mode, reviewScore, tutorial;
    bool sends84;
    int reviewAfter, tutorialAfter;
};

// GoogleTest finds this function by its name and argument type, so it must stay in the namespace
// of LeaveCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << "mode " << c.mode << ", review " << c.reviewScore << ", tutorial " << c.tutorial;
}

class LeaveRules : public PauseTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveRules, ReviewScoreAndTutorial) {
    const LeaveCase& c = GetParam();
    ASSERT_NE(Paused(c.mode), nullptr);
    data->SetReviewScore(c.reviewScore);
    data->isTutorial = c.tutorial;
    // Saving the starting values first gives the reload below something to tell apart: if leaving
    // changed 100 to 101 only in memory, loading would bring back 100.
    data->SaveData(false);  // the profile as it stood before leaving
    auto* leave = OpenFromPause<InGameExitPopup>(0);
    ASSERT_NE(leave, nullptr);
    Tap(leave, 0);
    EXPECT_EQ(CountOf(84), c.sends84 ? 1 : 0);
    EXPECT_EQ(data->GetReviewScore(), c.reviewAfter);
    EXPECT_EQ(data->isTutorial, c.tutorialAfter);
    hDatahandler::getInstance()->LoadData();  // what reached the profile file
    EXPECT_EQ(data->GetReviewScore(), c.reviewAfter);
    EXPECT_EQ(data->isTutorial, c.tutorialAfter);
}

// Scores 1 and 101 send 84 and stay as they are, 0 does neither, and 100 turns into 101 without a
// message. Against the computer an unfinished tutorial step such as 7 jumps to 50, while the other
// two modes keep their 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaveRules,
    ::testing::Values(LeaveCase{GAMEMODE_VSCOM, 0, 50, false, 0, 50},
                      LeaveCase{GAMEMODE_VSCOM, 100, 50, false, 101, 50}, LeaveCase{GAMEMODE_VSCOM, 1, 50, true, 1, 50},
                      LeaveCase{GAMEMODE_VSCOM, 101, 50, true, 101, 50}, LeaveCase{GAMEMODE_VSCOM, 0, 7, false, 0, 50},
                      LeaveCase{GAMEMODE_OFFLINE, 0, 3, false, 0, 3}, LeaveCase{GAMEMODE_BATTLE, 0, 3, false, 0, 3}));

// --- retry ---------------------------------------------------------------------------

class RetryTest : public PauseTest {
public:
    RetryPopup* Battle(int gold, int fee) {
        data->npcNames = {"ANNA", "BORIS", "CLARA"};
        data->gameCost = fee;
        data->gameStyle.nameArray = {"PLAYER1", "X", "Y", "Z"};
        if (!Paused(GAMEMODE_BATTLE)) return nullptr;
        // Gold is set once the match is running, so the retry popup sees exactly this amount
        // whatever the start of the match did to it.
        data->SetGold(gold);
        return OpenFromPause<RetryPopup>(1);
    }
};

TEST_F(RetryTest, WithGoldEqualToTheFeeRestartsOnce) {
    auto* retry = Battle(1000, 1000);
    ASSERT_NE(retry, nullptr);
    data->SetReviewScore(1);
    // The rigged draws pick names by index from ANNA, BORIS, CLARA: 2, 1, 0 gives CLARA, BORIS,
    // ANNA for the three opponents. The player's own name in the first place is kept.
    engine::Random::instance().rig({2, 1, 0});
    Forget();
    Tap(retry, 0);
    Tap(retry, 0);  // a second tap before the scene changes pays nothing more
    EXPECT_EQ(data->GetGold(), 0);
    // The 84 is there because the review score was set to 1 above; the tutorial test below retries
    // without it and gets 83 alone.
    EXPECT_EQ(Codes(), (std::vector<int>{83, 84}));
    EXPECT_EQ(data->gameStyle.nameArray, (std::array<std::string, 4>{"PLAYER1", "CLARA", "BORIS", "ANNA"}));
    EXPECT_FALSE(Dir().isPaused());
    Wait(0.45);
    InGame* again = InGame::Running();
    ASSERT_NE(again, nullptr);
    // The old pointer serves only for comparing addresses: a different one shows that a new match
    // was built.
    EXPECT_NE(again, match);
    EXPECT_EQ(data->gameCost, 1000);
    EXPECT_EQ(data->gameStyle.gameMode, GAMEMODE_BATTLE);
}

TEST_F(RetryTest, OneGoldShortOpensThePauseShop) {
    auto* retry = Battle(999, 1000);
    ASSERT_NE(retry, nullptr);
    Forget();
    Tap(retry, 0);
    auto* shop = Find<ShopPopup>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getName(), "pauseShop");
    EXPECT_EQ(shop->getParent(), retry->getParent());
    // The shop is a sibling of the retry popup, one step above it, so closing the shop uncovers
    // the retry popup again.
    EXPECT_EQ(shop->getLocalZOrder(), retry->getLocalZOrder() + 1);
    EXPECT_EQ(data->shopOpenKind, 1001);
    EXPECT_EQ(data->GetGold(), 999);
    EXPECT_EQ(Codes(), (std::vector<int>{83, 81}));
    Forget();
    Tap(shop, 6);
    EXPECT_TRUE(Dir().isPaused()) << "the match stays paused under its pause popup";
    EXPECT_EQ(Codes(), std::vector<int>{82});
    EXPECT_NE(Find<RetryPopup>(), nullptr);
    EXPECT_NE(Find<PausePopup>(), nullptr);
}

TEST_F(RetryTest, AgainstTheComputerSkipsTheTutorialNextTime) {
    ASSERT_NE(Paused(GAMEMODE_VSCOM), nullptr);
    data->gameCost = 0;
    // Set after the match has started, so 3 is the step that the retry finds and has to raise to
    // 50.
    data->isTutorial = 3;
    auto* retry = OpenFromPause<RetryPopup>(1);
    ASSERT_NE(retry, nullptr);
    Forget();
    Tap(retry, 0);
    EXPECT_EQ(Codes(), std::vector<int>{83}) << "no 84 while the review popup was never shown";
    EXPECT_EQ(data->isTutorial, 50);
    Wait(0.45);
    ASSERT_NE(InGame::Running(), nullptr);
    EXPECT_EQ(InGame::Running()->getChildByName("finger"), nullptr) << "no tutorial pointer";
}

TEST_F(RetryTest, NoAndBackCloseOnlyTheRetryPopup) {
    for (bool useBack : {false, true}) {
        ASSERT_NE(Paused(), nullptr);
        auto* retry = OpenFromPause<RetryPopup>(1);
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(retry->getLocalZOrder(), 10000);
        if (useBack)
            Back();
        else
            Tap(retry, 1);
        EXPECT_EQ(Count<RetryPopup>(), 0u);
        EXPECT_NE(Find<PausePopup>(), nullptr);
        EXPECT_TRUE(Dir().isPaused());
        // A second press is needed for the pause popup, so the first one was used up by the retry
        // popup alone.
        Back();
        EXPECT_EQ(Count<PausePopup>(), 0u) << "the next press belongs to the pause popup";
    }
}

}  // namespace
}  // namespace uitest
