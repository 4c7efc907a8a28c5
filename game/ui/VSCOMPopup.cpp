#include "game/ui/VSCOMPopup.h"

#include "engine/core/object.h"
#include "engine/services/random.h"
#include "game/data/hDatahandler.h"
#include "game/match/MatchSetup.h"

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

MatchSetup VSCOMPopup::SetupFor(int count) const {
    return VsComSetup(StoredMatchSetup(Data()), count, StoredMap(), Data().aiLevel);
}

void VSCOMPopup::StartMatch() {
    auto& data = Data();
    // A profile value outside the choices starts what the popup shows for it
    // (three computers, the basic board) and is remembered as such.
    data.vsComNum = ShownComputerCount(data.vsComNum);
    data.vsComMapNum = ShownBoard(data.vsComMapNum);
    // Newcomers meet level 11 or 12; after six matches level 12 or 13.
    const int level = 11 + (data.vsComPlayCount > 5 ? 1 : 0) + (engine::randomInt(1, 2) == 2 ? 1 : 0);
    const MatchSetup setup = VsComSetup(StoredMatchSetup(data), data.vsComNum, data.vsComMapNum, level);
    StoreMatchSetup(setup, data);  // the profile save below writes nothing of it; the match reads it
    data.SaveData(true);
    popup::ReplaceWithMatch(setup);
}
