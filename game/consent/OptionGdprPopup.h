// OptionGdprPopup: the GDPR consent popup of the options (opened by the options
// popup's GDPR button, as its child at drawing order 10).
//
// Agree keeps the consent; disagree opens the exit notice (GdprAppExitPopup)
// in this popup's place without storing anything yet; the back key counts as
// agree. Back-key level 16: opening disarms every other level, closing re-arms
// them all. Sends the host 81 and 83 when it opens and 80 when it closes to
// the options. Owned by the scene tree; removes itself when done.
#pragma once

#include "game/data/GameTypes.h"
#include "game/ui/PopupBase.h"

class OptionGdprPopup : public PopupBase {
public:
    [[nodiscard]] static OptionGdprPopup* create();
    bool init() override;
    void UISet();
    void BtListener(engine::Object* sender, engine::TouchEventType type) override;

    static constexpr int kBackKeyLevel = BACKKEY_GDPR;

protected:
    void BackKeyAction() override;
};
