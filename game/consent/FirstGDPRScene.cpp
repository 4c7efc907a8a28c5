/*
 * Shows the GDPR question on a board with two buttons, or nothing but a black backdrop when the
 * GDPR manager does not ask for it. init reads that choice once into showing_, and onEnter acts on
 * the same value by moving straight to the intro. Button events arrive in BtListener and are told
 * apart by node tag; the back key goes through KeyReleased. Both hand the player's answer to the
 * manager before the scene is left.
 */
#include "game/consent/FirstGDPRScene.h"

#include "engine/core/director.h"
#include "engine/nodes/sprite.h"
#include "game/consent/GdprLayout.h"
#include "game/consent/GdprManager.h"
#include "game/ui/PopupBase.h"
#include "game/ui/SceneFlow.h"

engine::Scene* FirstGDPRScene::createScene() {
    return scenes::SceneWith(FirstGDPRScene::create());
}

FirstGDPRScene* FirstGDPRScene::create() {
    return engine::makeAutoreleased<FirstGDPRScene>();
}

bool FirstGDPRScene::init() {
    if (!engine::Layer::init()) return false;

    auto* keys = engine::KeyListener::create();
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event* event) {
        engine::RetainGuard<FirstGDPRScene> hold(this);
        KeyReleased(code, event);
    };
    // Registered before the early return below, so the back key also works while only the backdrop
    // is up.
    engine::Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);

    const engine::Vec2 scale = scenes::ScreenScale();
    auto* black = engine::ColorRect::create(engine::Color4B(0, 0, 0, 255), 720, 1280);
    black->setAnchorPoint({0.5f, 0.5f});
    black->setPosition(360, 640);
    black->setScale(1.0f / scale.x, 1.0f / scale.y);
    addChild(black);

    // Not needed: the intro follows as soon as this scene is on screen (a
    // replacement asked for now would be overridden by whoever runs this scene).
    showing_ = GdprManager::getInstance()->isShowGdpr;
    if (!showing_) return true;

    auto listener = [this](engine::Object* sender, engine::TouchEventType type) { BtListener(sender, type); };
    engine::Sprite* board = gdpr::AddBoard(this);
    gdpr::AddTexts(board, gdpr::kTitleGdpr, 0.4f, gdpr::kContentGdpr);
    gdpr::AddButton(board, gdpr::kLearnMore, 0.85f, 0.43f, gdpr::GDPR_BT_LEARN_MORE, listener);
    gdpr::AddButton(board, gdpr::kAgreeStart, 0.5f, 0.19f, gdpr::GDPR_BT_AGREE, listener);
    return true;
}

void FirstGDPRScene::onEnter() {
    engine::Layer::onEnter();
    if (!showing_) scenes::Replace(scenes::Intro());
}

void FirstGDPRScene::BtListener(engine::Object* sender, engine::TouchEventType type) {
    // The listener is called with the phase of the touch; only the end of one counts as a click.
    if (type != engine::TouchEventType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    switch (node->getTag()) {
        case gdpr::GDPR_BT_LEARN_MORE:
            popup::Click();
            GdprManager::getInstance()->goDetailView();
            break;
        case gdpr::GDPR_BT_AGREE:
            popup::Click();
            GdprManager::getInstance()->setAgree();
            scenes::Replace(scenes::Intro());
            break;
        default:
            break;
    }
}

void FirstGDPRScene::KeyReleased(engine::KeyCode code, engine::Event*) {
    if (code != engine::KeyCode::Back) return;
    // Leaving with the back key counts as a refusal, recorded before the engine is told to end.
    GdprManager::getInstance()->setDisAgree();
    engine::Director::instance().end();
}
