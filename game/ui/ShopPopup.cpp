/*
 * Lays out the gold shop, sends taps to the host and keeps the gold label in step with the data
 * store. `init` builds everything through `UISet` and pauses the director last. After that,
 * `BtListener` passes a pack's tag on to the host and changes no gold itself; the new amount is
 * noticed by `update`, which compares it with the text kept in `goldText_`. The close button and
 * the back key both end in `Finish`.
 */
#include "game/ui/ShopPopup.h"

#include "engine/core/object.h"
#include "game/data/hDatahandler.h"
#include "game/host/HostMessages.h"
#include "game/host/hNetworkMessage.h"

using popup::Data;

namespace {
constexpr int kLevel = BACKKEY_SHOP;
// Follows the pack tags 0 to 5, so one listener can tell closing from buying.
constexpr int TAG_CLOSE = 6;
// Pack heights from the top down, evenly spaced by 0.132.
constexpr float kPackY[6] = {0.74f, 0.608f, 0.476f, 0.344f, 0.212f, 0.08f};
// The room the texts have, as fractions of their picture: the price inside the pack's green
// pill (centred at 0.81), the gold between the well's coin and its right-aligned end at 0.94.
constexpr float kPriceWidth = 0.29f, kPriceHeight = 0.5f;
constexpr float kGoldWellWidth = 0.34f;
}  // namespace

ShopPopup* ShopPopup::create() {
    return engine::makeAutoreleased<ShopPopup>();
}

bool ShopPopup::init() {
    if (!PopupBase::init()) return false;
    InitBackKey(kLevel);
    UISet();
    popup::Host(HOST_LARGE_POPUP);
    scheduleUpdate();
    engine::Director::instance().pause();
    return true;
}

void ShopPopup::UISet() {
    auto& data = Data();
    AddDimmingLayer();
    auto* board = AddPopupPicture("shop/shop_board.webp", 0.5f, 0.48f);
    const engine::Size bs = board->getContentSize();
    popup::Place(engine::Sprite::create(popup::Localized("shop/text_shop.webp")), board, 0.24f, 0.952f);
    popup::Place(engine::Sprite::create(popup::Localized("shop/text_gold.webp")), board, 0.5f, 0.851f);

    if (auto* close = MakeButton("etc/button_close.webp", TAG_CLOSE)) {
        close->setScale(0.8f);
        close->setPosition(0.95f * bs.width, bs.height + 0.1f * close->getContentSize().height);
        board->addChild(close);
    }

    const int gold = data.GetGold();
    // 99,999 is still drawn at size 28; 100,000 and above start at 25.
    goldLabel_ = popup::SystemLabel(data.CreateNumToCommaStr(gold), gold > 99999 ? 25 : 28);
    // The right edge is the fixed point, so a longer amount grows to the left, towards the coin.
    goldLabel_->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    goldLabel_->setMaxWidth(kGoldWellWidth * bs.width);
    popup::Place(goldLabel_, board, 0.94f, 0.955f);

    auto* host = hNetworkMessage::getInstance();
    for (int i = 0; i < 6; ++i) {
        auto* pack = AddButton(board, "shop/gold" + std::to_string(i + 1) + ".webp", 0.5f, kPackY[i], i);
        // A pack whose button cannot be made is left out; the others keep their tags, since the
        // tag is the loop index.
        if (!pack) continue;
        auto* amount = popup::DigitLabel(std::to_string(kPackGold[i]));
        amount->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        popup::Place(amount, pack, 0.35f, 0.52f);
        if (auto* times = engine::Sprite::create("num/x.webp")) {
            // The sign is a child of the amount, so the negative x puts it to the left of the
            // digits.
            times->setPosition(-1.3f * times->getContentSize().width, 0.5f * amount->getContentSize().height);
            amount->addChild(times);
        }
        auto* price = engine::Label::createWithSystemFont(host->inappList[i], "Helvetica", 40, engine::Size(),
                                                          engine::TextHAlign::Center, engine::TextVAlign::Center);
        price->setTextColor(engine::Color4B(255, 255, 255, 255));
        price->setMaxSize(kPriceWidth * pack->getContentSize().width, kPriceHeight * pack->getContentSize().height);
        popup::Place(price, pack, 0.81f, 0.5f);
    }
    // The starting point for `GoldtextCheck`; left empty, the first check would report a change
    // that never happened.
    goldText_ = goldLabel_->getString();
}

bool ShopPopup::GoldtextCheck() {
    auto& data = Data();
    const int gold = data.GetGold();
    const std::string text = data.CreateNumToCommaStr(gold);
    if (text == goldText_) return false;
    goldLabel_->setString(text);
    goldText_ = goldLabel_->getString();
    // 98,000 gold plus the 5,000 pack gives 103,000, which crosses the limit and needs the smaller
    // font.
    if (gold > 99999) goldLabel_->setSystemFontSize(25);
    return true;
}

// Runs only in the frame in which the host resumed the engine after a purchase.
void ShopPopup::update(float dt) {
    (void)dt;
    if (GoldtextCheck()) engine::Director::instance().pause();
    GoldtextCheck();
}

void ShopPopup::BtListener(engine::Object* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) return;
    const int tag = static_cast<engine::Node*>(sender)->getTag();
    if (tag >= 0 && tag <= 5) {
        popup::Click();
        popup::Host(HOST_BUY_GOLD, tag);
    } else if (tag == TAG_CLOSE) {
        popup::SetBackKeyFlags(kLevel);
        popup::Click();
        Finish();
    }
}

void ShopPopup::BackKeyAction() {
    popup::Click();
    Finish();
}

void ShopPopup::Finish() {
    auto& data = Data();
    if (data.isPauseRequest) data.isPauseRequest = false;
    auto& director = engine::Director::instance();
    // A shop over the paused match and its pause popup leaves the engine paused.
    if (director.isPaused() && getName() != "pauseShop") director.resume();
    // Taken before `Close`, so the message depends neither on what closing changes nor on the
    // popup still existing. A kind other than 1000 or 1001 sends nothing.
    const int kind = data.shopOpenKind;
    Close();
    if (kind == 1000)
        popup::Host(HOST_SCREEN_BACK);
    else if (kind == 1001)
        popup::Host(HOST_SMALL_DIALOG);
}
