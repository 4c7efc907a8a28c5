// hDatahandler: the saved-match files "vsComData.json" and "offlineData.json".
//
// A load is all or nothing: every member is read and checked into a copy
// first, and only a file whose every value this program could have written
// changes the store.
#include <json/json.h>

#include <array>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/services/file_utils.h"
#include "game/data/DataFiles.h"
#include "game/data/GameTypes.h"
#include "game/data/SavedGameFile.h"
#include "game/data/StyledObject.h"
#include "game/data/hDatahandler.h"

const char* hDatahandler::SavedGameFileName(int mode) {
    switch (mode) {
        case GAMEMODE_VSCOM:
            return "vsComData.json";
        case GAMEMODE_OFFLINE:
            return "offlineData.json";
        default:
            return "";
    }
}

void hDatahandler::InGameSave() {
    if (gameStyle.gameMode == GAMEMODE_BATTLE) return;
    const char* file = SavedGameFileName(gameStyle.gameMode);
    if (!*file) return;

    // Called at every turn: only the values are copied here; the text is made
    // by the writing thread for the newest state it reaches, when the program
    // turns write-behind on, so the frame that opens a turn neither builds
    // text nor waits for the disk. A failed write leaves the previous save
    // whole; nothing is reported.
    SavedGameWriter& w = savedGameWriters[gameStyle.gameMode == GAMEMODE_VSCOM ? 0 : 1];
    // The file's path is made again only when the writable folder changed
    // (and then the work queued for the old path is not this file's).
    bool newPath = false;
    if (w.folder != writablePath || w.path.empty()) {
        w.folder = writablePath;
        w.path.assign(writablePath).append(file);
        newPath = true;
    }
    if (!w.state) {
        w.state = std::make_shared<SavedGameState>();
        w.build = [state = w.state] {
            stSavedGame v;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                v = state->values;
                state->queued = false;  // what is stored from now on needs work of its own
            }
            return savedgame::Text(v);
        };
    }
    // The work queued by the last save is still the last in the queue (nothing
    // was queued since, so the order of the files' changes stays) and has not
    // read the values yet: it will write these in place of the older ones.
    engine::FileUtils& files = engine::FileUtils::instance();
    bool inPlace;
    {
        std::lock_guard<std::mutex> lock(w.state->mutex);
        FillSavedGame(w.state->values);
        inPlace = w.state->queued && !newPath && files.queueChanges() == w.queuedAt;
        w.state->queued = true;
    }
    if (inPlace)
        files.countSuperseded();
    else
        files.writeLaterFromState(w.path, w.build, w.state.get(), &w.queuedAt);
}

void hDatahandler::InGameLoad(int mode) {
    stSavedGame saved;
    if (ReadSavedGame(mode, saved)) UseSavedGame(saved);
}

bool hDatahandler::ReadSavedGame(int mode, stSavedGame& out) {
    if (mode == GAMEMODE_BATTLE) return false;
    const std::string file = SavedGameFileName(mode);
    if (file.empty()) return false;

    const std::string path = writablePath + file;
    Json::Value root;
    bool damaged = false;
    if (!datafiles::ReadJsonObject(path, root, &damaged)) {
        // Kept aside before the next save of the mode writes over it.
        if (damaged) datafiles::KeepDamaged(path);
        return false;
    }

    // What this program could not have written is refused and kept aside
    // before the next save of the mode replaces it.
    if (!savedgame::Parse(root, mode, out)) {
        datafiles::KeepDamaged(path);
        return false;
    }
    // Members this program does not write would be lost by the next save.
    if (!datafiles::HasOnlyMembers(root, savedgame::Keys())) datafiles::KeepDamaged(path);
    return true;
}

stSavedGame hDatahandler::SavedGameOfStore() const {
    stSavedGame v;
    FillSavedGame(v);
    return v;
}

void hDatahandler::FillSavedGame(stSavedGame& v) const {
    v.totalPlayer = gameStyle.totalPlayer;
    v.gameCost = gameCost;
    for (int i = 0; i < 4; ++i) v.isUser[i] = static_cast<bool>(gameStyle.isUser[i]);
    v.gameMode = gameStyle.gameMode;
    v.mapKind = mapKind;
    // The names stay the same all match long: the saved copies are only compared then.
    if (v.nameArray != gameStyle.nameArray) v.nameArray = gameStyle.nameArray;
    v.teamRank = teamRank;
    v.aiLevel = aiLevel;
    v.currentTurn = currentTurn;
    v.malPos = malPos;
    v.malOverlap = malOverlap;
}

void hDatahandler::UseSavedGame(const stSavedGame& saved) {
    gameStyle.totalPlayer = saved.totalPlayer;
    gameCost = saved.gameCost;
    gameStyle.isUser = saved.isUser;
    gameStyle.gameMode = saved.gameMode;
    mapKind = saved.mapKind;
    gameStyle.nameArray = saved.nameArray;
    teamRank = saved.teamRank;
    aiLevel = saved.aiLevel;
    currentTurn = saved.currentTurn;
    malPos = saved.malPos;
    malOverlap = saved.malOverlap;
    isLoadGame = true;
}

bool hDatahandler::IsSavedGameExist(int mode) {
    const std::string file = SavedGameFileName(mode);
    if (file.empty()) return false;
    return engine::FileUtils::instance().isFileExist(writablePath + file);
}

void hDatahandler::DeleteIngameSaveFile(int mode) {
    const std::string file = SavedGameFileName(mode);
    if (file.empty()) return;
    engine::FileUtils::instance().removeLater(writablePath + file);
}
