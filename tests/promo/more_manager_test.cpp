// MoreManager against a content server on 127.0.0.1: the filter of the
// content document, the decoration pictures, downloads and the ready state,
// validation of broken pictures, failures, reuse of pictures on disk, safe
// local file names, the show decision and the random choice of twelve.
#include <cctype>
#include <map>
#include <set>

#include "engine/services/picture_header.h"
#include "game/host/HostCallbacks.h"
#include "tests/promo/promo_fixture.h"

using namespace promo_test;

namespace {

using Ids = std::vector<std::string>;

// "/cdn/icon07.webp", not "/cdn/iconback.webp".
bool isGameIcon(const std::string& target) {
    // rfind with position 0 only tests the prefix. "/cdn/icon" has 9 characters, so the size check
    // guards index 9, and the cast is needed because isdigit is undefined for negative values.
    return target.rfind("/cdn/icon", 0) == 0 && target.size() > 9 &&
           std::isdigit(static_cast<unsigned char>(target[9]));
}

// Serves one document and reads it as four countries. The last two arguments of addGame are the
// allow list and the deny list.
TEST_F(PromoTest, FilterByOwnIdAndCountryLists) {
    Json::Value doc = decorationsOnly();
    serveSampleSet();
    // Allowed for all but denied in KR, so game.a is missing from the kr row and present in jp and
    // US. With no country known it is left out as well.
    addGame(doc, "game.a", cdn("icon01"), "all", "KR");
    addGame(doc, "game.b", cdn("icon02"), "JP|US", "JP");  // the allow list wins
    addGame(doc, "game.c", cdn("icon03"), "empty", "empty");
    // An empty allow list counts like "empty", and "all" as a deny list shuts nobody out: game.d
    // is in all four rows.
    addGame(doc, "game.d", cdn("icon04"), "", "all");
    addGame(doc, "game.e", cdn("icon05"), "kr", "empty");
    // The id is in capitals, so leaving out the app itself must not depend on case.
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
    // A string where an object belongs must be skipped without losing the games read before it.
    doc["PACKAGE"].append("not an entry");
    serveDocument(doc);

    // The country's case does not matter: "kr" meets "KR" and "US" meets "USA". An empty country
    // keeps just the games whose lists name no country, so game.j, with no allow list but with
    // "jp|cn" denied, drops out there.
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
        // The same manager is asked four times, and keptIds() is compared with the whole row, so
        // each new document has to replace the old list and not add to it.
        connect(c.country);
        EXPECT_EQ(keptIds(), c.kept);
        EXPECT_FALSE(manager->isReady) << "fewer than twelve games";
    }
}

TEST_F(PromoTest, OwnIdInDenyListSwitchesThePromotionOff) {
    Json::Value doc = sampleDocument(12);
    // The own id stands in the middle of the list and in mixed case, so the list must be split at
    // the bars and compared without regard to case.
    doc["DENY_APPID"] = "com.example.one|Com.Quovant.Zirk|com.example.two";
    serveDocument(doc);
    connect("us");
    EXPECT_TRUE(manager->iconList.empty());
    EXPECT_EQ(pictureHits(), 0) << "not even the decorations are fetched";
    EXPECT_FALSE(manager->isReady);
    // Asked twice because the first check goes by the rate and could say no by chance; a later
    // check would say yes if the manager were ready.
    EXPECT_FALSE(manager->isMoreViewOk());
    EXPECT_FALSE(manager->isMoreViewOk());

    doc["DENY_APPID"] = "com.example.one|com.quovant.zirk2";  // a longer id is another app
    serveDocument(doc);
    connect("us");
    EXPECT_TRUE(manager->isReady);
}

// The pictures are asked for in the order background, badge, icon back, more, start, close. An
// address of "empty" ends the walk: those before it are still fetched, those after it are not, and
// the games are never read.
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
        // Pictures on disk are not requested again, so without a clean folder the second row would
        // find few requests in the log.
        std::filesystem::remove_all(dir);
        engine::FileUtils::instance().createDirectory(dir);
        Json::Value doc = sampleDocument(12);
        if (c.emptyKey) doc[c.emptyKey] = "empty";
        serveDocument(doc);
        server.clearLog();
        connect("us", c.screen);
        std::set<std::string> fetched;
        // Cuts "/cdn/" and ".webp", five characters each: "/cdn/bg_col.webp" has 16, and the 6
        // from position 5 are "bg_col".
        for (const std::string& t : server.requests())
            if (t != "/doc.json" && !isGameIcon(t)) fetched.insert(t.substr(5, t.size() - 10));
        EXPECT_EQ(fetched, std::set<std::string>(c.fetched.begin(), c.fetched.end()));
        const bool complete = c.fetched.size() == 6;
        EXPECT_EQ(manager->iconList.size(), complete ? 12u : 0u) << "games are read after the decorations";
        EXPECT_EQ(manager->isReady, complete);
        for (int k = 0; k < 6; ++k) {
            if (!complete) continue;
            EXPECT_EQ(manager->g_etcInfo[k].state, 1);
            // Slot 0 holds the background of the layout asked for; the other five slots are the
            // same in both layouts.
            EXPECT_EQ(manager->g_etcInfo[k].path,
                      picturePath(k == 0 && c.screen == 0 ? std::string("bg_row") : kEtcNames[k]));
        }
    }
}

TEST_F(PromoTest, BecomesReadyWhenEveryPictureIsOnDiskAndMarksInstalledGames) {
    const std::string doc = serveSampleSet();
    serveDocument(doc);
    // Installed packages are reported before the list is asked for, and in another case than the
    // document's. The mark must still reach com.quovant.dicepop, while the unlisted one must
    // change nothing.
    zirk::host::NativeInstallPackage("COM.quovant.DICEPOP");
    zirk::host::NativeInstallPackage("com.quovant.not-listed");
    zirk::host::NativeMoreSet("AOS_PACKAGE", "webp", "us", kOwnId, server.url("/doc.json"), 1, 0);
    EXPECT_FALSE(manager->isReady) << "nothing can have arrived before the answers are handed over";
    // Answers are handed over in here, not when they arrive, which is why isReady is still false
    // on the line above however fast the server is.
    ASSERT_TRUE(engine::WebClient::instance().settle(10));

    ASSERT_TRUE(manager->isReady);
    EXPECT_EQ(manager->rate, 100);
    EXPECT_EQ(manager->etcReadyCount, 6);
    ASSERT_EQ(manager->iconList.size(), 13u) << "the Japan-and-Korea game is left out in the US";
    EXPECT_EQ(manager->iconReadyCount, 13);
    for (const _IconInfo& icon : manager->iconList) {
        SCOPED_TRACE(icon.package);
        EXPECT_EQ(icon.path.rfind(dir + "promo/", 0), 0u) << icon.path;
        EXPECT_TRUE(std::filesystem::exists(icon.path));
        EXPECT_EQ(icon.state, icon.package == "com.quovant.dicepop" ? 1 : 0) << "after the check: installed or not";
    }
    // Six decorations and thirteen icons; the game left out in the US costs no request.
    EXPECT_EQ(pictureHits(), 19);
}

// Rates of 100 and 0 take the chance out of the first check, so each row has one right result. The
// rate and noFirstShow bear on the first check only.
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
        // Eleven games are one short of the twelve a panel needs, which is how a row is kept from
        // being ready.
        Json::Value doc = sampleDocument(c.ready ? 12 : 11);
        doc["RATE"] = c.rate;
        serveDocument(doc);
        connect("us", 1, c.noFirstShow);
        EXPECT_EQ(manager->isReady, c.ready);
        // The three calls must stay in this order, since each one uses up a check. connect()
        // starts the count afresh: the second row expects a no on its first check although the row
        // before made three.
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
        // Put back before each call; otherwise all runs after the first would be later checks,
        // which show whatever the rate.
        manager->isFirstCheck = true;
        shown += manager->isMoreViewOk();
    }
    // At 30 percent about 120 of 400 runs show. The limits of 80 and 160 lie more than four
    // standard deviations (about 9 each) away, so chance alone hardly ever fails this.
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
    // Each draw leaves exactly one of the thirteen out. Forty draws are enough that, with a fair
    // choice, a game missing from all of them or the same one left out each time is practically
    // impossible.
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
        // A set drops repeats, so a size of 12 proves that no game fills two places in one panel.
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
    // All the pictures did arrive, so the number of games alone is what holds the manager back.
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
        // The answer is a 200 with a body of the stated length, so only a look at the bytes
        // themselves can tell that it is no picture.
        server.on("/cdn/" + c.name + ".webp", Reply::ok("this is not a picture"));
        server.clearLog();
        connect("us");
        EXPECT_FALSE(manager->isReady);
        EXPECT_FALSE(pictureOnDisk(c.name)) << "deleted by the check";
        EXPECT_TRUE(pictureOnDisk("icon01"));

        servePicture(c.name);  // the server mends the picture
        server.clearLog();
        connect("us");
        EXPECT_TRUE(manager->isReady);
        // The refused file was deleted, so it alone is missing from disk and is the one picture
        // requested now.
        EXPECT_EQ(server.hits("/cdn/" + c.name + ".webp"), 1);
        EXPECT_EQ(pictureHits(), 1) << "everything else came from disk";
    }
}

TEST_F(PromoTest, FailedAnswersLeaveTheManagerNotReady) {
    const struct {
        const char* what;
        std::string target;
        Reply reply;
        // False when the document itself fails: the list stays empty and no picture is asked for.
        // When just one picture fails, the twelve games are still listed.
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
        // Has to come after serveDocument, because the last reply set for a target counts and
        // three rows replace that of /doc.json.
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
            EXPECT_FALSE(std::filesystem::exists(manager->localPathFor(server.url(c.target))))
                << "nothing written for a failed answer";
        }
    }
}

TEST_F(PromoTest, PicturesOnDiskAreReusedWithoutARequest) {
    serveDocument(sampleDocument(12));
    connect("us");
    ASSERT_TRUE(manager->isReady);
    // Clears the first round's requests, so the log below shows the second alone: the document is
    // asked for again, its eighteen pictures are not.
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
    // Both requests are open when settle runs. If the first answer were still used, its twelve
    // games and six decorations would show up in the counts below, although the newer document
    // switches the promotion off.
    manager->connect_cdn(0, "webp", 1, kOwnId, "us", server.url("/off.json"), false);
    ASSERT_TRUE(engine::WebClient::instance().settle(10));
    EXPECT_TRUE(manager->iconList.empty());
    EXPECT_EQ(manager->etcReadyCount, 0);
    EXPECT_FALSE(manager->isReady);
}

TEST(MoreManagerNames, PictureFileNames) {
    // The readable part; the hash after it is checked below.
    const struct {
        const char* url;
        const char* suffix;
        // Made from the last part of the path, cut at '?' or '#' and without the picture suffix,
        // keeping letters and digits and at most 32 characters. "pic.php?name=../../evil.webp"
        // gives "picphp"; ".." leaves nothing, so that file name starts with the dash.
        const char* readable;
        const char* ext;
    } cases[] = {
        {"http://cdn.example/img/icon01.webp", ".webp", "icon01", ".webp"},
        {"http://cdn.example/img/icon01.png", ".png", "icon01", ".png"},
        {"http://cdn.example/../x.png", ".png", "x", ".png"},
        {"http://cdn.example/a%2F..%2Fb.webp", ".webp", "a2F2Fb", ".webp"},
        {"http://cdn.example/pic.php?name=../../evil.webp", ".webp", "picphp", ".webp"},
        {"http://cdn.example/x.webp#frag/../../y", ".webp", "x", ".webp"},
        {"http://cdn.example/zirkdata.json?.webp", ".webp", "zirkdatajson", ".webp"},
        {"http://cdn.example/vsComData.json#.png", ".png", "vsComDatajson", ".png"},
        {"http://cdn.example/dir\\..\\..\\up.webp", ".webp", "dirup", ".webp"},
        {"http://cdn.example/..?v=.webp", ".webp", "", ".webp"},
        {"http://cdn.example/%%%", ".webp", "", ".webp"},
        {"http://cdn.example/x.webp", ".gif", "x", ".webp"},  // an unknown suffix: .webp
        {"http://cdn.example/0123456789012345678901234567890123456789.webp", ".webp",
         "01234567890123456789012345678901", ".webp"},
        {"", ".webp", "", ".webp"},
    };
    std::set<std::string> names;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string name = MoreManager::pictureFileName(c.url, c.suffix);
        const std::string readable = c.readable;
        // Readable part, dash, 16 hex digits, extension: for icon01 and .webp that is 6 + 1 + 16 +
        // 5 = 28 characters.
        ASSERT_EQ(name.size(), readable.size() + 1 + 16 + std::string(c.ext).size()) << name;
        EXPECT_EQ(name.substr(0, readable.size() + 1), readable + "-");
        EXPECT_EQ(name.substr(name.size() - std::string(c.ext).size()), c.ext);
        const std::string hash = name.substr(readable.size() + 1, 16);
        EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos) << hash;
        names.insert(name);
    }
    // Two rows both read "x" with ".webp", so only the hash of the address keeps them apart.
    EXPECT_EQ(names.size(), std::size(cases)) << "every address its own file";
    // Addresses that differ only where nothing readable is left still get their own file.
    EXPECT_NE(MoreManager::pictureFileName("http://a/x.webp?v=1", ".webp"),
              MoreManager::pictureFileName("http://a/x.webp?v=2", ".webp"));
    // The same address must give the same name each time, or pictures already on disk would not be
    // found again.
    EXPECT_EQ(MoreManager::pictureFileName("http://a/x.webp", ".webp"),
              MoreManager::pictureFileName("http://a/x.webp", ".webp"));
}

// Every file under `root`, with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
    // Keyed by path, so two snapshots can be compared with == even though the directory is walked
    // in no fixed order.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::string bytes;
        engine::FileUtils::instance().readFile(e.path().string(), bytes);
        files[e.path().string()] = bytes;
    }
    return files;
}

TEST_F(PromoTest, HostileAddressesNeverTouchThePlayersFiles) {
    // The player's own files, and a folder beside the writable one.
    const char* const own[] = {"zirkdata.json", "vsComData.json", "offlineData.json", "UserDefault.json"};
    // Each file names itself in its content, so a swap between two of them would show as well as
    // an overwrite.
    for (const char* name : own)
        ASSERT_TRUE(
            engine::FileUtils::instance().writeFileAtomic(dir + name, std::string("{\"mine\": \"") + name + "\"}\n"));
    // dir ends in a slash, so the first parent_path only strips that and the second goes up one
    // folder: "/tmp/t/" becomes "/tmp/t", then "/tmp".
    const std::filesystem::path outside = std::filesystem::path(dir).parent_path().parent_path();
    // Leaves out promo/, the one place where pictures may be written. A file added, changed or
    // removed anywhere else under the outer folder makes the two maps differ.
    auto everythingButPictures = [&] {
        auto files = Snapshot(outside);
        std::erase_if(files, [&](const auto& f) { return f.first.rfind(dir + "promo/", 0) == 0; });
        return files;
    };
    const auto before = everythingButPictures();

    const std::string evilProfile = "{\"gold\": 999999999, \"uuid\": \"EVIL\"}";
    const std::string icon = sample("icon10");
    // Eight sample games and the eight added below make sixteen, so too few games cannot be the
    // reason for not being ready.
    Json::Value doc = sampleDocument(8);
    // Addresses whose last part, cut at '?' or '#', is one of the player's files. A
    // document of one game is one that is never validated: its body is written as is.
    const struct {
        const char* target;  // as the server receives it
        std::string body;
    } hostile[] = {
        {"/zirkdata.json?.webp", evilProfile},
        {"/zirkdata.json#.webp", "not a picture"},
        {"/vsComData.json?.webp", "{\"gamecost\": 100}"},
        {"/UserDefault.json?.webp", icon},
        {"/offlineData.json?.webp", icon},
        {"/../x.webp", icon},
        {"/pic.php?name=../../evil.webp", icon},
        {"/..?v=.webp", icon},
    };
    for (const auto& h : hostile) {
        server.on(h.target, Reply::ok(h.body));
        // The manager appends ".webp" to a game's address, so the last five characters are cut
        // here: "/zirkdata.json?.webp" goes into the document as "/zirkdata.json?".
        const std::string target = h.target;
        addGame(doc, std::string("game") + h.target, server.url(target.substr(0, target.size() - 5)));
    }
    doc["GOTIT_IMG_URL"] = server.url("/zirkdata.json?");
    serveDocument(doc);
    connect("us");
    EXPECT_FALSE(manager->isReady) << "the picture that is a profile is refused";
    EXPECT_EQ(everythingButPictures(), before);

    // A second document in the same run, with the same hostile names among its decorations.
    Json::Value second = sampleDocument(12);
    // The replies set in the loop above still hold. These two addresses answer with a real icon,
    // so the JSON body behind /vsComData.json? is what keeps this document from being ready.
    second["BG_IMG_URL_COL"] = server.url("/UserDefault.json?");
    second["X_IMG_URL"] = server.url("/offlineData.json?");
    addGame(second, "game.own", server.url("/vsComData.json?"));
    serveDocument(second);
    connect("us");
    EXPECT_FALSE(manager->isReady) << "the saved match that is not a picture is refused";
    EXPECT_EQ(everythingButPictures(), before);
    // The twelve sample games fill 0 to 11, so 12 is the one just added. With a real picture
    // behind it the manager becomes ready: an address that resembles a player's file is not
    // refused for that, only a body that is no picture.
    second["PACKAGE"][12]["IMG_URL"] = server.url("/offlineData.json?");
    serveDocument(second);
    connect("us");
    EXPECT_TRUE(manager->isReady);
    EXPECT_EQ(everythingButPictures(), before);
    for (const auto& [path, bytes] : Snapshot(dir + "promo")) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(path.ends_with(".webp"));
        EXPECT_TRUE(engine::readPictureSize(bytes).has_value()) << "only pictures are kept";
    }
}

TEST_F(PromoTest, PicturesTheDocumentNoLongerNamesAreRemoved) {
    serveDocument(sampleDocument(14));
    connect("us");
    ASSERT_TRUE(manager->isReady);
    // A leftover of an unfinished write, whose name belongs to no picture in either document. It
    // must go along with icon13 and icon14.
    const std::string stale = dir + "promo/icon99-0000000000000000.webp.tmp";
    ASSERT_TRUE(engine::FileUtils::instance().writeFileAtomic(stale, "left by a killed download"));
    // Without this, finding the picture gone later would prove nothing.
    EXPECT_TRUE(pictureOnDisk("icon13"));
    serveDocument(sampleDocument(12));
    connect("us");
    EXPECT_TRUE(manager->isReady);
    EXPECT_FALSE(pictureOnDisk("icon13"));
    EXPECT_FALSE(pictureOnDisk("icon14"));
    EXPECT_TRUE(pictureOnDisk("icon12"));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_EQ(Snapshot(dir + "promo").size(), 18u) << "six decorations and twelve icons";

    // A document that turns the promotion off names nothing; one that cannot be read changes nothing.
    serveDocument(std::string("{ not json"));
    connect("us");
    // A document that cannot be read must not be taken for an empty one, or a single bad answer
    // would cost all eighteen pictures.
    EXPECT_EQ(Snapshot(dir + "promo").size(), 18u);
    Json::Value off = decorationsOnly();
    off["DENY_APPID"] = kOwnId;
    serveDocument(off);
    connect("us");
    EXPECT_TRUE(Snapshot(dir + "promo").empty());
}

// Empty parts are kept: "a|b||c" gives four, and an empty text gives one empty part, not an empty
// list. iequals ignores case but compares whole strings, so one extra character makes another id.
TEST(MoreManagerText, ParseAndIequals) {
    EXPECT_EQ(MoreManager::parse("a|b||c", '|'), (Ids{"a", "b", "", "c"}));
    EXPECT_EQ(MoreManager::parse("", '|'), (Ids{""}));
    EXPECT_EQ(MoreManager::parse("one", '|'), (Ids{"one"}));
    EXPECT_TRUE(MoreManager::iequals("Com.Quovant.Zirk", "com.quovant.zirk"));
    EXPECT_FALSE(MoreManager::iequals("com.quovant.zirk", "com.quovant.zirk2"));
    EXPECT_FALSE(MoreManager::iequals("kr", "jp"));
}

}  // namespace
