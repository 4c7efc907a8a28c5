// MoreManager against a content server on 127.0.0.1: the filter of the
// content document, the decoration pictures, downloads and the ready state,
// validation of broken pictures, failures, reuse of pictures on disk, safe
// local file names, the show decision and the random choice of twelve.
#include <cctype>
#include <set>

#include "game/host/HostCallbacks.h"
#include "tests/promo/promo_fixture.h"

using namespace promo_test;

namespace {

using Ids = std::vector<std::string>;

// "/cdn/icon07.webp", not "/cdn/iconback.webp".
bool isGameIcon(const std::string& target) {
    return target.rfind("/cdn/icon", 0) == 0 && target.size() > 9 &&
           std::isdigit(static_cast<unsigned char>(target[9]));
}

TEST_F(PromoTest, FilterByOwnIdAndCountryLists) {
    Json::Value doc = decorationsOnly();
    serveSampleSet();
    addGame(doc, "game.a", cdn("icon01"), "all", "KR");
    addGame(doc, "game.b", cdn("icon02"), "JP|US", "JP");  // the allow list wins
    addGame(doc, "game.c", cdn("icon03"), "empty", "empty");
    addGame(doc, "game.d", cdn("icon04"), "", "all");
    addGame(doc, "game.e", cdn("icon05"), "kr", "empty");
    addGame(doc, "COM.QUOVANT.ZIRK", cdn("icon06"));  // the app itself
    addGame(doc, "empty", cdn("icon07"));
    addGame(doc, "", cdn("icon08"));
    addGame(doc, "game.h", "");
    addGame(doc, "game.h2", "empty");
    addGame(doc, "game.i", cdn("icon09"), "USA|KRW", "");  // codes compared on two characters
    addGame(doc, "game.j", cdn("icon10"), "empty", "jp|cn");
    Json::Value noLists(Json::objectValue);  // list members missing: "empty"
    noLists["AOS_PACKAGE"] = "game.k";
    noLists["IMG_URL"] = cdn("icon11");
    doc["PACKAGE"].append(noLists);
    doc["PACKAGE"].append("not an entry");
    serveDocument(doc);

    const struct {
        const char* country;
        Ids kept;
    } cases[] = {
        {"kr", {"game.c", "game.d", "game.e", "game.i", "game.j", "game.k"}},
        {"jp", {"game.a", "game.b", "game.c", "game.d", "game.k"}},
        {"US", {"game.a", "game.b", "game.c", "game.d", "game.i", "game.j", "game.k"}},
        {"", {"game.c", "game.d", "game.k"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("country '") + c.country + "'");
        connect(c.country);
        EXPECT_EQ(keptIds(), c.kept);
        EXPECT_FALSE(manager->isReady) << "fewer than twelve games";
    }
}

TEST_F(PromoTest, OwnIdInDenyListSwitchesThePromotionOff) {
    Json::Value doc = sampleDocument(12);
    doc["DENY_APPID"] = "com.example.one|Com.Quovant.Zirk|com.example.two";
    serveDocument(doc);
    connect("us");
    EXPECT_TRUE(manager->iconList.empty());
    EXPECT_EQ(pictureHits(), 0) << "not even the decorations are fetched";
    EXPECT_FALSE(manager->isReady);
    EXPECT_FALSE(manager->isMoreViewOk());
    EXPECT_FALSE(manager->isMoreViewOk());

    doc["DENY_APPID"] = "com.example.one|com.quovant.zirk2";  // a longer id is another app
    serveDocument(doc);
    connect("us");
    EXPECT_TRUE(manager->isReady);
}

TEST_F(PromoTest, DecorationsInOrderAndTheFirstEmptyOneStopsEverything) {
    const struct {
        const char* what;
        const char* emptyKey;  // nullptr: none
        int screen;
        std::vector<std::string> fetched;
    } cases[] = {
        {"tall layout", nullptr, 1, {"bg_col", "gotit", "iconback", "more", "start", "x"}},
        {"wide layout", nullptr, 0, {"bg_row", "gotit", "iconback", "more", "start", "x"}},
        {"no background for the tall layout", "BG_IMG_URL_COL", 1, {}},
        {"the wide background missing does not matter when tall",
         "BG_IMG_URL_ROW",
         1,
         {"bg_col", "gotit", "iconback", "more", "start", "x"}},
        {"no badge", "GOTIT_IMG_URL", 1, {"bg_col"}},
        {"no more button", "MORE_IMG_URL", 0, {"bg_row", "gotit", "iconback"}},
        {"no close button", "X_IMG_URL", 1, {"bg_col", "gotit", "iconback", "more", "start"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        engine::FileUtils::instance().createDirectory(dir);
        Json::Value doc = sampleDocument(12);
        if (c.emptyKey) doc[c.emptyKey] = "empty";
        serveDocument(doc);
        server.clearLog();
        connect("us", c.screen);
        std::set<std::string> fetched;
        for (const std::string& t : server.requests())
            if (t != "/doc.json" && !isGameIcon(t)) fetched.insert(t.substr(5, t.size() - 10));
        EXPECT_EQ(fetched, std::set<std::string>(c.fetched.begin(), c.fetched.end()));
        const bool complete = c.fetched.size() == 6;
        EXPECT_EQ(manager->iconList.size(), complete ? 12u : 0u) << "games are read after the decorations";
        EXPECT_EQ(manager->isReady, complete);
        for (int k = 0; k < 6; ++k) {
            if (!complete) continue;
            EXPECT_EQ(manager->g_etcInfo[k].state, 1);
            EXPECT_EQ(manager->g_etcInfo[k].path,
                      dir + (k == 0 && c.screen == 0 ? std::string("bg_row") : kEtcNames[k]) + ".webp");
        }
    }
}

TEST_F(PromoTest, BecomesReadyWhenEveryPictureIsOnDiskAndMarksInstalledGames) {
    const std::string doc = serveSampleSet();
    serveDocument(doc);
    zirk::host::NativeInstallPackage("COM.quovant.DICEPOP");
    zirk::host::NativeInstallPackage("com.quovant.not-listed");
    zirk::host::NativeMoreSet("AOS_PACKAGE", "webp", "us", kOwnId, server.url("/doc.json"), 1, 0);
    EXPECT_FALSE(manager->isReady) << "nothing can have arrived before the answers are handed over";
    ASSERT_TRUE(engine::WebClient::instance().settle(10));

    ASSERT_TRUE(manager->isReady);
    EXPECT_EQ(manager->rate, 100);
    EXPECT_EQ(manager->etcReadyCount, 6);
    ASSERT_EQ(manager->iconList.size(), 13u) << "the Japan-and-Korea game is left out in the US";
    EXPECT_EQ(manager->iconReadyCount, 13);
    for (const _IconInfo& icon : manager->iconList) {
        SCOPED_TRACE(icon.package);
        EXPECT_EQ(icon.path.rfind(dir, 0), 0u) << icon.path;
        EXPECT_TRUE(std::filesystem::exists(icon.path));
        EXPECT_EQ(icon.state, icon.package == "com.quovant.dicepop" ? 1 : 0) << "after the check: installed or not";
    }
    EXPECT_EQ(pictureHits(), 19);
}

TEST_F(PromoTest, ShowDecision) {
    const struct {
        const char* what;
        int rate;
        bool noFirstShow;
        bool ready;
        bool first, second, third;
    } cases[] = {
        {"sure rate: the first check shows", 100, false, true, true, true, true},
        {"zero rate: only later checks show", 0, false, true, false, true, true},
        {"no first show, whatever the rate", 100, true, true, false, true, true},
        {"not ready: never", 100, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value doc = sampleDocument(c.ready ? 12 : 11);
        doc["RATE"] = c.rate;
        serveDocument(doc);
        connect("us", 1, c.noFirstShow);
        EXPECT_EQ(manager->isReady, c.ready);
        EXPECT_EQ(manager->isMoreViewOk(), c.first);
        EXPECT_EQ(manager->isMoreViewOk(), c.second);
        EXPECT_EQ(manager->isMoreViewOk(), c.third);
    }
}

TEST_F(PromoTest, FirstCheckShowsAtTheRate) {
    Json::Value doc = sampleDocument(12);
    doc["RATE"] = 30;
    serveDocument(doc);
    connect("us");
    int shown = 0;
    const int runs = 400;
    for (int i = 0; i < runs; ++i) {
        manager->isFirstCheck = true;
        shown += manager->isMoreViewOk();
    }
    EXPECT_GT(shown, runs * 20 / 100);
    EXPECT_LT(shown, runs * 40 / 100);
    doc["RATE"] = "30";  // not an integer: the default 10
    serveDocument(doc);
    connect("us");
    EXPECT_EQ(manager->rate, 10);
}

TEST_F(PromoTest, ThirteenGamesShownTwelveAtATimeInRandomOrder) {
    serveDocument(sampleDocument(13));
    connect("us");
    ASSERT_TRUE(manager->isReady);
    std::set<std::string> listed;
    for (const _IconInfo& icon : manager->iconList) listed.insert(icon.package);
    ASSERT_EQ(listed.size(), 13u);

    std::set<std::string> seen, leftOut;
    std::set<std::vector<std::string>> orders;
    for (int draw = 0; draw < 40; ++draw) {
        _IconInfo icons[12];
        _MoreEtcImgInfo etc;
        ASSERT_TRUE(manager->getIconlist(icons, etc));
        std::vector<std::string> order;
        for (const _IconInfo& icon : icons) {
            EXPECT_TRUE(listed.count(icon.package)) << icon.package;
            EXPECT_FALSE(icon.path.empty());
            order.push_back(icon.package);
        }
        const std::set<std::string> once(order.begin(), order.end());
        EXPECT_EQ(once.size(), 12u) << "twelve different games";
        for (const std::string& id : listed)
            if (!once.count(id)) leftOut.insert(id);
        seen.insert(order.begin(), order.end());
        orders.insert(order);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(etc.path[k], manager->g_etcInfo[k].path);
    }
    EXPECT_EQ(seen, listed) << "every game gets its turn";
    EXPECT_GT(leftOut.size(), 1u) << "not always the same game left out";
    EXPECT_GT(orders.size(), 30u) << "the order changes from panel to panel";
}

TEST_F(PromoTest, ElevenGamesNeverBecomeReady) {
    serveDocument(sampleDocument(11));
    connect("us");
    EXPECT_EQ(manager->iconReadyCount, 11);
    EXPECT_EQ(manager->etcReadyCount, 6);
    EXPECT_FALSE(manager->isReady);
    _IconInfo icons[12];
    _MoreEtcImgInfo etc;
    EXPECT_FALSE(manager->getIconlist(icons, etc));
}

TEST_F(PromoTest, GarbagePictureIsDeletedAndFetchedAgainNextTime) {
    const struct {
        const char* what;
        std::string name;
    } cases[] = {{"a game icon", "icon05"}, {"a decoration", "iconback"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        engine::FileUtils::instance().createDirectory(dir);
        serveDocument(sampleDocument(12));
        server.on("/cdn/" + c.name + ".webp", Reply::ok("this is not a picture"));
        server.clearLog();
        connect("us");
        EXPECT_FALSE(manager->isReady);
        EXPECT_FALSE(onDisk(c.name + ".webp")) << "deleted by the check";
        EXPECT_TRUE(onDisk("icon01.webp"));

        servePicture(c.name);  // the server mends the picture
        server.clearLog();
        connect("us");
        EXPECT_TRUE(manager->isReady);
        EXPECT_EQ(server.hits("/cdn/" + c.name + ".webp"), 1);
        EXPECT_EQ(pictureHits(), 1) << "everything else came from disk";
    }
}

TEST_F(PromoTest, FailedAnswersLeaveTheManagerNotReady) {
    const struct {
        const char* what;
        std::string target;
        Reply reply;
        bool listRead;
    } cases[] = {
        {"document 404", "/doc.json", Reply::withStatus(404, "{}"), false},
        {"document dropped", "/doc.json", Reply::dropped(), false},
        {"document not JSON", "/doc.json", Reply::ok("<html>maintenance</html>"), false},
        {"icon 404", "/cdn/icon07.webp", Reply::withStatus(404, "gone"), true},
        {"icon dropped", "/cdn/icon07.webp", Reply::dropped(), true},
        {"badge 500", "/cdn/gotit.webp", Reply::withStatus(500, "oops"), true},
        {"close button dropped", "/cdn/x.webp", Reply::dropped(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        engine::FileUtils::instance().createDirectory(dir);
        serveDocument(sampleDocument(12));
        server.on(c.target, c.reply);
        server.clearLog();
        connect("us");
        EXPECT_FALSE(manager->isReady);
        EXPECT_FALSE(manager->isMoreViewOk());
        EXPECT_FALSE(manager->isMoreViewOk()) << "later checks too";
        EXPECT_EQ(manager->iconList.size(), c.listRead ? 12u : 0u);
        if (!c.listRead) {
            EXPECT_EQ(pictureHits(), 0);
        } else {
            const std::string file = c.target.substr(5);
            EXPECT_FALSE(onDisk(file)) << "nothing written for a failed answer";
        }
    }
}

TEST_F(PromoTest, PicturesOnDiskAreReusedWithoutARequest) {
    serveDocument(sampleDocument(12));
    connect("us");
    ASSERT_TRUE(manager->isReady);
    server.clearLog();
    connect("us");
    EXPECT_TRUE(manager->isReady) << "ready again at once";
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/doc.json"});
}

TEST_F(PromoTest, NewRequestIgnoresAnswersOfTheOldOne) {
    serveDocument(sampleDocument(12));
    // The first list is asked for and, before its answer arrives, the host asks again
    // with a document that turns the promotion off.
    manager->connect_cdn(0, "webp", 1, kOwnId, "us", server.url("/doc.json"), false);
    Json::Value off = decorationsOnly();
    off["DENY_APPID"] = kOwnId;
    server.on("/off.json", Reply::ok(Json::FastWriter().write(off)));
    manager->connect_cdn(0, "webp", 1, kOwnId, "us", server.url("/off.json"), false);
    ASSERT_TRUE(engine::WebClient::instance().settle(10));
    EXPECT_TRUE(manager->iconList.empty());
    EXPECT_EQ(manager->etcReadyCount, 0);
    EXPECT_FALSE(manager->isReady);
}

TEST(MoreManagerNames, SafeFileNames) {
    const struct {
        const char* url;
        const char* name;  // "" = refused
    } cases[] = {
        {"http://cdn.example/img/icon01.webp", "icon01.webp"},
        {"http://cdn.example/../x.png", "x.png"},
        {"http://cdn.example/a%2F..%2Fb.webp", "a2F..2Fb.webp"},
        {"http://cdn.example/pic.php?name=../../evil.webp", "pic.php"},
        {"http://cdn.example/x.webp#frag/../../y", "x.webp"},
        {"http://cdn.example/a b;c$|d.webp", "abcd.webp"},
        {"http://cdn.example/dir\\..\\..\\up.webp", "dir....up.webp"},
        {"http://cdn.example/...webp", "...webp"},
        {"http://cdn.example/..?v=.webp", ""},
        {"http://cdn.example/.", ""},
        {"http://cdn.example/?id=3.webp", ""},
        {"http://cdn.example/%%%", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(MoreManager::safeFileName(c.url), c.name);
        const std::string local = MoreManager::localPathFor(c.url);
        if (*c.name) {
            EXPECT_EQ(local, engine::FileUtils::instance().getWritablePath() + c.name);
        } else {
            EXPECT_EQ(local, "");
        }
    }
}

TEST_F(PromoTest, HostileFileNamesNeverLeaveTheWritableFolder) {
    const std::filesystem::path outside = std::filesystem::path(dir).parent_path().parent_path();
    auto listing = [&] {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(outside))
            if (e.path().string().rfind(dir, 0) != 0) names.insert(e.path().string());
        return names;
    };
    Json::Value doc = sampleDocument(9);
    const std::string icon = sample("icon10");
    // What the server receives for each hostile address (curl resolves "/../").
    server.on("/x.webp", Reply::ok(icon));
    server.on("/a%2F..%2Fb.webp", Reply::ok(icon));
    server.on("/pic.php?name=../../evil.webp", Reply::ok(icon));
    addGame(doc, "game.dots", server.url("/../x"));
    addGame(doc, "game.encoded", server.url("/a%2F..%2Fb"));
    addGame(doc, "game.query", server.url("/pic.php?name=../../evil"));
    serveDocument(doc);
    const auto before = listing();
    connect("us");
    EXPECT_TRUE(manager->isReady);
    EXPECT_TRUE(onDisk("x.webp"));
    EXPECT_TRUE(onDisk("a2F..2Fb.webp"));
    EXPECT_TRUE(onDisk("pic.php"));
    EXPECT_EQ(listing(), before) << "nothing written outside the writable folder";

    // A name that cannot be made safe: never fetched, and the panel cannot be complete.
    doc["PACKAGE"][9]["IMG_URL"] = server.url("/..?v=");
    server.on("/..?v=.webp", Reply::ok(icon));
    serveDocument(doc);
    server.clearLog();
    connect("us");
    EXPECT_EQ(manager->iconList.size(), 12u);
    EXPECT_EQ(manager->iconReadyCount, 11);
    EXPECT_FALSE(manager->isReady);
    EXPECT_EQ(pictureHits(), 0);
    EXPECT_EQ(listing(), before);
}

TEST(MoreManagerText, ParseAndIequals) {
    EXPECT_EQ(MoreManager::parse("a|b||c", '|'), (Ids{"a", "b", "", "c"}));
    EXPECT_EQ(MoreManager::parse("", '|'), (Ids{""}));
    EXPECT_EQ(MoreManager::parse("one", '|'), (Ids{"one"}));
    EXPECT_TRUE(MoreManager::iequals("Com.Quovant.Zirk", "com.quovant.zirk"));
    EXPECT_FALSE(MoreManager::iequals("com.quovant.zirk", "com.quovant.zirk2"));
    EXPECT_FALSE(MoreManager::iequals("kr", "jp"));
}

}  // namespace
