// ReviewPopup: a popup of the match screen. (Being written: the menus own this file.)
#pragma once

#include "engine/core/scene.h"

class ReviewPopup : public engine::Layer {
public:
    static ReviewPopup* create();
    bool init() override;
};
