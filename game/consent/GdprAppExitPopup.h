// GdprAppExitPopup: the notice that withdrawing GDPR consent closes the game.
//
// Yes stores the refusal and ends the application 0.3 s later behind a
// transparent cover that swallows every touch (and the back key is ignored
// from then on: the refusal stands). No and the back key keep the consent as
// stored and close the notice. Back-key level 16, like the consent popup.
// Added by OptionGdprPopup to its own parent; removes itself when done.
#pragma once

#include "game/data/GameTypes.h"
#include "game/ui/PopupBase.h"

class GdprAppExitPopup : public PopupBase {
public:
    [[nodiscard]] static GdprAppExitPopup* create();
    bool init() override;
    void UISet();
    void BtListener(engine::Object* sender, engine::TouchEventType type) override;

    static constexpr int kBackKeyLevel = BACKKEY_GDPR;
    static constexpr float kExitDelay = 0.3f;
    static constexpr int kCoverZ = 100;
    bool isExiting() const { return exiting_; }

protected:
    void KeyReleased(engine::KeyCode code, engine::Event* event) override;
    void BackKeyAction() override;

private:
    bool exiting_ = false;
};
