// IntroLayer: the three-second splash that ends every start-up.
//
// A white full-window rectangle with the splash picture
// "res/etc/CI_quovant720x1280.png" above it. Three seconds after it is built,
// `skip` replaces the scene: on the first run (with "isAppFirst" 1 or less) it
// stores 2 and shows the main menu; later it shows the cross-promotion panel
// when that is ready, else the main menu. No touch or key handling: the
// intro cannot be skipped. Owned by its scene.
#pragma once

#include "engine/core/scene.h"

class IntroLayer : public engine::Layer {
public:
    [[nodiscard]] static engine::Scene* createScene();
    [[nodiscard]] static IntroLayer* create();
    bool init() override;
    void skip(float dt);

    static constexpr const char* kSplashFile = "res/etc/CI_quovant720x1280.png";
    static constexpr float kSplashSeconds = 3.0f;
};
