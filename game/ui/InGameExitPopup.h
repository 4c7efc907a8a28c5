// InGameExitPopup: asks whether to leave the match; opened by the pause popup
// over it (back-key level 9). Yes resumes the engine and returns to a new main
// menu 0.4 s later; during that wait (leaving) no and the back key do nothing
// but keep the back-key flags. Leaving keeps the mode's saved match.
#pragma once

#include "game/ui/PopupBase.h"

class InGameExitPopup : public PopupBase {
public:
    [[nodiscard]] static InGameExitPopup* create();
    bool init() override;
    void UISet();
    void BtListener(engine::Object* sender, engine::TouchEventType type) override;
    void ReplaceToMainMenu(float dt);
    bool IsLeaving() const { return leaving_; }

protected:
    void BackKeyAction() override;

private:
    bool leaving_ = false;
};
