#include "game/ui/ResultPopup.h"

#include "engine/core/object.h"

ResultPopup* ResultPopup::create() { return engine::makeAutoreleased<ResultPopup>(); }

bool ResultPopup::init() { return engine::Layer::init(); }
