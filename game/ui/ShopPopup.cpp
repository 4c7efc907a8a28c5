#include "game/ui/ShopPopup.h"

#include "engine/core/object.h"

ShopPopup* ShopPopup::create() { return engine::makeAutoreleased<ShopPopup>(); }

bool ShopPopup::init() { return engine::Layer::init(); }
