// ShopPopup: sells gold in six packs through the host's in-app purchase.
// Shows the gold, the six packs with their amounts and the prices the host
// reported, and a close button. Opened from the main menu, the battle set-up,
// the match screen ("shoppopup"), the result popup and the retry popup
// ("pauseShop"); the opener sets `shopOpenKind` first (1001 from the retry
// popup, else 1000), which picks the host message sent on closing (82 / 80).
//
// While it is open the engine is paused. After a purchase the host bridge adds
// the gold and resumes the engine; the next frame's update shows the new
// amount and pauses the engine again. Closing resumes the engine, except for a
// "pauseShop" opened over the paused match. Back-key level 13.
#pragma once

#include <string>

#include "game/ui/PopupBase.h"

class ShopPopup : public PopupBase {
public:
    [[nodiscard]] static ShopPopup* create();
    bool init() override;
    void UISet();
    void BtListener(engine::Object* sender, engine::TouchEventType type) override;
    void update(float dt) override;
    // Refreshes the gold label when gold changed; true when it did.
    bool GoldtextCheck();

    engine::Label* GoldLabel() const { return goldLabel_; }

    static constexpr int kPackGold[6] = {2000, 5000, 11000, 36000, 65000, 150000};

protected:
    void BackKeyAction() override;

private:
    void Finish();  // closing steps shared by the close button and the back key

    engine::Label* goldLabel_ = nullptr;
    std::string goldText_;
};
