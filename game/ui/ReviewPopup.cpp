#include "game/ui/ReviewPopup.h"

#include "engine/core/object.h"

ReviewPopup* ReviewPopup::create() { return engine::makeAutoreleased<ReviewPopup>(); }

bool ReviewPopup::init() { return engine::Layer::init(); }
