// hDatahandler: creation, start values and the profile file "zirkdata.json".
//
// Sections: 1. JSON helpers shared with the saved-match file; 2. creation and
// init; 3. LoadData; 4. SaveData.
#include "game/data/hDatahandler.h"

#include <json/json.h>

#include <cstdio>

#include "engine/services/file_utils.h"
#include "engine/services/random.h"
#include "game/data/DataFiles.h"
#include "game/data/StyledObject.h"
#include "game/host/hNetworkMessage.h"

// --- 1. JSON helpers --------------------------------------------------------------

namespace datafiles {

bool ReadJsonObject(const std::string& path, Json::Value& root, bool* existsButBad) {
    if (existsButBad) *existsButBad = false;
    auto& fu = engine::FileUtils::instance();
    std::string text;
    if (!fu.readFile(path, text, kMaxFileBytes)) {
        if (existsButBad) *existsButBad = fu.isFileExist(path);
        return false;
    }
    Json::Value parsed;
    Json::Reader reader;
    bool ok = false;
    try {
        ok = reader.parse(text, parsed, false) && parsed.isObject();
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        if (existsButBad) *existsButBad = true;
        return false;
    }
    root = std::move(parsed);
    return true;
}

std::string StyledText(const Json::Value& root) {
    Json::StyledWriter writer;
    return writer.write(root);
}

void KeepDamaged(const std::string& path) {
    auto& fu = engine::FileUtils::instance();
    const std::string bad = path + ".bad";
    std::string bytes;
    // Copy when the bytes can be read (the original stays until it is rewritten);
    // move a file that is too large or unreadable.
    if (fu.readFile(path, bytes, kMaxFileBytes))
        fu.writeFileAtomic(bad, bytes);
    else
        fu.renameFile(path, bad);
}

}  // namespace datafiles

namespace {

// A member of the expected type, else `fallback` (absent, null or another type).
int IntOr(const Json::Value& root, const char* key, int fallback) {
    const Json::Value* v = root.find(key, key + std::char_traits<char>::length(key));
    return v && v->isInt() ? v->asInt() : fallback;
}

bool BoolOr(const Json::Value& root, const char* key, bool fallback) {
    const Json::Value* v = root.find(key, key + std::char_traits<char>::length(key));
    return v && v->isBool() ? v->asBool() : fallback;
}

std::string StringOr(const Json::Value& root, const char* key, const std::string& fallback) {
    const Json::Value* v = root.find(key, key + std::char_traits<char>::length(key));
    return v && v->isString() ? v->asString() : fallback;
}

}  // namespace

// --- 2. creation and init -----------------------------------------------------------

hDatahandler* hDatahandler::getInstance() {
    // The pointer is set before init() runs, so code reached from init (the
    // cloud hand-off of the first save) finds the store under construction.
    static hDatahandler* instance = nullptr;
    if (!instance) {
        instance = new hDatahandler();
        instance->init();
    }
    return instance;
}

bool hDatahandler::init() {
    backKeyEnable.fill(true);
    gameStyle.gameMode = GAMEMODE_VSCOM;
    gameStyle.totalPlayer = 4;
    isLoadGame = false;
    isRewardAdReady = false;
    gameCost = 0;
    screenScale = engine::Vec2(1.0f, 1.0f);

    for (int i = 0; i < 4; ++i) {
        gameStyle.rankNameArray[i].clear();
        char name[16];
        std::snprintf(name, sizeof name, "PLAYER%d", i + 1);
        gameStyle.nameArray[i] = name;
        teamRank[i] = 0;
        gameStyle.isUser[i] = false;
    }

    userName = "PLAYER1";
    nation = "none";
    languageCode = 0;
    isTutorial = 0;
    aiLevel = 11;
    gold = 3700;

    ReadNameFile();

    writablePath = engine::FileUtils::instance().getWritablePath();

    maxGold = 3700;
    firstCompletion = false;
    vsComPlayCount = vsComWinCount = 0;
    offlinePlayCount = offlineWinCount = 0;
    battlePlayCount = battleWinCount = 0;
    uuid.clear();
    bgmSound = effectSound = true;
    lastConnectYear = lastConnectMonth = lastConnectDay = 0;
    isSignIn = isInGame = isPauseRequest = false;
    vsComNum = 3;
    vsComMapNum = 0;
    offlinePlayerNum = 4;
    offlineMapNum = 0;
    reviewScore = 0;

    isYoutubeBt = engine::randomInt(0, 1) == 1;
    shopOpenKind = 1000;
    shortUuid.clear();
    uuid.clear();

    LoadData();

    if (shortUuid.empty()) {
        char text[40] = {};
        M_Create_UUID(text);
        uuid = text;
        // Everything after the fourth '-': the last group of 12 hex digits.
        size_t pos = 0;
        for (int dashes = 0; dashes < 4 && pos != std::string::npos; ++dashes) {
            pos = uuid.find('-', pos);
            if (pos != std::string::npos) ++pos;
        }
        shortUuid = pos == std::string::npos ? std::string() : uuid.substr(pos);
        SaveData(true);
    }
    return true;
}

// --- 3. LoadData ----------------------------------------------------------------------

void hDatahandler::LoadData() {
    const std::string path = writablePath + ProfileFileName();
    Json::Value root;
    bool damaged = false;
    if (!datafiles::ReadJsonObject(path, root, &damaged)) {
        // A file that is there but is no profile is kept aside before anything
        // is written over it; a missing file simply leaves the start values.
        if (damaged) datafiles::KeepDamaged(path);
        return;
    }

    battlePlayCount = IntOr(root, "battleplaycount", 0);
    battleWinCount = IntOr(root, "battlewincount", 0);
    bgmSound = BoolOr(root, "bgmsound", true);
    gold = IntOr(root, "currentgold", 3700);
    effectSound = BoolOr(root, "effectsound", true);
    firstCompletion = BoolOr(root, "firstcompletion", false);
    isTutorial = IntOr(root, "istutorial", 0);
    lastConnectDay = IntOr(root, "lastconnectday", 0);
    lastConnectMonth = IntOr(root, "lastconnectmonth", 0);
    lastConnectYear = IntOr(root, "lastconnectyear", 0);
    maxGold = IntOr(root, "maxgold", 3700);
    offlineMapNum = IntOr(root, "offlinemapnum", 0);
    offlinePlayCount = IntOr(root, "offlineplaycount", 0);
    offlinePlayerNum = IntOr(root, "offlineplayernum", 4);
    offlineWinCount = IntOr(root, "offlinewincount", 0);
    reviewScore = IntOr(root, "reviewscore", 0);
    shortUuid = StringOr(root, "shortuuid", "");
    uuid = StringOr(root, "uuid", "");
    vsComMapNum = IntOr(root, "vscommapnum", 0);
    vsComNum = IntOr(root, "vscomnum", 3);
    vsComPlayCount = IntOr(root, "vscomplaycount", 0);
    vsComWinCount = IntOr(root, "vscomwincount", 0);

    SaveData(false);
}

// --- 4. SaveData ------------------------------------------------------------------------

void hDatahandler::SaveData(bool withCloud) {
    datafiles::StyledObject root;
    root.Add("battleplaycount", battlePlayCount);
    root.Add("battlewincount", battleWinCount);
    root.Add("bgmsound", bgmSound);
    root.Add("currentgold", gold);
    root.Add("effectsound", effectSound);
    root.Add("firstcompletion", firstCompletion);
    root.Add("istutorial", isTutorial);
    root.Add("lastconnectday", lastConnectDay);
    root.Add("lastconnectmonth", lastConnectMonth);
    root.Add("lastconnectyear", lastConnectYear);
    root.Add("maxgold", maxGold);
    root.Add("offlinemapnum", offlineMapNum);
    root.Add("offlineplaycount", offlinePlayCount);
    root.Add("offlineplayernum", offlinePlayerNum);
    root.Add("offlinewincount", offlineWinCount);
    root.Add("reviewscore", reviewScore);
    root.Add("shortuuid", shortUuid);
    root.Add("uuid", uuid);
    root.Add("vscommapnum", vsComMapNum);
    root.Add("vscomnum", vsComNum);
    root.Add("vscomplaycount", vsComPlayCount);
    root.Add("vscomwincount", vsComWinCount);

    const std::string path = writablePath + ProfileFileName();
    // A failed write leaves the previous file whole; nothing is reported.
    auto& files = engine::FileUtils::instance();
    files.writeLater(path, root.Text());

    if (withCloud && isSignIn) {
        // The host copies the file itself: it must be on the disk first.
        files.flushWrites();
        hNetworkMessage::GooSavedGame_Save(path);
    }
}
