// PausePopup: a popup of the match screen. (Being written: the menus own this file.)
#pragma once

#include "engine/core/scene.h"

class PausePopup : public engine::Layer {
public:
    static PausePopup* create();
    bool init() override;
};
