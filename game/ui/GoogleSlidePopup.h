// GoogleSlidePopup: a panel that slides in from the right edge (0.3 s) with
// the Google Play buttons the host provides: achievements, leaderboards and
// sign in / sign out. The sign button follows the sign-in state live (per-frame
// update). A tap on the dark area or the back key slides it out again (0.3 s),
// but only once it has arrived. Opened by the main menu; back-key level 4.
#pragma once

#include "game/ui/PopupBase.h"

class GoogleSlidePopup : public PopupBase {
public:
    enum SlideState { SLIDE_IN = 0, SLIDE_OUT = 1, SLIDE_SHOWN = 2 };

    [[nodiscard]] static GoogleSlidePopup* create();
    bool init() override;
    void UISet();
    void BtListener(engine::Object* sender, engine::TouchEventType type) override;
    void MenuCallback(engine::Object* sender);  // the dark area
    void update(float dt) override;
    void SlideAppear();
    void SlideDisAppear();

    int State() const { return state_; }
    engine::Button* SignButton() const { return signButton_; }
    engine::Menu* SlideMenu() const { return slideMenu_; }

protected:
    void BackKeyAction() override;

private:
    void SlideOut();

    engine::Menu* slideMenu_ = nullptr;
    engine::MenuItemSprite* slideItem_ = nullptr;
    engine::Button* signButton_ = nullptr;
    int state_ = SLIDE_IN;
};
