// FirstGDPRScene: the GDPR consent asked at start from players in the listed
// countries (GdprManager::isShowGdpr).
//
// A black window with the consent panel: learn more (opens the description
// page outside the game), agree (stores consent and goes on to the intro).
// There is no refuse button: the back key stores the refusal and ends the
// application. Built when consent is not needed, it hands over to the intro at
// once. Owned by its scene.
#pragma once

#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "engine/nodes/button.h"

class FirstGDPRScene : public engine::Layer {
public:
    [[nodiscard]] static engine::Scene* createScene();
    [[nodiscard]] static FirstGDPRScene* create();
    bool init() override;
    void onEnter() override;

    void BtListener(engine::Object* sender, engine::TouchEventType type);
    void KeyReleased(engine::KeyCode code, engine::Event* event);

private:
    bool showing_ = false;
};
