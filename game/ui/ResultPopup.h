// ResultPopup: a popup of the match screen. (Being written: the menus own this file.)
#pragma once

#include "engine/core/scene.h"

class ResultPopup : public engine::Layer {
public:
    static ResultPopup* create();
    bool init() override;
};
