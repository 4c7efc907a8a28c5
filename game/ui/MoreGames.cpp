#include "game/ui/MoreGames.h"

#include "game/host/HostMessages.h"
#include "game/ui/PopupBase.h"
#include "game/ui/SceneFlow.h"

namespace popup {

// The one place where the menus lead to the cross-promotion scene.
void OpenMoreGames() {
    if (scenes::CrossPromotionReady()) {
        if (engine::Scene* more = scenes::CrossPromotion()) {
            scenes::Replace(more);
            return;
        }
    }
    Host(HOST_MORE_GAMES);
}

}  // namespace popup
