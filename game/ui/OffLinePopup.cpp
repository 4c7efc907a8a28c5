#include "game/ui/OffLinePopup.h"

#include "engine/core/object.h"
#include "game/data/hDatahandler.h"
#include "game/match/MatchSetup.h"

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

MatchSetup OffLinePopup::SetupFor(int count) const {
    return OfflineSetup(StoredMatchSetup(Data()), count, StoredMap());
}

void OffLinePopup::StartMatch() {
    auto& data = Data();
    // A profile value outside the choices starts what the popup shows for it
    // (four players, the basic board) and is remembered as such.
    data.offlinePlayerNum = ShownPlayerCount(data.offlinePlayerNum);
    data.offlineMapNum = ShownBoard(data.offlineMapNum);
    const MatchSetup setup = OfflineSetup(StoredMatchSetup(data), data.offlinePlayerNum, data.offlineMapNum);
    StoreMatchSetup(setup, data);
    data.SaveData(true);
    popup::ReplaceWithMatch(setup);
}
