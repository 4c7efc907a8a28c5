// BattlePopup: set-up of a battle against three computer players for an entry
// fee of 1000, 2000, 5000 or 15000 gold; the winner earns twice the fee.
// Without enough gold a stake button opens the shop over this popup instead.
// Opened by the main menu; back-key level 5; keeps no members.
#pragma once

#include "game/match/MatchRules.h"
#include "game/ui/PopupBase.h"

class BattlePopup : public PopupBase {
public:
    [[nodiscard]] static BattlePopup* create();
    bool init() override;
    void UISet();
    void BtListener(engine::Object* sender, engine::TouchEventType type) override;

    static constexpr const int (&kStakes)[4] = rules::kBattleStakes;

protected:
    void BackKeyAction() override;
};
