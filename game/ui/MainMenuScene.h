// MainMenuScene: the home screen. Title, the four ways to play or buy (vs
// computer, offline, battle, shop), the gold with a shortcut to the shop, the
// reward-video, option and exit buttons, and a bottom bar with other games,
// sharing, the YouTube or Facebook channel and the sign-in slide.
//
// It is no popup (no dimming layer) but takes part in the back-key protocol at
// level 0: a back press on the bare menu opens the exit popup. Its per-frame
// update keeps the gold amount current and reports a new highest gold (301).
// The layer lives until its scene is replaced (a match, the cross-promotion
// scene); the popups it opens are its children at drawing order 100.
#pragma once

#include <string>
#include <vector>

#include "game/ui/PopupBase.h"

class MainMenuScene : public PopupBase {
public:
    // A new scene holding a main menu layer scaled by the data store's screen scale.
    [[nodiscard]] static engine::Scene* CreateScene();
    [[nodiscard]] static MainMenuScene* create();
    // The pictures the menu shows (decoded ahead while the intro stands).
    static std::vector<std::string> Pictures();
    bool init() override;

    void UISet();
    void BtListener(engine::Object* sender, engine::TouchEventType type) override;
    void update(float dt) override;

    engine::Label* GoldLabel() const { return goldLabel_; }
    engine::Button* RewardButton() const { return rewardButton_; }

protected:
    void BackKeyAction() override;  // the click, then the exit popup

private:
    void OpenShop();

    engine::Label* goldLabel_ = nullptr;
    std::string goldText_;
    engine::Button* rewardButton_ = nullptr;
};
