// Saved matches: "vsComData.json" and "offlineData.json".
#include <json/json.h>

#include <cstdio>

#include "data_fixture.h"

namespace {

using datatest::DataTest;
using datatest::Exists;
using datatest::Slurp;
using datatest::Spit;

// A recognisable state that no load of the test files below produces.
void Sentinel(hDatahandler& dh) {
    // The values are chosen to differ from the defaults a load fills in: aiLevel 12 against 13,
    // turn 4 against 0, three players against four. A load that changed them by mistake is then
    // noticed.
    dh.gameStyle.totalPlayer = 3;
    dh.gameStyle.isUser = {false, true, false, true};
    dh.gameStyle.gameMode = GAMEMODE_VSCOM;
    dh.gameStyle.nameArray = {"s0", "s1", "s2", "s3"};
    dh.gameCost = 77;
    dh.mapKind = 1;
    dh.teamRank = {1, 2, 3, 4};
    dh.aiLevel = 12;
    dh.currentTurn = 4;
    for (int i = 0; i < 16; ++i) {
        dh.malPos[i] = i;
        // This gives 1, 2, 3, 4 over and over, which stays within the stack sizes a load accepts,
        // while each piece gets its own position.
        dh.malOverlap[i] = i % 4 + 1;
    }
    dh.isLoadGame = false;
}

// Must be kept in step with Sentinel. It also checks that isLoadGame is still false, so it proves
// both that the state is untouched and that no load was reported.
void ExpectSentinel(const hDatahandler& dh) {
    EXPECT_EQ(dh.gameStyle.totalPlayer, 3);
    EXPECT_EQ(dh.gameStyle.isUser, (std::array<bool, 4>{false, true, false, true}));
    EXPECT_EQ(dh.gameStyle.gameMode, GAMEMODE_VSCOM);
    EXPECT_EQ(dh.gameStyle.nameArray[1], "s1");
    EXPECT_EQ(dh.gameCost, 77);
    EXPECT_EQ(dh.mapKind, 1);
    EXPECT_EQ(dh.teamRank, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(dh.aiLevel, 12);
    EXPECT_EQ(dh.currentTurn, 4);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(dh.malPos[i], i);
        EXPECT_EQ(dh.malOverlap[i], i % 4 + 1);
    }
    EXPECT_FALSE(dh.isLoadGame);
}

TEST_F(DataTest, SaveAndLoadRoundTrip) {
    hDatahandler& dh = Start();
    dh.gameStyle.gameMode = GAMEMODE_OFFLINE;
    dh.gameStyle.totalPlayer = 2;
    dh.gameStyle.isUser = {true, false, true, false};
    dh.gameStyle.nameArray = {"Ann", "PLAYER2", "Bø", "PLAYER4"};
    dh.mapKind = 2;
    dh.gameCost = 0;
    dh.aiLevel = 11;
    dh.currentTurn = 7;
    dh.teamRank = {105, 0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        // Runs 0, 3, 6 up to 45. The last piece therefore stands on 45, the highest position
        // accepted on map 2.
        dh.malPos[i] = (i * 3) % 46;
        // Covers 0 to 4, the whole accepted range, including the 0 of a captured piece.
        dh.malOverlap[i] = i % 5;
    }
    // gameStyle.gameMode picks the file to write, so only the offline one may appear.
    dh.InGameSave();
    const std::string path = dir + "offlineData.json";
    ASSERT_TRUE(Exists(path));
    EXPECT_FALSE(Exists(dir + "vsComData.json"));
    const std::string bytes = Slurp(path);
    dh.InGameSave();
    EXPECT_EQ(Slurp(path), bytes);  // no change, same bytes

    Json::Value v;
    ASSERT_TRUE(Json::Reader().parse(bytes, v));
    // totalplayer, gamecost, 4 isuser, gamemode, mapkind, 4 namearray, 4 teamrank,
    // ailevel, currentturn, 16 malpos, 16 maloverlap.
    EXPECT_EQ(v.getMemberNames().size(), 50u);
    // Members are written in alphabetical order, which puts "ailevel" first. Searching backwards
    // from position 0 makes this a test of how the text begins.
    EXPECT_EQ(bytes.rfind("{\n   \"ailevel\" : 11,\n   \"currentturn\" : 7,\n", 0), 0u);
    // The order is that of text, not of numbers, so 10 and 11 are neighbours ahead of 2. Their
    // values are 10 % 5 = 0 and 11 % 5 = 1.
    EXPECT_NE(bytes.find("   \"maloverlap10\" : 0,\n   \"maloverlap11\" : 1,"), std::string::npos);

    // Overwrites the state in memory, mode included, so that the values checked below can only
    // have come from the file. The load goes by its argument, not by the current gameMode.
    Sentinel(dh);
    EXPECT_TRUE(dh.IsSavedGameExist(GAMEMODE_OFFLINE));
    dh.InGameLoad(GAMEMODE_OFFLINE);
    EXPECT_TRUE(dh.isLoadGame);
    EXPECT_EQ(dh.gameStyle.gameMode, GAMEMODE_OFFLINE);
    EXPECT_EQ(dh.gameStyle.totalPlayer, 2);
    EXPECT_EQ(dh.gameStyle.isUser, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(dh.gameStyle.nameArray[2], "Bø");
    EXPECT_EQ(dh.mapKind, 2);
    EXPECT_EQ(dh.gameCost, 0);
    EXPECT_EQ(dh.teamRank[0], 105);
    EXPECT_EQ(dh.currentTurn, 7);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(dh.malPos[i], (i * 3) % 46);
        EXPECT_EQ(dh.malOverlap[i], i % 5);
    }

    dh.DeleteIngameSaveFile(GAMEMODE_OFFLINE);
    EXPECT_FALSE(dh.IsSavedGameExist(GAMEMODE_OFFLINE));
    dh.DeleteIngameSaveFile(GAMEMODE_OFFLINE);  // nothing there: nothing happens
}

// The writable folder moved between two saves (written behind, the first one
// still queued): the second goes to the new folder, whole and newest.
TEST_F(DataTest, ASaveAfterTheWritableFolderMovedGoesToTheNewFolder) {
    auto& files = engine::FileUtils::instance();
    files.setWriteBehind(true);
    hDatahandler& dh = Start();
    dh.gameStyle.gameMode = GAMEMODE_VSCOM;
    dh.currentTurn = 3;
    dh.InGameSave();
    const std::string other = dir + "moved/";
    ASSERT_TRUE(files.createDirectory(other));
    // The folder is looked up at each save, while a save already queued keeps the path it was
    // given. Both files must therefore exist after the flush.
    dh.writablePath = other;
    dh.currentTurn = 5;
    dh.InGameSave();
    files.flushWrites();
    EXPECT_NE(Slurp(other + "vsComData.json").find("\"currentturn\" : 5,"), std::string::npos);
    EXPECT_TRUE(Exists(dir + "vsComData.json"));
    files.setWriteBehind(false);
}

TEST_F(DataTest, SavesWrittenBehindHoldTheStateOfTheCallInTheBytesOfAnImmediateSave) {
    hDatahandler& dh = Start();
    Sentinel(dh);
    // Quotes and a non-ASCII letter make the two ways of saving agree on escaping as well, not
    // just on plain values.
    dh.gameStyle.nameArray[2] = "Zoë \"quoted\" name";
    dh.SetGold(2147483647);
    dh.InGameSave();
    dh.SaveData(false);
    // These immediate saves are the reference. The files are then removed, so that what is read at
    // the end must come from the queued writes.
    const std::string match = Slurp(dir + "vsComData.json"), profile = Slurp(Profile());
    ASSERT_FALSE(match.empty());
    ASSERT_FALSE(profile.empty());
    std::remove((dir + "vsComData.json").c_str());
    std::remove(Profile().c_str());

    // Behind the caller: what is written is the state at the call, whatever changes after it.
    engine::FileUtils::instance().setWriteBehind(true);
    dh.InGameSave();
    dh.SaveData(false);
    // An array element, strings and plain numbers all change while the writes may still be queued.
    // A write that looked at the live object instead of a copy could pick up 40, "changed" or 9.
    dh.malPos[3] = 40;
    dh.gameStyle.nameArray[2] = "changed";
    dh.currentTurn = 9;
    dh.SetGold(5);
    dh.uuid.clear();
    engine::FileUtils::instance().flushWrites();
    EXPECT_EQ(Slurp(dir + "vsComData.json"), match);
    EXPECT_EQ(Slurp(Profile()), profile);
}

TEST_F(DataTest, OnlyGamemodeLoadsDefaults) {
    hDatahandler& dh = Start();
    Spit(dir + "vsComData.json", "{ \"gamemode\": 100 }");
    // Without this, values left over from the start could pass for defaults set by the load.
    Sentinel(dh);
    dh.InGameLoad(GAMEMODE_VSCOM);
    ASSERT_TRUE(dh.isLoadGame);
    EXPECT_EQ(dh.gameStyle.totalPlayer, 4);
    EXPECT_EQ(dh.gameStyle.isUser, (std::array<bool, 4>{true, false, false, false}));
    // The first seat is the user's. The others get "COMPUTER1", the same text RandomNpcName gives
    // when no names are loaded.
    EXPECT_EQ(dh.gameStyle.nameArray, (std::array<std::string, 4>{"PLAYER1", "COMPUTER1", "COMPUTER1", "COMPUTER1"}));
    EXPECT_EQ(dh.aiLevel, 13);
    EXPECT_EQ(dh.mapKind, 0);
    EXPECT_EQ(dh.gameCost, 0);
    EXPECT_EQ(dh.teamRank, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(dh.currentTurn, 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(dh.malPos[i], 0);
        // A missing stack size means a single piece, 1, because 0 stands for a captured one.
        EXPECT_EQ(dh.malOverlap[i], 1);
    }
}

TEST_F(DataTest, BattleAndUnknownModesHaveNoFile) {
    hDatahandler& dh = Start();
    for (int mode : {int(GAMEMODE_BATTLE), 99, 0}) {
        SCOPED_TRACE(mode);
        dh.gameStyle.gameMode = mode;
        dh.InGameSave();
        EXPECT_FALSE(dh.IsSavedGameExist(mode));
        // Has to come after InGameSave: it sets the mode to GAMEMODE_VSCOM, and a save after that
        // would write a real file.
        Sentinel(dh);
        dh.InGameLoad(mode);
        dh.gameStyle.gameMode = GAMEMODE_VSCOM;  // Sentinel's mode, for the comparison
        ExpectSentinel(dh);
        dh.DeleteIngameSaveFile(mode);
    }
    EXPECT_FALSE(Exists(dir + "vsComData.json"));
    EXPECT_FALSE(Exists(dir + "offlineData.json"));
}

TEST_F(DataTest, MissingFileLeavesLoadFlagAsItWas) {
    hDatahandler& dh = Start();
    EXPECT_FALSE(dh.IsSavedGameExist(GAMEMODE_VSCOM));
    // Both values are needed: true catches a load that clears the flag when there is no file,
    // false one that sets it. A caller that wants to learn the result must clear the flag before
    // loading.
    for (bool flag : {false, true}) {
        dh.isLoadGame = flag;
        dh.InGameLoad(GAMEMODE_VSCOM);
        EXPECT_EQ(dh.isLoadGame, flag);
    }
}

TEST_F(DataTest, ImplausibleSavedMatchIsRefused) {
    struct Case {
        const char* what;
        std::string json;
        int mode;
    };
    // One bad member refuses the whole match. Members left out take their defaults, so a position
    // without a mapkind is judged on map 0, where 57 is the goal and 58 is too far. Types are
    // strict, unlike in the profile: "13", 1.5 or a 1 used as a flag are refused, not converted.
    // Pieces belong to colours in fours, so malpos4 to malpos7 are one colour; all four at the
    // goal end a match against the computer, while among four friends it takes three colours.
    const Case cases[] = {
        {"not JSON", "{ \"gamemode\": 100", 100},
        {"an array", "[100]", 100},
        {"mapkind 3", "{ \"mapkind\": 3 }", 100},
        {"mapkind -1", "{ \"mapkind\": -1 }", 100},
        {"one player", "{ \"totalplayer\": 1 }", 100},
        {"five players", "{ \"totalplayer\": 5 }", 100},
        {"another mode", "{ \"gamemode\": 101 }", 100},
        {"battle mode in the offline file", "{ \"gamemode\": 102 }", 101},
        {"past the goal, basic", "{ \"mapkind\": 0, \"malpos3\": 58 }", 100},
        {"past the goal, short", "{ \"mapkind\": 2, \"malpos15\": 46 }", 101},
        {"negative position", "{ \"malpos0\": -1 }", 100},
        {"stack of five", "{ \"maloverlap7\": 5 }", 100},
        {"negative stack", "{ \"maloverlap0\": -1 }", 100},
        {"turn 12", "{ \"currentturn\": 12 }", 100},
        {"turn -1", "{ \"currentturn\": -1 }", 100},
        {"string number", "{ \"ailevel\": \"13\" }", 100},
        {"number as flag", "{ \"isuser0\": 1 }", 100},
        {"number as name", "{ \"namearray1\": 7 }", 100},
        {"real position", "{ \"malpos2\": 1.5 }", 100},
        {"huge number", "{ \"gamecost\": 1e20 }", 100},
        {"a negative fee: retry would pay it", "{ \"gamecost\": -100000 }", 100},
        {"a fee no popup sets", "{ \"gamecost\": 1500000000 }", 100},
        {"a fee between the stakes", "{ \"gamemode\": 101, \"gamecost\": 1001 }", 101},
        {"null member", "{ \"totalplayer\": null }", 100},
        {"a colour home against the computer",
         "{ \"gamemode\": 100, \"malpos4\": 57, \"malpos5\": 57, \"malpos6\": 57, \"malpos7\": 57 }", 100},
        {"three of four colours home among friends",
         "{ \"gamemode\": 101, \"malpos0\": 57, \"malpos1\": 57, \"malpos2\": 57, \"malpos3\": 57, \"malpos8\": 57, "
         "\"malpos9\": 57, \"malpos10\": 57, \"malpos11\": 57, \"malpos12\": 57, \"malpos13\": 57, \"malpos14\": 57, "
         "\"malpos15\": 57 }",
         101},
    };
    hDatahandler& dh = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + hDatahandler::SavedGameFileName(c.mode);
        // The cases share their file names, so a copy left by an earlier case could otherwise be
        // taken for this one's.
        std::remove((path + ".bad").c_str());
        Spit(path, c.json);
        // Set again for each case, right before the load, so that a partly applied match would
        // show in the comparison.
        Sentinel(dh);
        dh.InGameLoad(c.mode);
        ExpectSentinel(dh);
        // Kept aside before the next save of the mode replaces it.
        EXPECT_EQ(Slurp(path + ".bad"), c.json);
    }
}

// A match this program saved is not kept aside; one that resumes but holds a
// member the next save drops is.
TEST_F(DataTest, SavedMatchWithUnknownMembersIsKeptAsideAndResumed) {
    hDatahandler& dh = Start();
    const std::string path = dir + hDatahandler::SavedGameFileName(GAMEMODE_VSCOM);
    dh.gameStyle.gameMode = GAMEMODE_VSCOM;
    dh.InGameSave();
    // A file written by InGameSave holds only members the next save writes again, so nothing would
    // be lost and no copy is made.
    dh.InGameLoad(GAMEMODE_VSCOM);
    EXPECT_TRUE(dh.isLoadGame);
    EXPECT_FALSE(Exists(path + ".bad"));

    // "malpoz2" is not a known member. The match still resumes with malPos[2] at its default 0,
    // but the next save would drop that member, so the original bytes are kept.
    const std::string bytes = "{ \"gamemode\": 100, \"malpos1\": 9, \"malpoz2\": 9 }";
    Spit(path, bytes);
    // The first load left the flag true and a failed one would not clear it, so it is reset to
    // make the second result visible.
    dh.isLoadGame = false;
    dh.InGameLoad(GAMEMODE_VSCOM);
    EXPECT_TRUE(dh.isLoadGame);
    EXPECT_EQ(dh.malPos[1], 9);
    EXPECT_EQ(dh.malPos[2], 0);
    EXPECT_EQ(Slurp(path + ".bad"), bytes);
}

TEST_F(DataTest, BoundaryValuesAreAccepted) {
    struct Case {
        const char* what;
        std::string json;
        int mode;
    };
    // The accepted side of the limits refused above: positions up to 57, 72 and 45 on maps 0, 1
    // and 2, stacks of 0 to 4, turns up to 11. Two finished colours of four still leave a match to
    // play. With two players, the pieces 4 to 7 belong to a colour that takes no part, so having
    // them all at the goal ends nothing.
    const Case cases[] = {
        {"goal of the Parcheesi board", "{ \"gamemode\": 100, \"mapkind\": 1, \"malpos0\": 72 }", 100},
        {"goal of the basic board", "{ \"malpos15\": 57, \"maloverlap15\": 4 }", 100},
        {"captured piece, yellow moving", "{ \"gamemode\": 101, \"maloverlap3\": 0, \"currentturn\": 11 }", 101},
        {"two players, short board", "{ \"totalplayer\": 2, \"mapkind\": 2, \"malpos8\": 45 }", 101},
        {"two of four colours home among friends",
         "{ \"gamemode\": 101, \"malpos0\": 57, \"malpos1\": 57, \"malpos2\": 57, \"malpos3\": 57, \"malpos12\": 57, "
         "\"malpos13\": 57, \"malpos14\": 57, \"malpos15\": 57 }",
         101},
        {"the largest battle stake", "{ \"gamecost\": 15000 }", 100},
        {"the smallest battle stake", "{ \"gamemode\": 101, \"gamecost\": 1000 }", 101},
        {"an absent colour's pieces at the goal",
         "{ \"totalplayer\": 2, \"malpos4\": 57, \"malpos5\": 57, \"malpos6\": 57, \"malpos7\": 57 }", 100},
    };
    hDatahandler& dh = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Spit(dir + hDatahandler::SavedGameFileName(c.mode), c.json);
        // A refused load leaves the flag alone, so the true from the case before would hide a
        // refusal here.
        dh.isLoadGame = false;
        dh.InGameLoad(c.mode);
        EXPECT_TRUE(dh.isLoadGame);
        // Some cases have no "gamemode", and the match then takes the mode that was asked for.
        EXPECT_EQ(dh.gameStyle.gameMode, c.mode);
    }
}

TEST_F(DataTest, LongSavedMatchIsReadWhole) {
    hDatahandler& dh = Start();
    // The long comment pushes "currentturn" more than 5000 bytes into the file, so a read cut
    // short would lose it. The line feed matters, as it ends the comment.
    std::string text = "{ \"gamemode\": 100,\n// " + std::string(5000, '-') + "\n\"currentturn\": 9 }";
    Spit(dir + "vsComData.json", text);
    dh.InGameLoad(GAMEMODE_VSCOM);
    EXPECT_TRUE(dh.isLoadGame);
    EXPECT_EQ(dh.currentTurn, 9);
}

TEST_F(DataTest, FailedSaveKeepsPreviousMatch) {
    hDatahandler& dh = Start();
    dh.gameStyle.gameMode = GAMEMODE_VSCOM;
    dh.currentTurn = 3;
    dh.InGameSave();
    const std::string before = Slurp(dir + "vsComData.json");
    dh.currentTurn = 6;
    // Makes the next write fail. The earlier match, at turn 3, must stay whole on disk although
    // memory already holds turn 6.
    engine::FileUtils::instance().failNthWrite(1);
    dh.InGameSave();
    EXPECT_EQ(Slurp(dir + "vsComData.json"), before);
}

// As in the game, with the saves written by their own thread: this process
// reads back at once what it saved, and the host is only told of a profile
// that is on the disk.
TEST_F(DataTest, SavesWrittenBehindTheGameReadBackAtOnce) {
    auto& files = engine::FileUtils::instance();
    files.setWriteBehind(true);
    hDatahandler& dh = Start();
    dh.gameStyle.gameMode = GAMEMODE_VSCOM;
    for (int turn = 0; turn < 100; ++turn) {
        // The remainder keeps the turn within 0 to 11, since a load would refuse a larger one.
        dh.currentTurn = turn % 12;
        dh.InGameSave();
    }
    EXPECT_TRUE(dh.IsSavedGameExist(GAMEMODE_VSCOM));
    // Cleared so that the expected 3 (99 % 12) can only come from the saved match. There is no
    // flush before the load, which must therefore find the newest save even if it is still queued.
    dh.currentTurn = 0;
    dh.InGameLoad(GAMEMODE_VSCOM);
    EXPECT_TRUE(dh.isLoadGame);
    EXPECT_EQ(dh.currentTurn, 99 % 12);

    dh.DeleteIngameSaveFile(GAMEMODE_VSCOM);
    // The answer must be right at once, without waiting for the removal to reach the disk.
    EXPECT_FALSE(dh.IsSavedGameExist(GAMEMODE_VSCOM));
    dh.InGameSave();
    dh.DeleteIngameSaveFile(GAMEMODE_VSCOM);
    files.flushWrites();
    EXPECT_FALSE(Exists(dir + "vsComData.json")) << "the removal came last";
    // A removal that took the place of a queued save, then saves again: the last one is written.
    const engine::FileUtils::WriteCounts before = files.writeCounts();
    for (int turn : {5, 6}) {
        dh.currentTurn = turn;
        dh.InGameSave();
    }
    dh.DeleteIngameSaveFile(GAMEMODE_VSCOM);
    for (int turn : {7, 8}) {
        dh.currentTurn = turn;
        dh.InGameSave();
    }
    files.flushWrites();
    EXPECT_NE(Slurp(dir + "vsComData.json").find("\"currentturn\" : 8,"), std::string::npos);
    const engine::FileUtils::WriteCounts after = files.writeCounts();
    // A request ends either as done or as superseded by a later one for the same file. How many
    // fall on each side depends on how fast the writing thread runs, so only the sum is fixed:
    // turns 5 and 6, the removal, turns 7 and 8. The flush before the first count keeps earlier
    // requests out of it.
    EXPECT_EQ(after.done - before.done + after.superseded - before.superseded, 5) << "four saves and a removal";

    auto host = std::make_shared<engine::HandlerVmBackend>();
    std::string handedOver;
    // Reads the profile at the very moment the host is told. If the hand-off came before the
    // write, the text would lack the new gold.
    host->on("com/quovant/zirk/NetworkJNI", "doSavedGame_Save", [&](const engine::VmCall&) {
        handedOver = Slurp(Profile());
        return std::string();
    });
    engine::VmBridge::instance().setBackend(host);
    // Both the sign-in and the true passed to SaveData are needed for the hand-off to take place.
    dh.SetIsSignIn(true);
    dh.SetGold(4321);
    dh.SaveData(true);
    EXPECT_NE(handedOver.find("\"currentgold\" : 4321,"), std::string::npos) << handedOver;
    files.setWriteBehind(false);
}

}  // namespace
