// PausePopup: the pause screen over a running match: continue, restart
// (through RetryPopup), leave (through InGameExitPopup) and the music and
// effects switches. The match screen pauses the engine before it adds this
// popup (named "pausepopup", drawing order 9999); continue and the back key
// resume it. Back-key level 8. No popup picture: the elements hang on the
// dimming layer's black picture, as fractions of the window.
#pragma once

#include "game/ui/PopupBase.h"

class PausePopup : public PopupBase {
public:
    [[nodiscard]] static PausePopup* create();
    bool init() override;
    void UISet();
    void BtListener(engine::Object* sender, engine::TouchEventType type) override;
    // The music (tag 3) and effects (tag 4) switches.
    void MenuCallback(engine::Object* sender);

protected:
    void BackKeyAction() override;
};
