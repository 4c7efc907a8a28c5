/*
 * Asks for confirmation before leaving a match. No and the back key simply close the popup, while
 * yes sets leaving_ and schedules the change to the main menu on the popup itself, which therefore
 * has to stay open until the timer fires. During that wait leaving_ blocks the ways of closing it,
 * and the review score and tutorial progress are brought up to date at once, not after the delay.
 */
#include "game/ui/InGameExitPopup.h"

#include "engine/core/object.h"
#include "game/data/hDatahandler.h"
#include "game/host/HostMessages.h"

using popup::Data;

namespace {
constexpr int kLevel = BACKKEY_MATCH_EXIT;
constexpr int TAG_YES = 0;
constexpr int TAG_NO = 1;
}  // namespace

InGameExitPopup* InGameExitPopup::create() {
    return engine::makeAutoreleased<InGameExitPopup>();
}

bool InGameExitPopup::init() {
    if (!PopupBase::init()) return false;
    InitBackKey(kLevel);
    UISet();
    leaving_ = false;
    return true;
}

void InGameExitPopup::UISet() {
    AddDimmingLayer();
    auto* picture = AddPopupPicture("etc/popup.webp", 0.5f, 0.25f);
    popup::Place(popup::TitleLabel(Data().TransLanguage(TRANS_EXIT_INGAME)), picture, 0.5f, 0.7f);
    AddButton(picture, "etc/button_yes.webp", 0.75f, 0.23f, TAG_YES);
    AddButton(picture, "etc/button_no.webp", 0.25f, 0.23f, TAG_NO);
}

void InGameExitPopup::BtListener(engine::Object* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) return;
    auto& data = Data();
    switch (static_cast<engine::Node*>(sender)->getTag()) {
        case TAG_NO:
            // Returns before the flags are touched, so a late no changes nothing.
            if (leaving_) return;
            popup::SetBackKeyFlags(kLevel);
            popup::Click();
            Close();
            break;
        case TAG_YES:
            // The match was paused; the engine has to run again for the 0.4 s return scheduled
            // below.
            engine::Director::instance().resume();
            popup::Click();
            popup::Host(HOST_DIALOG_GONE);
            leaving_ = true;
            // Scheduling again replaces a pending return, so the scene changes once.
            scheduleOnce([this](float dt) { ReplaceToMainMenu(dt); }, 0.4f, "ReplaceToMainMenu");
            // Below 1 nothing happens. Exactly 100 is moved to 101 and saved without telling the
            // host; any other score from 1 up sends HOST_MATCH_LEFT. So 40 sends the message, 100
            // becomes 101 in silence, and 101 sends it.
            if (data.GetReviewScore() >= 1) {
                if (data.GetReviewScore() == 100) {
                    data.SetReviewScore(101);
                    data.SaveData(true);
                } else {
                    popup::Host(HOST_MATCH_LEFT);
                }
            }
            // Applies only to the GAMEMODE_VSCOM mode and to values up to and including 7: 3
            // becomes 50, while 8 stays 8. After the change to 50 the test fails, so it is not
            // saved again.
            if (data.gameStyle.gameMode == GAMEMODE_VSCOM && data.isTutorial <= 7) {
                data.isTutorial = 50;  // the tutorial counts as finished
                data.SaveData(true);
            }
            break;
        default:
            break;
    }
}

void InGameExitPopup::ReplaceToMainMenu(float dt) {
    (void)dt;
    popup::ReplaceWithMainMenu();
}

void InGameExitPopup::BackKeyAction() {
    // Closing now would take away the popup that holds the pending return.
    if (leaving_) return;
    popup::Click();
    Close();
}
