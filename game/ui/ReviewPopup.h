// ReviewPopup: asks the user to review the game in the store. Added by the
// match's GameEnd over the result popup while `reviewScore` is 1 or less; each
// opening adds 1 to it, and an answer that ends the question sets it to 100.
// So a user who declines is asked after two finished matches. Back-key level 12.
#pragma once

#include <vector>

#include "game/ui/PopupBase.h"

class ReviewPopup : public PopupBase {
public:
    [[nodiscard]] static ReviewPopup* create();
    // The texts it draws (rendered ahead while the match runs).
    static std::vector<engine::TextJob> Texts();
    bool init() override;
    void UISet();
    void BtListener(engine::Object* sender, engine::TouchEventType type) override;

protected:
    void BackKeyAction() override;

private:
    void Decline();
};
