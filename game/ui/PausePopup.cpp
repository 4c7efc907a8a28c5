#include "game/ui/PausePopup.h"

#include "engine/core/object.h"

PausePopup* PausePopup::create() { return engine::makeAutoreleased<PausePopup>(); }

bool PausePopup::init() { return engine::Layer::init(); }
