/*
 * Offers to resume a saved match that was read before the popup was made. The popup keeps that
 * match in saved_ until the answer: yes hands it to the data store and replaces the scene, while
 * the no button and the back key both go through Discard and then close.
 */
#include "game/ui/SavedGamePopup.h"

#include "engine/core/object.h"
#include "game/data/hDatahandler.h"
#include "game/match/MatchSetup.h"

using popup::Data;

namespace {
constexpr int kLevel = BACKKEY_SAVED_GAME;
constexpr int TAG_YES = 0;
constexpr int TAG_NO = 1;
}  // namespace

SavedGamePopup* SavedGamePopup::create(const stSavedGame& saved) {
    SavedGamePopup* popup = engine::makeAutoreleased<SavedGamePopup>();
    // Filled in only once the object exists, so init and UISet must not depend on saved_; they
    // draw nothing from it.
    if (popup) popup->saved_ = saved;
    return popup;
}

bool SavedGamePopup::init() {
    if (!PopupBase::init()) return false;
    InitBackKey(kLevel);
    UISet();
    return true;
}

void SavedGamePopup::UISet() {
    AddDimmingLayer();
    auto* picture = AddPopupPicture("etc/popup.webp", 0.5f, 0.44f);
    popup::Place(popup::TitleLabel(Data().TransLanguage(TRANS_SAVED_GAME)), picture, 0.5f, 0.7f);
    AddButton(picture, "etc/button_yes.webp", 0.8f, 0.23f, TAG_YES);
    AddButton(picture, "etc/button_no.webp", 0.2f, 0.23f, TAG_NO);
}

void SavedGamePopup::Discard() {
    auto& data = Data();
    // The mode comes from the held match, not from the store's current set-up, so the deleted file
    // is the one that was offered.
    data.DeleteIngameSaveFile(saved_.gameMode);
    data.isLoadGame = false;
}

void SavedGamePopup::BtListener(engine::Object* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) return;
    switch (static_cast<engine::Node*>(sender)->getTag()) {
        case TAG_YES:
            popup::Click();
            Data().UseSavedGame(saved_);  // the match finds isLoadGame set and resumes
            popup::ReplaceWithMatch(SavedMatchSetup(saved_));
            break;
        case TAG_NO:
            popup::Click();
            popup::SetBackKeyFlags(kLevel);
            Discard();
            Close();
            break;
        default:
            break;
    }
}

void SavedGamePopup::BackKeyAction() {
    popup::Click();
    Discard();
    Close();
}
