// The profile file "zirkdata.json": creation, defaults, exact bytes, the cloud
// hand-off and the damaged-file cases.
#include <json/json.h>
#include <unistd.h>

#include <cstdio>
#include <regex>

#include "data_fixture.h"

namespace {

using datatest::DataTest;
using datatest::Exists;
using datatest::Slurp;
using datatest::Spit;

const std::regex kUuid("^[0-9A-F]{8}-[0-9A-F]{4}-1[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");

// The fresh-install file as jsoncpp's styled writer gives it.
std::string FreshProfile(const std::string& shortUuid, const std::string& uuid) {
    return "{\n"
           "   \"battleplaycount\" : 0,\n"
           "   \"battlewincount\" : 0,\n"
           "   \"bgmsound\" : true,\n"
           "   \"currentgold\" : 3700,\n"
           "   \"effectsound\" : true,\n"
           "   \"firstcompletion\" : false,\n"
           "   \"istutorial\" : 0,\n"
           "   \"lastconnectday\" : 0,\n"
           "   \"lastconnectmonth\" : 0,\n"
           "   \"lastconnectyear\" : 0,\n"
           "   \"maxgold\" : 3700,\n"
           "   \"offlinemapnum\" : 0,\n"
           "   \"offlineplaycount\" : 0,\n"
           "   \"offlineplayernum\" : 4,\n"
           "   \"offlinewincount\" : 0,\n"
           "   \"reviewscore\" : 0,\n"
           "   \"shortuuid\" : \"" +
           shortUuid +
           "\",\n"
           "   \"uuid\" : \"" +
           uuid +
           "\",\n"
           "   \"vscommapnum\" : 0,\n"
           "   \"vscomnum\" : 3,\n"
           "   \"vscomplaycount\" : 0,\n"
           "   \"vscomwincount\" : 0\n"
           "}\n";
}

Json::Value Parse(const std::string& text) {
    Json::Value v;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, v));
    return v;
}

TEST_F(DataTest, FreshInstallWritesFullProfileWithIdentity) {
    hDatahandler& dh = Start();
    ASSERT_TRUE(Exists(Profile()));
    EXPECT_TRUE(std::regex_match(dh.uuid, kUuid)) << dh.uuid;
    EXPECT_EQ(dh.shortUuid, dh.uuid.substr(24));
    EXPECT_EQ(Slurp(Profile()), FreshProfile(dh.shortUuid, dh.uuid));

    EXPECT_EQ(dh.gold, 3700);
    EXPECT_EQ(dh.writablePath, dir);
    EXPECT_EQ(dh.gameStyle.gameMode, GAMEMODE_VSCOM);
    EXPECT_EQ(dh.gameStyle.nameArray[3], "PLAYER4");
    EXPECT_EQ(dh.aiLevel, 11);
    EXPECT_EQ(dh.shopOpenKind, 1000);
    // Not signed in: the first save is offered to nobody.
    EXPECT_TRUE(vm->calls.empty());
}

TEST_F(DataTest, SecondStartKeepsIdentityAndFile) {
    hDatahandler& dh = Start();
    const std::string uuid = dh.uuid;
    const std::string bytes = Slurp(Profile());
    Start();
    EXPECT_EQ(dh.uuid, uuid);
    EXPECT_EQ(Slurp(Profile()), bytes);
}

// A start that finds the file exactly as it would write it writes nothing (no
// fsync a fork of the program would wait for); any other file is rewritten.
TEST_F(DataTest, LoadingRewritesOnlyAFileThatDiffers) {
    auto& files = engine::FileUtils::instance();
    hDatahandler& dh = Start();
    const std::string bytes = Slurp(Profile());
    int syncs = 0;
    files.setSyncObserver([&syncs](const std::string&) { ++syncs; });
    Start();
    EXPECT_EQ(syncs, 0);
    EXPECT_EQ(Slurp(Profile()), bytes);

    // The same values laid out otherwise (a byte-order mark, on one line) are normalised.
    Json::StreamWriterBuilder oneLine;
    oneLine["indentation"] = "";
    for (const std::string& other : {"\xEF\xBB\xBF" + bytes, Json::writeString(oneLine, Parse(bytes))}) {
        Spit(Profile(), other);
        syncs = 0;
        dh.LoadData();
        EXPECT_GT(syncs, 0);
        EXPECT_EQ(Slurp(Profile()), bytes);
    }
    files.setSyncObserver(nullptr);
}

// A save that failed (a full disk) waits to be tried again; a reload of the
// unchanged file still writes the loaded values, which replace that older state.
TEST_F(DataTest, ReloadReplacesAFailedSaveWaitingForItsRetry) {
    auto& files = engine::FileUtils::instance();
    hDatahandler& dh = Start();
    files.setWriteBehind(true);
    const long failed = files.writeCounts().failed;
    files.failNthWrite(1);
    dh.SetGold(50);
    dh.SaveData(true);
    for (int i = 0; i < 10000 && files.writeCounts().failed == failed; ++i) usleep(1000);
    ASSERT_EQ(files.writeCounts().waiting, 1);
    dh.LoadData();
    files.flushWrites();
    EXPECT_EQ(dh.GetGold(), 3700);
    EXPECT_EQ(Parse(Slurp(Profile()))["currentgold"].asInt(), 3700);
    EXPECT_EQ(files.writeCounts().waiting, 0);
}

TEST_F(DataTest, PartialProfileGetsDefaultsAndIsRewrittenWhole) {
    Spit(Profile(), "{ \"currentgold\": 500 }");
    hDatahandler& dh = Start();
    EXPECT_EQ(dh.gold, 500);
    EXPECT_EQ(dh.maxGold, 3700);
    EXPECT_TRUE(dh.bgmSound);
    EXPECT_EQ(dh.vsComNum, 3);
    EXPECT_EQ(dh.offlinePlayerNum, 4);
    const Json::Value v = Parse(Slurp(Profile()));
    EXPECT_EQ(v.getMemberNames().size(), 22u);
    EXPECT_EQ(v["currentgold"].asInt(), 500);
    EXPECT_EQ(v["shortuuid"].asString(), dh.shortUuid);  // no identity in the file: a new one was made
    EXPECT_TRUE(std::regex_match(dh.uuid, kUuid));
}

TEST_F(DataTest, EmptyShortUuidRenewsIdentity) {
    const std::string old = "0E2C7F10-8A2B-11EE-8F00-0123456789AB";
    Spit(Profile(), "{ \"uuid\": \"" + old + "\", \"shortuuid\": \"\", \"currentgold\": 10 }");
    hDatahandler& dh = Start();
    EXPECT_NE(dh.uuid, old);
    EXPECT_TRUE(std::regex_match(dh.uuid, kUuid));
    EXPECT_EQ(dh.shortUuid, dh.uuid.substr(24));
    EXPECT_EQ(Parse(Slurp(Profile()))["uuid"].asString(), dh.uuid);
    EXPECT_EQ(dh.gold, 10);
}

TEST_F(DataTest, FieldsRoundTripAndRepeatedSavesAreIdentical) {
    hDatahandler& dh = Start();
    dh.SetGold(123456);
    dh.maxGold = 200000;
    dh.vsComPlayCount = 7;
    dh.battleWinCount = 2;
    dh.bgmSound = false;
    dh.firstCompletion = true;
    dh.isTutorial = 50;
    dh.lastConnectYear = 2026;
    dh.offlineMapNum = 2;
    dh.SetReviewScore(3);
    dh.SaveData(true);
    const std::string first = Slurp(Profile());
    dh.SaveData(true);
    EXPECT_EQ(Slurp(Profile()), first);

    dh.gold = 0;
    dh.bgmSound = true;
    Start();
    EXPECT_EQ(dh.GetGold(), 123456);
    EXPECT_EQ(dh.maxGold, 200000);
    EXPECT_EQ(dh.vsComPlayCount, 7);
    EXPECT_EQ(dh.battleWinCount, 2);
    EXPECT_FALSE(dh.bgmSound);
    EXPECT_TRUE(dh.firstCompletion);
    EXPECT_EQ(dh.isTutorial, 50);
    EXPECT_EQ(dh.lastConnectYear, 2026);
    EXPECT_EQ(dh.offlineMapNum, 2);
    EXPECT_EQ(dh.GetReviewScore(), 3);
    EXPECT_EQ(Slurp(Profile()), first);  // loading rewrites the same bytes
}

TEST_F(DataTest, CloudHandOffOnlyWhenSignedInAndAskedFor) {
    hDatahandler& dh = Start();
    vm->calls.clear();
    dh.SaveData(true);
    EXPECT_TRUE(vm->calls.empty());

    dh.SetIsSignIn(true);
    dh.SaveData(false);
    EXPECT_TRUE(vm->calls.empty());
    dh.SaveData(true);
    ASSERT_EQ(vm->calls.size(), 1u);
    const auto& c = vm->calls[0];
    EXPECT_EQ(c.className, "com/quovant/zirk/NetworkJNI");
    EXPECT_EQ(c.method, "doSavedGame_Save");
    EXPECT_EQ(c.signature, "(Ljava/lang/String;Ljava/lang/String;)V");
    ASSERT_EQ(c.args.size(), 2u);
    EXPECT_EQ(std::get<std::string>(c.args[0]), "quovantZirkData");
    EXPECT_EQ(std::get<std::string>(c.args[1]), dir + "zirkdata.json");

    // A failed write keeps the old file and still hands it over.
    const std::string before = Slurp(Profile());
    dh.SetGold(1);
    engine::FileUtils::instance().failNthWrite(1);
    dh.SaveData(true);
    EXPECT_EQ(Slurp(Profile()), before);
    EXPECT_EQ(vm->calls.size(), 2u);
}

TEST_F(DataTest, LongProfileIsReadWhole) {
    // A valid profile longer than 4047 bytes (an editor's padding, a long comment).
    std::string text =
        "{\n   \"currentgold\" : 777,\n   \"shortuuid\" : \"0123456789AB\",\n"
        "   \"uuid\" : \"0E2C7F10-8A2B-11EE-8F00-0123456789AB\",\n";
    text += "   // " + std::string(6000, 'x') + "\n";
    text += "   \"vscomwincount\" : 9\n}\n";
    ASSERT_GT(text.size(), 4047u);
    Spit(Profile(), text);
    hDatahandler& dh = Start();
    EXPECT_EQ(dh.gold, 777);
    EXPECT_EQ(dh.vsComWinCount, 9);
    EXPECT_EQ(dh.shortUuid, "0123456789AB");
    EXPECT_FALSE(Exists(Profile() + ".bad"));
}

TEST_F(DataTest, DamagedProfileIsKeptAsideBeforeFreshOne) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"not JSON", "{ \"currentgold\": 99999, "},
        {"empty", ""},
        {"an array", "[1, 2, 3]"},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF{ \"currentgold\": 1 }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((Profile() + ".bad").c_str());
        Spit(Profile(), c.bytes);
        hDatahandler& dh = Start();
        EXPECT_EQ(Slurp(Profile() + ".bad"), c.bytes);
        EXPECT_EQ(dh.gold, 3700);
        EXPECT_EQ(Slurp(Profile()), FreshProfile(dh.shortUuid, dh.uuid));
    }
}

// Members of another type read as jsoncpp's asInt / asBool / asString convert
// them; the default stands only where jsoncpp refuses. Whatever the rewrite
// does not keep as it was is kept aside first.
TEST_F(DataTest, MembersOfAnotherTypeConvertAsJsoncppDoes) {
    struct Case {
        const char* member;  // the JSON text of the member
        int gold;            // "currentgold" then read
        bool bgm;            // "bgmsound"
        std::string uuid;    // "uuid"
    };
    const Case cases[] = {
        {"\"currentgold\": 500.7", 500, true, "U"},
        {"\"currentgold\": -2.9", -2, true, "U"},
        {"\"currentgold\": true", 1, true, "U"},
        {"\"currentgold\": false", 0, true, "U"},
        {"\"currentgold\": null", 0, true, "U"},
        {"\"currentgold\": 2147483647.9", 3700, true, "U"},  // past INT_MAX: jsoncpp throws
        {"\"currentgold\": 4294967295", 3700, true, "U"},    // out of range: jsoncpp throws
        {"\"currentgold\": 1e20", 3700, true, "U"},
        {"\"currentgold\": \"500\"", 3700, true, "U"},  // a string is no number to jsoncpp
        {"\"currentgold\": [500]", 3700, true, "U"},
        {"\"currentgold\": {}", 3700, true, "U"},
        {"\"bgmsound\": 0", 3700, false, "U"},
        {"\"bgmsound\": 2", 3700, true, "U"},
        {"\"bgmsound\": 0.0", 3700, false, "U"},
        {"\"bgmsound\": null", 3700, false, "U"},
        {"\"bgmsound\": \"false\"", 3700, true, "U"},  // jsoncpp throws: the default
        {"\"bgmsound\": []", 3700, true, "U"},
        {"\"uuid\": 5", 3700, true, "5"},
        {"\"uuid\": true", 3700, true, "true"},
        {"\"uuid\": null", 3700, true, ""},
        {"\"uuid\": [\"U\"]", 3700, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        std::remove((Profile() + ".bad").c_str());
        const std::string bytes = std::string("{ \"uuid\": \"U\", \"shortuuid\": \"S\", ") + c.member + " }";
        Spit(Profile(), bytes);
        hDatahandler& dh = Start();
        EXPECT_EQ(dh.gold, c.gold);
        EXPECT_EQ(dh.bgmSound, c.bgm);
        EXPECT_EQ(dh.uuid, c.uuid);
        EXPECT_EQ(dh.shortUuid, "S");
        EXPECT_EQ(Slurp(Profile() + ".bad"), bytes);
        const Json::Value v = Parse(Slurp(Profile()));
        EXPECT_TRUE(v["currentgold"].isInt());
        EXPECT_TRUE(v["bgmsound"].isBool());
        EXPECT_TRUE(v["uuid"].isString());
    }
}

// What the rewrite keeps whole is not kept aside; a member it drops is.
TEST_F(DataTest, ProfileIsKeptAsideOnlyWhenTheRewriteWouldLoseSomething) {
    struct Case {
        const char* what;
        std::string bytes;
        bool kept;
        int gold;
    };
    const Case cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF{ \"currentgold\": 1, \"shortuuid\": \"S\" }", false, 1},
        {"a partial profile", "{ \"currentgold\": 2, \"shortuuid\": \"S\" }", false, 2},
        {"a misspelt key", "{ \"currentgolc\": 3, \"shortuuid\": \"S\" }", true, 3700},
        {"a member of another type", "{ \"currentgold\": 4, \"maxgold\": \"9\", \"shortuuid\": \"S\" }", true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((Profile() + ".bad").c_str());
        Spit(Profile(), c.bytes);
        hDatahandler& dh = Start();
        EXPECT_EQ(dh.gold, c.gold);
        EXPECT_EQ(dh.shortUuid, "S");
        EXPECT_EQ(Exists(Profile() + ".bad"), c.kept);
        if (c.kept) {
            EXPECT_EQ(Slurp(Profile() + ".bad"), c.bytes);
        }
        EXPECT_EQ(Parse(Slurp(Profile())).getMemberNames().size(), 22u);
    }
}

TEST_F(DataTest, CloudReloadReplacesFieldsAndRewritesFile) {
    hDatahandler& dh = Start();
    dh.SetGold(50);
    Spit(Profile(), "{ \"currentgold\": 9000, \"uuid\": \"U\", \"shortuuid\": \"S\" }");
    dh.LoadData();
    EXPECT_EQ(dh.GetGold(), 9000);
    EXPECT_EQ(dh.shortUuid, "S");
    EXPECT_EQ(Parse(Slurp(Profile())).getMemberNames().size(), 22u);

    // A download that did not parse changes nothing in memory.
    Spit(Profile(), "garbage");
    dh.LoadData();
    EXPECT_EQ(dh.GetGold(), 9000);
    EXPECT_EQ(Slurp(Profile() + ".bad"), "garbage");
}

}  // namespace
