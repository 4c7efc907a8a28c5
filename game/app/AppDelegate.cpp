#include "game/app/AppDelegate.h"

#include "engine/core/director.h"

AppDelegate& AppDelegate::getInstance() {
    static AppDelegate app;
    return app;
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto& director = engine::Director::instance();
    director.setAnimationInterval(1.0 / 60.0);
    director.setDesignResolutionSize(720, 1280);
    director.runWithScene(engine::Scene::create());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { engine::Director::instance().stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { engine::Director::instance().startAnimation(); }

void AppDelegate::applicationScreenSizeChanged(int width, int height) {
    auto& director = engine::Director::instance();
    if (width < 1 || height < 1) return;
    if (director.getFrameSize() == engine::Size(static_cast<float>(width), static_cast<float>(height))) return;
    director.setFrameSize(static_cast<float>(width), static_cast<float>(height));
    director.setDesignResolutionSize(720, 1280);
}
