/*
 * Asks for confirmation and, on yes, takes the entry fee and starts a new match. init builds the
 * picture and buttons, and BtListener tells the buttons apart by tag. A yes runs in a fixed order:
 * the gold is checked, the fee taken, the profile saved, the engine resumed, and the scene change
 * scheduled for 0.4 s later. From then on restarting_ blocks both buttons and the back key, so the
 * fee is taken once and the restart cannot be closed away.
 */
#include "game/ui/RetryPopup.h"

#include <string>

#include "engine/core/object.h"
#include "game/data/Saturating.h"
#include "game/data/hDatahandler.h"
#include "game/host/HostMessages.h"
#include "game/ui/ShopPopup.h"

using popup::Data;

namespace {
constexpr int kLevel = BACKKEY_RETRY;
constexpr int TAG_YES = 0;
constexpr int TAG_NO = 1;
}  // namespace

RetryPopup* RetryPopup::create() {
    return engine::makeAutoreleased<RetryPopup>();
}

bool RetryPopup::init() {
    if (!PopupBase::init()) return false;
    InitBackKey(kLevel);
    UISet();
    return true;
}

void RetryPopup::UISet() {
    auto& data = Data();
    const bool battle = data.gameStyle.gameMode == GAMEMODE_BATTLE;
    AddDimmingLayer();
    auto* picture = AddPopupPicture("etc/popup.webp", 0.5f, 0.25f);
    // In a battle the title sits higher, at 0.8 instead of 0.7, to make room for the fee line at
    // 0.53.
    popup::Place(popup::TitleLabel(data.TransLanguage(TRANS_RESTART_GAME)), picture, 0.5f, battle ? 0.8f : 0.7f);
    AddButton(picture, "etc/button_yes.webp", 0.75f, 0.23f, TAG_YES);
    AddButton(picture, "etc/button_no.webp", 0.25f, 0.23f, TAG_NO);
    if (battle) {
        auto* fee = engine::Sprite::create("ingame/gold_re.webp");
        fee->setScale(0.8f);
        popup::Place(fee, picture, 0.5f, 0.53f);
        popup::Place(popup::SystemLabel("- " + std::to_string(data.gameCost), 38), fee, 0.6f, 0.51f);
    }
}

void RetryPopup::BtListener(engine::Object* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) return;
    auto& data = Data();
    switch (static_cast<engine::Node*>(sender)->getTag()) {
        case TAG_NO:
            if (restarting_) return;
            popup::SetBackKeyFlags(kLevel);
            popup::Click();
            Close();
            break;
        case TAG_YES:
            if (restarting_) return;  // one fee, one new match
            popup::Click();
            // Tested before anything is changed, so a player sent to the shop has paid nothing,
            // and with restarting_ still false this popup can be answered again afterwards. Gold
            // equal to the fee is enough: 300 against a fee of 300 passes and leaves 0.
            if (data.GetGold() < data.gameCost) {
                popup::Host(HOST_DIALOG_GONE);
                data.shopOpenKind = 1001;
                popup::AddTo(getParent(), ShopPopup::create(), getLocalZOrder() + 1, "pauseShop");
                return;
            }
            if (data.gameStyle.gameMode == GAMEMODE_BATTLE) popup::DrawBattleOpponents();
            data.SetGold(SaturatingSub(data.GetGold(), data.gameCost));
            // Values of 7 or less become 50, and 8 or more stay as they are; like the payment,
            // this is done before the save.
            if (data.gameStyle.gameMode == GAMEMODE_VSCOM && data.isTutorial <= 7) data.isTutorial = 50;
            data.SaveData(true);
            engine::Director::instance().resume();
            popup::Host(HOST_DIALOG_GONE);
            if (data.GetReviewScore() > 0) popup::Host(HOST_MATCH_LEFT);
            restarting_ = true;
            scheduleOnce([this](float dt) { ReplaceToInGame(dt); }, 0.4f, "ReplaceToInGame");
            break;
        default:
            break;
    }
}

void RetryPopup::BackKeyAction() {
    if (restarting_) return;  // closing now would drop the paid-for restart
    popup::Click();
    Close();
}

void RetryPopup::ReplaceToInGame(float dt) {
    (void)dt;
    popup::ReplaceWithMatch();
}
