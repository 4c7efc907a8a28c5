#include "game/ui/MoreGames.h"

#include "engine/core/director.h"
#include "game/promo/MoreManager.h"
#include "game/promo/MoreScene.h"
#include "game/ui/PopupBase.h"

namespace popup {

// The one place where the menus lead to the cross-promotion scene.
void OpenMoreGames() {
    if (MoreManager::getInstance()->isMoreViewOk()) {
        if (engine::Scene* more = MoreScene::scene()) {
            engine::Director::instance().replaceScene(more);
            return;
        }
    }
    Host(117);
}

}  // namespace popup
