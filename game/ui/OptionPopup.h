// OptionPopup: the options of the main menu (back-key level 3): music and
// effects switches, a reward button that hands the installation's short id to
// the host, help and review, the GDPR option when consent is in force, and the
// version name the host reported. Keeps no members.
#pragma once

#include "game/ui/PopupBase.h"

class OptionPopup : public PopupBase {
public:
    [[nodiscard]] static OptionPopup* create();
    bool init() override;
    void UISet();
    void BtListener(engine::Object* sender, engine::TouchEventType type) override;
    // The music (tag 0) and effects (tag 1) switches.
    void MenuCallBack(engine::Object* sender);

protected:
    void BackKeyAction() override;
};
