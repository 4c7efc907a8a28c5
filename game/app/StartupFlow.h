// The scene flow of start-up: the "isAppFirst" flag and the scenes the start-up
// screens lead to. Every start-up screen goes through these functions, so the
// links to the data store, the main menu and the cross-promotion panel are
// made in one place.
#pragma once

#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/scene.h"

namespace startup {

// "isAppFirst" in the key-value store: 0 fresh installation, 1 terms accepted,
// 2 the intro has finished at least once.
inline constexpr const char* kKeyAppFirst = "isAppFirst";
int AppFirst();
void SetAppFirst(int value);  // stored and flushed at once

// The data store's screen scale (x, y) and language index.
engine::Vec2 ScreenScale();
int LanguageCode();

// The pictures of the screen the launch will show first, told from what is
// stored, without side effects (the window decodes them while it opens): the
// intro's splash, unless the terms agreement or the consent scene may come
// first (a first run, or a consent check still pending), when it is none.
std::vector<std::string> FirstScreenPictures();

// A new scene holding `layer` scaled by the screen scale (null when layer is null).
engine::Scene* SceneWith(engine::Layer* layer);

// Replaces the running scene at once (no transition); a null scene changes nothing.
void Replace(engine::Scene* scene);

// The main menu's scene.
engine::Scene* MainMenu();

// The cross-promotion panel: whether it is ready to be shown, and its scene
// (null when it cannot be built).
bool CrossPromotionReady();
engine::Scene* CrossPromotion();

}  // namespace startup
