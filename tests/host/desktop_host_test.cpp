// The desktop host: its answers to the host messages arrive later (never
// inside the message), purchases work while the shop pauses the engine, the
// reward video pays after two seconds, sign-in toggles and copies the cloud
// copy both ways, toasts stand over the scene for two seconds.
#include "platform/desktop/desktop_host.h"

#include <gtest/gtest.h>

#include "engine/backends/headless/headless.h"
#include "engine/core/scene.h"
#include "engine/nodes/label.h"
#include "host_fixture.h"

namespace hosttest {
namespace {

using zirk::desktop::DesktopHost;
using zirk::desktop::DesktopHostConfig;

// Runs the desktop host against the real data store, with headless frames standing in for time. A
// test starts the host, sends message codes as a screen would, and steps frames or seconds until
// the queued answers arrive through the callbacks; results are then read from the data store, the
// profile, the cloud file and the toast box in the running scene. The host must be installed
// before a message is sent, and checks placed before the first step show that nothing was answered
// inside the message itself.
class DesktopHostTest : public HostTest {
protected:
    // The base setup comes first because it makes the writable folder and the data store. The
    // scene has to be running before a host starts, since ToastOnScreen looks for the toast box
    // among its children.
    void SetUp() override {
        HostTest::SetUp();
        engine::Director::instance().runWithScene(engine::Scene::create());
    }
    // Destroys the host before the base class takes its turn, while the fixture's members are
    // still alive.
    void TearDown() override {
        host.reset();
        HostTest::TearDown();
    }
    // Fills in language 0 and country DE where the config names none, so the tests get the same
    // start answers however the host would choose its defaults. It returns after one frame, when
    // those answers have been delivered; a test about the start itself has to install the host on
    // its own.
    DesktopHost& Start(DesktopHostConfig config = {}) {
        if (!config.language) config.language = 0;
        if (!config.country) config.country = "DE";
        host = std::make_unique<DesktopHost>(std::move(config));
        host->install();
        engine::headless::stepFrame();  // the start answers
        return *host;
    }
    // What a screen does: a message through the game's own sender.
    static void Send(int code, int value = 0) { hNetworkMessage::JniMessage(code, value); }
    // Gives an empty text when there is no toast box, but a question mark when the box lacks its
    // label, so a malformed box cannot pass for a missing toast.
    std::string ToastOnScreen() {
        engine::Node* box = engine::Director::instance().getRunningScene()->getChildByName("hosttoast");
        if (!box) return {};
        auto* label = dynamic_cast<engine::Label*>(box->getChildByName("text"));
        return label ? label->getString() : "?";
    }

    std::unique_ptr<DesktopHost> host;
};

TEST_F(DesktopHostTest, StartAnswersLanguageAtOnceTheRestOnTheFirstFrame) {
    DesktopHostConfig config;
    config.language = 2;
    config.country = "jp";
    // Built by hand instead of through Start, which would already step the frame whose before and
    // after are compared here.
    host = std::make_unique<DesktopHost>(config);
    host->install();
    EXPECT_EQ(data->languageCode, 2) << "the game reads the language as it starts";
    EXPECT_FALSE(data->isRewardAdReady);
    EXPECT_EQ(net->inappList[0], "BUY");
    engine::headless::stepFrame();
    EXPECT_TRUE(data->isRewardAdReady);
    EXPECT_EQ(net->inappList[0], "¥160");
    EXPECT_EQ(net->inappList[5], "¥8,000");
    EXPECT_FALSE(net->verName.empty());
    // Asks through the bridge, as game code would, and so shows that the installed host answers
    // calls that return a value and not just messages.
    EXPECT_EQ(engine::VmBridge::instance().callStaticString("com/quovant/utils/GdprManager", "gdpr_getCountry",
                                                            "()Ljava/lang/String;"),
              host->country());
}

// The product texts are a storefront's prices for the player's country, in its currency and
// its way of writing them; a country without a table of its own (or none) gets US dollars.
TEST(DesktopStorePrices, EachCountryGetsItsStorefrontsPricesForTheSixPacks) {
    struct Case {
        const char* country;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"US", "US$ 0.99", "US$ 49.99"}, {"DE", "1,49 €", "54,99 €"},      {"fr", "1,49 €", "54,99 €"},
        {"JP", "¥160", "¥8,000"},        {"IN", "₹ 89.00", "₹ 4,299.00"},  {"KR", "₩1,200", "₩60,000"},
        {"BR", "R$ 5,49", "R$ 269,99"},  {"ZZ", "US$ 0.99", "US$ 49.99"},  {"", "US$ 0.99", "US$ 49.99"},
        {"D", "US$ 0.99", "US$ 49.99"},  {"DEU", "US$ 0.99", "US$ 49.99"},
    };
    // Small letters work, as fr shows, while an unknown code, an empty one and codes of one or
    // three letters fall back to the dollar prices.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        const std::string texts = zirk::desktop::productTextsFor(c.country);
        std::vector<std::string> prices;
        size_t from = 0;
        // Cuts at the bars and not at commas, since prices such as 1,49 € contain commas
        // themselves. Five bars give five pieces here, and the sixth has no bar behind it and is
        // added after the loop.
        for (size_t bar; (bar = texts.find('|', from)) != std::string::npos; from = bar + 1)
            prices.push_back(texts.substr(from, bar - from));
        prices.push_back(texts.substr(from));
        ASSERT_EQ(prices.size(), 6u) << texts;
        EXPECT_EQ(prices.front(), c.first);
        EXPECT_EQ(prices.back(), c.last);
        for (const std::string& p : prices) EXPECT_EQ(p.find("TEST"), std::string::npos);
    }
}

// Frames must keep delivering answers while the director is paused: the purchase is what resumes
// it, so an answer waiting for the resume would never come.
TEST_F(DesktopHostTest, PurchaseIsAnsweredAfterTheMessageEvenWhilePaused) {
    Start();
    const int gold = data->GetGold();
    auto& director = engine::Director::instance();
    director.pause();  // the shop is open
    Send(50, 3);
    EXPECT_EQ(data->GetGold(), gold) << "no answer inside the message";
    engine::headless::stepFrame();
    EXPECT_EQ(data->GetGold(), gold + 36000);
    EXPECT_FALSE(director.isPaused()) << "the purchase resumes the engine";
    EXPECT_EQ(GoldInFile(Profile()), gold + 36000);
    EXPECT_NE(ToastOnScreen().find("Test purchase"), std::string::npos);

    Send(50, 6);
    engine::headless::advanceSeconds(0.5);
    EXPECT_EQ(data->GetGold(), gold + 36000) << "no product 6";
    // An unknown product must not leave an answer queued that could still pay later; the half
    // second before gives it time to arrive.
    EXPECT_EQ(host->pendingAnswers(), 0u);
}

// Time is checked on both sides of the end: at 1.9 seconds nothing is paid, at 2.1 seconds the 300
// are there. Had the second tap started a video of its own, the gold would have grown by 600.
TEST_F(DesktopHostTest, RewardVideoPaysAfterTwoSecondsAndIsReadyAgain) {
    Start();
    const int gold = data->GetGold();
    data->isRewardAdReady = false;  // the menu took the video
    Send(85);
    Send(85);  // a second tap while it plays starts nothing
    EXPECT_TRUE(host->videoPlaying());
    engine::headless::advanceSeconds(1.9);
    EXPECT_EQ(data->GetGold(), gold);
    engine::headless::advanceSeconds(0.2);
    EXPECT_EQ(data->GetGold(), gold + 300);
    EXPECT_FALSE(host->videoPlaying());
    // The next video is announced separately from the payment, so one more frame runs before
    // readiness is checked.
    engine::headless::stepFrame();
    EXPECT_TRUE(data->isRewardAdReady);
    engine::headless::advanceSeconds(3);
    EXPECT_EQ(data->GetGold(), gold + 300) << "paid once";

    // Jumping from event to event lands on the moment the video ends.
    Send(85);
    const engine::Ticks start = engine::Director::instance().now();
    // The ten second limit ends the loop if the payment never comes, so a failure shows up in the
    // checks below instead of hanging the test.
    while (data->GetGold() == gold + 300 && engine::Director::instance().now() - start < 10 * engine::kTicksPerSecond)
        engine::headless::advanceToNextEvent(10 * engine::kTicksPerSecond);
    EXPECT_EQ(data->GetGold(), gold + 600);
    // Compares exact ticks: a jump that overshot the end of the video would still pay the gold but
    // fail here.
    EXPECT_EQ(engine::Director::instance().now() - start, engine::secondsToTicks(DesktopHost::kVideoSeconds));
}

// Code 104 is sent three times and switches in, out and in again. The first sign-in finds no cloud
// file, the purchase creates it, and the last sign-in brings back a changed one.
TEST_F(DesktopHostTest, SignInTogglesAndTheCloudCopyGoesBothWays) {
    Start();
    Send(104);
    EXPECT_FALSE(data->GetIsSignIn()) << "answered later";
    engine::headless::stepFrame();
    EXPECT_TRUE(data->GetIsSignIn());
    engine::headless::advanceSeconds(0.1);
    EXPECT_FALSE(std::ifstream(host->cloudFile()).good()) << "nothing in the cloud yet, nothing restored";

    // Signed in, a purchase saves the profile and the host uploads it.
    Send(50, 0);
    engine::headless::stepFrame();
    ASSERT_TRUE(std::ifstream(host->cloudFile()).good());
    EXPECT_EQ(Slurp(host->cloudFile()), Slurp(Profile()));
    // The cloud folder lies beside the writable folder: a path ending in /w/ loses its slash and
    // becomes /w-cloud/. That is still inside the case's folder, which the fixture removes before
    // a repeated run.
    EXPECT_EQ(host->cloudDir(), dir.substr(0, dir.size() - 1) + "-cloud/");

    Send(104);
    engine::headless::stepFrame();
    EXPECT_FALSE(data->GetIsSignIn());

    // Another device played on: signing in again brings its profile back.
    Spit(host->cloudFile(), "{ \"currentgold\" : 999, \"battlewincount\" : 4 }");
    // Differs from the cloud's 999 on purpose, so the value found after signing in can only come
    // from the restored copy.
    data->SetGold(5);
    Send(104);
    engine::headless::advanceSeconds(0.1);
    EXPECT_TRUE(data->GetIsSignIn());
    EXPECT_EQ(data->GetGold(), 999);
    EXPECT_EQ(data->battleWinCount, 4);
    EXPECT_EQ(GoldInFile(Profile()), 999);
}

// Calls the bridge directly because the names and paths tried here are not the game's own. Three
// pairs carry a path that is absolute or has a parent step in it, and one combines the regular
// profile path with a name that climbs out of the cloud folder.
TEST_F(DesktopHostTest, CloudCopyTouchesNothingOutsideTheWritableFolder) {
    Start();
    Send(104);
    engine::headless::stepFrame();
    ASSERT_TRUE(engine::FileUtils::instance().createDirectory(host->cloudDir()));
    // A cloud copy has to exist, otherwise a load would have nothing to write and the check for
    // files outside would pass without proving anything.
    Spit(host->cloudFile(), "{ \"currentgold\" : 999 }");
    const std::string outside = dir + "../outside.json";
    for (const auto& [name, path] :
         std::vector<std::pair<std::string, std::string>>{{"quovantZirkData", outside},
                                                          {"quovantZirkData", "/tmp/zirk-host-test-elsewhere.json"},
                                                          {"../quovantZirkData", Profile()},
                                                          {"quovantZirkData", dir + "sub/../x.json"}}) {
        engine::VmBridge::instance().callStaticVoid("com/quovant/zirk/NetworkJNI", "doSavedGame_Load",
                                                    "(Ljava/lang/String;Ljava/lang/String;)V", {name, path});
        engine::VmBridge::instance().callStaticVoid("com/quovant/zirk/NetworkJNI", "doSavedGame_Save",
                                                    "(Ljava/lang/String;Ljava/lang/String;)V", {name, path});
    }
    engine::headless::advanceSeconds(0.1);
    EXPECT_FALSE(std::ifstream(outside).good());
    EXPECT_FALSE(std::ifstream("/tmp/zirk-host-test-elsewhere.json").good());
    EXPECT_FALSE(std::ifstream(host->cloudDir() + "../quovantZirkData").good());
    // The saves must not have replaced the cloud copy either, although each of them was sent while
    // signed in.
    EXPECT_EQ(Slurp(host->cloudFile()), "{ \"currentgold\" : 999 }");
}

// Each line has its own two seconds. Success appears at 0 and is gone at 2.05, while Fail appears
// at 1.0, still stands at 2.05 and is gone at 3.05; a second toast does not extend the first.
TEST_F(DesktopHostTest, ToastStandsOverTheSceneForTwoSeconds) {
    Start();
    hNetworkMessage::SetToastMsg("Success");
    EXPECT_EQ(ToastOnScreen(), "Success");
    engine::headless::advanceSeconds(1.0);
    hNetworkMessage::SetToastMsg("Fail");
    EXPECT_EQ(ToastOnScreen(), "Success\nFail");
    engine::headless::advanceSeconds(1.05);
    EXPECT_EQ(ToastOnScreen(), "Fail");
    engine::Node* box = engine::Director::instance().getRunningScene()->getChildByName("hosttoast");
    ASSERT_NE(box, nullptr);
    // The box must lie strictly above its siblings, because an equal order would leave the drawing
    // to the order of insertion.
    for (engine::Node* n : engine::Director::instance().getRunningScene()->getChildren())
        if (n != box) {
            EXPECT_LT(n->getLocalZOrder(), box->getLocalZOrder());
        }
    engine::headless::advanceSeconds(1.0);
    EXPECT_EQ(ToastOnScreen(), "");
}

TEST_F(DesktopHostTest, PagesOpenWithTheBrowserOrShowWhereTheyAre) {
    std::vector<std::string> opened;
    DesktopHostConfig config;
    config.openPages = true;
    // Collects the addresses instead of starting a browser. It holds a reference to the local
    // list, so the host must not open pages after this test's body ends.
    config.openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    Start(config);
    for (int code : {101, 102, 106, 111, 114, 117}) Send(code);
    EXPECT_EQ(opened.size(), 6u);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    for (const auto& url : opened) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    EXPECT_EQ(ToastOnScreen(), "");

    // Drops the host holding the reference to the list, and does so before Start builds the next
    // one, so the two never exist together.
    host.reset();
    Start();  // headless: no browser
    Send(102);
    EXPECT_NE(ToastOnScreen().find("youtube"), std::string::npos) << ToastOnScreen();
}

// These codes leave an entry in the log and nothing else: no toast, no queued answer and no change
// in gold.
TEST_F(DesktopHostTest, ScreenMessagesAreOnlyLogged) {
    Start();
    const int gold = data->GetGold();
    for (int code : {80, 81, 82, 83, 84, 303}) Send(code);
    engine::headless::advanceSeconds(0.1);
    EXPECT_EQ(host->log().size(), 6u);
    EXPECT_EQ(ToastOnScreen(), "");
    EXPECT_EQ(host->pendingAnswers(), 0u);
    EXPECT_EQ(data->GetGold(), gold);
}

// Language and country are read independently: xx_YY has an unknown language, which gives 0, but
// still yields YY. For zh the country decides the language, 3 for TW and 9 for CN. An encoding
// after a dot or a modifier after @ is ignored, and a country part that is a digit counts as none.
TEST(DesktopHostHelpers, LocaleGivesLanguageAndCountry) {
    const struct {
        const char* locale;
        int language;
        const char* country;
    } cases[] = {
        {"ko_KR.UTF-8", 1, "KR"},
        {"ja_JP", 2, "JP"},
        {"zh_TW.UTF-8", 3, "TW"},
        {"zh_CN.UTF-8", 9, "CN"},
        {"pt_BR", 6, "BR"},
        {"de_AT@euro", 7, "AT"},
        {"tr_TR", 15, "TR"},
        {"hi_IN", 14, "IN"},
        {"C", 0, ""},
        {"", 0, ""},
        {"xx_YY", 0, "YY"},
        {"en_1", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zirk::desktop::languageForLocale(c.locale), c.language) << c.locale;
        EXPECT_EQ(zirk::desktop::countryForLocale(c.locale), c.country) << c.locale;
    }
}

// Calls the real opener, so a text that was not refused would start a program on the machine
// running the test. A leading dash matters because xdg-open would read such a text as an option.
TEST(DesktopHostHelpers, OnlyWebAddressesAreHandedToTheBrowser) {
    for (const char* url : {"file:///etc/passwd", "--help", "javascript:x", ""})
        EXPECT_FALSE(zirk::desktop::openWithXdgOpen(url)) << url;
}

}  // namespace
}  // namespace hosttest
