// The cross-promotion panel: both layouts, installed games, the buttons, the
// back key, the host messages, and the three ways in (the end of the intro,
// the main menu's and the exit popup's "more" buttons).
#include <functional>

#include "engine/nodes/menu.h"
#include "engine/services/audio.h"
#include "engine/services/key_value_store.h"
#include "game/app/IntroLayer.h"
#include "game/host/HostCallbacks.h"
#include "game/promo/MoreScene.h"
#include "game/ui/ExitPopup.h"
#include "game/ui/MainMenuScene.h"
#include "tests/promo/promo_fixture.h"

using namespace promo_test;

namespace {

// Middle of a world rectangle, as the point TapNode presses. The first tall plate, at (33.84,
// 209.92) and 190 x 206 in size, gives (128.84, 312.92).
engine::Vec2 Centre(const engine::Rect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}
// One coordinate at a time, so that scaled positions can be compared with a tolerance. Centre is
// compared for equality only where the result is a whole number.
float midX(const engine::Rect& r) {
    return r.origin.x + r.size.width / 2;
}
float midY(const engine::Rect& r) {
    return r.origin.y + r.size.height / 2;
}

// Ready has to come before Run, because MoreScene::scene() returns null until the manager holds a
// complete list. After Run, the static finders search the running scene afresh at each call, so
// they follow a scene change without any pointer being kept.
class PanelTest : public PromoTest {
protected:
    // The sample list (13 games in the US), ready, in the given layout.
    void Ready(int screen, bool noFirstShow = false) {
        // The pictures and the document must be on the server before connect, which starts the
        // requests and waits until they have settled.
        serveDocument(serveSampleSet());
        connect("us", screen, noFirstShow);
        // A failed ASSERT returns from this helper only; the calling test goes on and fails at its
        // next check.
        ASSERT_TRUE(manager->isReady);
    }
    // The director takes its first scene through runWithScene and later ones through replaceScene.
    // Tests call this in both situations, so the choice is made here.
    static void Run(engine::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        auto& d = engine::Director::instance();
        if (d.getRunningScene())
            d.replaceScene(scene);
        else
            d.runWithScene(scene);
        // The change is applied at once and one frame is run, so a test can look up nodes and read
        // host messages right after Run.
        d.applyPendingScene();
        engine::headless::stepFrame();
    }
    // Depth-first search, a parent before its children, returning the first node that is a T or
    // derived from it. Without a start node it begins at the running scene, and it gives null when
    // there is none.
    template <class T>
    static T* Find(engine::Node* from = nullptr) {
        // Held in a std::function because a lambda has no name of its own to call itself by.
        std::function<T*(engine::Node*)> walk = [&](engine::Node* n) -> T* {
            if (auto* t = dynamic_cast<T*>(n)) return t;
            for (engine::Node* c : n->getChildren())
                if (T* hit = walk(c)) return hit;
            return nullptr;
        };
        engine::Node* root = from ? from : engine::Director::instance().getRunningScene();
        return root ? walk(root) : nullptr;
    }
    // The invalid tag means that any tag will do. Icons share the name "moreicon" and carry their
    // slot number as tag, so Named("moreicon", 7) is the icon of slot 7.
    static engine::Node* Named(const std::string& name, int tag = engine::kTagInvalid, engine::Node* from = nullptr) {
        std::function<engine::Node*(engine::Node*)> walk = [&](engine::Node* n) -> engine::Node* {
            if (n->getName() == name && (tag == engine::kTagInvalid || n->getTag() == tag)) return n;
            for (engine::Node* c : n->getChildren())
                if (engine::Node* hit = walk(c)) return hit;
            return nullptr;
        };
        engine::Node* root = from ? from : engine::Director::instance().getRunningScene();
        return root ? walk(root) : nullptr;
    }
    static engine::Node* WithPicture(const std::string& ending) {
        std::function<engine::Node*(engine::Node*)> walk = [&](engine::Node* n) -> engine::Node* {
            const std::string f = n->pictureFile();
            // Only touch targets count, so a plain sprite with the same picture is passed over.
            // The ending is compared because the caller gives just the last part of the path.
            if (n->isTouchTarget() && f.size() >= ending.size() && f.ends_with(ending)) return n;
            for (engine::Node* c : n->getChildren())
                if (engine::Node* hit = walk(c)) return hit;
            return nullptr;
        };
        engine::Node* root = engine::Director::instance().getRunningScene();
        return root ? walk(root) : nullptr;
    }
    // Sends a tap to a screen position instead of calling the button's handler, so the touch
    // handling is tested too.
    static void TapNode(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        engine::headless::tap(Centre(n->getWorldBoundingBox()));
    }
    // Host messages ("doJniMessage" codes) and game calls since the last look.
    std::vector<int> Messages() {
        // Takes the recorded calls and sorts them: message codes are returned, package names are
        // added to gameCalls, which grows over the whole test. A bare Messages() therefore throws
        // away the codes so far but keeps the names.
        std::vector<int> codes;
        for (const engine::VmCall& call : vm->takeCalls()) {
            if (call.method == "doJniMessage") codes.push_back(std::get<int>(call.args.at(0)));
            if (call.method == "doGameCall") gameCalls.push_back(std::get<std::string>(call.args.at(0)));
        }
        return codes;
    }
    std::vector<std::string> gameCalls;
};

struct LayoutCase {
    int screen;
    // Rows are counted from the bottom, since y grows upwards; both layouts hold twelve games.
    int rows, columns;
    // Screen width over background width: 720 / 720 = 1 for tall, 720 / 1280 = 0.5625 for wide.
    float fit;                // s
    engine::Vec2 firstPlate;  // lower-left corner of game 0's plate
    float columnStep, rowStep;
    engine::Vec2 moreCorner;   // lower-left corner of "more"
    // The button keeps the same margin on the right as "more" has on the left. Tall: 720 - 33.84 -
    // 270 / 2 = 551.16, and 25.6 + 96 / 2 = 73.6. In the wide layout the button's half sizes are
    // first multiplied by 0.5625.
    engine::Vec2 startCentre;  // start button
};

TEST_F(PanelTest, BothLayoutsPlaceEveryPart) {
    // W x H = 720 x 1280; tall background 720 x 1280 (s = 1), wide one 1280 x 1280
    // (s = 0.5625); plate 190 x 206, start button 270 x 96.
    const LayoutCase cases[] = {
        {1, 4, 3, 1.0f, {33.84f, 209.92f}, 236.16f, 229.12f, {33.84f, 25.6f}, {551.16f, 73.6f}},
        {0, 2, 6, 0.5625f, {21.6f, 320.0f}, 114.48f, 364.8f, {21.6f, 34.56f}, {622.4625f, 61.56f}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.screen == 0 ? "wide" : "tall");
        Ready(c.screen);
        Run(MoreScene::scene());
        auto* panel = Find<MoreScene>();
        ASSERT_NE(panel, nullptr);
        EXPECT_FLOAT_EQ(panel->fitScale(), c.fit);
        engine::Node* bg = Named("morebg");
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(Centre(bg->getWorldBoundingBox()), engine::Vec2(360, 640));

        for (int r = 0; r < c.rows; ++r) {
            for (int col = 0; col < c.columns; ++col) {
                // Games fill a row from left to right, then the row above. In the tall layout game
                // 4 is row 1, column 1, so its plate starts at (33.84 + 236.16, 209.92 + 229.12) =
                // (270, 439.04).
                const int i = r * c.columns + col;
                SCOPED_TRACE("game " + std::to_string(i));
                engine::Node* icon = Named("moreicon", i);
                ASSERT_NE(icon, nullptr);
                // The icon lies two levels below its plate, with one node in between. Another
                // level in the panel's tree would make this line measure the wrong node.
                engine::Node* plate = icon->getParent()->getParent();
                const engine::Rect p = plate->getWorldBoundingBox();
                EXPECT_NEAR(p.origin.x, c.firstPlate.x + col * c.columnStep, 0.01);
                EXPECT_NEAR(p.origin.y, c.firstPlate.y + r * c.rowStep, 0.01);
                EXPECT_NEAR(p.size.width, 190 * c.fit, 0.01);
                const engine::Rect ic = icon->getWorldBoundingBox();
                EXPECT_NEAR(ic.maxY(), p.maxY(), 0.01) << "the icon hangs from the plate's top edge";
                EXPECT_NEAR(midX(ic), midX(p), 0.01);
            }
        }
        EXPECT_EQ(Named("moreicon", c.rows * c.columns), nullptr) << "twelve games";

        const engine::Rect close = Named("moreclose")->getWorldBoundingBox();
        // The close button touches the top right corner of the 720 x 1280 screen in both layouts,
        // and only its size follows the scale: 84 or 47.25 wide.
        EXPECT_NEAR(close.maxX(), 720, 0.01);
        EXPECT_NEAR(close.maxY(), 1280, 0.01);
        EXPECT_NEAR(close.size.width, 84 * c.fit, 0.01);
        const engine::Rect more = Named("moremore")->getWorldBoundingBox();
        EXPECT_NEAR(more.origin.x, c.moreCorner.x, 0.01);
        EXPECT_NEAR(more.origin.y, c.moreCorner.y, 0.01);
        engine::Node* start = Named("morestart");
        EXPECT_NEAR(midX(start->getWorldBoundingBox()), c.startCentre.x, 0.01);
        EXPECT_NEAR(midY(start->getWorldBoundingBox()), c.startCentre.y, 0.01);
        // Drops the panel before the next layout, as the fixture's SetUp runs once for the whole
        // test and not once per round.
        engine::Director::instance().reset();
    }
}

TEST_F(PanelTest, InstalledGamesAreDimmedUnderTheBadge) {
    zirk::host::NativeInstallPackage("com.quovant.rally");
    // Announced in capitals but expected below as com.quovant.gemline: the match between installed
    // packages and listed games must ignore case.
    zirk::host::NativeInstallPackage("com.quovant.GEMLINE");
    Ready(1);
    // Thirteen games, twelve shown: draw until both installed ones are on the panel.
    MoreScene* panel = nullptr;
    // Each panel leaves out one of the thirteen games, which may be an installed one. If twenty
    // draws never show both, the loop just ends and the badge count at the bottom fails.
    for (int tries = 0; tries < 20; ++tries) {
        Run(MoreScene::scene());
        panel = Find<MoreScene>();
        ASSERT_NE(panel, nullptr);
        int installed = 0;
        for (int i = 0; i < 12; ++i) installed += panel->shownGame(i).state == 1;
        if (installed == 2) break;
    }
    int badges = 0;
    for (int i = 0; i < 12; ++i) {
        const _IconInfo& game = panel->shownGame(i);
        SCOPED_TRACE(game.package);
        auto* icon = dynamic_cast<engine::MenuItemSprite*>(Named("moreicon", i));
        ASSERT_NE(icon, nullptr);
        const bool installed = game.package == "com.quovant.rally" || game.package == "com.quovant.gemline";
        EXPECT_EQ(game.state, installed ? 1 : 0);
        // The dimming sits on the item's two images, not on the item. The badge is a child of the
        // item, so it keeps its full opacity of 255 over the dimmed icon.
        EXPECT_EQ(icon->getNormalImage()->getOpacity(), installed ? 75 : 255);
        EXPECT_EQ(icon->getSelectedImage()->getOpacity(), installed ? 75 : 255);
        EXPECT_EQ(icon->getSelectedImage()->getColor(), engine::Color3B(125, 147, 185)) << "pressed look";
        engine::Node* badge = icon->getChildByName("gotit");
        EXPECT_EQ(badge != nullptr, installed);
        if (!badge) continue;
        ++badges;
        EXPECT_EQ(badge->getOpacity(), 255);
        // Anchored at the middle of its lower edge and placed at half the icon's width and height
        // 0, the badge stands centred on the icon's lower edge.
        EXPECT_EQ(badge->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
        EXPECT_EQ(badge->getPosition(), engine::Vec2(icon->getContentSize().width / 2, 0));
        EXPECT_EQ(badge->pictureFile(), picturePath("gotit"));
    }
    EXPECT_EQ(badges, 2);
}

TEST_F(PanelTest, EnteringSendsLargePopupThenDialogGone) {
    Ready(1);
    engine::Scene* scene = MoreScene::scene();
    EXPECT_TRUE(Messages().empty()) << "nothing is sent before the panel is on screen";
    Run(scene);
    // Comparing whole vectors checks the order as well, and that no further message was sent.
    EXPECT_EQ(Messages(), (std::vector<int>{81, 83}));
}

TEST_F(PanelTest, IconAsksTheHostForThatGameAndMoreSends117) {
    Ready(1);
    Run(MoreScene::scene());
    auto* panel = Find<MoreScene>();
    // Clears away the two messages sent on entering, which would otherwise be found after the
    // first tap.
    Messages();
    auto* audio = dynamic_cast<engine::RecordingAudioBackend*>(engine::AudioEngine::instance().backend());
    ASSERT_NE(audio, nullptr);
    audio->calls.clear();
    for (int slot : {0, 7, 11}) {
        TapNode(Named("moreicon", slot));
        // This call also moves the tapped game's name into gameCalls, so it has to come before the
        // two checks below.
        EXPECT_TRUE(Messages().empty());
        ASSERT_FALSE(gameCalls.empty());
        EXPECT_EQ(gameCalls.back(), panel->shownGame(slot).package);
    }
    EXPECT_EQ(gameCalls.size(), 3u);
    int clicks = 0;
    for (const auto& call : audio->calls) clicks += call.what == "playEffect" && call.file.ends_with("sound/ogg/1.ogg");
    EXPECT_EQ(clicks, 3) << "a click for every icon";
    TapNode(Named("moremore"));
    EXPECT_EQ(Messages(), std::vector<int>{117});
    // Leaving the panel takes at most 0.6 s in the next test, so a full second would reveal a
    // scene change.
    engine::headless::advanceSeconds(1);
    EXPECT_EQ(Find<MoreScene>(), panel) << "the panel stays";
}

TEST_F(PanelTest, StartCloseAndBackKeyFadeToTheMainMenu) {
    const struct {
        const char* what;
        // The lambdas need no capture because TapNode and Named are static.
        std::function<void()> leave;
    } cases[] = {
        {"start", [] { TapNode(Named("morestart")); }},
        {"close", [] { TapNode(Named("moreclose")); }},
        {"back key", [] { engine::headless::backKey(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ready(1);
        Run(MoreScene::scene());
        c.leave();
        // The two waits bracket the fade: the menu must not be there after 0.2 s and must be there
        // after 0.6 s.
        engine::headless::advanceSeconds(0.2);
        EXPECT_EQ(Find<MainMenuScene>(), nullptr) << "still fading";
        // A back key that reached the main menu would open the exit popup, which is looked for
        // below.
        engine::headless::backKey();  // a second press during the fade changes nothing
        engine::headless::advanceSeconds(0.4);
        EXPECT_EQ(Find<MoreScene>(), nullptr);
        EXPECT_NE(Find<MainMenuScene>(), nullptr);
        EXPECT_EQ(Find<ExitPopup>(), nullptr) << "the back key closed the panel and nothing else";
        engine::Director::instance().reset();
    }
}

TEST_F(PanelTest, StartButtonPulses) {
    Ready(1);
    Run(MoreScene::scene());
    const float s = Find<MoreScene>()->fitScale();
    engine::Node* start = Named("morestart");
    // One pulse: up to 1.03 s over 0.35 s, 0.01 s still, back to s over 0.35 s; for ever.
    float low = 10, high = 0;
    std::vector<int> peaks;  // frames at the top
    // 150 frames are 2.5 s at 60 frames a second, room for three pulses of 0.71 s.
    for (int frame = 0; frame < 150; ++frame) {
        engine::headless::stepFrame();
        const float now = start->getScale();
        low = std::min(low, now);
        high = std::max(high, now);
        // Neighbouring frames near the top belong to one peak, so a new one counts only more than
        // five frames after the last. Two real peaks are about 43 frames apart.
        if (now > 1.03f * s - 1e-4f && (peaks.empty() || frame - peaks.back() > 5)) peaks.push_back(frame);
    }
    EXPECT_NEAR(high, 1.03f * s, 1e-4);
    // Looser than the check of the top: a frame need not fall exactly on the lowest point, and at
    // an even pace one frame changes the scale by about 0.03 / 21 = 0.0014.
    EXPECT_NEAR(low, s, 2e-3);
    ASSERT_GE(peaks.size(), 2u);
    EXPECT_NEAR((peaks[1] - peaks[0]) / 60.0, 0.71, 1.5 / 60);
}

TEST_F(PanelTest, NotReadyPanelCannotBeBuilt) {
    // Eleven games are one short of the twelve the panel shows. Ready cannot be used here, as it
    // insists on a ready manager.
    serveDocument(sampleDocument(11));
    connect("us");
    EXPECT_EQ(MoreScene::scene(), nullptr);
    // Ready, but a picture has gone from disk since: the panel is not built either.
    Ready(1);
    std::filesystem::remove(picturePath("x"));
    // Removed from memory too, or a cached texture could stand in for the deleted file.
    engine::TextureCache::instance().remove(picturePath("x"));
    EXPECT_EQ(MoreScene::scene(), nullptr);
}

TEST_F(PanelTest, MainMenuAndExitPopupMoreButtons) {
    // Not ready: both buttons ask the host instead, the exit popup stays open.
    Run(MainMenuScene::CreateScene());
    Messages();
    TapNode(WithPicture("mainmenu/down_more.webp"));
    EXPECT_EQ(Messages(), std::vector<int>{117});
    EXPECT_NE(Find<MainMenuScene>(), nullptr);
    engine::headless::backKey();
    ASSERT_NE(Find<ExitPopup>(), nullptr);
    Messages();
    TapNode(WithPicture("etc/button_more.webp"));
    EXPECT_EQ(Messages(), std::vector<int>{117});
    EXPECT_NE(Find<ExitPopup>(), nullptr);

    // Ready: the panel replaces the screen, from the main menu and from the exit popup.
    Ready(1);
    TapNode(WithPicture("etc/button_more.webp"));
    // One frame is enough, as this way in has no fade.
    engine::headless::stepFrame();
    EXPECT_NE(Find<MoreScene>(), nullptr);
    EXPECT_EQ(Find<ExitPopup>(), nullptr);

    Run(MainMenuScene::CreateScene());
    TapNode(WithPicture("mainmenu/down_more.webp"));
    engine::headless::stepFrame();
    EXPECT_NE(Find<MoreScene>(), nullptr);
}

TEST_F(PanelTest, IntroLeadsToThePanelByChanceOnLaterRunsOnly) {
    const struct {
        const char* what;
        int appFirst;
        bool noFirstShow;
        bool panel;
    } cases[] = {
        {"later run, sure rate", 2, false, true},
        {"later run, no first show", 2, true, false},
        {"first run", 0, false, false},
    };
    auto& store = engine::KeyValueStore::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The stored value outlives a round, so each case writes its own before the intro is
        // created.
        store.setIntegerForKey("isAppFirst", c.appFirst);
        store.flush();
        Ready(1, c.noFirstShow);  // the sample's rate is 100
        Run(IntroLayer::createScene());
        // Just past the end of the intro. Exactly one of the two scenes must be running by then.
        engine::headless::advanceSeconds(3.05);
        EXPECT_EQ(Find<MoreScene>() != nullptr, c.panel);
        EXPECT_EQ(Find<MainMenuScene>() != nullptr, !c.panel);
        if (c.noFirstShow) {  // the menu's button shows the panel now that the first check is spent
            TapNode(WithPicture("mainmenu/down_more.webp"));
            engine::headless::stepFrame();
            EXPECT_NE(Find<MoreScene>(), nullptr);
        }
        engine::Director::instance().reset();
    }
}

}  // namespace
