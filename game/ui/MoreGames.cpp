#include "game/ui/MoreGames.h"

#include "game/ui/PopupBase.h"

namespace popup {

// The one place where the menus lead to the cross-promotion scene.
void OpenMoreGames() { Host(117); }

}  // namespace popup
