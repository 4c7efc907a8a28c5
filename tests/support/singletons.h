// One reset of every singleton of the engine and the game, used by every test
// program: the shared main runs it before and after each case, and a fixture
// that plays "a new process" inside one case (a restart) calls it itself.
//
// The engine's part (engine::resetSingletons) comes first: no web answer of
// before arrives, the scenes are freed while the game's singletons they reach
// still stand, queued writes land. Then the game's, top layer first: the
// application (its GDPR manager), the promotion manager, the host bridge, the
// sound player and last the data store that the others reach. Each game
// singleton is released and made anew by its next getInstance(), so the data
// store then reads the writable folder as it is at that moment.
//
// What stays: where files are (the writable folder and the search paths), the
// backends the program installed, the picture decoders, the design size.
#pragma once

#include "engine/services/singletons.h"
#include "game/app/AppDelegate.h"
#include "game/data/hDatahandler.h"
#include "game/host/hNetworkMessage.h"
#include "game/promo/MoreManager.h"
#include "game/sound/hSound.h"

namespace testsupport {

inline void ResetSingletons() {
    engine::resetSingletons();
    AppDelegate::getInstance().reset();
    MoreManager::reset();
    hNetworkMessage::reset();
    hSound::reset();
    hDatahandler::reset();
}

}  // namespace testsupport
