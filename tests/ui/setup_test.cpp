// The set-up popups: what each start writes into the data store and the
// profile, the remembered choices and their frames, the computer level, the
// battle stake with and without enough gold, and the saved-match prompt.
#include <fstream>
#include <string>

#include "game/match/MatchSetup.h"
#include "game/ui/BattlePopup.h"
#include "game/ui/OffLinePopup.h"
#include "game/ui/SavedGamePopup.h"
#include "game/ui/ShopPopup.h"
#include "game/ui/VSCOMPopup.h"
#include "tests/ui/ui_fixture.h"

namespace uitest {
namespace {

// Reads the whole file unchanged. A file that cannot be opened gives an empty string, so comparing
// two reads also works when the profile has not been written yet.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
    return std::ifstream(path).good();
}

// Fixture for tests that go through the main menu and tap real buttons, so what is checked is what
// the popup itself wrote.
class SetupTest : public UiTest {
public:
    // Opens the set-up popup behind main-menu button `tag` and returns it. A match
    // started before leaves its saved file, which would bring up the prompt.
    template <class T>
    T* Open(int tag, bool keepSavedMatches = false) {
        // Only the vs-computer and offline popups show the prompt in these tests, so those two
        // files are removed. Tests of the prompt pass true, otherwise their file would vanish
        // here.
        if (!keepSavedMatches) {
            data->DeleteIngameSaveFile(GAMEMODE_VSCOM);
            data->DeleteIngameSaveFile(GAMEMODE_OFFLINE);
        }
        // Each call builds a fresh menu, so loops can open popups again and again without the
        // previous one being found.
        StartMenu();
        Tap(Menu(), tag);
        return Find<T>();
    }
    // Button 7 sits on the popup's picture and starts the match with the choices shown at that
    // moment.
    void Start(SetupPopupBase* popup) { Tap(popup->PopupPicture(), 7); }
};

// --- vs computer ---------------------------------------------------------------

struct VsCase {
    // The match has two players more than this tag: tag 0 means one computer and two players, tag
    // 2 three computers and four players.
    int countButton;  // tag 0..2
    int boardButton;  // tag 3..5
    int players, mapKind;
    // All four slots after the start, including those that must still hold their old names.
    std::array<std::string, 4> names;
};

void PrintTo(const VsCase& c, std::ostream* os) {
    *os << c.countButton + 1 << " computer(s), board button " << c.boardButton;
}

class VsComStart : public SetupTest, public ::testing::WithParamInterface<VsCase> {};

TEST_P(VsComStart, WritesTheSetUpSavesAndStartsTheMatch) {
    const VsCase& c = GetParam();
    // Marked names and reversed user flags show which slots the start writes. A slot still reading
    // OLD1 was left alone, and slot 0 has to be turned from false to true.
    data->gameStyle.nameArray = {"OLD0", "OLD1", "OLD2", "OLD3"};
    data->gameStyle.isUser = {false, true, true, true};
    // A stake left from an earlier battle; it has to be cleared, or this match would carry a fee.
    data->gameCost = 2000;
    auto* popup = Open<VSCOMPopup>(0);
    ASSERT_NE(popup, nullptr);
    Tap(popup->PopupPicture(), c.countButton);
    Tap(popup->PopupPicture(), c.boardButton);
    Start(popup);
    Frame();

    const auto& s = data->gameStyle;
    EXPECT_EQ(s.gameMode, GAMEMODE_VSCOM);
    EXPECT_EQ(s.totalPlayer, c.players);
    EXPECT_EQ(data->gameCost, 0);
    EXPECT_EQ(data->mapKind, c.mapKind);
    EXPECT_EQ(s.nameArray, c.names);
    EXPECT_TRUE(s.isUser[0]);
    // With one computer, slot 1 becomes false while 2 and 3 keep the true set above; with three
    // computers all of 1 to 3 become false.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(s.isUser[i], i >= c.players) << "slot " << i << ": computers are 1..count, the rest unchanged";
    // the choice reached the profile file with the start
    const std::string profile = Slurp(dir + "zirkdata.json");
    EXPECT_NE(profile.find("\"vscomnum\" : " + std::to_string(c.players - 1)), std::string::npos) << profile;
    EXPECT_NE(profile.find("\"vscommapnum\" : " + std::to_string(c.mapKind)), std::string::npos);
    EXPECT_NE(InGame::Running(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Counts, VsComStart,
                         ::testing::Values(
                             // one computer: the opponent sits in slot 2; slots 1 and 3 keep their names
                             VsCase{0, 3, 2, MAPKIND_SHORT, {"PLAYER1", "OLD1", "COMPUTER1", "OLD3"}},
                             VsCase{1, 4, 3, MAPKIND_BASIC, {"PLAYER1", "COMPUTER1", "COMPUTER2", "COMPUTER3"}},
                             VsCase{2, 5, 4, MAPKIND_PARCHEESI, {"PLAYER1", "COMPUTER1", "COMPUTER2", "COMPUTER3"}}));

// Level 11, plus one after six matches, plus one on a draw of 2 from {1, 2}.
TEST_F(SetupTest, ComputerLevelByExperienceAndDraw) {
    struct Row {
        int played, draw, level;
    };
    // The rows surround the limit at six matches: played 5 with draw 2 gives 12, while played 6
    // with draw 2 gives 11 + 1 + 1 = 13.
    for (const Row r : {Row{0, 1, 11}, Row{0, 2, 12}, Row{5, 2, 12}, Row{6, 1, 12}, Row{6, 2, 13}}) {
        data->vsComPlayCount = r.played;
        auto* popup = Open<VSCOMPopup>(0);
        ASSERT_NE(popup, nullptr);
        // Draws left over from an earlier pass would be used first, so they are cleared. The new
        // draw is set only after the popup is open, leaving it for the start.
        engine::Random::instance().clearRig();
        engine::Random::instance().rig({r.draw});
        Start(popup);
        EXPECT_EQ(data->aiLevel, r.level) << "played " << r.played << ", draw " << r.draw;
    }
}

// --- offline -----------------------------------------------------------------------

TEST_F(SetupTest, TwoOfflinePlayersSitInSlotsZeroAndTwo) {
    data->gameStyle.nameArray = {"OLD0", "OLD1", "OLD2", "OLD3"};
    // A pattern that differs from simply marking the first two slots, so any writing to isUser by
    // the offline start would be noticed.
    data->gameStyle.isUser = {true, false, true, false};
    auto* popup = Open<OffLinePopup>(1);
    ASSERT_NE(popup, nullptr);
    Tap(popup->PopupPicture(), 0);  // two players
    Tap(popup->PopupPicture(), 3);  // short board
    Start(popup);
    const auto& s = data->gameStyle;
    EXPECT_EQ(s.gameMode, GAMEMODE_OFFLINE);
    EXPECT_EQ(s.totalPlayer, 2);
    EXPECT_EQ(data->aiLevel, 13);
    EXPECT_EQ(data->mapKind, MAPKIND_SHORT);
    // The second player takes slot 2, not slot 1, and the unused slots 1 and 3 keep their names.
    EXPECT_EQ(s.nameArray, (std::array<std::string, 4>{"PLAYER1", "OLD1", "PLAYER2", "OLD3"}));
    EXPECT_EQ(s.isUser, (std::array<bool, 4>{true, false, true, false})) << "offline leaves isUser alone";
    EXPECT_EQ(data->offlinePlayerNum, 2);
}

// A fresh profile shows three computers / four players and the basic (middle) board;
// a tap moves the frame and stores the choice at once, without saving it.
TEST_F(SetupTest, FreshProfileSelectionsAndFrames) {
    for (int tag : {0, 1}) {
        // Brings back the defaults, since the first pass has changed the stored choices.
        ASSERT_TRUE(data->init());
        // The cast gives both branches one type; the two popups share the frame accessors through
        // SetupPopupBase.
        auto* popup = tag == 0 ? static_cast<SetupPopupBase*>(Open<VSCOMPopup>(0)) : Open<OffLinePopup>(1);
        ASSERT_NE(popup, nullptr);
        EXPECT_NEAR(Fraction(popup->PlayerFrame()).x, 0.8f, 1e-3);
        EXPECT_NEAR(Fraction(popup->PlayerFrame()).y, 0.73f, 1e-3);
        EXPECT_NEAR(Fraction(popup->BoardFrame()).x, 0.5f, 1e-3);
        EXPECT_NEAR(Fraction(popup->BoardFrame()).y, 0.385f, 1e-3);

        // Taken after opening, so that a later difference can come only from the taps.
        const std::string before = Slurp(dir + "zirkdata.json");
        Forget();
        Tap(popup->PopupPicture(), 1);
        Tap(popup->PopupPicture(), 5);
        EXPECT_NEAR(Fraction(popup->PlayerFrame()).x, 0.5f, 1e-3);
        EXPECT_NEAR(Fraction(popup->BoardFrame()).x, 0.8f, 1e-3);
        EXPECT_NEAR(Fraction(popup->BoardFrame()).y, 0.385f, 1e-3) << "frames move sideways only";
        // The same middle button stores different numbers: the vs-computer popup counts computers
        // and stores 2, the offline one counts everyone and stores 3.
        if (tag == 0) {
            EXPECT_EQ(data->vsComNum, 2);
            EXPECT_EQ(data->vsComMapNum, MAPKIND_PARCHEESI);
        } else {
            EXPECT_EQ(data->offlinePlayerNum, 3);
            EXPECT_EQ(data->offlineMapNum, MAPKIND_PARCHEESI);
        }
        Tap(popup->PopupPicture(), 5);  // the selected board again: no change, still a click
        // One click for each of the three taps, including the one that changed nothing.
        EXPECT_EQ(Clicks(), 3);
        EXPECT_EQ(Slurp(dir + "zirkdata.json"), before) << "choices are not saved by the buttons";
    }
}

// A stored choice outside the offered ones (a hand-edited profile) starts what the popup shows.
TEST_F(SetupTest, OutOfRangeStoredChoicesStartWhatIsShown) {
    // Neither value matches an offered button, so the frames fall back to three computers and the
    // basic board, and the start must use these same fallbacks rather than 7 and 9.
    data->vsComNum = 7;
    data->vsComMapNum = 9;
    auto* popup = Open<VSCOMPopup>(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_NEAR(Fraction(popup->PlayerFrame()).x, 0.8f, 1e-3);
    EXPECT_NEAR(Fraction(popup->BoardFrame()).x, 0.5f, 1e-3);
    Start(popup);
    EXPECT_EQ(data->gameStyle.totalPlayer, 4);
    EXPECT_EQ(data->mapKind, MAPKIND_BASIC);
}

// --- battle --------------------------------------------------------------------------

TEST_F(SetupTest, BattleWithGoldEqualToTheStakeStartsAndLeavesZero) {
    data->npcNames = {"ANNA", "BORIS"};
    // Exactly the stake: the comparison must let equal gold through, and the result is 0, not a
    // refusal.
    data->SetGold(5000);
    auto* popup = Open<BattlePopup>(2);
    ASSERT_NE(popup, nullptr);
    // Indices into the two names above: 1, 0, 1 give BORIS, ANNA, BORIS. With fewer names than
    // opponents a repeat cannot be avoided.
    engine::Random::instance().rig({1, 0, 1});
    Tap(popup, 3);  // stake 5000
    Frame();
    const auto& s = data->gameStyle;
    EXPECT_EQ(data->GetGold(), 0);
    EXPECT_NE(Slurp(dir + "zirkdata.json").find("\"currentgold\" : 0,"), std::string::npos)
        << "the fee is stored first";
    EXPECT_EQ(s.gameMode, GAMEMODE_BATTLE);
    EXPECT_EQ(data->gameCost, 5000);
    EXPECT_EQ(s.totalPlayer, 4);
    EXPECT_EQ(data->aiLevel, 13);
    EXPECT_EQ(data->mapKind, MAPKIND_BASIC);
    EXPECT_EQ(s.isUser, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(s.nameArray, (std::array<std::string, 4>{"PLAYER1", "BORIS", "ANNA", "BORIS"}));
    EXPECT_NE(InGame::Running(), nullptr);
}

TEST_F(SetupTest, BattleOneGoldShortOpensTheShopOverThePopup) {
    // One below the smallest amount that button 1 accepts, the other side of the boundary from the
    // equal-gold test.
    data->SetGold(999);
    auto* popup = Open<BattlePopup>(2);
    ASSERT_NE(popup, nullptr);
    // Preset to another value, so the 1000 expected below proves that this path wrote it.
    data->shopOpenKind = 1001;
    Tap(popup, 1);  // stake 1000
    auto* shop = Find<ShopPopup>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getParent(), Menu()) << "the shop goes on the main menu layer, over the battle popup";
    EXPECT_EQ(shop->getLocalZOrder(), 100);
    EXPECT_EQ(data->shopOpenKind, 1000);
    EXPECT_EQ(data->GetGold(), 999);
    EXPECT_NE(Find<BattlePopup>(), nullptr);
    // The refusal must leave everything as it was: gold untouched, popup open, no match begun.
    EXPECT_EQ(InGame::Running(), nullptr);
}

TEST_F(SetupTest, StakeLevelsAndAmounts) {
    // Expected computer level per button, left to right: the two lower stakes give 12, the two
    // higher ones 13.
    const int levels[4] = {12, 12, 13, 13};
    for (int i = 0; i < 4; ++i) {
        // Refilled each time, because the previous pass paid its stake; 20000 covers each of the
        // four.
        data->SetGold(20000);
        auto* popup = Open<BattlePopup>(2);
        ASSERT_NE(popup, nullptr);
        engine::Node* button = Tagged(popup, i + 1);
        ASSERT_NE(button, nullptr);
        auto labels = All<engine::Label>(button);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->getString(), std::to_string(BattlePopup::kStakes[i]));
        // Anchored at the left edge and middle height, so longer amounts grow to the right from a
        // fixed point.
        EXPECT_EQ(labels[0]->getAnchorPoint(), engine::Vec2(0.0f, 0.5f));
        TapAt(button);
        EXPECT_EQ(data->GetGold(), 20000 - BattlePopup::kStakes[i]);
        EXPECT_EQ(data->aiLevel, levels[i]);
    }
}

// --- saved-match prompt ------------------------------------------------------------------

class PromptTest : public SetupTest {
public:
    // Writes a saved match of `mode` with a piece on the road.
    void SaveMatch(int mode) {
        data->gameStyle.gameMode = mode;
        data->gameStyle.totalPlayer = 3;
        data->malPos = {};
        // This first piece is how later tests recognise the match: when resumed,
        // mal[0][0].roadIndex is 5, and in a new match it is 0.
        data->malPos[0] = 5;
        data->currentTurn = 3;
        data->InGameSave();
        ASSERT_TRUE(data->IsSavedGameExist(mode));
        // Resets the store after saving, so anything of the match found later must have been read
        // from the file. The file says three players, the defaults four.
        data->init();
    }
    std::string File(int mode) const { return dir + hDatahandler::SavedGameFileName(mode); }
};

TEST_F(PromptTest, OnlyTheModesOwnSavedMatchIsOffered) {
    SaveMatch(GAMEMODE_OFFLINE);
    // Keeping the file is essential here; the offline match has to be on disk while the other
    // popup opens.
    Open<VSCOMPopup>(0, true);
    EXPECT_EQ(Find<SavedGamePopup>(), nullptr);
    EXPECT_FALSE(data->isLoadGame);
    Open<OffLinePopup>(1, true);
    auto* prompt = Find<SavedGamePopup>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getParent(), Find<OffLinePopup>());
    EXPECT_EQ(prompt->getLocalZOrder(), 10);
    EXPECT_FALSE(data->isLoadGame) << "the store takes the match only when the player says yes";
    // Still the default of four. Had the prompt already loaded the match, the saved three would be
    // here.
    EXPECT_EQ(data->gameStyle.totalPlayer, 4);
}

// A saved file that cannot be read back is not offered: "yes" would start the
// set-up left from the last match (here a battle, without its fee) instead.
TEST_F(PromptTest, UnreadableSavedMatchIsNotOffered) {
    // The file exists but is not valid, so checking for existence alone would wrongly bring up the
    // prompt.
    std::ofstream(File(GAMEMODE_VSCOM)) << "{ not a saved match";
    data->gameStyle.gameMode = GAMEMODE_BATTLE;
    data->gameCost = 5000;
    // Opening the popup must clear this; otherwise the next start could take itself for a resumed
    // match.
    data->isLoadGame = true;  // left over
    Open<VSCOMPopup>(0, true);
    EXPECT_EQ(Find<SavedGamePopup>(), nullptr);
    EXPECT_FALSE(data->isLoadGame);
}

TEST_F(PromptTest, YesResumesAndKeepsTheFile) {
    SaveMatch(GAMEMODE_VSCOM);
    Open<VSCOMPopup>(0, true);
    auto* prompt = Find<SavedGamePopup>();
    ASSERT_NE(prompt, nullptr);
    Tap(prompt, 0);
    Frame();
    InGame* match = InGame::Running();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->mal[0][0].roadIndex, 5) << "the loaded piece is back on the road";
    // Resuming does not use up the file. It goes when the match is finished and the result popup
    // deletes it.
    EXPECT_TRUE(Exists(File(GAMEMODE_VSCOM)));
}

// No and the back key both discard the saved match; a new start then resumes nothing.
TEST_F(PromptTest, NoAndBackDiscardTheSavedMatch) {
    for (bool useBack : {false, true}) {
        // Saved anew in each pass, since declining in the first has deleted the file.
        SaveMatch(GAMEMODE_VSCOM);
        auto* setup = Open<VSCOMPopup>(0, true);
        auto* prompt = Find<SavedGamePopup>();
        ASSERT_NE(prompt, nullptr);
        Forget();
        if (useBack)
            Back();
        else
            Tap(prompt, 1);
        EXPECT_EQ(Find<SavedGamePopup>(), nullptr);
        ASSERT_EQ(Find<VSCOMPopup>(), setup) << "the set-up popup stays open";
        EXPECT_FALSE(Exists(File(GAMEMODE_VSCOM)));
        EXPECT_FALSE(data->isLoadGame);
        EXPECT_EQ(Clicks(), 1);
        // One digit per back-key flag. "No" arms all of 0 to 6, while after the back key only 0, 5
        // and 6 are armed and 1 to 4 stay off.
        EXPECT_EQ(Flags().substr(0, 7), useBack ? "1000011" : "1111111")
            << "no re-arms 0..6 itself; after back each layer below re-armed only itself";
        Start(setup);
        Frame();
        InGame* match = InGame::Running();
        ASSERT_NE(match, nullptr);
        EXPECT_EQ(match->mal[0][0].roadIndex, 0) << "nothing is resumed";
        // The saved match had three players, so four shows that the popup's own choice was used.
        EXPECT_EQ(data->gameStyle.totalPlayer, 4);
    }
}

// A saved Parcheesi match of two is declined while the stored choices are out of
// range: Start plays what the popup showed, never the declined board or count.
struct DeclinedCase {
    const char* name;
    int menuTag;    // the main-menu button that opens the set-up popup
    int savedMode;  // the mode of the declined saved match
};

class DeclinedSavedMatch : public PromptTest, public ::testing::WithParamInterface<DeclinedCase> {
protected:
    // Saves a match that differs from the popup's defaults in board, player count and piece
    // position, so any leftover from it shows up in the checks after the start.
    void SaveParcheesiMatch(int mode) {
        data->gameStyle.gameMode = mode;
        data->gameStyle.totalPlayer = 2;
        data->gameStyle.isUser = {true, false, false, false};
        data->mapKind = MAPKIND_PARCHEESI;
        data->aiLevel = 11;
        data->malPos = {};
        data->malPos[0] = 60;
        data->InGameSave();
        ASSERT_TRUE(data->IsSavedGameExist(mode));
        data->init();
        // Written after init, which would reset them. They lie both above and below the offered
        // range: 7 and 9 for the computer popup, 0 and -1 for the offline one.
        data->vsComNum = 7;
        data->vsComMapNum = 9;
        data->offlinePlayerNum = 0;
        data->offlineMapNum = -1;
    }
    // An ASSERT inside a helper leaves only the helper, which is why callers wrap this and the
    // save in ASSERT_NO_FATAL_FAILURE.
    void Decline() {
        auto* prompt = Find<SavedGamePopup>();
        ASSERT_NE(prompt, nullptr);
        Tap(prompt, 1);
        ASSERT_EQ(Find<SavedGamePopup>(), nullptr);
    }
};

TEST_P(DeclinedSavedMatch, TheMatchRunsOnWhatThePopupShowed) {
    const DeclinedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(SaveParcheesiMatch(c.savedMode));
    if (c.menuTag == 2) {
        // The saved match is declined in its own popup, which is then closed.
        auto* setup = c.savedMode == GAMEMODE_VSCOM ? static_cast<SetupPopupBase*>(Open<VSCOMPopup>(0, true))
                                                    : static_cast<SetupPopupBase*>(Open<OffLinePopup>(1, true));
        ASSERT_NE(setup, nullptr);
        ASSERT_NO_FATAL_FAILURE(Decline());
        // Button 6 closes the set-up popup. The battle is then opened from the same menu, without
        // a restart, so anything that declining left in the store would still be there.
        Tap(setup->PopupPicture(), 6);
        // Just enough for the first stake of 1000, so the battle starts instead of opening the
        // shop.
        data->SetGold(1000);
        Tap(Menu(), 2);
        auto* battle = Find<BattlePopup>();
        ASSERT_NE(battle, nullptr);
        Tap(battle, 1);
    } else {
        // Taken before the popup opens, so the later comparison covers the opening and the prompt
        // as well as the refusal.
        const MatchSetup before = StoredMatchSetup(*data);
        auto* setup = c.menuTag == 0 ? static_cast<SetupPopupBase*>(Open<VSCOMPopup>(0, true))
                                     : static_cast<SetupPopupBase*>(Open<OffLinePopup>(1, true));
        ASSERT_NE(setup, nullptr);
        EXPECT_NEAR(Fraction(setup->PlayerFrame()).x, 0.8f, 1e-3) << "the popup shows the largest count";
        EXPECT_NEAR(Fraction(setup->BoardFrame()).x, 0.5f, 1e-3) << "the popup shows the basic board";
        ASSERT_NO_FATAL_FAILURE(Decline());
        EXPECT_EQ(StoredMatchSetup(*data), before) << "declining leaves the store's set-up as it was";
        Start(setup);
    }
    Frame();
    InGame* match = InGame::Running();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->mapKind, MAPKIND_BASIC);
    EXPECT_EQ(match->roadCells.size(), 226u) << "the basic board's cells";
    EXPECT_EQ(match->TotalPlayer(), 4);
    EXPECT_EQ(match->mal[0][0].roadIndex, 0) << "nothing of the declined match is resumed";
    EXPECT_EQ(data->gameStyle.gameMode, c.menuTag == 0   ? GAMEMODE_VSCOM
                                        : c.menuTag == 1 ? GAMEMODE_OFFLINE
                                                         : GAMEMODE_BATTLE);
    // Offline is left out because its start does not write isUser, as the two-player offline test
    // shows.
    if (c.menuTag != 1) {
        EXPECT_EQ(data->gameStyle.isUser, (std::array<bool, 4>{true, false, false, false}));
    }
    // Starting replaces the stored 0 and -1 with valid choices, so the next opening begins from
    // what was played.
    if (c.menuTag == 1) {
        // The choices are remembered as shown.
        EXPECT_EQ(data->offlinePlayerNum, 4);
        EXPECT_EQ(data->offlineMapNum, 0);
    }
}

// Battle has no case of its own saved match; it is tested after a refusal in each of the other
// popups. The names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(EveryPopup, DeclinedSavedMatch,
                         ::testing::Values(DeclinedCase{"VsComputer", 0, GAMEMODE_VSCOM},
                                           DeclinedCase{"Offline", 1, GAMEMODE_OFFLINE},
                                           DeclinedCase{"BattleAfterVsComputer", 2, GAMEMODE_VSCOM},
                                           DeclinedCase{"BattleAfterOffline", 2, GAMEMODE_OFFLINE}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace uitest
