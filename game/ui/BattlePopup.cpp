/*
 * Offers four stakes and turns the chosen one into a running match. init() builds the buttons and
 * starts loading the match's pictures and texts; BtListener then takes the fee, saves, and
 * replaces the scene with the match. The button tag ties everything together: tag n stands for
 * entry n - 1 of both kStakes and kAiLevels, and tag 0 closes.
 */
#include "game/ui/BattlePopup.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/render.h"
#include "game/data/Saturating.h"
#include "game/data/hDatahandler.h"
#include "game/match/MatchSetup.h"
#include "game/ui/SceneFlow.h"
#include "game/ui/ShopPopup.h"

using popup::Data;

namespace {
constexpr int kLevel = BACKKEY_SETUP;
constexpr int TAG_CLOSE = 0;
// Runs parallel to kStakes: 1000 and 2000 gold use 12, 5000 and 15000 use 13. Reordering one table
// means reordering the other.
constexpr int kAiLevels[4] = {12, 12, 13, 13};
constexpr float kStakeY[4] = {0.63f, 0.47f, 0.31f, 0.15f};
}  // namespace

BattlePopup* BattlePopup::create() {
    return engine::makeAutoreleased<BattlePopup>();
}

bool BattlePopup::init() {
    if (!PopupBase::init()) return false;
    InitBackKey(kLevel);
    UISet();
    // The match's pictures are decoded, and the texts it will show rendered
    // (the opponents' names are drawn at the start), while the player chooses.
    engine::TextureCache::instance().prefetch(scenes::MatchPictures());
    engine::TextureCache::instance().prefetchTexts(scenes::MatchTexts({}));
    return true;
}

void BattlePopup::UISet() {
    AddDimmingLayer();
    auto* picture = AddPopupPicture("setup/setup_popup.webp", 0.5f, 0.44f);
    popup::Place(popup::TitleLabel(Data().TransLanguage(TRANS_BETTING)), picture, 0.5f, 0.8f);
    AddButton(picture, "etc/button_close.webp", 0.95f, 1.0f, TAG_CLOSE);
    popup::Place(engine::Sprite::create(popup::Localized("setup/text_batting.webp")), picture, 0.5f, 0.935f);
    for (int i = 0; i < 4; ++i) {
        // The tag is i + 1 because 0 is taken by TAG_CLOSE; the picture files are numbered from 1
        // in the same way.
        auto* button = AddButton(picture, "setup/betting" + std::to_string(i + 1) + ".webp", 0.5f, kStakeY[i], i + 1);
        auto* amount = popup::DigitLabel(std::to_string(kStakes[i]));
        // Anchored at its left middle, so amounts of different length, 1000 or 15000, begin at the
        // same place on their buttons.
        amount->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        popup::Place(amount, button, 0.67f, 0.52f);
    }
}

void BattlePopup::BtListener(engine::Object* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) return;
    const int tag = static_cast<engine::Node*>(sender)->getTag();
    if (tag == TAG_CLOSE) {
        popup::SetBackKeyFlags(kLevel);
        popup::Click();
        Close();
        return;
    }
    // Keeps tag - 1 within 0 to 3, the valid indexes of both tables.
    if (tag < 1 || tag > 4) return;
    const int stake = kStakes[tag - 1];
    popup::Click();
    auto& data = Data();
    // Exactly enough gold is accepted: 5000 gold with a stake of 5000 goes on and leaves 0.
    if (data.GetGold() < stake) {
        data.shopOpenKind = 1000;
        // The shop is added to the parent, beside this popup and not inside it. This popup stays
        // open, so the player can choose a stake again afterwards.
        popup::AddTo(getParent(), ShopPopup::create(), 100);
        return;
    }
    data.SetGold(SaturatingSub(data.GetGold(), stake));  // the fee is paid and stored before the match begins
    data.SaveData(true);
    const MatchSetup setup =
        BattleSetup(StoredMatchSetup(data), stake, kAiLevels[tag - 1], [&data] { return data.RandomNpcName(); });
    popup::ReplaceWithMatch(setup);
}

void BattlePopup::BackKeyAction() {
    popup::Click();
    Close();
}
