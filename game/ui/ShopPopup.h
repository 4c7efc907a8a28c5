// ShopPopup: a popup of the match screen. (Being written: the menus own this file.)
#pragma once

#include "engine/core/scene.h"

class ShopPopup : public engine::Layer {
public:
    static ShopPopup* create();
    bool init() override;
};
