/*
 * Asks whether to quit and keeps the host informed while the question is up. init() announces the
 * dialog in two steps around building it, and both ways of declining, the no button and the back
 * key, send the same two messages before Close(). Yes stops the Director, while the more button
 * hands over to the other games and does not close the popup itself.
 */
#include "game/ui/ExitPopup.h"

#include "engine/core/object.h"
#include "game/data/hDatahandler.h"
#include "game/host/HostMessages.h"
#include "game/ui/MoreGames.h"

using popup::Data;

namespace {
constexpr int kLevel = BACKKEY_APP_EXIT;
constexpr int TAG_YES = 0;
constexpr int TAG_NO = 1;
constexpr int TAG_MORE = 2;
}  // namespace

ExitPopup* ExitPopup::create() {
    return engine::makeAutoreleased<ExitPopup>();
}

bool ExitPopup::init() {
    if (!PopupBase::init()) return false;
    InitBackKey(kLevel);
    // These two messages go out before the dialog is built, and HOST_EXIT_DIALOG_SHOWN only after
    // UISet(). When PopupBase::init() fails, the host hears none of the three.
    popup::Host(HOST_LARGE_POPUP);
    popup::Host(HOST_SMALL_DIALOG);
    UISet();
    popup::Host(HOST_EXIT_DIALOG_SHOWN);
    return true;
}

void ExitPopup::UISet() {
    AddDimmingLayer();
    auto* picture = AddPopupPicture("etc/popup.webp", 0.5f, 0.2f);
    popup::Place(popup::TitleLabel(Data().TransLanguage(TRANS_EXIT_APP)), picture, 0.5f, 0.7f);
    AddButton(picture, "etc/button_yes.webp", 0.83f, 0.23f, TAG_YES);
    AddButton(picture, "etc/button_no.webp", 0.17f, 0.23f, TAG_NO);
    AddButton(picture, "etc/button_more.webp", 0.5f, 0.23f, TAG_MORE);
}

void ExitPopup::BtListener(engine::Object* sender, engine::TouchEventType type) {
    // Only a finished tap counts; the other touch events for the same button are ignored, so one
    // tap acts once.
    if (type != engine::TouchEventType::ENDED) return;
    switch (static_cast<engine::Node*>(sender)->getTag()) {
        case TAG_YES:
            popup::Click();
            // No closing messages and no Close() here, since the whole program is ending.
            engine::Director::instance().end();
            break;
        case TAG_NO:
            // The back-key flags are set here only; BackKeyAction leaves this step out and
            // otherwise does the same.
            popup::SetBackKeyFlags(kLevel);
            popup::Host(HOST_DIALOG_GONE);
            popup::Host(HOST_SCREEN_BACK);
            popup::Click();
            Close();
            break;
        case TAG_MORE:
            popup::Click();
            popup::OpenMoreGames();  // stays open when the host is asked instead
            break;
        default:
            break;
    }
}

// The no button without re-arming the main menu, which re-arms itself on this press.
void ExitPopup::BackKeyAction() {
    popup::Host(HOST_DIALOG_GONE);
    popup::Host(HOST_SCREEN_BACK);
    popup::Click();
    Close();
}
