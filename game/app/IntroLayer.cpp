/*
 * Builds the start-up splash and, when its one-shot timer fires, uses the stored first-run flag to
 * choose between the main menu and the cross-promotion panel.
 */
#include "game/app/IntroLayer.h"

#include "engine/core/render.h"
#include "engine/nodes/sprite.h"
#include "game/ui/SceneFlow.h"

engine::Scene* IntroLayer::createScene() {
    return scenes::SceneWith(IntroLayer::create());
}

IntroLayer* IntroLayer::create() {
    return engine::makeAutoreleased<IntroLayer>();
}

bool IntroLayer::init() {
    if (!engine::Layer::init()) return false;

    const engine::Vec2 scale = scenes::ScreenScale();
    auto* white = engine::ColorRect::create(engine::Color4B(255, 255, 255, 255), 720, 1280);
    white->setAnchorPoint({0.5f, 0.5f});
    white->setPosition(360, 640);
    // SceneWith scales the whole layer, so the inverse here cancels it: at a scale of 0.8, 720 x
    // 1.25 x 0.8 is 720 again.
    white->setScale(1.0f / scale.x, 1.0f / scale.y);
    addChild(white);

    auto* splash = engine::Sprite::create(kSplashFile);
    splash->setPosition(360, 640);
    addChild(splash, 5);

    // The menu's pictures are decoded while the splash stands.
    engine::TextureCache::instance().prefetch(scenes::MainMenuPictures());
    scheduleOnce([this](float dt) { skip(dt); }, kSplashSeconds, "skip");
    return true;
}

void IntroLayer::skip(float) {
    if (scenes::AppFirst() > 1) {
        if (scenes::CrossPromotionReady()) {
            // Readiness does not guarantee a scene: a null one falls through to the main menu, so
            // the splash is not left standing.
            if (engine::Scene* more = scenes::CrossPromotion()) {
                scenes::Replace(more);
                return;
            }
        }
        scenes::Replace(scenes::MainMenu());
        return;
    }
    // The first run: the cross-promotion panel is never shown before the main menu has been.
    scenes::SetAppFirst(2);
    scenes::Replace(scenes::MainMenu());
}
