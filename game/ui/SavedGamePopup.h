// SavedGamePopup: asks whether to continue the unfinished match that its
// set-up popup has just read. Yes puts the match it holds into the data store
// and starts the match scene, which restores it; no and the back key delete
// the saved match and leave the set-up popup open with the store untouched.
// Child of the set-up popup; back-key level 6; holds the match it offers.
#pragma once

#include "game/data/GameTypes.h"
#include "game/ui/PopupBase.h"

class SavedGamePopup : public PopupBase {
public:
    [[nodiscard]] static SavedGamePopup* create(const stSavedGame& saved);
    bool init() override;
    void UISet();
    void BtListener(engine::Object* sender, engine::TouchEventType type) override;

protected:
    void BackKeyAction() override;
    void Discard();  // deletes the saved match of the offered mode

private:
    stSavedGame saved_;
};
