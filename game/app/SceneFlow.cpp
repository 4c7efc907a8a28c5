// The scene flow (game/ui/SceneFlow.h): the one place that knows every scene.
#include "game/ui/SceneFlow.h"

#include "engine/core/director.h"
#include "engine/services/key_value_store.h"
#include "game/app/IntroLayer.h"
#include "game/consent/GdprManager.h"
#include "game/consent/OptionGdprPopup.h"
#include "game/data/hDatahandler.h"
#include "game/match/InGame.h"
#include "game/promo/MoreManager.h"
#include "game/promo/MoreScene.h"
#include "game/ui/MainMenuScene.h"

namespace scenes {

int AppFirst() {
    // A key that was never stored reads as 0, the same as a fresh installation.
    return engine::KeyValueStore::instance().getIntegerForKey(kKeyAppFirst, 0);
}

void SetAppFirst(int value) {
    auto& store = engine::KeyValueStore::instance();
    store.setIntegerForKey(kKeyAppFirst, value);
    // Flushed here because the next launch reads the flag to choose its first scene.
    store.flush();
}

engine::Vec2 ScreenScale() {
    return hDatahandler::getInstance()->screenScale;
}

int LanguageCode() {
    return hDatahandler::getInstance()->languageCode;
}

std::vector<std::string> FirstScreenPictures() {
    // The same test as the launch makes for the terms agreement, so the two must change together.
    if (LanguageCode() == 1 && AppFirst() == 0) return {};
    // The default is true: a store without this key counts as a consent check still pending, and
    // nothing is decoded ahead.
    if (engine::KeyValueStore::instance().getBoolForKey(GdprManager::kKeyCheckOn, true)) return {};
    return {IntroLayer::kSplashFile};
}

std::vector<std::string> MainMenuPictures() {
    return MainMenuScene::Pictures();
}

std::vector<std::string> MatchPictures() {
    return InGame::Pictures();
}

std::vector<engine::TextJob> MatchTexts(const std::vector<std::string>& names) {
    return InGame::Texts(names);
}

engine::Scene* SceneWith(engine::Layer* layer) {
    // A null layer goes out as a null scene, which Replace and ReplaceWithFade ignore, so the
    // running scene stays.
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    const engine::Vec2 scale = ScreenScale();
    // Layers lay themselves out in design units and are scaled once, here; a full-window backdrop
    // undoes this with the inverse scale.
    layer->setScale(scale.x, scale.y);
    scene->addChild(layer);
    return scene;
}

void Replace(engine::Scene* scene) {
    if (scene) engine::Director::instance().replaceScene(scene);
}

void ReplaceWithFade(engine::Scene* scene, float seconds) {
    if (scene) engine::Director::instance().replaceSceneWithFade(scene, seconds);
}

engine::Scene* Intro() {
    return IntroLayer::createScene();
}

engine::Scene* MainMenu() {
    return MainMenuScene::CreateScene();
}

engine::Scene* Match(const MatchSetup& setup) {
    return InGame::CreateScene(setup);
}

bool CrossPromotionReady() {
    return MoreManager::getInstance()->isMoreViewOk();
}

engine::Scene* CrossPromotion() {
    return MoreScene::scene();
}

bool GdprAgreed() {
    return GdprManager::getInstance()->isGdprAgree;
}

engine::Node* GdprOptionsPopup() {
    return OptionGdprPopup::create();
}

}  // namespace scenes
