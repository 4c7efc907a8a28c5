// The result popup: reward, sound, counters, amount, layout and icons by mode
// and player count; achievements and leaderboards; the deleted save and saved
// profile; leaving, retrying with and without gold; the reward-video button.
#include <climits>
#include <string>
#include <vector>

#include "engine/nodes/skeleton.h"
#include "game/ui/ResultPopup.h"
#include "game/ui/ShopPopup.h"
#include "tests/ui/ui_fixture.h"

namespace uitest {
namespace {

// Team codes as teamRank stores them. R is the local player's team: against computers and in
// battle a match counts as won exactly when R stands first.
constexpr int R = 105, B = 106, G = 107, Y = 108;

// Groups the five counters so that one comparison proves both that the right ones moved and that
// the others stayed put. A battle win, for example, must give {0, 0, 0, 1, 1}.
struct Counters {
    int vsPlay = 0, vsWin = 0, offlinePlay = 0, battlePlay = 0, battleWin = 0;
    bool operator==(const Counters&) const = default;
};

// The values go in by position, so this order must follow the field order of Counters; swapping
// two of them would still compile and quietly check the wrong counter.
Counters Read(const hDatahandler& d) {
    return {d.vsComPlayCount, d.vsComWinCount, d.offlinePlayCount, d.battlePlayCount, d.battleWinCount};
}

// Fixture that jumps straight to the end of a match. End writes the fee and standings itself, so
// no turn has to be played, and no fee is taken from the gold beforehand.
class ResultTest : public UiTest {
public:
    // A match scene ended with `ranks` (team codes, winner first); the result popup added as GameEnd does.
    ResultPopup* End(int mode, int players, std::array<int, 4> ranks, int fee = 0) {
        // The match is started first and the fee, standings and names are written over it
        // afterwards, so they are in place when the popup is created and whatever the start wrote
        // cannot replace them.
        match = StartMatch(mode, players);
        // Callers check the returned pointer with ASSERT_NE, so a match that failed to start stops
        // the test there instead of crashing below.
        if (!match) return nullptr;
        data->gameCost = fee;
        data->teamRank = ranks;
        // Names are built from the team code, not from the place, so a name in the wrong box shows
        // up: ranks {B, R, G, Y} give NAME106, NAME105, NAME107, NAME108. All four slots are
        // filled even when fewer play.
        for (int m = 0; m < 4; ++m) data->gameStyle.rankNameArray[m] = "NAME" + std::to_string(ranks[m]);
        // Drops the sounds and messages recorded while the match was starting, so later counts
        // cover the popup alone.
        Forget();
        match->addChild(ResultPopup::create(), 1000);
        return Find<ResultPopup>();
    }
    // Kept for comparing addresses and parents. After a retry has changed the scene it may point
    // to a match that is gone, so the tests compare it then but do not follow it.
    InGame* match = nullptr;
};

struct Row {
    const char* name;
    int mode, players;
    std::array<int, 4> ranks;
    int fee;
    // Gold added on top of what the player holds when the popup appears. For a battle win it is
    // twice the fee (5000 gives 10000), for a battle loss 0.
    int goldGained;
    const char* sound;
    Counters counters;
    const char* amount;  // "" when hidden
    // Horizontal place of the reward picture as a fraction of the popup's width: 0.35 beside an
    // amount of up to four digits, 0.31 to make room for five, and 0.5 when no amount is shown.
    float rewardX;
    // One height per box, winner's box first. The length of this list is also the expected number
    // of boxes, which equals the player count.
    std::vector<float> boxY;
    std::vector<std::vector<const char*>> icons;  // per box
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on failure; without
// it the parameter would appear as raw bytes.
void PrintTo(const Row& r, std::ostream* os) {
    *os << r.name;
}

class ResultTable : public ResultTest, public ::testing::WithParamInterface<Row> {};

TEST_P(ResultTable, RewardCountersAndLayout) {
    const Row& r = GetParam();
    // A known, non-zero start makes a wrong loss of gold as visible as a wrong gain.
    data->SetGold(1000);
    ResultPopup* popup = End(r.mode, r.players, r.ranks, r.fee);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(data->GetGold(), 1000 + r.goldGained);
    EXPECT_EQ(Played(r.sound), 1);
    // Exactly one of the two tunes may play. Whichever the row does not name must have stayed
    // silent, so playing both fails here.
    EXPECT_EQ(Played(std::string(r.sound) == "sound/ogg/5.ogg" ? "sound/ogg/6.ogg" : "sound/ogg/5.ogg"), 0);
    // The rows hold absolute values, so this relies on the fixture starting each test with all
    // counters at zero.
    EXPECT_EQ(Read(*data), r.counters);

    engine::Sprite* picture = popup->PopupPicture();
    engine::Node* reward = Picture(picture, "result/reward.webp");
    ASSERT_NE(reward, nullptr);
    EXPECT_NEAR(Fraction(reward).x, r.rewardX, 1e-3);
    EXPECT_NEAR(Fraction(reward).y, 0.78f, 1e-3);
    // The shine marks a win, and friends playing offline get it whoever came first, because there
    // R is just one of the players.
    const bool glows = r.mode == GAMEMODE_OFFLINE || r.ranks[0] == R;
    engine::Node* glow = Picture(picture, "result/shine1.webp");
    ASSERT_EQ(glow != nullptr, glows);
    if (glow) {
        // The shine keeps 0.35 in both paying modes, even in the big-prize row where the reward
        // picture itself moves to 0.31.
        EXPECT_NEAR(Fraction(glow).x, r.mode == GAMEMODE_OFFLINE ? 0.5f : 0.35f, 1e-3);
    }

    engine::Label* amount = nullptr;
    // The amount is the label drawn with a character-map font; that is what sets it apart from the
    // name labels. If there were several, the last one found would be used.
    for (auto* l : All<engine::Label>(picture))
        if (l->isCharMap()) amount = l;
    ASSERT_NE(amount, nullptr);
    // A label inside a hidden parent still reports itself as visible, so both flags have to be on
    // for the amount to count as shown.
    EXPECT_EQ(amount->isVisible() && amount->getParent()->isVisible(), std::string(r.amount) != "");
    // The text is compared only when it can be seen; a hidden label may hold anything.
    if (std::string(r.amount) != "") {
        EXPECT_EQ(amount->getString(), r.amount);
    }

    // Boxes are recognised by their background picture among the direct children. Their child
    // order is taken as the rank order, which the rankN picture check in the loop confirms.
    std::vector<engine::Node*> boxes;
    for (engine::Node* n : picture->getChildren())
        if (n->pictureFile() == "result/textbox.webp") boxes.push_back(n);
    // This must stop the test on a mismatch, because the loop below indexes boxY and icons with
    // the box number.
    ASSERT_EQ(boxes.size(), r.boxY.size());
    for (size_t m = 0; m < boxes.size(); ++m) {
        EXPECT_NEAR(Fraction(boxes[m]).y, r.boxY[m], 1e-3) << "box " << m;
        EXPECT_NE(Picture(boxes[m], "result/rank" + std::to_string(m + 1) + ".webp"), nullptr);
        std::vector<std::string> icons;
        for (engine::Node* n : boxes[m]->getChildren()) {
            // Only the player, computer and check pictures are collected, so the rank picture and
            // other children do not disturb the comparison. substr(7) cuts the prefix "result/",
            // leaving for example "com_w.webp".
            const std::string f = n->pictureFile();
            if (f == "result/player_w.webp" || f == "result/player_y.webp" || f == "result/com_w.webp" ||
                f == "result/check.webp")
                icons.push_back(f.substr(7));
        }
        // Converted to std::string so that the comparison is by text; comparing the const char*
        // values would compare addresses.
        std::vector<std::string> want(r.icons[m].begin(), r.icons[m].end());
        // The order counts too: in the local player's box the check must come after the player
        // picture.
        EXPECT_EQ(icons, want) << "box " << m;
        auto labels = All<engine::Label>(boxes[m]);
        // The name has to be the only label in the box, otherwise labels[0] below could be some
        // other text.
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->getString(), "NAME" + std::to_string(r.ranks[m]));
    }
    // the battle fee on the retry button
    engine::Node* retry = Tagged(picture, 2);
    // Tag 2 is the retry button, the same tag the retry tests tap. Its gold picture appears in
    // battle alone, since only a battle retry costs a fee.
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(Picture(retry, "ingame/gold_re.webp") != nullptr, r.mode == GAMEMODE_BATTLE);
}

// Expected icons for the three kinds of box. You is R's box wherever R finished; offline rows use
// Player for everyone, as no player there is singled out.
const std::vector<const char*> You{"player_y.webp", "check.webp"}, Com{"com_w.webp"}, Player{"player_w.webp"};

// Against computers the reward depends on the count and on winning: 150 or 50 gold for two
// players, 300 or 100 for three, 500 or 150 for four. The battle rows sit on both sides of a
// boundary: a fee of 5000 pays 10000 and shifts the picture to 0.31, while 4999 pays 9998 and
// leaves it at 0.35. A lost battle shows "0", whereas offline hides the amount.
INSTANTIATE_TEST_SUITE_P(Modes, ResultTable,
                         ::testing::Values(Row{"vs2_red_first",
                                               GAMEMODE_VSCOM,
                                               2,
                                               {R, B, G, Y},
                                               0,
                                               150,
                                               "sound/ogg/5.ogg",
                                               {1, 1, 0, 0, 0},
                                               "150",
                                               0.35f,
                                               {0.52f, 0.37f},
                                               {You, Com}},
                                           Row{"vs2_red_second",
                                               GAMEMODE_VSCOM,
                                               2,
                                               {B, R, G, Y},
                                               0,
                                               50,
                                               "sound/ogg/6.ogg",
                                               {1, 0, 0, 0, 0},
                                               "50",
                                               0.35f,
                                               {0.52f, 0.37f},
                                               {Com, You}},
                                           Row{"vs3_red_second",
                                               GAMEMODE_VSCOM,
                                               3,
                                               {G, R, B, Y},
                                               0,
                                               100,
                                               "sound/ogg/6.ogg",
                                               {1, 0, 0, 0, 0},
                                               "100",
                                               0.35f,
                                               {0.56f, 0.43f, 0.30f},
                                               {Com, You, Com}},
                                           Row{"vs3_red_first",
                                               GAMEMODE_VSCOM,
                                               3,
                                               {R, G, B, Y},
                                               0,
                                               300,
                                               "sound/ogg/5.ogg",
                                               {1, 1, 0, 0, 0},
                                               "300",
                                               0.35f,
                                               {0.56f, 0.43f, 0.30f},
                                               {You, Com, Com}},
                                           Row{"vs4_red_first",
                                               GAMEMODE_VSCOM,
                                               4,
                                               {R, Y, B, G},
                                               0,
                                               500,
                                               "sound/ogg/5.ogg",
                                               {1, 1, 0, 0, 0},
                                               "500",
                                               0.35f,
                                               {0.63f, 0.52f, 0.41f, 0.30f},
                                               {You, Com, Com, Com}},
                                           Row{"vs4_red_last",
                                               GAMEMODE_VSCOM,
                                               4,
                                               {B, G, Y, R},
                                               0,
                                               150,
                                               "sound/ogg/6.ogg",
                                               {1, 0, 0, 0, 0},
                                               "150",
                                               0.35f,
                                               {0.63f, 0.52f, 0.41f, 0.30f},
                                               {Com, Com, Com, You}},
                                           Row{"battle_win_big_prize",
                                               GAMEMODE_BATTLE,
                                               4,
                                               {R, G, B, Y},
                                               5000,
                                               10000,
                                               "sound/ogg/5.ogg",
                                               {0, 0, 0, 1, 1},
                                               "10000",
                                               0.31f,
                                               {0.63f, 0.52f, 0.41f, 0.30f},
                                               {You, Player, Player, Player}},
                                           Row{"battle_win_4999",
                                               GAMEMODE_BATTLE,
                                               4,
                                               {R, G, B, Y},
                                               4999,
                                               9998,
                                               "sound/ogg/5.ogg",
                                               {0, 0, 0, 1, 1},
                                               "9998",
                                               0.35f,
                                               {0.63f, 0.52f, 0.41f, 0.30f},
                                               {You, Player, Player, Player}},
                                           Row{"battle_loss",
                                               GAMEMODE_BATTLE,
                                               4,
                                               {G, R, B, Y},
                                               5000,
                                               0,
                                               "sound/ogg/6.ogg",
                                               {0, 0, 0, 1, 0},
                                               "0",
                                               0.35f,
                                               {0.63f, 0.52f, 0.41f, 0.30f},
                                               {Player, You, Player, Player}},
                                           Row{"offline3",
                                               GAMEMODE_OFFLINE,
                                               3,
                                               {B, R, G, Y},
                                               0,
                                               0,
                                               "sound/ogg/5.ogg",
                                               {0, 0, 1, 0, 0},
                                               "",
                                               0.5f,
                                               {0.56f, 0.43f, 0.30f},
                                               {Player, Player, Player}}),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Does by hand what End does, because the saved file has to be seen between the start of the match
// and the arrival of the popup.
TEST_F(ResultTest, DeletesTheSavedMatchAndSavesTheProfile) {
    data->SetGold(1000);
    InGame* m = StartMatch(GAMEMODE_VSCOM, 2);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(data->IsSavedGameExist(GAMEMODE_VSCOM)) << "the match saved its first turn";
    data->teamRank = {R, B, G, Y};
    m->addChild(ResultPopup::create(), 1000);
    EXPECT_FALSE(data->IsSavedGameExist(GAMEMODE_VSCOM));
    // Wiping the gold in memory first means that the 1150 below (1000 plus the 150 for beating one
    // computer) can have come only from the file.
    data->SetGold(0);
    data->LoadData();
    EXPECT_EQ(data->GetGold(), 1150);
    EXPECT_EQ(data->vsComPlayCount, 1);
}

// Gold the host capped at the largest int, counters there after years of play, and a
// fee from a file: a win, a loss and the retry hold every sum at the ends of int.
TEST_F(ResultTest, GoldCountersAndFeesStopAtTheEndsOfInt) {
    // Each row takes the sum past the top or leaves it there. INT_MAX - 10 plus a reward of 150
    // must stop at INT_MAX; a fee of 15000 pays 30000, which is 10000 more than fits above INT_MAX
    // - 20000; and 1500000000 doubled is 3000000000, too large for int even from an empty purse.
    // Friends earn nothing, so their gold just has to stay.
    const struct {
        const char* what;
        int mode, players;
        std::array<int, 4> ranks;
        int fee;
        int goldBefore, goldAfter;
    } cases[] = {
        {"a win against the computer", GAMEMODE_VSCOM, 2, {R, B, G, Y}, 0, INT_MAX, INT_MAX},
        {"a loss against the computer", GAMEMODE_VSCOM, 4, {B, R, G, Y}, 0, INT_MAX - 10, INT_MAX},
        {"a battle won", GAMEMODE_BATTLE, 4, {R, B, G, Y}, 15000, INT_MAX - 20000, INT_MAX},
        {"a fee whose double passes int", GAMEMODE_BATTLE, 4, {R, B, G, Y}, 1500000000, 0, INT_MAX},
        {"friends", GAMEMODE_OFFLINE, 4, {R, B, G, Y}, 0, INT_MAX, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data->SetGold(c.goldBefore);
        // Every counter starts at the top, so adding one without a check would be signed overflow,
        // which is undefined in C++.
        data->vsComPlayCount = data->vsComWinCount = data->offlinePlayCount = INT_MAX;
        data->battlePlayCount = data->battleWinCount = INT_MAX;
        ASSERT_NE(End(c.mode, c.players, c.ranks, c.fee), nullptr);
        EXPECT_EQ(data->GetGold(), c.goldAfter);
        // All five are compared, including those this mode does not count, since none of them has
        // room to move.
        EXPECT_EQ(Read(*data), (Counters{INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}));
        // rfind with position 0 only asks whether the text starts with a minus. The one such text
        // allowed is the price "- " plus the fee; a wrapped prize such as -1294967296, from
        // 3000000000 squeezed into 32 bits, fails.
        for (auto* label : All<engine::Label>(Find<ResultPopup>()))
            EXPECT_NE(label->getString().rfind('-', 0) == 0 && label->getString() != "- " + std::to_string(c.fee), true)
                << "a negative amount: " << label->getString();
        // Zero is put in memory before loading so that the capped value is proved to be in the
        // file.
        data->SetGold(0);
        data->LoadData();
        EXPECT_EQ(data->GetGold(), c.goldAfter) << "saved as it is";
        EXPECT_EQ(data->vsComPlayCount, INT_MAX);
        Wait(0.5);
    }
    // A profile from elsewhere may hold any number: too little gold for the retry opens the shop, nothing is paid.
    data->SetGold(INT_MIN);
    // R comes second, so the prize is 0 and the gold is still INT_MIN when retry is tapped.
    ASSERT_NE(End(GAMEMODE_BATTLE, 4, {B, R, G, Y}, 1000), nullptr);
    Tap(Find<ResultPopup>(), 2);
    EXPECT_EQ(data->GetGold(), INT_MIN);
    EXPECT_NE(Find<ShopPopup>(), nullptr);
}

// --- leaderboards and achievements -------------------------------------------------

struct AchieveCase {
    int mode;
    bool redFirst;
    // For a win in vs-computer or battle, or for any offline match, the value tested against the
    // ranges is this plus one; after a loss it is this number unchanged.
    int counterBefore;  // the counter the mode counts, before this match
    // Code and value pairs in the order they are sent. An empty list means that neither code 122
    // nor code 302 may go out.
    std::vector<Msg> messages;
};

void PrintTo(const AchieveCase& c, std::ostream* os) {
    *os << "mode " << c.mode << (c.redFirst ? ", red first" : ", red not first") << ", counter before "
        << c.counterBefore;
}

class Achievements : public ResultTest, public ::testing::WithParamInterface<AchieveCase> {};

TEST_P(Achievements, SentForTheCountersRange) {
    const AchieveCase& c = GetParam();
    // All three counters get the same value, so one field serves every mode and the case need not
    // say which counter it means.
    data->vsComWinCount = data->offlinePlayCount = data->battleWinCount = c.counterBefore;
    const int players = c.mode == GAMEMODE_VSCOM ? 2 : 4;
    // The fee of 1000 has a meaning only in the battle cases; the other modes ignore it, as their
    // rewards come from the player count.
    ASSERT_NE(End(c.mode, players, c.redFirst ? std::array<int, 4>{R, B, G, Y} : std::array<int, 4>{B, R, G, Y}, 1000),
              nullptr);
    // Other messages the popup sends are left out, but the order of the remaining ones is kept, so
    // a battle must send 302 before 122.
    std::vector<Msg> sent;
    for (const Msg& m : Messages())
        if (m.first == 122 || m.first == 302) sent.push_back(m);
    EXPECT_EQ(sent, c.messages);
}

// The cases probe both edges of the ranges 10 to 20 and 100 to 120, taken after the match is
// counted. Before 9 becomes 10 and sends, before 8 becomes 9 and does not; before 19 becomes 20
// and sends, before 20 becomes 21 and does not. A loss at 15 stays at 15 and still sends. Battles
// also report the win count with 302 whatever its size, so 120 plus a win sends 302 with 121 and
// no 122.
INSTANTIATE_TEST_SUITE_P(
    Ranges, Achievements,
    ::testing::Values(AchieveCase{GAMEMODE_VSCOM, true, 8, {}}, AchieveCase{GAMEMODE_VSCOM, true, 9, {{122, 1}}},
                      AchieveCase{GAMEMODE_VSCOM, true, 19, {{122, 1}}}, AchieveCase{GAMEMODE_VSCOM, true, 20, {}},
                      AchieveCase{GAMEMODE_VSCOM, false, 15, {{122, 1}}}, AchieveCase{GAMEMODE_VSCOM, true, 98, {}},
                      AchieveCase{GAMEMODE_VSCOM, true, 99, {{122, 2}}},
                      AchieveCase{GAMEMODE_VSCOM, true, 119, {{122, 2}}}, AchieveCase{GAMEMODE_VSCOM, true, 120, {}},
                      AchieveCase{GAMEMODE_OFFLINE, false, 9, {{122, 3}}}, AchieveCase{GAMEMODE_OFFLINE, false, 20, {}},
                      AchieveCase{GAMEMODE_OFFLINE, false, 99, {{122, 4}}},
                      AchieveCase{GAMEMODE_OFFLINE, false, 120, {}}, AchieveCase{GAMEMODE_BATTLE, true, 3, {{302, 4}}},
                      AchieveCase{GAMEMODE_BATTLE, true, 9, {{302, 10}, {122, 5}}},
                      AchieveCase{GAMEMODE_BATTLE, false, 20, {{302, 20}, {122, 5}}},
                      AchieveCase{GAMEMODE_BATTLE, true, 99, {{302, 100}, {122, 6}}},
                      AchieveCase{GAMEMODE_BATTLE, true, 120, {{302, 121}}}));

// --- leaving and retrying ----------------------------------------------------------------

TEST_F(ResultTest, MenuButtonClearsTheStandingsAndReturnsOnce) {
    ASSERT_NE(End(GAMEMODE_VSCOM, 4, {B, R, G, Y}), nullptr);
    Forget();
    auto* popup = Find<ResultPopup>();
    Tap(popup, 1);
    // The popup is still there after the first tap because the scene changes later, so a quick
    // second tap reaches it and must do nothing: one pair of messages, one click.
    Tap(popup, 1);
    EXPECT_EQ(Codes(), (std::vector<int>{81, 84}));
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(data->teamRank, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(data->gameStyle.rankNameArray, (std::array<std::string, 4>{"", "", "", ""}));
    // The twelve back-key flags 0 to 11 are all armed again before the menu appears, including 11,
    // the popup's own.
    EXPECT_EQ(Flags().substr(0, 12), "111111111111");
    // The scene change is not immediate; this gives it time to finish, after which no match may be
    // running and exactly one menu exists.
    Wait(0.45);
    EXPECT_EQ(InGame::Running(), nullptr);
    EXPECT_EQ(Count<MainMenuScene>(), 1u);
}

TEST_F(ResultTest, RetryPaysTheFeeOnceAndDrawsNewOpponents) {
    data->npcNames = {"ANNA", "BORIS", "CLARA"};
    // Starting from nothing, the won battle pays 4000, twice the fee, so after one retry 2000 must
    // remain and after a wrongly paid second one 0.
    data->SetGold(0);
    ASSERT_NE(End(GAMEMODE_BATTLE, 4, {R, G, B, Y}, 2000), nullptr);
    ASSERT_EQ(data->GetGold(), 4000);
    // The three draws pick the opponents' names by index: 0, 0, 2 give ANNA, ANNA, CLARA, so a
    // name may come up twice. They are set after End, so the first match cannot use them up.
    engine::Random::instance().rig({0, 0, 2});
    Forget();
    Tap(Find<ResultPopup>(), 2);
    Tap(Find<ResultPopup>(), 2);  // a second tap before the scene changes pays nothing more
    EXPECT_EQ(data->GetGold(), 2000);
    EXPECT_EQ(data->gameStyle.nameArray, (std::array<std::string, 4>{"PLAYER1", "ANNA", "ANNA", "CLARA"}));
    EXPECT_EQ(data->gameStyle.isUser, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(Codes(), (std::vector<int>{81, 84}));
    // The reload shows that the payment reached the profile before the new match began, so
    // quitting at that moment does not give the fee back.
    data->SetGold(0);
    data->LoadData();
    EXPECT_EQ(data->GetGold(), 2000) << "the fee is saved";
    Wait(0.45);
    InGame* again = InGame::Running();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, match);
    // The new battle keeps the same stake, so winning it pays the same prize and a further retry
    // costs the same.
    EXPECT_EQ(data->gameCost, 2000);
}

TEST_F(ResultTest, RetryWithoutEnoughGoldOpensTheShopAndKeepsEverything) {
    // No gold and a lost battle, which pays 0, leave the player unable to afford the fee of 2000.
    data->SetGold(0);
    ASSERT_NE(End(GAMEMODE_BATTLE, 4, {B, R, G, Y}, 2000), nullptr);
    auto* popup = Find<ResultPopup>();
    Forget();
    Tap(popup, 2);
    auto* shop = Find<ShopPopup>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getParent(), match);
    // One above the result popup's 1000, so that the shop is drawn over it.
    EXPECT_EQ(shop->getLocalZOrder(), 1001);
    EXPECT_EQ(data->GetGold(), 0);
    // The standings are cleared only on leaving; here the popup stays open and still needs them.
    EXPECT_EQ(data->teamRank, (std::array<int, 4>{B, R, G, Y}));
    EXPECT_EQ(Find<ResultPopup>(), popup);
    // More than twice the time the other tests allow for a scene change, so a retry that was
    // wrongly started would have shown by now.
    Wait(1.0);
    EXPECT_EQ(InGame::Running(), match) << "no new match";
}

TEST_F(ResultTest, RetryAgainstTheComputerKeepsTheNames) {
    data->gameStyle.nameArray = {"PLAYER1", "COMPUTER1", "COMPUTER2", "COMPUTER3"};
    ASSERT_NE(End(GAMEMODE_VSCOM, 4, {B, R, G, Y}), nullptr);
    // Read after End, because the popup has already added its reward; the check is that the retry
    // itself costs nothing in this mode.
    const int gold = data->GetGold();
    Tap(Find<ResultPopup>(), 2);
    Wait(0.45);
    ASSERT_NE(InGame::Running(), nullptr);
    EXPECT_NE(InGame::Running(), match);
    EXPECT_EQ(data->GetGold(), gold);
    // Only a battle draws new opponents. Here the names must survive both the popup and the second
    // start.
    EXPECT_EQ(data->gameStyle.nameArray,
              (std::array<std::string, 4>{"PLAYER1", "COMPUTER1", "COMPUTER2", "COMPUTER3"}));
}

TEST_F(ResultTest, BackKeyLeavesOnlyWhenItsFlagIsArmed) {
    ASSERT_NE(End(GAMEMODE_VSCOM, 2, {R, B, G, Y}), nullptr);
    data->backKeyEnable[11] = false;  // a popup above has just taken this press
    // The first press finds flag 11 off, so it only arms the flag again. That way a single press
    // cannot close the popup above and this one together.
    Back();
    EXPECT_TRUE(data->backKeyEnable[11]);
    // Waits longer than a scene change takes, so a match still running proves that the first press
    // did not leave.
    Wait(0.5);
    EXPECT_NE(InGame::Running(), nullptr);
    Forget();
    Back();
    EXPECT_EQ(Codes(), (std::vector<int>{81, 84}));
    EXPECT_EQ(data->teamRank, (std::array<int, 4>{0, 0, 0, 0}));
    Wait(0.45);
    EXPECT_EQ(Count<MainMenuScene>(), 1u);
}

// --- the reward video --------------------------------------------------------------------

TEST_F(ResultTest, RewardVideoButtonFollowsReadinessAtBuildTime) {
    // Each value needs a popup of its own, since the button takes its state from the flag while it
    // is being built.
    for (bool ready : {false, true}) {
        data->isRewardAdReady = ready;
        ASSERT_NE(End(GAMEMODE_VSCOM, 2, {R, B, G, Y}), nullptr);
        engine::Button* button = Find<ResultPopup>()->RewardAdButton();
        ASSERT_NE(button, nullptr);
        auto* spin = Find<engine::SkeletonAnimation>(button);
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(button->isEnabled(), ready);
        EXPECT_EQ(spin->isVisible(), ready);
        // Turning the flag over tells the two sources apart: a button that read it at tap time
        // would send 85 in the pass where it was built disabled.
        data->isRewardAdReady = !ready;  // a later report changes nothing on this button
        Forget();
        TapAt(button);
        EXPECT_EQ(CountOf(85), ready ? 1 : 0);
        // After a tap the button is off in both passes, so one popup can ask for the video at most
        // once.
        EXPECT_FALSE(button->isEnabled());
        EXPECT_FALSE(spin->isVisible());
        if (ready) {
            EXPECT_FALSE(data->isRewardAdReady);
        }
    }
}

TEST_F(ResultTest, RewardVideoPictureByLanguage) {
    // Codes are matched to file suffixes one by one. 42 stands for a code without a picture of its
    // own and must fall back to English.
    const std::pair<int, const char*> cases[] = {{0, "en"},      {1, "ko"},  {2, "ja"},  {3, "zh-hant"}, {6, "pt-br"},
                                                 {9, "zh-hans"}, {11, "th"}, {14, "hi"}, {15, "tr"},     {42, "en"}};
    for (const auto& [code, suffix] : cases) {
        // Set before the popup is built, because the picture is chosen then; every pass builds a
        // new popup.
        data->languageCode = code;
        ASSERT_NE(End(GAMEMODE_VSCOM, 2, {R, B, G, Y}), nullptr);
        EXPECT_EQ(Find<ResultPopup>()->RewardAdButton()->pictureFile(),
                  std::string("ad_reward/ad_reward_result_") + suffix + ".webp");
        EXPECT_GT(Find<ResultPopup>()->RewardAdButton()->getContentSize().width, 0) << suffix << ": the picture exists";
    }
}

TEST_F(ResultTest, ShareSendsItsMessage) {
    ASSERT_NE(End(GAMEMODE_OFFLINE, 2, {R, B, G, Y}), nullptr);
    Forget();
    Tap(Find<ResultPopup>(), 3);
    // The whole list is compared, so sharing must send this single message and nothing else, such
    // as the pair that leaves the scene.
    EXPECT_EQ(Messages(), (std::vector<Msg>{{114, 0}}));
    EXPECT_EQ(Clicks(), 1);
}

}  // namespace
}  // namespace uitest
