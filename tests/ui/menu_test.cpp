// The main menu, the exit popup, the options, the sign-in slide and the review
// popup: host messages, live gold and the highest-gold report, the YouTube /
// Facebook alternation, the reward-video button, localized pictures, the slide's
// moves and back key, the version label and the review counter over matches.
#include <string>
#include <vector>

#include "game/consent/GdprManager.h"
#include "game/consent/OptionGdprPopup.h"
#include "game/ui/ExitPopup.h"
#include "game/ui/GoogleSlidePopup.h"
#include "game/ui/OptionPopup.h"
#include "game/ui/ResultPopup.h"
#include "game/ui/ReviewPopup.h"
#include "tests/ui/ui_fixture.h"

namespace uitest {
namespace {

// Both flags start with the opposite of the value expected below, so the checks pass only if
// building the menu really sets them.
TEST_F(UiTest, MenuStartsWithMessageMusicAndFlags) {
    data->isInGame = true;
    data->backKeyEnable[0] = false;
    StartMenu();
    // The whole list is compared, so a second host message sent while the menu is built would fail
    // here too.
    EXPECT_EQ(Codes(), std::vector<int>{80});
    EXPECT_EQ(Tunes("sound/ogg/9.ogg"), 1);
    EXPECT_FALSE(data->isInGame);
    EXPECT_TRUE(data->backKeyEnable[0]);
}

TEST_F(UiTest, YoutubeAndFacebookTakeTurns) {
    // Which button comes first depends on the stored turn, so it is read before the first build;
    // each build then has to flip it.
    const bool first = data->GetIsYoutubeBt();
    std::vector<bool> youtubeShown;
    for (int i = 0; i < 2; ++i) {
        StartMenu();
        engine::Node* yt = Tagged(Menu(), 6);
        engine::Node* fb = Tagged(Menu(), 7);
        ASSERT_NE(yt, nullptr);
        ASSERT_NE(fb, nullptr);
        // Both buttons exist in every build and only their visibility differs, so exactly one of
        // the two may be visible at a time.
        EXPECT_NE(yt->isVisible(), fb->isVisible());
        youtubeShown.push_back(yt->isVisible());
    }
    EXPECT_EQ(youtubeShown, (std::vector<bool>{first, !first}));
    Forget();
    Tap(Menu(), first ? 6 : 7);  // the second build shows the other one
    EXPECT_EQ(Codes(), std::vector<int>{first ? 101 : 102});
}

TEST_F(UiTest, BottomBarAndTopBarMessages) {
    StartMenu();
    struct Row {
        int tag;
        int code;
    };
    // Forget runs in each round, so the message list and the single click belong to this tap
    // alone. Tag 4 must send 117 and tag 5 must send 114, both with the value 0.
    for (const Row r : {Row{4, 117}, Row{5, 114}}) {
        Forget();
        Tap(Menu(), r.tag);
        EXPECT_EQ(Messages(), (std::vector<Msg>{{r.code, 0}})) << "tag " << r.tag;
        EXPECT_EQ(Clicks(), 1);
    }
}

// The amount follows gold every frame; crossing 99999 switches to size 25 for
// as long as the menu stands; each new highest gold is reported once.
TEST_F(UiTest, LiveGoldAndHighestGoldReport) {
    data->SetGold(99999);
    // The highest gold starts level with the current gold, so the step from 99999 to 100000 is the
    // first amount that beats it.
    data->maxGold = 99999;
    StartMenu();
    engine::Label* label = Menu()->GoldLabel();
    EXPECT_EQ(label->getString(), "99,999");
    EXPECT_EQ(label->getFontSize(), 28);
    Forget();
    data->SetGold(100000);
    Frame();
    EXPECT_EQ(label->getString(), "100,000");
    EXPECT_EQ(label->getFontSize(), 25);
    EXPECT_EQ(Messages(), (std::vector<Msg>{{301, 100000}}));
    // The stored maximum moves up together with the report. This is what keeps the next frame,
    // with gold still at 100000, from reporting again.
    EXPECT_EQ(data->maxGold, 100000);
    Frame();
    EXPECT_EQ(CountOf(301), 1) << "once per change";
    data->SetGold(500);
    Frame();
    EXPECT_EQ(label->getString(), "500");
    EXPECT_EQ(label->getFontSize(), 25);
    EXPECT_EQ(CountOf(301), 1) << "never when gold falls";
    // The smaller size ends only with the menu that switched to it: 500 is still drawn at 25
    // above, while a menu newly built with 500 starts at 28.
    StartMenu();
    EXPECT_EQ(Menu()->GoldLabel()->getFontSize(), 28);
}

// The button takes its enabled state from the flag when the menu is built and does not follow a
// later change to true. A video that becomes ready while the menu stands is offered only by the
// next menu.
TEST_F(UiTest, RewardVideoOnlyWhenReadyAtBuildTime) {
    data->isRewardAdReady = false;
    StartMenu();
    data->isRewardAdReady = true;  // reported while the menu stands
    Forget();
    TapAt(Menu()->RewardButton());
    EXPECT_FALSE(Menu()->RewardButton()->isEnabled());
    EXPECT_EQ(Codes(), std::vector<int>{});

    StartMenu();
    ASSERT_TRUE(Menu()->RewardButton()->isEnabled());
    Forget();
    TapAt(Menu()->RewardButton());
    EXPECT_EQ(Messages(), (std::vector<Msg>{{85, 0}}));
    // The tap uses up the ready video: the flag is cleared and the button disabled at once, so the
    // second tap below cannot send 85 again.
    EXPECT_FALSE(data->isRewardAdReady);
    EXPECT_FALSE(Menu()->RewardButton()->isEnabled());
    Forget();
    TapAt(Menu()->RewardButton());
    EXPECT_EQ(CountOf(85), 0);
}

TEST_F(UiTest, LocalizedPicturesByLanguage) {
    // Language 1 takes the _kr pictures and 2 the _ja ones; 0, 5 and 11 stand for the languages
    // that use the plain file.
    const std::pair<int, const char*> cases[] = {
        {0, ".webp"}, {1, "_kr.webp"}, {2, "_ja.webp"}, {5, ".webp"}, {11, ".webp"}};
    for (const auto& [code, ending] : cases) {
        data->languageCode = code;
        StartMenu();
        for (int tag : {0, 1, 2, 3}) {
            engine::Node* b = Tagged(Menu(), tag);
            ASSERT_NE(b, nullptr);
            const std::string f = b->pictureFile();
            EXPECT_TRUE(EndsWith(f, ending)) << f << " for language " << code;
            // A file name alone does not show that a picture was loaded, so the width is checked
            // as well.
            EXPECT_GT(b->getContentSize().width, 400) << f << " exists";
        }
        // The title is looked up by its full name, for example mainmenu/title_kr.webp for language
        // 1, so this check leaves no room for another ending.
        EXPECT_NE(Picture(Menu(), std::string("mainmenu/title") + ending), nullptr);
    }
}

// --- exit popup ------------------------------------------------------------------------

TEST_F(UiTest, ExitPopupMessagesAndAnswers) {
    StartMenu();
    Forget();
    Tap(Menu(), 12);
    auto* exit = Find<ExitPopup>();
    ASSERT_NE(exit, nullptr);
    // Opening sends three messages in a fixed order. The first flag, the menu's own, goes off and
    // the second comes on, which hands the back key to the popup.
    EXPECT_EQ(Codes(), (std::vector<int>{81, 82, 303}));
    EXPECT_EQ(Flags().substr(0, 2), "01");

    Forget();
    Tap(exit, 2);  // more games, while the cross-promotion panel is not ready
    EXPECT_EQ(Codes(), std::vector<int>{117});
    // Comparing with the same pointer shows that the popup was neither closed nor closed and
    // opened anew.
    ASSERT_EQ(Find<ExitPopup>(), exit) << "stays open";

    Forget();
    Tap(exit, 1);
    EXPECT_EQ(Count<ExitPopup>(), 0u);
    // Answer 1 closes the popup with 83 and then 80, the code a newly built menu sends too, and
    // the menu's flag is on again.
    EXPECT_EQ(Codes(), (std::vector<int>{83, 80}));
    EXPECT_EQ(Flags().substr(0, 2), "11");

    Tap(Menu(), 12);
    // Checked before the answer, so that the end seen below can come only from button 0 and not
    // from opening the popup.
    EXPECT_FALSE(Dir().hasEnded());
    Tap(Find<ExitPopup>(), 0);
    EXPECT_TRUE(Dir().hasEnded());
}

// --- options ------------------------------------------------------------------------------

TEST_F(UiTest, OptionsShowVersionIdAndGdprButtonWhenConsentApplies) {
    data->shortUuid = "ABCDEF012345";
    // The four rounds cover each version with and without consent. The last one is version 2.4.1
    // with consent on, and its popup is still open after the loop, where the tap on button 7 needs
    // it.
    for (const char* version : {"", "2.4.1"}) {
        for (bool gdpr : {false, true}) {
            hNetworkMessage::getInstance()->verName = version;
            GdprManager::getInstance()->isGdprAgree = gdpr;
            StartMenu();
            Tap(Menu(), 11);
            auto* options = Find<OptionPopup>();
            ASSERT_NE(options, nullptr);
            std::vector<std::string> texts;
            for (auto* l : All<engine::Label>(options)) texts.push_back(l->getString());
            // The order of the labels counts: first the id, then the version. With an empty
            // version the second label is still there and reads "v " with nothing after it.
            EXPECT_EQ(texts, (std::vector<std::string>{"ABCDEF012345", std::string("v ") + version}));
            EXPECT_EQ(Tagged(options, 7) != nullptr, gdpr);
        }
    }
    Forget();
    Tap(Find<OptionPopup>(), 7);
    EXPECT_NE(Find<OptionGdprPopup>(), nullptr);
    // The manager is a shared instance that outlives this test, so consent is switched off again
    // for the tests that follow.
    GdprManager::getInstance()->isGdprAgree = false;
}

TEST_F(UiTest, OptionButtonsAndSwitches) {
    data->shortUuid = "ABCDEF012345";
    StartMenu();
    Tap(Menu(), 11);
    auto* options = Find<OptionPopup>();
    ASSERT_NE(options, nullptr);
    Forget();
    Tap(options, 2);
    // This button sends a string along with its code, so the recorded call itself is examined: its
    // method, the code 120 and the id. std::get throws if an argument has another type, so the
    // types are checked as well.
    ASSERT_EQ(vm->calls.size(), 1u);
    EXPECT_EQ(vm->calls[0].method, "doStringMessage");
    EXPECT_EQ(std::get<int>(vm->calls[0].args[0]), 120);
    EXPECT_EQ(std::get<std::string>(vm->calls[0].args[1]), "ABCDEF012345");
    Forget();
    Tap(options, 3);
    Tap(options, 4);
    EXPECT_EQ(Codes(), (std::vector<int>{111, 106}));

    // The switches are told apart only by their order in the popup: index 0 is music and index 1
    // is effects. Swapping them in the popup would break the steps below.
    auto toggles = All<engine::MenuItemToggle>(options);
    ASSERT_EQ(toggles.size(), 2u);
    Forget();
    TapAt(toggles[0]);  // music off
    EXPECT_FALSE(data->bgmSound);
    int pauses = 0;
    // The comparison yields true or false, which adds 1 or 0, so the sum is the number of
    // pauseMusic calls.
    for (const auto& c : audio->calls) pauses += c.what == "pauseMusic";
    EXPECT_EQ(pauses, 1) << "switching music off pauses the tune";
    TapAt(toggles[0]);  // music on: the menu tune starts at once
    EXPECT_TRUE(data->bgmSound);
    EXPECT_EQ(Tunes("sound/ogg/9.ogg"), 1);
    TapAt(toggles[1]);  // effects off: silent
    // The count is taken after the effects went off, so earlier clicks are left out and the one
    // added click must come from switching them on.
    const int clicks = Clicks();
    TapAt(toggles[1]);  // effects on: heard
    EXPECT_EQ(Clicks(), clicks + 1);
    // Memory is set to false on purpose before loading. The values can be true again only if the
    // switches wrote them to the profile.
    data->effectSound = false;
    data->bgmSound = false;
    data->LoadData();
    EXPECT_TRUE(data->effectSound);
    EXPECT_TRUE(data->bgmSound) << "both switches save the profile";

    Tap(options, 6);
    EXPECT_EQ(Count<OptionPopup>(), 0u);
    EXPECT_EQ(Flags().substr(0, 4), "1111");
}

// --- sign-in slide ------------------------------------------------------------------------

class SlideTest : public UiTest {
public:
    // Returns the slide right after the tap, while it is still moving in, so a test that needs it
    // at rest must wait out the 0.3 s itself. The result is null if the slide did not open.
    GoogleSlidePopup* Open() {
        StartMenu();
        Tap(Menu(), 9);
        return Find<GoogleSlidePopup>();
    }
    // The menu's x is taken as the middle of the panel, and the panel is the parent of the sign
    // button. With the menu at 1000 and a panel 400 wide, the left edge is 1000 - 200 = 800.
    static float PanelLeft(GoogleSlidePopup* s) {
        return s->SlideMenu()->getPositionX() - 0.5f * s->SignButton()->getParent()->getContentSize().width;
    }
};

TEST_F(SlideTest, SlidesInFromTheRightEdgeIn0_3s) {
    auto* slide = Open();
    ASSERT_NE(slide, nullptr);
    const float w = Dir().getVisibleSize().width;
    // At the start the panel's left edge lies on the right edge of the visible area, so the whole
    // panel is still outside the screen.
    EXPECT_NEAR(PanelLeft(slide), w, 1.0f);
    EXPECT_EQ(slide->State(), GoogleSlidePopup::SLIDE_IN);
    Wait(0.2);
    EXPECT_EQ(slide->State(), GoogleSlidePopup::SLIDE_IN);
    // The waits add up to 0.35 s, just past the 0.3 s slide, while the check at 0.2 s still falls
    // inside it.
    Wait(0.15);
    EXPECT_EQ(slide->State(), GoogleSlidePopup::SLIDE_SHOWN);
    const float panelW = slide->SignButton()->getParent()->getContentSize().width;
    EXPECT_NEAR(PanelLeft(slide), w - panelW, 1.0f) << "flush with the right edge";
}

// The back key during the slide-in plays the click and disarms the layers
// below but leaves the panel; a press after its arrival slides it out.
TEST_F(SlideTest, BackKeyDuringTheSlideIn) {
    auto* slide = Open();
    ASSERT_NE(slide, nullptr);
    Wait(0.1);
    Forget();
    Back();
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(Flags().substr(0, 5), "10001") << "the menu re-armed itself; 1 to 3 cleared";
    // The menu's flag is on again after the press, yet the same press must not reach the menu and
    // open its exit popup.
    EXPECT_EQ(Count<ExitPopup>(), 0u);
    Wait(0.5);
    // By now 0.6 s have passed, twice the length of the slide. The early press was dropped rather
    // than kept for later, since the same panel has arrived and stays.
    ASSERT_EQ(Find<GoogleSlidePopup>(), slide);
    EXPECT_EQ(slide->State(), GoogleSlidePopup::SLIDE_SHOWN);
    Back();
    EXPECT_EQ(slide->State(), GoogleSlidePopup::SLIDE_OUT);
    Wait(0.35);
    EXPECT_EQ(Count<GoogleSlidePopup>(), 0u);
}

TEST_F(SlideTest, DarkAreaClosesOnlyOnceArrived) {
    auto* slide = Open();
    ASSERT_NE(slide, nullptr);
    // This point must lie outside the panel, which comes to rest against the right edge, so that
    // the tap lands on the dark area.
    const engine::Vec2 dark(100, 900);
    engine::headless::tap(dark);
    EXPECT_EQ(slide->State(), GoogleSlidePopup::SLIDE_IN);
    Wait(0.35);
    Forget();
    engine::headless::tap(dark);
    EXPECT_EQ(slide->State(), GoogleSlidePopup::SLIDE_OUT);
    EXPECT_EQ(Clicks(), 1);
    // The flags come back as soon as the slide starts to leave, not when it is removed 0.3 s
    // later.
    EXPECT_EQ(Flags().substr(0, 5), "11111");
    engine::headless::tap(dark);  // while sliding out: ignored
    EXPECT_EQ(Clicks(), 1);
    Wait(0.35);
    EXPECT_EQ(Count<GoogleSlidePopup>(), 0u);
}

TEST_F(SlideTest, SignButtonFollowsTheSignInState) {
    auto* slide = Open();
    ASSERT_NE(slide, nullptr);
    Wait(0.35);
    EXPECT_EQ(slide->SignButton()->getTag(), 2);
    EXPECT_EQ(slide->SignButton()->pictureFile(), "mainmenu/slide_signin.webp");
    Forget();
    Tap(slide, 0);
    Tap(slide, 1);
    Tap(slide, 2);
    EXPECT_EQ(Codes(), (std::vector<int>{107, 108, 104}));
    // The tap only asks the host. The button changes once the reported state has changed and a
    // frame has passed, hence the Frame call before each check.
    data->SetIsSignIn(true);  // the host's report
    Frame();
    EXPECT_EQ(slide->SignButton()->getTag(), 3);
    EXPECT_EQ(slide->SignButton()->pictureFile(), "mainmenu/slide_signout.webp");
    Forget();
    Tap(slide, 3);
    // Signing out sends the same 104 as signing in, so the code alone does not tell which of the
    // two was asked for.
    EXPECT_EQ(Codes(), std::vector<int>{104});
    data->SetIsSignIn(false);
    Frame();
    EXPECT_EQ(slide->SignButton()->getTag(), 2);
}

// --- review popup over two matches --------------------------------------------------------

TEST_F(UiTest, ReviewIsAskedAfterTwoMatchesUntilAnswered) {
    std::vector<int> scores;
    std::vector<bool> asked;
    for (int match = 0; match < 3; ++match) {
        InGame* m = StartMatch();
        ASSERT_NE(m, nullptr);
        m->GameEnd();
        auto* review = Find<ReviewPopup>();
        asked.push_back(review != nullptr);
        if (review) {
            Tap(review, 1);  // no
            EXPECT_EQ(Count<ReviewPopup>(), 0u);
            EXPECT_NE(Find<ResultPopup>(), nullptr);
        }
        scores.push_back(data->GetReviewScore());
    }
    EXPECT_EQ(asked, (std::vector<bool>{true, true, false}));
    // The first "no" leaves the score at 1, so the second match asks again. The second "no" sets
    // it to 100, and from there the third match neither asks nor changes it.
    EXPECT_EQ(scores, (std::vector<int>{1, 100, 100}));
    data->SetReviewScore(0);
    data->LoadData();
    EXPECT_EQ(data->GetReviewScore(), 100) << "saved";
}

TEST_F(UiTest, ReviewYesAndBack) {
    for (bool yes : {true, false}) {
        data->SetReviewScore(1);
        InGame* m = StartMatch();
        ASSERT_NE(m, nullptr);
        m->GameEnd();
        ASSERT_NE(Find<ReviewPopup>(), nullptr);
        // The score goes up from 1 to 2 when the popup appears, before any answer. Both yes and
        // the back key then move it to 100, and only yes sends 106.
        EXPECT_EQ(data->GetReviewScore(), 2);
        Forget();
        if (yes)
            Tap(Find<ReviewPopup>(), 0);
        else
            Back();
        EXPECT_EQ(Count<ReviewPopup>(), 0u);
        EXPECT_EQ(data->GetReviewScore(), 100);
        EXPECT_EQ(CountOf(106), yes ? 1 : 0);
        EXPECT_EQ(Clicks(), 1);
    }
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// With effects off every action still happens, without a sound.
TEST_F(UiTest, EffectsOffActionsStillHappenSilently) {
    data->effectSound = false;
    StartMenu();
    Tap(Menu(), 12);
    ASSERT_NE(Find<ExitPopup>(), nullptr);
    Back();
    // Each action is proved by its effect, here the closed popup and below message 114, so the
    // silence cannot simply mean that nothing happened.
    EXPECT_EQ(Count<ExitPopup>(), 0u);
    Tap(Menu(), 5);
    EXPECT_EQ(CountOf(114), 1);
    EXPECT_EQ(Played(".ogg"), 0);
}

// Every localized picture the screens name exists in its three languages.
TEST_F(UiTest, LocalizedPicturesExistInThreeLanguages) {
    // The names stand without their ending, and the loop adds the three endings to each, which
    // makes 22 x 3 = 66 files. The list is kept by hand, so a new localized picture is checked
    // only once it is added here.
    const char* names[] = {"mainmenu/title",
                           "mainmenu/menu_computer",
                           "mainmenu/menu_offline",
                           "mainmenu/menu_battle",
                           "mainmenu/menu_shop",
                           "mainmenu/slide_achieve",
                           "mainmenu/slide_leader",
                           "mainmenu/slide_signin",
                           "mainmenu/slide_signout",
                           "setup/text_computer",
                           "setup/text_offline",
                           "setup/text_batting",
                           "setup/button_start",
                           "pause/continue",
                           "pause/retry",
                           "pause/menu",
                           "option/reward",
                           "option/help",
                           "option/review",
                           "shop/text_shop",
                           "shop/text_gold",
                           "result/text_result"};
    auto& files = engine::FileUtils::instance();
    for (const char* n : names)
        for (const char* ending : {".webp", "_kr.webp", "_ja.webp"})
            EXPECT_TRUE(files.isFileExist(std::string(n) + ending)) << n << ending;
}

}  // namespace
}  // namespace uitest
