// ExitPopup: asks whether to quit the application; over the main menu
// (exit button and back key), back-key level 1. Yes ends the program; the
// "more" button leads to the maker's other games.
#pragma once

#include "game/ui/PopupBase.h"

class ExitPopup : public PopupBase {
public:
    [[nodiscard]] static ExitPopup* create();
    bool init() override;
    void UISet();
    void BtListener(engine::Object* sender, engine::TouchEventType type) override;

protected:
    void BackKeyAction() override;
};
