// The gold shop: the engine paused while it is open, the host message and
// engine state on closing by opener, a purchase shown at once, the price texts.
#include <functional>
#include <string>

#include "engine/core/utf8.h"
#include "game/host/HostCallbacks.h"
#include "game/ui/BattlePopup.h"
#include "game/ui/OptionPopup.h"
#include "game/ui/PausePopup.h"
#include "game/ui/ResultPopup.h"
#include "game/ui/RetryPopup.h"
#include "game/ui/ShopPopup.h"
#include "tests/ui/ui_fixture.h"

namespace uitest {
namespace {

struct Opener {
    const char* name;
    std::function<void(UiTest&)> open;  // leaves a shop standing
    const char* shopName;
    bool pausedAfterClose;
    int closingMessage;
    int largePopupMessages = 1;  // 81: the shop's own, plus the result popup's before it
};

void FromMenuButton(UiTest& t, int tag) {
    t.StartMenu();
    t.Tap(t.Menu(), tag);
}

const Opener kOpeners[] = {
    {"main menu shop button", [](UiTest& t) { FromMenuButton(t, 3); }, "", false, 80},
    {"main menu gold button", [](UiTest& t) { FromMenuButton(t, 10); }, "", false, 80},
    {"battle popup short of gold",
     [](UiTest& t) {
         t.data->SetGold(10);
         FromMenuButton(t, 2);
         t.Tap(UiTest::Find<BattlePopup>(), 4);
     },
     "", false, 80},
    {"match gold button",
     [](UiTest& t) {
         InGame* match = t.StartMatch();
         engine::Node* gold = UiTest::Picture(match, "mainmenu/gold.webp");
         ASSERT_NE(gold, nullptr);
         UiTest::TapAt(gold);
     },
     "shoppopup", false, 80},
    {"result retry short of gold",
     [](UiTest& t) {
         InGame* match = t.StartMatch(GAMEMODE_BATTLE);
         t.data->gameCost = 5000;
         t.data->teamRank = {106, 105, 107, 108};
         t.data->SetGold(10);
         match->addChild(ResultPopup::create(), 1000);
         t.Tap(UiTest::Find<ResultPopup>(), 2);
     },
     "", false, 80, 2},
    {"retry popup short of gold",
     [](UiTest& t) {
         t.StartMatch(GAMEMODE_BATTLE);
         t.data->gameCost = 5000;
         t.data->SetGold(10);
         UiTest::Back();
         t.Tap(UiTest::Find<PausePopup>(), 1);
         t.Tap(UiTest::Find<RetryPopup>(), 0);
     },
     "pauseShop", true, 82},
};

void PrintTo(const Opener& o, std::ostream* os) {
    *os << o.name;
}

class ShopOpeners : public UiTest, public ::testing::WithParamInterface<Opener> {};

TEST_P(ShopOpeners, PauseWhileOpenAndCloseByOpener) {
    const Opener& o = GetParam();
    o.open(*this);
    auto* shop = Find<ShopPopup>();
    ASSERT_NE(shop, nullptr) << o.name;
    EXPECT_EQ(shop->getName(), o.shopName);
    EXPECT_TRUE(Dir().isPaused());
    EXPECT_EQ(CountOf(81), o.largePopupMessages);
    EXPECT_EQ(Flags().substr(0, 14), "00000000000001");

    data->isPauseRequest = true;  // the app went to the background meanwhile
    Forget();
    Tap(shop, 6);
    EXPECT_EQ(Count<ShopPopup>(), 0u);
    EXPECT_EQ(Dir().isPaused(), o.pausedAfterClose);
    EXPECT_EQ(Codes(), std::vector<int>{o.closingMessage});
    EXPECT_EQ(Clicks(), 1);
    EXPECT_FALSE(data->isPauseRequest) << "closing the shop drops a pause that happened under it";
    Frame();
    if (!o.pausedAfterClose) {
        EXPECT_EQ(Count<PausePopup>(), 0u) << "no pause popup from the dropped request";
    }
}

INSTANTIATE_TEST_SUITE_P(All, ShopOpeners, ::testing::ValuesIn(kOpeners),
                         [](const ::testing::TestParamInfo<Opener>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(UiTest, ShopBackKeyClosesOnlyTheShop) {
    StartMenu();
    Tap(Menu(), 3);
    Forget();
    Back();
    EXPECT_EQ(Count<ShopPopup>(), 0u);
    EXPECT_FALSE(Dir().isPaused());
    EXPECT_EQ(Codes(), std::vector<int>{80});
    EXPECT_EQ(Clicks(), 1);
}

// A purchase: the host adds the gold and resumes the engine; in that one frame
// the shop shows the new amount (size 25 above 99999) and pauses again, and the
// menu below shows it too.
TEST_F(UiTest, PurchaseShowsAtOnceAndPausesAgain) {
    data->SetGold(0);
    StartMenu();
    Tap(Menu(), 3);
    auto* shop = Find<ShopPopup>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GoldLabel()->getString(), "0");
    Forget();
    Tap(shop, 5);
    EXPECT_EQ(Messages(), (std::vector<Msg>{{50, 5}}));
    EXPECT_NE(Find<ShopPopup>(), nullptr) << "the shop stays open";

    zirk::host::doneIntMessage('z', 5, 0, 0);
    EXPECT_FALSE(Dir().isPaused());
    Frame();
    EXPECT_EQ(shop->GoldLabel()->getString(), "150,000");
    EXPECT_EQ(shop->GoldLabel()->getFontSize(), 25);
    EXPECT_TRUE(Dir().isPaused());
    EXPECT_EQ(Menu()->GoldLabel()->getString(), "150,000");
    EXPECT_EQ(CountOf(301), 1) << "a new highest gold is reported";
    Frame();
    EXPECT_FALSE(shop->GoldtextCheck());
}

TEST_F(UiTest, PacksShowAmountsAndTheHostsPrices) {
    zirk::host::doneInappList("$0.99|$1.99||$4.99");
    StartMenu();
    Tap(Menu(), 3);
    auto* shop = Find<ShopPopup>();
    ASSERT_NE(shop, nullptr);
    const char* prices[6] = {"$0.99", "$1.99", "BUY", "$4.99", "BUY", "BUY"};
    for (int i = 0; i < 6; ++i) {
        engine::Node* pack = Tagged(shop, i);
        ASSERT_NE(pack, nullptr);
        std::vector<std::string> texts;
        for (auto* l : All<engine::Label>(pack)) texts.push_back(l->getString());
        EXPECT_EQ(texts, (std::vector<std::string>{std::to_string(ShopPopup::kPackGold[i]), prices[i]}))
            << "pack " << i;
        EXPECT_NE(Picture(pack, "num/x.webp"), nullptr);
    }
}

// A host that sends a megabyte for a price or the version name: the labels get a
// few hundred bytes of it, cut where a character begins.
TEST_F(UiTest, HostTextsAreCutBeforeTheyReachALabel) {
    std::string huge;
    while (huge.size() < (1u << 20))
        huge +=
            "\xe2\x82\xac"
            "9";  // "€9" again and again: three bytes and one
    zirk::host::doneInappList(huge + "|$1.99|" + huge.substr(1));
    zirk::host::doneVerCode(7, huge);
    auto cutWell = [&](const std::string& text, const std::string& from) {
        EXPECT_LE(text.size(), hNetworkMessage::kMaxHostText);
        EXPECT_GE(text.size(), hNetworkMessage::kMaxHostText - 3);
        EXPECT_EQ(from.compare(0, text.size(), text), 0) << "a prefix of what the host sent";
        for (size_t at = 0; at < text.size();) {
            const size_t n = engine::utf8SequenceLength(std::string_view(text).substr(at));
            ASSERT_GT(n, 0u) << "cut inside a character at " << at;
            at += n;
        }
    };
    StartMenu();
    Tap(Menu(), 11);
    auto* options = Find<OptionPopup>();
    ASSERT_NE(options, nullptr);
    bool version = false;
    for (auto* l : All<engine::Label>(options)) {
        if (l->getString().rfind("v ", 0) != 0) continue;
        version = true;
        cutWell(l->getString().substr(2), huge);
    }
    EXPECT_TRUE(version);
    engine::headless::stepFrame();  // drawn once with the cut text
    StartMenu();
    Tap(Menu(), 3);
    auto* shop = Find<ShopPopup>();
    ASSERT_NE(shop, nullptr);
    std::vector<std::string> prices;
    for (int i = 0; i < 3; ++i)
        for (auto* l : All<engine::Label>(Tagged(shop, i)))
            if (l->getString() != std::to_string(ShopPopup::kPackGold[i])) prices.push_back(l->getString());
    ASSERT_EQ(prices.size(), 3u);
    cutWell(prices[0], huge);
    EXPECT_EQ(prices[1], "$1.99");
    // The third starts inside a character: what is kept is what the host sent, cut at the end only.
    EXPECT_LE(prices[2].size(), hNetworkMessage::kMaxHostText);
    EXPECT_EQ(huge.compare(1, prices[2].size(), prices[2]), 0);
    engine::headless::stepFrame();  // drawn once with the cut text

    zirk::host::doneVerCode(0, "");
    zirk::host::doneInappList("BUY|BUY|BUY|BUY|BUY|BUY");
}

}  // namespace
}  // namespace uitest
