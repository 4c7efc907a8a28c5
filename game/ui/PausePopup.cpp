/*
 * Shows the pause controls over a halted match and carries out the choice. Continue and the back
 * key tell the host that the dialog is gone, resume the Director and remove the popup. Retry and
 * menu leave the engine paused and put a further popup on top. The switches go through
 * MenuCallback, which changes the sound flags in the data store and saves them.
 */
#include "game/ui/PausePopup.h"

#include "engine/core/object.h"
#include "game/data/hDatahandler.h"
#include "game/host/HostMessages.h"
#include "game/sound/hSound.h"
#include "game/ui/InGameExitPopup.h"
#include "game/ui/RetryPopup.h"

using popup::Data;

namespace {
constexpr int kLevel = BACKKEY_PAUSE;
constexpr int TAG_MENU = 0;
constexpr int TAG_RETRY = 1;
constexpr int TAG_CONTINUE = 2;
constexpr int TAG_MUSIC = 3;
constexpr int TAG_EFFECTS = 4;
}  // namespace

PausePopup* PausePopup::create() {
    return engine::makeAutoreleased<PausePopup>();
}

bool PausePopup::init() {
    if (!PopupBase::init()) return false;
    InitBackKey(kLevel);
    UISet();
    popup::Host(HOST_SMALL_DIALOG);  // the engine is already paused by the opener
    return true;
}

void PausePopup::UISet() {
    auto* black = AddDimmingLayer().black;
    AddButton(black, popup::Localized("pause/continue.webp"), 0.5f, 0.1f, TAG_CONTINUE);
    AddButton(black, popup::Localized("pause/retry.webp"), 0.5f, 0.22f, TAG_RETRY);
    AddButton(black, popup::Localized("pause/menu.webp"), 0.5f, 0.34f, TAG_MENU);
    auto onSwitch = [this](engine::Object* sender) {
        engine::RetainGuard<engine::Node> keep(this);
        MenuCallback(sender);
    };
    popup::AddSwitch(black, "option/bgm_on.webp", "option/bgm_off.webp", Data().bgmSound, 0.36f, 0.46f, TAG_MUSIC,
                     onSwitch);
    popup::AddSwitch(black, "option/effect_on.webp", "option/effect_off.webp", Data().effectSound, 0.64f, 0.46f,
                     TAG_EFFECTS, onSwitch);
}

void PausePopup::BtListener(engine::Object* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) return;
    switch (static_cast<engine::Node*>(sender)->getTag()) {
        case TAG_CONTINUE:
            // Re-arms this level and the ones below, since closing by button brings no key press
            // that would let them re-arm themselves.
            popup::SetBackKeyFlags(kLevel);
            popup::Click();
            popup::Host(HOST_DIALOG_GONE);
            popup::Host(HOST_SCREEN_BACK);
            // Cleared before the engine resumes; a request still pending would make the match
            // screen open another pause popup.
            Data().isPauseRequest = false;
            engine::Director::instance().resume();
            Close();
            break;
        case TAG_RETRY:
            popup::Click();
            // The retry popup becomes a sibling one drawing order higher, for example 10000 over
            // 9999. The pause popup stays beneath it, and the engine is not resumed here.
            popup::AddTo(getParent(), RetryPopup::create(), getLocalZOrder() + 1);
            break;
        case TAG_MENU:
            popup::Click();
            popup::AddTo(getParent(), InGameExitPopup::create(), getLocalZOrder() + 1);
            break;
        default:
            break;
    }
}

void PausePopup::MenuCallback(engine::Object* sender) {
    auto& data = Data();
    switch (static_cast<engine::Node*>(sender)->getTag()) {
        case TAG_EFFECTS:
            data.effectSound = !data.effectSound;
            popup::Click();  // heard only when effects were just switched on
            break;
        case TAG_MUSIC:
            // The click comes first and does not depend on the music flag; the effects case must
            // flip its flag before the click.
            popup::Click();
            if (data.bgmSound) {
                data.bgmSound = false;
                hSound::Sound_PauseBg();
            } else {
                data.bgmSound = true;  // a match has no music to resume
            }
            break;
        default:
            // An unknown tag leaves before the save below, so the profile is written only after a
            // real change.
            return;
    }
    data.SaveData(true);
}

// Unlike continue, the back key leaves a pending pause request in place, so
// the match screen opens a new pause popup right after.
void PausePopup::BackKeyAction() {
    popup::Click();
    popup::Host(HOST_DIALOG_GONE);
    popup::Host(HOST_SCREEN_BACK);
    engine::Director::instance().resume();
    Close();
}
