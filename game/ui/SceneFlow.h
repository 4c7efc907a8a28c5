// The scene flow: every change of scene in the game goes through these
// functions, and so does every screen one subsystem shows for another (the
// options' consent popup). They are declared here, below the screens that use
// them (the match, the popups, the consent screens, the promotion panel), and
// defined in game/app/SceneFlow.cpp, the one place that knows every scene; so
// no subsystem includes one above it (see CONVENTIONS.md, Layers).
//
// Start-up: the "isAppFirst" flag, the first screen's pictures, the scenes the
// start-up screens lead to.
#pragma once

#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/render.h"
#include "engine/core/scene.h"

struct MatchSetup;

namespace scenes {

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
// The pictures of the main menu and of a match (any board), for decoding them
// ahead (engine::TextureCache::prefetch) while the screen before them stands.
std::vector<std::string> MainMenuPictures();
std::vector<std::string> MatchPictures();
// The texts a match will show that the store tells already, with the other
// players' `names` (for engine::TextureCache::prefetchTexts).
std::vector<engine::TextJob> MatchTexts(const std::vector<std::string>& names);

// A new scene holding `layer` scaled by the screen scale (null when layer is null).
engine::Scene* SceneWith(engine::Layer* layer);

// Replaces the running scene at once (no transition); a null scene changes nothing.
void Replace(engine::Scene* scene);
// Fades the running scene out and `scene` in over `seconds`; a null scene changes nothing.
void ReplaceWithFade(engine::Scene* scene, float seconds);

// The scenes, new each time (null when one cannot be built).
engine::Scene* Intro();
engine::Scene* MainMenu();
engine::Scene* Match(const MatchSetup& setup);

// The cross-promotion panel: whether it is ready to be shown, and its scene.
bool CrossPromotionReady();
engine::Scene* CrossPromotion();

// The GDPR consent as the options popup needs it: whether the player has
// agreed (the options then show the consent button), and the popup that
// shows the consent and lets the player withdraw it.
bool GdprAgreed();
engine::Node* GdprOptionsPopup();

}  // namespace scenes
