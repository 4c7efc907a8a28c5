// SetupPopupBase: the common layout of the vs-computer and offline set-up
// popups (`VSCOMPopup`, `OffLinePopup`): three player-count choices, three
// boards, a close and a start button, and two frames with check marks that
// mark the stored choices. Back-key level 5.
//
// Opening it reads a saved match of its mode when one exists and shows the
// saved-match prompt (`SavedGamePopup`) on top of it, as its child, holding
// what it read; the store's set-up only takes it when the player says yes. A
// file that cannot be read back is not offered.
// The choices are written to the data store as they are tapped; they reach the
// profile file with the next save (at the latest when the match starts).
// Start builds the match's `MatchSetup` from them; a stored choice outside
// the offered ones starts what the popup shows for it.
#pragma once

#include <string>

#include "game/data/GameTypes.h"
#include "game/match/MatchSetup.h"
#include "game/ui/PopupBase.h"

class SetupPopupBase : public PopupBase {
public:
    bool init() override;
    void UISet();
    void BtListener(engine::Object* sender, engine::TouchEventType type) override;

    engine::Sprite* PopupPicture() const { return popupPicture_; }
    engine::Sprite* PlayerFrame() const { return playerFrame_; }
    engine::Sprite* BoardFrame() const { return boardFrame_; }

protected:
    // What the two popups differ in.
    virtual int Mode() const = 0;                        // GAMEMODE_VSCOM or GAMEMODE_OFFLINE
    virtual std::string TitleFile() const = 0;           // before localizing
    virtual std::string CountFile(int index) const = 0;  // count buttons 0..2
    virtual int FirstCount() const = 0;                  // the count of button 0
    virtual int& StoredCount() const = 0;
    virtual int& StoredMap() const = 0;
    virtual void StartMatch() = 0;
    // The set-up Start would make with `count` on the count buttons.
    virtual MatchSetup SetupFor(int count) const = 0;

    void BackKeyAction() override;
    void MovePlayerFrame(float fx);
    void MoveBoardFrame(float fx);

    engine::Sprite* popupPicture_ = nullptr;
    engine::Sprite* playerFrame_ = nullptr;
    engine::Sprite* playerCheck_ = nullptr;
    engine::Sprite* boardFrame_ = nullptr;
    engine::Sprite* boardCheck_ = nullptr;
};
