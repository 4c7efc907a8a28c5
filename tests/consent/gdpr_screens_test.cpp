// The three GDPR screens driven as a player does: the consent scene at start,
// the consent popup of the options and the exit notice, with the stored
// consent, the host messages, the back-key flags and the timed exit.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/nodes/button.h"
#include "game/app/IntroLayer.h"
#include "game/consent/FirstGDPRScene.h"
#include "game/consent/GdprAppExitPopup.h"
#include "game/consent/OptionGdprPopup.h"
#include "game/ui/MainMenuScene.h"
#include "game/ui/OptionPopup.h"
#include "tests/app/startup_fixture.h"

using namespace startup_test;
using engine::headless::advanceSeconds;
using engine::headless::backKey;

namespace {

// Starts the app for a country, taps buttons found by their picture or presses the back key, then
// compares what can be observed: the scene or popup now shown, the stored pair, the back-key
// flags, the messages sent to the host and whether the app has ended. openConsentPopup() is the
// shared walk to the options' consent popup and leaves its pointers in the fixture for the case to
// use. advanceSeconds() moves the time that the intro and the timed exit wait for.
struct Stored {
    bool agree, checkOn;
    bool operator==(const Stored&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Stored& s) {
    return os << "(GDPR_AGREE " << s.agree << ", GDPR_CHECK_ON " << s.checkOn << ")";
}

using Flags = std::array<bool, 17>;
Flags allFlags(bool on) {
    Flags f;
    f.fill(on);
    return f;
}
// The level is used directly as an index, so it must lie between 0 and 16.
Flags onlyFlag(int level) {
    Flags f = allFlags(false);
    f[level] = true;
    return f;
}

class GdprScreensTest : public StartupTest {
protected:
    static Stored stored() {
        reloadStore();
        return {store().getBoolForKey("GDPR_AGREE", false), store().getBoolForKey("GDPR_CHECK_ON", true)};
    }
    // Takes a snapshot in a std::array, which can be compared as a whole with allFlags() or
    // onlyFlag(). The copy needs backKeyEnable to hold exactly 17 values, as out has no room for
    // more and starts uninitialized.
    static Flags flags() {
        const auto& f = hDatahandler::getInstance()->backKeyEnable;
        Flags out;
        std::copy(f.begin(), f.end(), out.begin());
        return out;
    }
    // Counts the click sounds recorded so far, so callers compare with a count taken before the
    // tap. Without a recording backend it gives -1 both times, and a check for before + 1 = 0 then
    // fails instead of passing unnoticed.
    static int clicks() {
        auto* audio = dynamic_cast<engine::RecordingAudioBackend*>(engine::AudioEngine::instance().backend());
        if (!audio) return -1;
        return static_cast<int>(std::count_if(audio->calls.begin(), audio->calls.end(), [](const auto& c) {
            return c.what == "playEffect" && c.file.find("sound/ogg/1.ogg") != std::string::npos;
        }));
    }
    // The picture sits on a node inside the button, so the search climbs from it to the nearest
    // Button above. The result is null when the picture is absent or no ancestor is a button.
    static engine::Button* button(engine::Node* root, const std::string& picture) {
        engine::Node* n = findByPicture(root, picture);
        while (n && !dynamic_cast<engine::Button*>(n)) n = n->getParent();
        return dynamic_cast<engine::Button*>(n);
    }
    // With no host configured, learn more opens nothing, so a case that counts gdpr_openUrl calls
    // has to run this first.
    static void configureServer() {
        GdprManager::InfoServer server;
        server.host = "gdpr.example.org";
        GdprManager::getInstance()->setInfoServer(server);
    }

    // An EU player who agreed at the first start, now on the main menu with
    // the options open and the consent popup opened from its GDPR button.
    void openConsentPopup() {
        start(kGermany);
        tapNode(button(running(), "gdpr/bt_agree_a.webp"));
        // Three seconds are enough for the intro to run out and hand over to the main menu.
        advanceSeconds(3.0);
        ASSERT_NE(current<MainMenuScene>(), nullptr);
        start(kGermany);  // a later start: straight to the intro
        ASSERT_NE(current<IntroLayer>(), nullptr);
        advanceSeconds(3.0);
        ASSERT_NE(current<MainMenuScene>(), nullptr);
        tapNode(findByTag(current<MainMenuScene>(), 11));  // options
        options = current<OptionPopup>();
        ASSERT_NE(options, nullptr);
        engine::Button* gdprButton = button(options, "gdpr/bt_option_gdpr.webp");
        ASSERT_NE(gdprButton, nullptr) << "consent in force: the options show the GDPR button";
        // Cleared just before the tap, so that a case reading hostMessages() right after this
        // helper sees only what opening the popup sent.
        vm().calls.clear();
        tapNode(gdprButton);
        popup = current<OptionGdprPopup>();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->getParent(), options);
        ASSERT_EQ(popup->getLocalZOrder(), 10);
    }

    // Both are set by openConsentPopup(). Use popup only before the tap or key press that closes
    // it; options stays open underneath and can still be compared afterwards.
    OptionPopup* options = nullptr;
    OptionGdprPopup* popup = nullptr;
};

TEST_F(GdprScreensTest, ConsentSceneLayout) {
    start(kGermany);
    FirstGDPRScene* scene = current<FirstGDPRScene>();
    ASSERT_NE(scene, nullptr);
    engine::Node* board = findByPicture(scene, "gdpr/board.webp");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getPosition(), engine::Vec2(360, 640));
    const engine::Size size = board->getContentSize();
    // A board without a size would turn the expected positions below into plain zeros or offsets,
    // and the layout would no longer be tested.
    ASSERT_GT(size.width, 0);

    // Looked up ahead of the table because its own height enters its expected place: with a board
    // 1000 high and a title 50 high, y is 1000 - 1.4 * 50 = 930.
    engine::Node* title = findByPicture(board, "gdpr/title_gdpr.webp");
    ASSERT_NE(title, nullptr);
    const struct {
        const char* picture;
        engine::Vec2 at;
    } places[] = {
        {"gdpr/title_gdpr.webp", {0.4f * size.width, size.height - 1.4f * title->getContentSize().height}},
        {"gdpr/content_gdpr.webp", {0.5f * size.width, 0.6f * size.height}},
        {"gdpr/learnmore.webp", {0.85f * size.width, 0.43f * size.height}},
        {"gdpr/bt_agree_a.webp", {0.5f * size.width, 0.19f * size.height}},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.picture);
        engine::Node* n = findByPicture(board, p.picture);
        ASSERT_NE(n, nullptr);
        // For a picture inside a button it is the button that is placed on the board, so its
        // position is compared; a plain picture is compared directly.
        if (auto* b = dynamic_cast<engine::Button*>(n->getParent())) n = b;
        EXPECT_NEAR(n->getPositionX(), p.at.x, 0.01);
        EXPECT_NEAR(n->getPositionY(), p.at.y, 0.01);
    }
    EXPECT_EQ(findByPicture(board, "gdpr/bt_disagree.webp"), nullptr) << "no refuse button at start";
}

TEST_F(GdprScreensTest, AgreeOnTheConsentSceneLeadsToTheIntroAndSticks) {
    start(kGermany);
    FirstGDPRScene* scene = current<FirstGDPRScene>();
    ASSERT_NE(scene, nullptr);

    configureServer();
    tapNode(button(scene, "gdpr/learnmore.webp"));
    EXPECT_EQ(callsTo("gdpr_openUrl").size(), 1u);
    EXPECT_EQ(current<FirstGDPRScene>(), scene) << "learn more keeps the scene";

    const int before = clicks();
    tapNode(button(scene, "gdpr/bt_agree_a.webp"));
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_NE(current<IntroLayer>(), nullptr);
    EXPECT_EQ(stored(), (Stored{true, false}));

    start(kGermany);
    EXPECT_NE(current<IntroLayer>(), nullptr) << "not asked again";
    EXPECT_TRUE(GdprManager::getInstance()->isGdprAgree);
}

TEST_F(GdprScreensTest, BackKeyOnTheConsentSceneRefusesAndEnds) {
    start(kGermany);
    ASSERT_NE(current<FirstGDPRScene>(), nullptr);
    backKey();
    // The app ends at once here, with no time advanced, unlike the exit notice, which waits first.
    EXPECT_TRUE(ended());
    EXPECT_EQ(stored(), (Stored{false, true}));

    start(kGermany);
    EXPECT_NE(current<FirstGDPRScene>(), nullptr) << "asked again at the next start";
}

TEST_F(GdprScreensTest, ConsentSceneBuiltWhenNotNeededHandsOverToTheIntro) {
    start(kElsewhere);
    engine::Director::instance().replaceScene(FirstGDPRScene::createScene());
    // replaceScene() only queues the scene. Once applied it is current but has no board, and it
    // takes one more frame, the 1/60 second below, before it gives way to the intro.
    engine::Director::instance().applyPendingScene();
    ASSERT_NE(current<FirstGDPRScene>(), nullptr);
    EXPECT_EQ(findByPicture(running(), "gdpr/board.webp"), nullptr);
    advanceSeconds(1.0 / 60);
    EXPECT_NE(current<IntroLayer>(), nullptr);
}

TEST_F(GdprScreensTest, ConsentPopupOpensOnLevelSixteen) {
    openConsentPopup();
    EXPECT_EQ(flags(), onlyFlag(16));
    EXPECT_EQ(hostMessages(), (std::vector<int>{81, 83}));
    EXPECT_NE(findByPicture(popup, "gdpr/bt_agree_b.webp"), nullptr);
    EXPECT_NE(findByPicture(popup, "gdpr/bt_disagree.webp"), nullptr);
}

TEST_F(GdprScreensTest, AgreeOnThePopupKeepsConsentAndRearmsEveryLevel) {
    openConsentPopup();
    // Drops the 81 and 83 sent when the popup opened, so that the 80 sent on closing must stand
    // alone.
    vm().calls.clear();
    tapNode(button(popup, "gdpr/bt_agree_b.webp"));
    EXPECT_EQ(current<OptionGdprPopup>(), nullptr);
    EXPECT_EQ(current<OptionPopup>(), options);
    EXPECT_EQ(flags(), allFlags(true));
    EXPECT_EQ(hostMessages(), (std::vector<int>{80}));
    EXPECT_EQ(stored(), (Stored{true, false}));
}

TEST_F(GdprScreensTest, DisagreeThenNoKeepsConsent) {
    openConsentPopup();
    tapNode(button(popup, "gdpr/bt_disagree.webp"));
    EXPECT_EQ(current<OptionGdprPopup>(), nullptr);
    GdprAppExitPopup* notice = current<GdprAppExitPopup>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getParent(), options);
    EXPECT_EQ(notice->getLocalZOrder(), 11);
    // The notice leaves every level enabled while it is open, whereas the consent popup before it
    // left only level 16 on.
    EXPECT_EQ(flags(), allFlags(true));
    EXPECT_EQ(stored(), (Stored{true, false})) << "nothing is stored before the notice is answered";

    vm().calls.clear();
    tapNode(button(notice, "gdpr/bt_no.webp"));
    EXPECT_EQ(current<GdprAppExitPopup>(), nullptr);
    EXPECT_EQ(hostMessages(), (std::vector<int>{80}));
    EXPECT_EQ(flags(), allFlags(true));
    // One second is well beyond the 0.3 seconds within which the yes button ends the app, so an
    // exit wrongly started by no would show here.
    advanceSeconds(1.0);
    EXPECT_FALSE(ended());
    EXPECT_EQ(stored(), (Stored{true, false}));
}

TEST_F(GdprScreensTest, DisagreeThenYesEndsAfterAShortWaitThatIgnoresInput) {
    openConsentPopup();
    tapNode(button(popup, "gdpr/bt_disagree.webp"));
    GdprAppExitPopup* notice = current<GdprAppExitPopup>();
    ASSERT_NE(notice, nullptr);
    // The centres are taken before yes is tapped, so the later taps land on the same points
    // whatever has become of the buttons by then.
    const engine::Vec2 noAt = centreOf(button(notice, "gdpr/bt_no.webp"));
    const engine::Vec2 learnAt = centreOf(button(notice, "gdpr/learnmore.webp"));

    tapNode(button(notice, "gdpr/bt_yes.webp"));
    EXPECT_EQ(stored(), (Stored{false, true})) << "the refusal is stored at once";
    EXPECT_FALSE(ended());

    // During the wait: taps on the notice's buttons and the back key change nothing.
    vm().calls.clear();
    // Needed for the check to mean something: without a host a working learn-more button would
    // make no call either, and the empty call list would prove nothing.
    configureServer();
    engine::headless::tap(noAt);
    engine::headless::tap(learnAt);
    // Two presses, because the first could close the notice and the second the options beneath it;
    // neither may happen.
    backKey();
    backKey();
    EXPECT_NE(current<GdprAppExitPopup>(), nullptr);
    EXPECT_NE(current<OptionPopup>(), nullptr) << "the back key must not close the options under the notice";
    EXPECT_TRUE(vm().calls.empty());
    EXPECT_EQ(stored(), (Stored{false, true}));

    // Brackets the wait from both sides: not over after 0.25 seconds, over by 0.25 + 0.05 = 0.30.
    // A change to the delay has to stay inside that window or move both numbers.
    advanceSeconds(0.25);
    EXPECT_FALSE(ended());
    advanceSeconds(0.05);
    EXPECT_TRUE(ended());

    start(kGermany);
    EXPECT_NE(current<FirstGDPRScene>(), nullptr) << "asked again at the next start";
}

TEST_F(GdprScreensTest, BackKeyOnThePopupAgreesAndClosesOnlyIt) {
    openConsentPopup();
    vm().calls.clear();
    const int before = clicks();
    backKey();
    EXPECT_EQ(current<OptionGdprPopup>(), nullptr);
    EXPECT_EQ(current<OptionPopup>(), options) << "one press closes one layer";
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(hostMessages(), (std::vector<int>{80}));
    EXPECT_EQ(stored(), (Stored{true, false}));

    backKey();  // the next press belongs to the options
    EXPECT_EQ(current<OptionPopup>(), nullptr);
    EXPECT_NE(current<MainMenuScene>(), nullptr);
}

TEST_F(GdprScreensTest, BackKeyOnTheNoticeAgreesAndClosesIt) {
    openConsentPopup();
    tapNode(button(popup, "gdpr/bt_disagree.webp"));
    ASSERT_NE(current<GdprAppExitPopup>(), nullptr);
    vm().calls.clear();
    backKey();
    EXPECT_EQ(current<GdprAppExitPopup>(), nullptr);
    EXPECT_EQ(current<OptionPopup>(), options);
    EXPECT_EQ(hostMessages(), (std::vector<int>{80}));
    EXPECT_EQ(stored(), (Stored{true, false}));
    // Closing the notice by the back key must not leave an exit timer running, so more than the
    // full wait is let pass.
    advanceSeconds(1.0);
    EXPECT_FALSE(ended());
}

TEST_F(GdprScreensTest, WithoutConsentTheOptionsShowNoGdprButton) {
    // Neither country leads to a question at the start, so consent is not in force; one is known
    // but outside the list, the other counts as unknown.
    for (const char* country : {"CH", "null"}) {
        SCOPED_TRACE(country);
        wipe();
        start({0, country});
        advanceSeconds(3.0);
        ASSERT_NE(current<MainMenuScene>(), nullptr);
        tapNode(findByTag(current<MainMenuScene>(), 11));
        // Makes sure the options really opened, since the missing picture checked next would
        // otherwise prove nothing.
        ASSERT_NE(current<OptionPopup>(), nullptr);
        EXPECT_EQ(findByPicture(current<OptionPopup>(), "gdpr/bt_option_gdpr.webp"), nullptr);
    }
}

}  // namespace
