// The back-key protocol across nested layers: one press closes exactly the
// topmost layer; the layers below only re-arm themselves on that press; a
// layer closed by its button re-arms the layers below at once.
#include <string>
#include <vector>

#include "game/ui/BattlePopup.h"
#include "game/ui/ExitPopup.h"
#include "game/ui/GoogleSlidePopup.h"
#include "game/ui/OffLinePopup.h"
#include "game/ui/OptionPopup.h"
#include "game/ui/ResultPopup.h"
#include "game/ui/ReviewPopup.h"
#include "game/ui/SavedGamePopup.h"
#include "game/ui/ShopPopup.h"
#include "game/ui/VSCOMPopup.h"
#include "tests/ui/ui_fixture.h"

namespace uitest {
namespace {

// The screens standing now, bottom to top, e.g. "menu vscom prompt".
std::string Stack() {
    std::string s;
    auto add = [&](const char* name, size_t n) {
        for (size_t i = 0; i < n; ++i) s += std::string(s.empty() ? "" : " ") + name;
    };
    add("menu", UiTest::All<MainMenuScene>().size());
    add("match", UiTest::All<InGame>().size());
    add("vscom", UiTest::All<VSCOMPopup>().size());
    add("offline", UiTest::All<OffLinePopup>().size());
    add("battle", UiTest::All<BattlePopup>().size());
    add("prompt", UiTest::All<SavedGamePopup>().size());
    add("option", UiTest::All<OptionPopup>().size());
    add("slide", UiTest::All<GoogleSlidePopup>().size());
    add("shop", UiTest::All<ShopPopup>().size());
    add("result", UiTest::All<ResultPopup>().size());
    add("review", UiTest::All<ReviewPopup>().size());
    add("exit", UiTest::All<ExitPopup>().size());
    return s;
}

// What the player does: the back key, or a tap on a button of the topmost popup.
struct Step {
    enum Kind { BACK, CLOSE_SETUP, WAIT } kind;
    std::string expect;  // Stack() afterwards
};

struct Case {
    const char* name;
    int opener;  // main-menu button tag, or -1 for none
    bool savedVsComMatch;
    std::vector<Step> steps;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class BackKeyTable : public UiTest, public ::testing::WithParamInterface<Case> {};

TEST_P(BackKeyTable, ClosesOneLayerPerPress) {
    const Case& c = GetParam();
    if (c.savedVsComMatch) {
        data->gameStyle.gameMode = GAMEMODE_VSCOM;
        data->InGameSave();
    }
    StartMenu();
    if (c.opener >= 0) Tap(Menu(), c.opener);
    Wait(0.5);  // the sign-in slide has arrived
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        switch (s.kind) {
            case Step::BACK:
                Back();
                break;
            case Step::CLOSE_SETUP: {
                auto* setup = Find<SetupPopupBase>();
                ASSERT_NE(setup, nullptr);
                Tap(setup->PopupPicture(), 6);
                break;
            }
            case Step::WAIT:
                Wait(0.5);
                break;
        }
        Frame();
        EXPECT_EQ(Stack(), s.expect) << c.name << ", step " << i;
    }
}

const Step B(const char* e) {
    return {Step::BACK, e};
}

INSTANTIATE_TEST_SUITE_P(
    Menus, BackKeyTable,
    ::testing::Values(Case{"bare menu", -1, false, {B("menu exit"), B("menu"), B("menu exit")}},
                      Case{"vs computer over the menu", 0, false, {B("menu"), B("menu exit")}},
                      Case{"offline over the menu", 1, false, {B("menu"), B("menu exit")}},
                      Case{"battle over the menu", 2, false, {B("menu"), B("menu exit")}},
                      Case{"shop over the menu", 3, false, {B("menu"), B("menu exit")}},
                      Case{"option over the menu", 11, false, {B("menu"), B("menu exit")}},
                      Case{"slide over the menu", 9, false, {B("menu slide"), {Step::WAIT, "menu"}, B("menu exit")}},
                      Case{"prompt over a set-up popup", 0, true, {B("menu vscom"), B("menu"), B("menu exit")}},
                      Case{"close button, then back", 0, false, {{Step::CLOSE_SETUP, "menu"}, B("menu exit")}},
                      Case{"exit popup closes, then opens again", 12, false, {B("menu"), B("menu exit")}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The review popup stands over the result popup at the end of a match: the
// first press closes only the review popup, the second leaves the result.
TEST_F(UiTest, BackUnderTheReviewPopupOnlyRearmsTheResult) {
    InGame* match = StartMatch();
    ASSERT_NE(match, nullptr);
    data->teamRank = {105, 107, 106, 108};
    data->gameStyle.rankNameArray = {"PLAYER1", "A", "B", "C"};
    match->addChild(ResultPopup::create(), 1000);
    match->addChild(ReviewPopup::create(), 1001);
    ASSERT_EQ(Stack(), "match result review");

    Back();
    EXPECT_EQ(Stack(), "match result");
    EXPECT_TRUE(data->backKeyEnable[11]);
    Wait(1.0);
    EXPECT_EQ(Stack(), "match result") << "the first press must not leave the result";

    Back();
    Wait(0.5);
    EXPECT_EQ(Stack(), "menu");
}

// A touch on the dark area around a popup, where a main-menu button would be, does nothing.
TEST_F(UiTest, DarkAreaSwallowsTouches) {
    StartMenu();
    Tap(Menu(), 2);  // battle
    ASSERT_EQ(Stack(), "menu battle");
    Forget();
    engine::Node* shopButton = Tagged(Menu(), 3);
    ASSERT_NE(shopButton, nullptr);
    TapAt(shopButton);
    EXPECT_EQ(Stack(), "menu battle");
    EXPECT_EQ(Clicks(), 0);
}

}  // namespace
}  // namespace uitest
