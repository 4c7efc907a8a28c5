#include "game/app/AppDelegate.h"

#include "engine/core/director.h"
#include "engine/services/file_utils.h"
#include "game/app/IntroLayer.h"
#include "game/consent/AgreeScene.h"
#include "game/consent/FirstGDPRScene.h"
#include "game/consent/GdprManager.h"
#include "game/ui/SceneFlow.h"

AppDelegate& AppDelegate::getInstance() {
    static AppDelegate app;
    return app;
}

void AppDelegate::reset() {
    GdprManager::purgeGdprManager();
}

AppDelegate::~AppDelegate() {
    GdprManager::purgeGdprManager();
}

void AppDelegate::setDesignSize() {
    auto& director = engine::Director::instance();
    director.setDesignResolutionSize(kDesignWidth, kDesignHeight);
    const engine::Size frame = director.getFrameSize();
    if (frame.width <= 0 || frame.height <= 0) director.setFrameSize(kDesignWidth, kDesignHeight);
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The render view (the window, or the headless frame) is made by the
    // platform before the launch; the engine's view is always exact fit with a
    // content scale of 1, and has no statistics overlay.
    auto& director = engine::Director::instance();
    director.setAnimationInterval(kFrameInterval);
    setDesignSize();
    // Saves made while the game runs go to the disk from a thread of their own.
    engine::FileUtils::instance().setWriteBehind(true);

    GdprManager* gdpr = GdprManager::getInstance();
    gdpr->checkGdprOn();

    engine::Scene* first = nullptr;
    if (scenes::LanguageCode() == 1 && scenes::AppFirst() == 0)
        first = AgreeScene::createScene();
    else if (gdpr->isShowGdpr)
        first = FirstGDPRScene::createScene();
    else
        first = IntroLayer::createScene();
    director.runWithScene(first);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
    // A program in the background may be ended without notice: its saves go out now.
    engine::FileUtils::instance().flushWrites();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
}

void AppDelegate::applicationScreenSizeChanged(int width, int height) {
    auto& director = engine::Director::instance();
    if (width < 1 || height < 1) return;
    const engine::Size size(static_cast<float>(width), static_cast<float>(height));
    if (director.getFrameSize() == size) return;
    director.setFrameSize(size.width, size.height);
    director.setDesignResolutionSize(kDesignWidth, kDesignHeight);
}
