// The three die items bought for gold, and the shared handler of the item and auto buttons.
#include "game/data/Saturating.h"
#include "game/match/InGame.h"
#include "game/match/InGameInternal.h"
#include "game/ui/ShopPopup.h"

using namespace ingame;

void InGame::ItemBtImage(bool enable) {
    for (engine::Button* bt : itemButtons)
        if (bt) bt->setEnabled(enable);
}

void InGame::ItemBtListener(engine::Object* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) return;
    auto* bt = dynamic_cast<engine::Button*>(sender);
    if (!bt) return;
    const int tag = bt->getTag();
    hDatahandler& dh = Data();

    if (tag >= 5 && tag <= 8) {
        AutoButtonReleased(tag - 5);
        return;
    }
    if (tag < 0 || tag > 2) return;

    // Items: n = tag + 1 is the e_ItemUse value.
    const int n = tag + 1;
    bool free = false;
    if (engine::Node* finger = getChildByName(kFingerName)) {
        finger->removeFromParent();
        dh.isTutorial = 10;
        if (tag == 2) {
            if (auto* price = dynamic_cast<engine::Label*>(bt->getChildByName("price"))) {
                price->setString("1000");
                free = true;
            }
            dh.SaveData(true);
        }
    }
    if (!free && dh.GetGold() < rules::kItemPrice) {
        PlayEffect("sound/ogg/1.ogg");
        dh.shopOpenKind = 1000;
        if (ShopPopup* shop = ShopPopup::create()) {
            shop->setName("shoppopup");
            addChild(shop, 100);
        }
        return;
    }
    if (!rules::IsThrowPhase(turnKind)) return;
    const int c = rules::ColorOfTurn(turnKind);
    if (isComputer[c]) return;
    // One throw at a time: an item pressed while the die rolls is refused before any gold is taken.
    if (DiceRolling()) return;
    itemUse[c] = static_cast<e_ItemUse>(n);
    PlayEffect("sound/ogg/7.ogg");
    if (!free) dh.SetGold(SaturatingSub(dh.GetGold(), rules::kItemPrice));
    dh.SaveData(true);
    DiceCallback(bt);
}
