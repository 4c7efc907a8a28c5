// The launch sequence and the intro: which scene comes first on which device,
// what the intro leads to after its 3 s, the "isAppFirst" flag on disk, the
// render loop in the background, and screen size reports.
#include <gtest/gtest.h>

#include "engine/nodes/sprite.h"
#include "game/app/IntroLayer.h"
#include "game/consent/AgreeScene.h"
#include "game/consent/FirstGDPRScene.h"
#include "game/ui/MainMenuScene.h"
#include "tests/app/startup_fixture.h"

using namespace startup_test;
using engine::headless::advanceSeconds;

namespace {

// Plays app launches on the headless backend and checks which scene runs, what is stored and how
// the view is set up. A case calls start() for a device, looks for a scene type in the running
// scene's tree through current<T>(), and moves the clock with advanceSeconds() to get past the
// intro. The cases share the process-wide singletons and the files on disk. SetUp wipes both
// before each test, while start() resets the singletons and keeps the files, so a value that the
// launch has to see must be flushed before start().
enum class First { Terms, Gdpr, Intro };

struct FirstSceneCase {
    const char* what;
    Device device;
    int appFirst;  // -1: key absent
    First expected;
};

class LaunchTest : public StartupTest {
protected:
    // If none of the three scenes is found, the expectation records a failure and Intro is still
    // returned. A row that expects Intro then compares equal, but the test fails all the same.
    static First firstScene() {
        if (current<AgreeScene>()) return First::Terms;
        if (current<FirstGDPRScene>()) return First::Gdpr;
        EXPECT_NE(current<IntroLayer>(), nullptr) << "no start-up scene is running";
        return First::Intro;
    }
};

TEST_F(LaunchTest, FirstSceneByLanguageFlagAndCountry) {
    // Language 1 is Korean, as in kKorea. Terms is expected only for Korean with the key absent,
    // and it wins over the country: {1, "DE"} without the key gives Terms, while {1, "FR"} with 1
    // stored gives Gdpr.
    const FirstSceneCase cases[] = {
        {"Korean fresh install", kKorea, -1, First::Terms},
        {"Korean fresh install in an EU country: terms before GDPR", {1, "DE"}, -1, First::Terms},
        {"Korean, terms accepted, intro never finished", kKorea, 1, First::Intro},
        {"Korean, terms accepted, EU country", {1, "FR"}, 1, First::Gdpr},
        {"Korean, later run", kKorea, 2, First::Intro},
        {"English fresh install, EU country", kGermany, -1, First::Gdpr},
        {"English fresh install elsewhere", kElsewhere, -1, First::Intro},
        {"Japanese fresh install elsewhere: no terms", {2, "JP"}, -1, First::Intro},
        {"Japanese with isAppFirst 0 in an EU country", {2, "IT"}, 0, First::Gdpr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so each row needs its own wipe. Otherwise the flag
        // stored by one row would still be on disk for the next.
        wipe();
        // A 0 is written as a real value, as in the last row; only a negative number leaves the
        // key out.
        if (c.appFirst >= 0) {
            store().setIntegerForKey("isAppFirst", c.appFirst);
            // start() resets the store, which then reads from disk again, so a value that was only
            // set in memory would be lost before the launch looks at it.
            store().flush();
        }
        start(c.device);
        EXPECT_EQ(firstScene(), c.expected);
    }
}

TEST_F(LaunchTest, SetsUpTheViewAndTheFrameRate) {
    start(kElsewhere);
    auto& director = engine::Director::instance();
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(director.getVisibleSize(), engine::Size(720, 1280));
}

TEST_F(LaunchTest, IntroShowsTheSplashOverAWhiteRectangle) {
    start(kElsewhere);
    IntroLayer* intro = current<IntroLayer>();
    ASSERT_NE(intro, nullptr);
    engine::Node* splash = findByPicture(intro, "res/etc/CI_quovant720x1280.png");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getLocalZOrder(), 5);
    EXPECT_EQ(splash->getWorldBoundingBox(), engine::Rect(0, 0, 720, 1280)) << "the splash fills the design space";

    engine::ColorRect* white = findNode<engine::ColorRect>(intro);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->getColor(), engine::Color3B::white());
    EXPECT_EQ(white->getWorldBoundingBox(), engine::Rect(0, 0, 720, 1280));
    // The lower order puts the rectangle behind the splash.
    EXPECT_LT(white->getLocalZOrder(), splash->getLocalZOrder());
}

TEST_F(LaunchTest, FirstRunElsewhereReachesTheMainMenuAfterThreeSeconds) {
    start(kElsewhere);
    ASSERT_NE(current<IntroLayer>(), nullptr);

    // The intro cannot be skipped: taps and the back key do nothing.
    engine::headless::tap({360, 640});
    engine::headless::backKey();
    // 2.9 s stops just short of the 3 s, and the 0.2 s further down brings the total to 3.1 s. The
    // margin of 0.1 s on each side keeps frame rounding from deciding the result.
    advanceSeconds(2.9);
    EXPECT_NE(current<IntroLayer>(), nullptr);
    EXPECT_FALSE(ended());
    EXPECT_EQ(store().getIntegerForKey("isAppFirst", 0), 0);

    advanceSeconds(0.2);
    EXPECT_NE(current<MainMenuScene>(), nullptr);
    reloadStore();  // as on disk
    EXPECT_EQ(store().getIntegerForKey("isAppFirst", 0), 2);
}

TEST_F(LaunchTest, IntroEndStoresTwoAfterTermsWereAccepted) {
    // With the key absent, a Korean launch would stop at the terms and the intro assertion below
    // would fail.
    store().setIntegerForKey("isAppFirst", 1);
    store().flush();
    start(kKorea);
    ASSERT_NE(current<IntroLayer>(), nullptr);
    advanceSeconds(3.0);
    EXPECT_NE(current<MainMenuScene>(), nullptr);
    // Drops the values in memory. If the intro's end had set 2 without flushing it, this would
    // read back the 1 stored above.
    reloadStore();
    EXPECT_EQ(store().getIntegerForKey("isAppFirst", 0), 2);
}

TEST_F(LaunchTest, LaterRunLeadsToTheMainMenuWhileThePanelIsNotReady) {
    start(kElsewhere);
    advanceSeconds(3.0);
    ASSERT_NE(current<MainMenuScene>(), nullptr);

    // No wipe comes between the two starts, so this launch finds the 2 that the first one left on
    // disk.
    start(kElsewhere);
    ASSERT_NE(current<IntroLayer>(), nullptr);
    advanceSeconds(3.0);
    EXPECT_NE(current<MainMenuScene>(), nullptr);
    EXPECT_EQ(store().getIntegerForKey("isAppFirst", 0), 2);
}

TEST_F(LaunchTest, BackgroundStopsTheRenderLoopAndForegroundStartsIt) {
    start(kElsewhere);
    auto& app = AppDelegate::getInstance();
    app.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::instance().isAnimating());
    // 10 s is well beyond the intro's 3 s, so a timer that still ran would have replaced the scene
    // by now.
    advanceSeconds(10);
    EXPECT_NE(current<IntroLayer>(), nullptr) << "no timer runs in the background";
    EXPECT_EQ(store().getIntegerForKey("isAppFirst", 0), 0) << "nothing is saved on the way out";

    app.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::instance().isAnimating());
    advanceSeconds(3.0);
    EXPECT_NE(current<MainMenuScene>(), nullptr);
}

TEST_F(LaunchTest, ScreenSizeReports) {
    start(kElsewhere);
    auto& director = engine::Director::instance();
    auto& app = AppDelegate::getInstance();
    // Read from the director instead of written as a number, so that the row repeating the current
    // size holds for whatever size the backend starts with.
    const engine::Size before = director.getFrameSize();

    struct Report {
        int w, h;
        bool changes;
    };
    // The rows run in order on one launch, and each starts from the size the previous one left.
    // Sizes with a zero or negative side must be ignored.
    const Report reports[] = {
        {0, 0, false},      {0, 1920, false},
        {1080, -1, false},  {static_cast<int>(before.width), static_cast<int>(before.height), false},
        {1080, 1920, true}, {1080, 1920, false},  // the same size again
        {1440, 2560, true},
    };
    // Carries the last accepted size along: it stays at the starting size for the first four rows,
    // then becomes 1080 x 1920, and 1440 x 2560 at the end.
    engine::Size expected = before;
    for (const auto& r : reports) {
        SCOPED_TRACE(testing::Message() << r.w << " x " << r.h);
        app.applicationScreenSizeChanged(r.w, r.h);
        if (r.changes) expected = engine::Size(static_cast<float>(r.w), static_cast<float>(r.h));
        EXPECT_EQ(director.getFrameSize(), expected);
        EXPECT_EQ(director.getVisibleSize(), engine::Size(720, 1280)) << "the design space never changes";
    }
    EXPECT_NE(current<IntroLayer>(), nullptr);
}

}  // namespace
