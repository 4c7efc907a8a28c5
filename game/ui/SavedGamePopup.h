// SavedGamePopup: asks whether to continue the unfinished match that its
// set-up popup has just loaded. Yes starts the match scene (which restores the
// loaded state); no and the back key delete the saved match and leave the
// set-up popup open. Child of the set-up popup; back-key level 6; no members.
#pragma once

#include "game/ui/PopupBase.h"

class SavedGamePopup : public PopupBase {
public:
    static SavedGamePopup* create();
    bool init() override;
    void UISet();
    void BtListener(engine::Object* sender, engine::TouchEventType type) override;

protected:
    void BackKeyAction() override;
    void Discard();  // deletes the saved match of the loaded mode and drops the loaded state
};
