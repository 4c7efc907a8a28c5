#include "game/consent/GdprAppExitPopup.h"

#include "engine/core/director.h"
#include "game/consent/GdprLayout.h"
#include "game/consent/GdprManager.h"
#include "game/host/HostMessages.h"

namespace {

// A transparent layer over the whole window that takes every touch.
engine::Layer* TouchCover() {
    engine::Layer* cover = engine::Layer::create();
    auto* listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    listener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    listener->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
    engine::Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, cover);
    return cover;
}
}  // namespace

GdprAppExitPopup* GdprAppExitPopup::create() {
    return engine::makeAutoreleased<GdprAppExitPopup>();
}

bool GdprAppExitPopup::init() {
    if (!PopupBase::init()) return false;
    AddKeyListener();
    backKeyLevel_ = kBackKeyLevel;
    popup::SetBackKeyFlags(popup::kBackKeyFlags - 1);
    UISet();
    return true;
}

void GdprAppExitPopup::UISet() {
    AddDimmingLayer();
    auto listener = [this](engine::Object* sender, engine::TouchEventType type) { BtListener(sender, type); };
    engine::Sprite* board = gdpr::AddBoard(this);
    gdpr::AddTexts(board, gdpr::kTitleNotice, 0.5f, gdpr::kContentNotice);
    gdpr::AddButton(board, gdpr::kLearnMore, 0.85f, 0.43f, gdpr::GDPR_BT_LEARN_MORE, listener);
    gdpr::AddButton(board, gdpr::kYes, 0.26f, 0.19f, gdpr::GDPR_BT_YES, listener);
    gdpr::AddButton(board, gdpr::kNo, 0.74f, 0.19f, gdpr::GDPR_BT_NO, listener);
}

void GdprAppExitPopup::BtListener(engine::Object* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED || exiting_) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    engine::RetainGuard<GdprAppExitPopup> hold(this);
    switch (node->getTag()) {
        case gdpr::GDPR_BT_LEARN_MORE:
            popup::Click();
            GdprManager::getInstance()->goDetailView();
            break;
        case gdpr::GDPR_BT_YES:
            popup::Click();
            exiting_ = true;
            GdprManager::getInstance()->setDisAgree();
            addChild(TouchCover(), kCoverZ);
            // Timed on the scene, so that nothing closing this notice can call the exit off.
            if (engine::Node* scene = getScene())
                scene->scheduleOnce([](float) { engine::Director::instance().end(); }, kExitDelay, "gdprExit");
            else
                engine::Director::instance().end();
            break;
        case gdpr::GDPR_BT_NO:
            popup::Click();
            popup::SetBackKeyFlags(popup::kBackKeyFlags - 1);
            popup::Host(HOST_SCREEN_BACK);
            Close();
            break;
        default:
            break;
    }
}

void GdprAppExitPopup::KeyReleased(engine::KeyCode code, engine::Event* event) {
    // The refusal is stored and the game is closing: the back key must neither
    // undo it nor close a layer below. They find their flags cleared and only re-arm.
    if (exiting_) {
        if (code != engine::KeyCode::Back) return;
        popup::ClearBackKeyFlags(kBackKeyLevel - 1);
        if (event) event->stopPropagation();
        return;
    }
    PopupBase::KeyReleased(code, event);
}

// Reached with flag 16 set and flags 0..15 cleared: the notice is dismissed
// and consent given, as on the consent popup.
void GdprAppExitPopup::BackKeyAction() {
    popup::Click();
    popup::Host(HOST_SCREEN_BACK);
    GdprManager::getInstance()->setAgree();
    Close();
}
