// The host's callbacks and what each changes in the game: gold, toasts, the
// engine's pause, sign-in, the cloud restore, product texts, language, nation.
#include <gtest/gtest.h>

#include <climits>

#include "game/host/HostCallbacks.h"
#include "host_fixture.h"

namespace hosttest {
namespace {

using namespace zirk::host;
using Strings = std::vector<std::string>;

// Calls the host callbacks directly and reads their effect in three places: the data store in
// memory, the profile file on disk, and the messages recorded by the fixture's VM bridge. A table
// of kind and value pairs runs through one parameterized test, while the other cases call several
// callbacks in sequence and check between the steps. Reading the messages with Sent also forgets
// them, so an expected list covers just what was sent since the previous read, and moving a read
// changes what the next check sees.
struct IntCase {
    const char* name;
    int kind, value;
    int goldAdded;
    Strings sent;  // while signed out
};

void PrintTo(const IntCase& c, std::ostream* os) {
    *os << c.name;
}

class IntMessageTest : public HostTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(IntMessageTest, AddsGoldShowsToastAndSaves) {
    const IntCase& c = GetParam();
    data->SetGold(1000);
    // Puts 1000 into the file too, so a row that pays nothing still finds 1000 there whatever the
    // profile held before. For product2 both memory and file end at 1000 + 11000 = 12000.
    data->SaveData(false);
    // Drops the messages recorded so far, so that the final comparison sees the callback's own
    // messages alone.
    Sent();
    doneIntMessage(c.kind, c.value, 7, 9);
    EXPECT_EQ(data->GetGold(), 1000 + c.goldAdded);
    EXPECT_EQ(GoldInFile(Profile()), 1000 + c.goldAdded) << "the change is saved (or nothing is)";
    EXPECT_EQ(Sent(), c.sent);
}

// The last row passes 'z' + 256, whose low byte is again 'z': a kind cut down to one byte would
// pay the 36000 of product 3, so the expected 0 shows that the whole int counts. A reward of 0 is
// a success, while values below 0 fail and take no gold away.
INSTANTIATE_TEST_SUITE_P(
    Kinds, IntMessageTest,
    ::testing::Values(IntCase{"product0", 'z', 0, 2000, {}}, IntCase{"product1", 'z', 1, 5000, {}},
                      IntCase{"product2", 'z', 2, 11000, {}}, IntCase{"product3", 'z', 3, 36000, {}},
                      IntCase{"product4", 'z', 4, 65000, {}}, IntCase{"product5", 'z', 5, 150000, {}},
                      IntCase{"product6", 'z', 6, 0, {}}, IntCase{"productMinus1", 'z', -1, 0, {}},
                      IntCase{"reward500", 'w', 500, 500, {"doMsgToast(Success)"}},
                      IntCase{"rewardZero", 'w', 0, 0, {"doMsgToast(Success)"}},
                      IntCase{"rewardFailed", 'w', -1, 0, {"doMsgToast(Fail)"}},
                      IntCase{"negativeRewardIsAFailure", 'w', -500, 0, {"doMsgToast(Fail)"}},
                      IntCase{"unknownKind", 'q', 3, 0, {}}, IntCase{"kindBeyondAByte", 'z' + 256, 3, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Product 5 pays 150000 where just 100 still fits, so a plain int sum would overflow. The two
// rewards then start from the limit itself and must leave it unchanged.
TEST_F(HostTest, GoldStopsAtTheLargestAmountInsteadOfWrapping) {
    data->SetGold(INT_MAX - 100);
    doneIntMessage('z', 5, 0, 0);
    EXPECT_EQ(data->GetGold(), INT_MAX);
    doneIntMessage('w', 1000, 0, 0);
    EXPECT_EQ(data->GetGold(), INT_MAX);
    doneRecvRewardADReward();
    EXPECT_EQ(data->GetGold(), INT_MAX);
}

// The order matters: the reward and the unknown product are tried while the engine is still
// paused, because after the valid purchase resumes it they could no longer show a difference.
TEST_F(HostTest, PurchaseResumesThePausedEngineAndARewardDoesNot) {
    auto& director = engine::Director::instance();
    director.pause();
    doneIntMessage('w', 500, 0, 0);
    EXPECT_TRUE(director.isPaused());
    doneIntMessage('z', 6, 0, 0);
    EXPECT_TRUE(director.isPaused()) << "an unknown product changes nothing";
    doneIntMessage('z', 2, 0, 0);
    EXPECT_FALSE(director.isPaused());
}

TEST_F(HostTest, CloudSaveOnlyWhileSignedInCloudLoadAlways) {
    const std::string save = "doSavedGame_Save(quovantZirkData," + Profile() + ")";
    const std::string load = "doSavedGame_Load(quovantZirkData," + Profile() + ")";
    doneIntMessage('z', 0, 0, 0);
    EXPECT_EQ(Sent(), Strings{});
    hNetworkMessage::GooSavedGame_Load(Profile());
    EXPECT_EQ(Sent(), Strings{load});

    // There is no read between this call and the list below, so finding exactly two saves, one per
    // payment, also shows that the change to signed in sends nothing by itself.
    doneIsConnect(true);
    EXPECT_TRUE(data->GetIsSignIn());
    doneIntMessage('z', 0, 0, 0);
    doneRecvRewardADReward();
    EXPECT_EQ(Sent(), (Strings{save, save}));

    doneIsConnect(false);
    doneIntMessage('z', 0, 0, 0);
    hNetworkMessage::GooSavedGame_Load(Profile());
    EXPECT_EQ(Sent(), Strings{load});
}

TEST_F(HostTest, VideoRewardPaysThreeHundredAndReadinessIsOnlySet) {
    EXPECT_FALSE(data->isRewardAdReady);
    doneRecvRewardAD();
    EXPECT_TRUE(data->isRewardAdReady);
    const int gold = data->GetGold();
    doneRecvRewardADReward();
    EXPECT_EQ(data->GetGold(), gold + 300);
    EXPECT_EQ(GoldInFile(Profile()), gold + 300);
}

TEST_F(HostTest, SignedInMessageAsksForTheCloudCopyAndUpdatedReloadsIt) {
    doneGooPlayMessage("g");
    EXPECT_TRUE(data->GetIsSignIn());
    EXPECT_EQ(Sent(), Strings{"doSavedGame_Load(quovantZirkData," + Profile() + ")"});

    // The host has written the downloaded copy over the profile: it wins over memory.
    data->SetGold(123456);
    // Holds just two keys, so finding maxgold in the file afterwards proves that the reload also
    // saved the profile again. The 123456 set in memory must lose to 4321.
    Spit(Profile(), "{ \"currentgold\" : 4321, \"vscomwincount\" : 9 }");
    doneGooPlayMessage("u");
    EXPECT_EQ(data->GetGold(), 4321);
    EXPECT_EQ(data->vsComWinCount, 9);
    EXPECT_NE(Slurp(Profile()).find("\"maxgold\""), std::string::npos) << "rewritten whole";
    EXPECT_EQ(Sent(), Strings{}) << "a reload does not upload";
}

TEST_F(HostTest, OtherFirstBytesOfAPlayMessageDoNothing) {
    const std::string before = Slurp(Profile());
    // The explicit length 2 keeps the leading zero byte; built from the bare literal, the string
    // would be empty and repeat the first entry.
    for (const std::string& m : Strings{"", "x", "G", "U", std::string("\0g", 2)}) {
        data->SetGold(777);
        doneGooPlayMessage(m);
        EXPECT_EQ(data->GetGold(), 777) << "message '" << m << "'";
        EXPECT_FALSE(data->GetIsSignIn());
    }
    EXPECT_EQ(Sent(), Strings{});
    EXPECT_EQ(Slurp(Profile()), before);
    doneGooPlayMessage("gx");  // only the first byte counts
    EXPECT_TRUE(data->GetIsSignIn());
}

// An empty text between separators becomes BUY, whereas entries past the end of the message keep
// their old text. Texts beyond the sixth are dropped, and an empty message changes nothing.
TEST_F(HostTest, InappListFillsEntriesInOrderAndKeepsTheRest) {
    using List = std::array<std::string, 6>;
    doneInappList("a||c");
    EXPECT_EQ(net->inappList, (List{"a", "BUY", "c", "BUY", "BUY", "BUY"}));
    doneInappList("x");
    EXPECT_EQ(net->inappList, (List{"x", "BUY", "c", "BUY", "BUY", "BUY"}));
    doneInappList("");
    EXPECT_EQ(net->inappList, (List{"x", "BUY", "c", "BUY", "BUY", "BUY"}));
    doneInappList("1|2|3|4|5|6|7|8");
    EXPECT_EQ(net->inappList, (List{"1", "2", "3", "4", "5", "6"}));
    doneInappList("p|q|");  // a final separator adds no empty text
    EXPECT_EQ(net->inappList, (List{"p", "q", "3", "4", "5", "6"}));
    // Five separators close five empty texts, and nothing follows the last one, so the sixth entry
    // keeps its 6.
    doneInappList("|||||");
    EXPECT_EQ(net->inappList, (List{"BUY", "BUY", "BUY", "BUY", "BUY", "6"}));
}

TEST_F(HostTest, AppPauseAsksForAPauseOnlyDuringAMatch) {
    doneAppPause();
    EXPECT_FALSE(data->isPauseRequest);
    data->isInGame = true;
    doneAppPause();
    EXPECT_TRUE(data->isPauseRequest);
}

TEST_F(HostTest, LanguageNationAndVersion) {
    doneLanguageCode(1);
    EXPECT_EQ(data->languageCode, 1);
    // The values -1 and 16 lie just outside the accepted range, whose upper end 15 is tried next.
    // A refused code leaves the previous language in place.
    for (int bad : {-1, 16, 1000}) {
        doneLanguageCode(bad);
        EXPECT_EQ(data->languageCode, 1) << bad << " is no language";
    }
    doneLanguageCode(15);
    EXPECT_EQ(data->languageCode, 15);

    doneGooglePlayNation("KR");
    EXPECT_EQ(data->nation, "KR");
    // Path characters, a dot, a space, an empty text and a name of 17 letters are refused, and the
    // earlier KR stays.
    for (const char* bad : {"", "../../x", "a/b", "de.png", "a b", "abcdefghijklmnopq"}) {
        doneGooglePlayNation(bad);
        EXPECT_EQ(data->nation, "KR") << "'" << bad << "' cannot name a flag picture";
    }

    doneVerCode(42, "2.3.1");
    EXPECT_EQ(net->verCode, 42);
    EXPECT_EQ(net->verName, "2.3.1");
    doneGooglePlayerId("player");
    EXPECT_EQ(Sent(), Strings{});
}

}  // namespace
}  // namespace hosttest
