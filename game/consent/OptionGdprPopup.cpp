/*
 * Shows the consent choice over the options and turns each answer into stored consent or a further
 * question. init() arms the back key, builds the panel and then informs the host; after that,
 * BtListener() or BackKeyAction() handles the answer and closes the popup. Only the agreeing paths
 * write consent here; refusal is left to the exit notice.
 */
#include "game/consent/OptionGdprPopup.h"

#include "game/consent/GdprAppExitPopup.h"
#include "game/consent/GdprLayout.h"
#include "game/consent/GdprManager.h"
#include "game/host/HostMessages.h"

namespace {}  // namespace

OptionGdprPopup* OptionGdprPopup::create() {
    return engine::makeAutoreleased<OptionGdprPopup>();
}

bool OptionGdprPopup::init() {
    if (!PopupBase::init()) return false;
    // Clears all 17 flags, then sets 16: every layer below is disarmed.
    InitBackKey(kBackKeyLevel);
    UISet();
    popup::Host(HOST_LARGE_POPUP);
    popup::Host(HOST_DIALOG_GONE);
    return true;
}

void OptionGdprPopup::UISet() {
    AddDimmingLayer();
    auto listener = [this](engine::Object* sender, engine::TouchEventType type) { BtListener(sender, type); };
    engine::Sprite* board = gdpr::AddBoard(this);
    gdpr::AddTexts(board, gdpr::kTitleGdpr, 0.4f, gdpr::kContentGdpr);
    gdpr::AddButton(board, gdpr::kLearnMore, 0.85f, 0.43f, gdpr::GDPR_BT_LEARN_MORE, listener);
    gdpr::AddButton(board, gdpr::kAgreeOption, 0.26f, 0.19f, gdpr::GDPR_BT_AGREE, listener);
    gdpr::AddButton(board, gdpr::kDisagree, 0.74f, 0.19f, gdpr::GDPR_BT_DISAGREE, listener);
}

void OptionGdprPopup::BtListener(engine::Object* sender, engine::TouchEventType type) {
    // Only a completed touch acts; press, move and cancel are ignored.
    if (type != engine::TouchEventType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    // Close() may drop the last reference to this popup, so the guard keeps it alive until the
    // method returns.
    engine::RetainGuard<OptionGdprPopup> hold(this);
    switch (node->getTag()) {
        case gdpr::GDPR_BT_LEARN_MORE:
            popup::Click();
            GdprManager::getInstance()->goDetailView();
            break;
        case gdpr::GDPR_BT_AGREE:
            popup::Click();
            popup::SetBackKeyFlags(popup::kBackKeyFlags - 1);
            popup::Host(HOST_SCREEN_BACK);
            GdprManager::getInstance()->setAgree();
            Close();
            break;
        case gdpr::GDPR_BT_DISAGREE:
            popup::Click();
            popup::SetBackKeyFlags(popup::kBackKeyFlags - 1);
            // The notice goes to the parent, not to this popup, which is about to close; at
            // drawing order 10 here, the notice gets 11. HOST_SCREEN_BACK is not sent on this
            // path: the notice sends it if the player returns to the options.
            if (engine::Node* parent = getParent()) {
                if (GdprAppExitPopup* notice = GdprAppExitPopup::create())
                    parent->addChild(notice, getLocalZOrder() + 1);
            }
            Close();
            break;
        default:
            break;
    }
}

// Reached with flag 16 set and flags 0..15 cleared.
void OptionGdprPopup::BackKeyAction() {
    // The same steps as the agree button, except that the back-key flags are not set here.
    popup::Click();
    popup::Host(HOST_SCREEN_BACK);
    GdprManager::getInstance()->setAgree();
    Close();
}
