// RetryPopup: asks, from the pause popup, whether to give the match up and
// start it again with the same set-up, paying the entry fee again. Without
// enough gold it opens the shop ("pauseShop") over itself instead. Back-key
// level 10; the engine stays paused until the retry is confirmed.
#pragma once

#include "game/ui/PopupBase.h"

class RetryPopup : public PopupBase {
public:
    [[nodiscard]] static RetryPopup* create();
    bool init() override;
    void UISet();
    void BtListener(engine::Object* sender, engine::TouchEventType type) override;
    void ReplaceToInGame(float dt);
    bool IsRestarting() const { return restarting_; }

protected:
    void BackKeyAction() override;

private:
    bool restarting_ = false;  // the fee is paid and the new match scheduled
};
