// GdprManager over starts of the app: the country check, the stored consent
// (read back from disk every time), and the learn-more address.
#include <gtest/gtest.h>

#include "game/consent/FirstGDPRScene.h"
#include "tests/app/startup_fixture.h"

using namespace startup_test;

namespace {

// Puts the app through starts with chosen country codes, then checks the manager's flags in memory
// and the consent pair read back from the store. A wipe() before start() makes it a first start;
// another start() without one continues from what the earlier start left, which is how the cases
// show what sticks. The later cases give the manager an InfoServer and check the address built
// from it and the call that reaches the host.
struct Stored {
    bool agree, checkOn;
    bool operator==(const Stored&) const = default;
};
// gtest uses this operator when a comparison fails; without it the message would show raw bytes
// instead of the two values under their key names.
std::ostream& operator<<(std::ostream& os, const Stored& s) {
    return os << "(GDPR_AGREE " << s.agree << ", GDPR_CHECK_ON " << s.checkOn << ")";
}

class GdprManagerTest : public StartupTest {
protected:
    // The three keys as the next process reads them.
    static Stored stored() {
        reloadStore();
        // A key that was never written reads as its default, so an untouched store gives {false,
        // true}, the same pair as a refusal.
        return {store().getBoolForKey("GDPR_AGREE", false), store().getBoolForKey("GDPR_CHECK_ON", true)};
    }
    static GdprManager* gdpr() { return GdprManager::getInstance(); }
};

TEST_F(GdprManagerTest, FirstStartByCountry) {
    // Being asked leaves {false, true} until the player answers; not being asked stores {false,
    // false}, which a later start takes as already checked. "D" has no second character to match,
    // so it counts as a known country outside the list, not as unknown.
    const struct {
        const char* country;
        bool eu, unknown, asked;
        Stored after;
    } cases[] = {
        {"DE", true, false, true, {false, true}},
        {"de", true, false, true, {false, true}},  // any case
        {"gB", true, false, true, {false, true}},
        {"NO", true, false, true, {false, true}},   // beyond the EU: the EEA
        {"DEU", true, false, true, {false, true}},  // the first two characters count
        {"CH", false, false, false, {false, false}},
        {"US", false, false, false, {false, false}},
        {"KR", false, false, false, {false, false}},
        {"D", false, false, false, {false, false}},
        {"null", false, true, false, {false, false}},
        {"NULL", false, true, false, {false, false}},
        {"", false, true, false, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("country '") + c.country + "'");
        wipe();
        start({0, c.country});
        EXPECT_EQ(gdpr()->isEu, c.eu);
        EXPECT_EQ(gdpr()->isCountryNull, c.unknown);
        EXPECT_EQ(gdpr()->isShowGdpr, c.asked);
        // The flag in memory differs from the store here: for "DE" it is true while GDPR_AGREE
        // still reads false.
        EXPECT_EQ(gdpr()->isGdprAgree, c.asked) << "consent is in force while it is being asked";
        EXPECT_EQ(current<FirstGDPRScene>() != nullptr, c.asked);
        EXPECT_EQ(stored(), c.after);
        // The text is stored as received, "gB" and not "GB"; the "?" default tells a key that
        // holds "" from a missing one.
        EXPECT_EQ(store().getStringForKey("GDPR_COUNTRY", "?"), c.country);
    }
}

TEST_F(GdprManagerTest, ADeviceOutsideTheListIsCheckedOnlyOnce) {
    start({0, "CH"});
    EXPECT_EQ(stored(), (Stored{false, false}));

    start({0, "DE"});  // the country changed since
    EXPECT_FALSE(gdpr()->isShowGdpr);
    EXPECT_FALSE(gdpr()->isGdprAgree);
    EXPECT_EQ(current<FirstGDPRScene>(), nullptr);
    EXPECT_EQ(stored(), (Stored{false, false}));
    EXPECT_EQ(store().getStringForKey("GDPR_COUNTRY", ""), "DE") << "the country is rewritten at every start";
}

TEST_F(GdprManagerTest, AnUnknownCountryIsNeverAsked) {
    for (const char* country : {"null", ""}) {
        SCOPED_TRACE(country);
        // Without the wipe, the second country would find GDPR_CHECK_ON already false from the
        // first and pass without being examined itself.
        wipe();
        start({0, country});
        start({0, "FR"});
        EXPECT_FALSE(gdpr()->isShowGdpr);
        EXPECT_EQ(stored(), (Stored{false, false}));
    }
}

TEST_F(GdprManagerTest, AMissingHostClassCountsAsUnknown) {
    // A bridge that finds no method at all; the recorder comes back afterwards.
    engine::VmBridge::instance().setBackend(std::make_shared<engine::HandlerVmBackend>());
    hDatahandler::getInstance()->init();
    AppDelegate::getInstance().applicationDidFinishLaunching();
    engine::Director::instance().applyPendingScene();
    EXPECT_TRUE(gdpr()->isCountryNull);
    EXPECT_FALSE(gdpr()->isShowGdpr);
    EXPECT_EQ(current<FirstGDPRScene>(), nullptr);
    EXPECT_EQ(stored(), (Stored{false, false}));
    EXPECT_EQ(store().getStringForKey("GDPR_COUNTRY", "?"), "");
    // EXPECT checks do not leave the case, so this line runs even when one above has failed.
    engine::VmBridge::instance().setBackend(std::make_shared<engine::RecordingVmBackend>());
}

TEST_F(GdprManagerTest, ConsentAcrossStarts) {
    start(kGermany);
    ASSERT_TRUE(gdpr()->isShowGdpr);

    gdpr()->setAgree();
    EXPECT_TRUE(gdpr()->isGdprAgree);
    EXPECT_EQ(stored(), (Stored{true, false}));
    start(kGermany);
    EXPECT_FALSE(gdpr()->isShowGdpr);
    EXPECT_TRUE(gdpr()->isGdprAgree);

    // A refusal sets GDPR_CHECK_ON back to true, which is what brings the question back at the
    // next start.
    gdpr()->setDisAgree();
    EXPECT_FALSE(gdpr()->isGdprAgree);
    EXPECT_EQ(stored(), (Stored{false, true}));
    start(kGermany);
    EXPECT_TRUE(gdpr()->isShowGdpr);
}

// A prefix in either direction is no match, so the lengths must agree too; "mull" has the right
// length but differs in its first letter.
TEST_F(GdprManagerTest, IequalsComparesWholeTextsWithoutCase) {
    EXPECT_TRUE(GdprManager::iequals("NuLl", "null"));
    EXPECT_TRUE(GdprManager::iequals("", ""));
    EXPECT_FALSE(GdprManager::iequals("nul", "null"));
    EXPECT_FALSE(GdprManager::iequals("nullx", "null"));
    EXPECT_FALSE(GdprManager::iequals("mull", "null"));
}

TEST_F(GdprManagerTest, LearnMoreOpensTheConfiguredPageOnly) {
    start(kGermany);
    // A '/', '?' or '@' in the host, a port above 65535 or the javascript scheme opens nothing. A
    // path without a leading slash gets one: port 8443 and "desc.html" give ":8443/desc.html".
    const struct {
        const char* what;
        GdprManager::InfoServer server;
        const char* url;  // "" = nothing is opened
    } cases[] = {
        {"no server configured", {"http", "", 33364, "/GdprServer/aosdesc.html"}, ""},
        {"defaults",
         {"http", "gdpr.example.org", 33364, "/GdprServer/aosdesc.html"},
         "http://gdpr.example.org:33364/GdprServer/aosdesc.html"},
        {"another port and path",
         {"https", "info.example.net", 8443, "desc.html"},
         "https://info.example.net:8443/desc.html"},
        {"a host that smuggles a path", {"http", "evil.example/x?", 33364, "/p"}, ""},
        {"a host with a user part", {"http", "user@evil.example", 33364, "/p"}, ""},
        {"a port out of range", {"http", "gdpr.example.org", 70000, "/p"}, ""},
        {"another scheme", {"javascript", "gdpr.example.org", 33364, "/p"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vm().calls.clear();
        gdpr()->setInfoServer(c.server);
        gdpr()->goDetailView();
        const auto opened = callsTo("gdpr_openUrl");
        if (std::string(c.url).empty()) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].className, "com/quovant/utils/GdprManager");
            EXPECT_EQ(opened[0].signature, "(Ljava/lang/String;)V");
            ASSERT_EQ(opened[0].args.size(), 1u);
            EXPECT_EQ(std::get<std::string>(opened[0].args[0]), c.url);
        }
    }
}

TEST_F(GdprManagerTest, TheDefaultServerReachesAManagerMadeLater) {
    // The default belongs to the class, not to one manager, so it is saved here and put back at
    // the end. It must be set before start(), whose manager is then asked for the address.
    const GdprManager::InfoServer saved = GdprManager::defaultInfoServer();
    GdprManager::InfoServer server;
    server.host = "gdpr.example.org";
    GdprManager::setDefaultInfoServer(server);
    start(kGermany);
    EXPECT_EQ(gdpr()->detailUrl(), "http://gdpr.example.org:33364/GdprServer/aosdesc.html");
    GdprManager::setDefaultInfoServer(saved);
}

}  // namespace
