// Texts that come from outside or grow stay inside their places: store prices of
// every length inside the shop's price pills, and gold up to the largest amount
// clear of the coin on the main menu, the match's top bar and the shop.
#include <climits>
#include <string>

#include "game/host/HostCallbacks.h"
#include "game/ui/ResultPopup.h"
#include "game/ui/ShopPopup.h"
#include "tests/ui/ui_fixture.h"

namespace uitest {
namespace {

// A part of `picture` (fractions of its content size, y up) in world coordinates.
engine::Rect PlaceOf(engine::Node* picture, float x0, float y0, float x1, float y1) {
    const engine::Size s = picture->getContentSize();
    const engine::Vec2 a = picture->convertToWorldSpace({x0 * s.width, y0 * s.height});
    const engine::Vec2 b = picture->convertToWorldSpace({x1 * s.width, y1 * s.height});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

::testing::AssertionResult Inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float kSlack = 0.5f;
    if (inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack &&
        inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "x " << inner.minX() << ".." << inner.maxX() << " y " << inner.minY()
                                         << ".." << inner.maxY() << " is not inside x " << outer.minX() << ".."
                                         << outer.maxX() << " y " << outer.minY() << ".." << outer.maxY();
}

// The first text label (not a digit picture) under `from`.
engine::Label* TextLabel(engine::Node* from) {
    for (engine::Label* l : UiTest::All<engine::Label>(from))
        if (!l->isCharMap()) return l;
    return nullptr;
}

// The gold display "mainmenu/gold.webp": the coin ends at 0.21 of its width, the pill at 0.98.
void ExpectGoldClearOfTheCoin(engine::Node* display, const std::string& where) {
    SCOPED_TRACE(where);
    engine::Label* gold = TextLabel(display);
    ASSERT_NE(gold, nullptr);
    EXPECT_TRUE(Inside(gold->getWorldBoundingBox(), PlaceOf(display, 0.21f, 0.1f, 0.98f, 0.9f)));
}

using FitTest = UiTest;

TEST_F(FitTest, LongStorePricesStayInsideTheirPillsAndReadable) {
    const char* kLists[] = {
        "US$ 0.99|US$ 4.99|US$ 9.99|US$ 19.99|US$ 29.99|US$ 49.99",
        "US$ 149.99|R$ 1.234,99|US$ 1,499.99|CHF 1'234.50|₹ 12,345.00|1.234.567 ₫",
        "TEST 150,000|IDR 1.234.567|￥12,345|₩1,234,567|1 234,99 zł|CLP$ 123.456",
    };
    for (const char* list : kLists) {
        SCOPED_TRACE(list);
        zirk::host::doneInappList(list);
        data->SetGold(INT_MAX);
        StartMenu();
        Tap(Menu(), 3);
        auto* shop = Find<ShopPopup>();
        ASSERT_NE(shop, nullptr);
        for (int i = 0; i < 6; ++i) {
            engine::Node* pack = Tagged(shop, i, "shop/gold" + std::to_string(i + 1) + ".webp");
            ASSERT_NE(pack, nullptr);
            engine::Label* price = TextLabel(pack);
            ASSERT_NE(price, nullptr);
            EXPECT_EQ(price->getString(), hNetworkMessage::getInstance()->inappList[i]);
            // the green pill spans 0.647..0.973 of the pack's width and 0.26..0.81 of its height
            EXPECT_TRUE(Inside(price->getWorldBoundingBox(), PlaceOf(pack, 0.647f, 0.26f, 0.973f, 0.81f)))
                << price->getString();
            EXPECT_GE(price->getFitScale(), 0.6f) << price->getString() << " would be too small to read";
            // the amount ends before the pill begins
            for (engine::Label* digits : All<engine::Label>(pack))
                if (digits->isCharMap()) {
                    EXPECT_LT(digits->getWorldBoundingBox().maxX(), PlaceOf(pack, 0.647f, 0, 1, 1).minX());
                }
        }
        // the shop's gold well: its coin ends at 0.58 of the board's width, the well at 0.97
        engine::Node* board = Picture(shop, "shop/shop_board.webp");
        ASSERT_NE(board, nullptr);
        engine::Label* gold = nullptr;
        for (engine::Node* child : board->getChildren())
            if (auto* l = dynamic_cast<engine::Label*>(child)) gold = l;
        ASSERT_NE(gold, nullptr);
        EXPECT_EQ(gold->getString(), "2,147,483,647");
        EXPECT_TRUE(Inside(gold->getWorldBoundingBox(), PlaceOf(board, 0.58f, 0.927f, 0.97f, 0.98f)));
    }
}

TEST_F(FitTest, GoldUpToTheLargestAmountStaysClearOfTheCoin) {
    struct Screen {
        const char* name;
        std::function<engine::Node*(UiTest&)> open;  // returns the screen's gold display
    };
    const Screen screens[] = {
        {"main menu",
         [](UiTest& t) {
             t.StartMenu();
             return UiTest::Tagged(t.Menu(), 10, "mainmenu/gold.webp");
         }},
        {"match", [](UiTest& t) { return UiTest::Picture(t.StartMatch(), "mainmenu/gold.webp"); }},
    };
    for (const Screen& s : screens) {
        for (const bool grows : {false, true}) {
            SCOPED_TRACE(std::string(s.name) + (grows ? ", gold grown while shown" : ", built with it"));
            data->SetGold(grows ? 10 : INT_MAX);
            engine::Node* display = s.open(*this);
            ASSERT_NE(display, nullptr);
            if (grows) {
                data->SetGold(INT_MAX);
                Frame();
            }
            EXPECT_EQ(TextLabel(display)->getString(), "2,147,483,647");
            ExpectGoldClearOfTheCoin(display, s.name);
        }
    }
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// The result popup holds its content: the reward amount stays clear of the chest and the
// first rank box, and the winner's check mark and the share button stand inside the popup.
TEST_F(FitTest, ResultPopupHoldsTheAmountTheCheckAndTheShareButton) {
    struct Case {
        const char* name;
        int mode, players, fee;
    };
    const Case cases[] = {
        {"2 players", GAMEMODE_VSCOM, 2, 0},
        {"3 players", GAMEMODE_VSCOM, 3, 0},
        {"4 players", GAMEMODE_VSCOM, 4, 0},
        {"battle for 5000", GAMEMODE_BATTLE, 4, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InGame* match = StartMatch(c.mode, c.players);
        data->gameCost = c.fee;
        data->teamRank = {105, 106, 107, 108};  // red first: the check mark is shown
        auto* result = ResultPopup::create();
        ASSERT_NE(result, nullptr);
        match->addChild(result, 1000);
        engine::Sprite* picture = result->PopupPicture();
        const engine::Rect popupBox = PlaceOf(picture, 0.01f, 0, 0.99f, 1);
        engine::Label* amount = nullptr;
        for (engine::Label* l : All<engine::Label>(picture))
            if (l->isCharMap()) amount = l;
        ASSERT_NE(amount, nullptr);
        const engine::Rect a = amount->getWorldBoundingBox();
        engine::Node* chest = Picture(picture, "result/reward.webp");
        engine::Node* firstBox = Picture(picture, "result/textbox.webp");
        ASSERT_NE(chest, nullptr);
        ASSERT_NE(firstBox, nullptr);
        // the chest is drawn between 0.29 and 0.71 of its picture's width
        EXPECT_GE(a.minX(), PlaceOf(chest, 0.71f, 0, 1, 1).minX()) << "the amount covers the chest";
        EXPECT_GE(a.minY(), firstBox->getWorldBoundingBox().maxY()) << "the amount touches the first rank box";
        EXPECT_TRUE(Inside(a, popupBox));
        engine::Node* check = Picture(picture, "result/check.webp");
        ASSERT_NE(check, nullptr);
        EXPECT_TRUE(Inside(check->getWorldBoundingBox(), popupBox)) << "check mark";
        engine::Node* share = Tagged(picture, 3, "result/button_share.webp");
        ASSERT_NE(share, nullptr);
        // the button is the left 0.75 of its picture
        EXPECT_TRUE(Inside(PlaceOf(share, 0, 0, 0.75f, 1), popupBox)) << "share button";
        engine::Node* retry = Tagged(picture, 2, "result/button_retry.webp");
        ASSERT_NE(retry, nullptr);
        EXPECT_LE(retry->getWorldBoundingBox().maxX(), PlaceOf(share, 0.05f, 0, 1, 1).minX()) << "retry and share";
        result->removeFromParent();
    }
}

}  // namespace
}  // namespace uitest
