#include "game/ui/VSCOMPopup.h"

#include "engine/core/object.h"
#include "engine/services/random.h"
#include "game/data/hDatahandler.h"

using popup::Data;

VSCOMPopup* VSCOMPopup::create() {
    return engine::makeAutoreleased<VSCOMPopup>();
}

std::string VSCOMPopup::CountFile(int index) const {
    static const char* const kFiles[3] = {"setup/computer1.webp", "setup/computer2.webp", "setup/computer3.webp"};
    return kFiles[index];
}

int& VSCOMPopup::StoredCount() const {
    return Data().vsComNum;
}
int& VSCOMPopup::StoredMap() const {
    return Data().vsComMapNum;
}

void VSCOMPopup::StartMatch() {
    auto& data = Data();
    auto& style = data.gameStyle;
    // A profile value outside the choices starts what the popup shows for it:
    // three computers, the basic board.
    if (data.vsComNum < 1 || data.vsComNum > 3) data.vsComNum = 3;
    if (data.vsComMapNum < 0 || data.vsComMapNum > 2) data.vsComMapNum = 0;
    style.totalPlayer = data.vsComNum + 1;
    style.isUser[0] = true;
    // Newcomers meet level 11 or 12; after six matches level 12 or 13.
    data.aiLevel = 11 + (data.vsComPlayCount > 5 ? 1 : 0) + (engine::randomInt(1, 2) == 2 ? 1 : 0);
    style.gameMode = 100;
    data.gameCost = 0;
    for (int i = 1; i <= data.vsComNum; ++i) style.isUser[i] = false;
    style.nameArray[0] = "PLAYER1";
    if (style.totalPlayer == 2) {
        style.nameArray[2] = "COMPUTER1";  // the second player of a two-player match sits in slot 2
    } else {
        style.nameArray[1] = "COMPUTER1";
        style.nameArray[2] = "COMPUTER2";
        style.nameArray[3] = "COMPUTER3";
    }
    data.mapKind = data.vsComMapNum;
    data.SaveData(true);
    popup::ReplaceWithMatch();
}
