#include "game/ui/OffLinePopup.h"

#include "engine/core/object.h"
#include "game/data/hDatahandler.h"

using popup::Data;

OffLinePopup* OffLinePopup::create() {
    return engine::makeAutoreleased<OffLinePopup>();
}

std::string OffLinePopup::CountFile(int index) const {
    static const char* const kFiles[3] = {"setup/players2.webp", "setup/players3.webp", "setup/players4.webp"};
    return kFiles[index];
}

int& OffLinePopup::StoredCount() const {
    return Data().offlinePlayerNum;
}
int& OffLinePopup::StoredMap() const {
    return Data().offlineMapNum;
}

void OffLinePopup::StartMatch() {
    auto& data = Data();
    auto& style = data.gameStyle;
    // A profile value outside the choices starts what the popup shows for it: four players.
    if (data.offlinePlayerNum < 2 || data.offlinePlayerNum > 4) data.offlinePlayerNum = 4;
    style.totalPlayer = data.offlinePlayerNum;
    data.aiLevel = 13;
    style.gameMode = 101;
    data.gameCost = 0;
    style.nameArray[0] = "PLAYER1";
    if (style.totalPlayer == 2) {
        style.nameArray[2] = "PLAYER2";
    } else {
        style.nameArray[1] = "PLAYER2";
        style.nameArray[2] = "PLAYER3";
        style.nameArray[3] = "PLAYER4";
    }
    if (data.offlineMapNum >= 0 && data.offlineMapNum <= 2) data.mapKind = data.offlineMapNum;
    data.SaveData(true);
    popup::ReplaceWithMatch();
}
