// hDatahandler: creation, start values and the profile file "zirkdata.json".
//
// Sections: 1. JSON helpers shared with the saved-match file; 2. creation and
// init; 3. LoadData; 4. SaveData.
#include "game/data/hDatahandler.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/services/file_utils.h"
#include "engine/services/random.h"
#include "game/data/DataFiles.h"
#include "game/data/StyledObject.h"

// --- 1. JSON helpers --------------------------------------------------------------

namespace datafiles {

bool ReadJsonObject(const std::string& path, Json::Value& root, bool* existsButBad, std::string* bytes) {
    if (existsButBad) *existsButBad = false;
    auto& fu = engine::FileUtils::instance();
    std::string text;
    if (!fu.readFile(path, text, kMaxFileBytes)) {
        if (existsButBad) *existsButBad = fu.isFileExist(path);
        return false;
    }
    if (bytes) *bytes = text;  // a small file: copied before the parse may change it
    // A byte-order mark (left by an editor) is no part of the JSON text.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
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

bool HasOnlyMembers(const Json::Value& root, const std::vector<std::string>& keys) {
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string name = it.name();
        if (std::find(keys.begin(), keys.end(), name) == keys.end()) return false;
    }
    return true;
}

}  // namespace datafiles

namespace {

// The profile's values, copied out of the store for the writing thread.
struct ProfileValues {
    decltype(hDatahandler::battlePlayCount) battlePlayCount;
    decltype(hDatahandler::battleWinCount) battleWinCount;
    decltype(hDatahandler::bgmSound) bgmSound;
    decltype(hDatahandler::gold) gold;
    decltype(hDatahandler::effectSound) effectSound;
    decltype(hDatahandler::firstCompletion) firstCompletion;
    decltype(hDatahandler::isTutorial) isTutorial;
    decltype(hDatahandler::lastConnectDay) lastConnectDay;
    decltype(hDatahandler::lastConnectMonth) lastConnectMonth;
    decltype(hDatahandler::lastConnectYear) lastConnectYear;
    decltype(hDatahandler::maxGold) maxGold;
    decltype(hDatahandler::offlineMapNum) offlineMapNum;
    decltype(hDatahandler::offlinePlayCount) offlinePlayCount;
    decltype(hDatahandler::offlinePlayerNum) offlinePlayerNum;
    decltype(hDatahandler::offlineWinCount) offlineWinCount;
    decltype(hDatahandler::reviewScore) reviewScore;
    decltype(hDatahandler::shortUuid) shortUuid;
    decltype(hDatahandler::uuid) uuid;
    decltype(hDatahandler::vsComMapNum) vsComMapNum;
    decltype(hDatahandler::vsComNum) vsComNum;
    decltype(hDatahandler::vsComPlayCount) vsComPlayCount;
    decltype(hDatahandler::vsComWinCount) vsComWinCount;

    explicit ProfileValues(const hDatahandler& dh)
        : battlePlayCount(dh.battlePlayCount),
          battleWinCount(dh.battleWinCount),
          bgmSound(dh.bgmSound),
          gold(dh.gold),
          effectSound(dh.effectSound),
          firstCompletion(dh.firstCompletion),
          isTutorial(dh.isTutorial),
          lastConnectDay(dh.lastConnectDay),
          lastConnectMonth(dh.lastConnectMonth),
          lastConnectYear(dh.lastConnectYear),
          maxGold(dh.maxGold),
          offlineMapNum(dh.offlineMapNum),
          offlinePlayCount(dh.offlinePlayCount),
          offlinePlayerNum(dh.offlinePlayerNum),
          offlineWinCount(dh.offlineWinCount),
          reviewScore(dh.reviewScore),
          shortUuid(dh.shortUuid),
          uuid(dh.uuid),
          vsComMapNum(dh.vsComMapNum),
          vsComNum(dh.vsComNum),
          vsComPlayCount(dh.vsComPlayCount),
          vsComWinCount(dh.vsComWinCount) {}
};

// The profile file's text (the bytes Json::StyledWriter would write); a pure
// function, run on the writing thread for the state that is written.
std::string ProfileText(const ProfileValues& v) {
    datafiles::StyledObject root;
    root.Add("battleplaycount", v.battlePlayCount);
    root.Add("battlewincount", v.battleWinCount);
    root.Add("bgmsound", v.bgmSound);
    root.Add("currentgold", v.gold);
    root.Add("effectsound", v.effectSound);
    root.Add("firstcompletion", v.firstCompletion);
    root.Add("istutorial", v.isTutorial);
    root.Add("lastconnectday", v.lastConnectDay);
    root.Add("lastconnectmonth", v.lastConnectMonth);
    root.Add("lastconnectyear", v.lastConnectYear);
    root.Add("maxgold", v.maxGold);
    root.Add("offlinemapnum", v.offlineMapNum);
    root.Add("offlineplaycount", v.offlinePlayCount);
    root.Add("offlineplayernum", v.offlinePlayerNum);
    root.Add("offlinewincount", v.offlineWinCount);
    root.Add("reviewscore", v.reviewScore);
    root.Add("shortuuid", v.shortUuid);
    root.Add("uuid", v.uuid);
    root.Add("vscommapnum", v.vsComMapNum);
    root.Add("vscomnum", v.vsComNum);
    root.Add("vscomplaycount", v.vsComPlayCount);
    root.Add("vscomwincount", v.vsComWinCount);
    return root.Text();
}

const std::vector<std::string> kProfileKeys = {
    "battleplaycount",  "battlewincount",   "bgmsound",         "currentgold",     "effectsound", "firstcompletion",
    "istutorial",       "lastconnectday",   "lastconnectmonth", "lastconnectyear", "maxgold",     "offlinemapnum",
    "offlineplaycount", "offlineplayernum", "offlinewincount",  "reviewscore",     "shortuuid",   "uuid",
    "vscommapnum",      "vscomnum",         "vscomplaycount",   "vscomwincount",
};

// Reads the profile's members as jsoncpp converts them (asInt, asBool,
// asString: 500.7 gold is 500, true is 1, null is 0, 0 is false), falling back
// to the default only where jsoncpp refuses (a string for a number, a number
// out of range, an array or an object). Notes whether the file held anything
// the rewrite will not keep: a member of another type than this program
// writes, or a member it does not know.
struct ProfileReader {
    const Json::Value& root;
    bool foreign = false;

    template <typename T, typename Convert>
    T Read(const char* key, T fallback, bool (Json::Value::*is)() const, Convert convert) {
        const Json::Value* v = root.find(key, key + std::char_traits<char>::length(key));
        if (!v) return fallback;
        if (!(v->*is)()) foreign = true;
        try {
            return convert(*v);
        } catch (const std::exception&) {
            return fallback;
        }
    }
    int Int(const char* key, int fallback) {
        return Read(key, fallback, &Json::Value::isInt, [](const Json::Value& v) { return v.asInt(); });
    }
    bool Bool(const char* key, bool fallback) {
        return Read(key, fallback, &Json::Value::isBool, [](const Json::Value& v) { return v.asBool(); });
    }
    std::string String(const char* key, const std::string& fallback) {
        return Read(key, fallback, &Json::Value::isString, [](const Json::Value& v) { return v.asString(); });
    }
};

}  // namespace

// --- 2. creation and init -----------------------------------------------------------

namespace {
hDatahandler* gStore = nullptr;
}

// Apart from getInstance, which the match calls dozens of times a throw: kept
// out of line, the check that the store exists is all that is left there.
[[gnu::noinline]] hDatahandler* hDatahandler::createInstance() {
    // The pointer is set before init() runs, so code reached from init (the
    // cloud hand-off of the first save) finds the store under construction.
    gStore = new hDatahandler();
    gStore->init();
    return gStore;
}

hDatahandler* hDatahandler::getInstance() {
    return gStore ? gStore : createInstance();
}

void hDatahandler::reset() {
    delete std::exchange(gStore, nullptr);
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
    std::string onDisk;
    if (!datafiles::ReadJsonObject(path, root, &damaged, &onDisk)) {
        // A file that is there but is no profile is kept aside before anything
        // is written over it; a missing file simply leaves the start values.
        if (damaged) datafiles::KeepDamaged(path);
        // The store already holds a profile (a reload after a cloud download
        // that brought a broken file, or none): the held values are the player's
        // only copy, so they go back to the disk at once, before anything can
        // end the program.
        if (!shortUuid.empty()) engine::FileUtils::instance().writeFileAtomic(path, ProfileText(ProfileValues(*this)));
        return;
    }

    ProfileReader in{root};
    battlePlayCount = in.Int("battleplaycount", 0);
    battleWinCount = in.Int("battlewincount", 0);
    bgmSound = in.Bool("bgmsound", true);
    gold = in.Int("currentgold", 3700);
    effectSound = in.Bool("effectsound", true);
    firstCompletion = in.Bool("firstcompletion", false);
    isTutorial = in.Int("istutorial", 0);
    lastConnectDay = in.Int("lastconnectday", 0);
    lastConnectMonth = in.Int("lastconnectmonth", 0);
    lastConnectYear = in.Int("lastconnectyear", 0);
    maxGold = in.Int("maxgold", 3700);
    offlineMapNum = in.Int("offlinemapnum", 0);
    offlinePlayCount = in.Int("offlineplaycount", 0);
    offlinePlayerNum = in.Int("offlineplayernum", 4);
    offlineWinCount = in.Int("offlinewincount", 0);
    reviewScore = in.Int("reviewscore", 0);
    shortUuid = in.String("shortuuid", "");
    uuid = in.String("uuid", "");
    vsComMapNum = in.Int("vscommapnum", 0);
    vsComNum = in.Int("vscomnum", 3);
    vsComPlayCount = in.Int("vscomplaycount", 0);
    vsComWinCount = in.Int("vscomwincount", 0);

    // What the rewrite below would lose is kept aside first.
    if (in.foreign || !datafiles::HasOnlyMembers(root, kProfileKeys)) datafiles::KeepDamaged(path);
    // The file written back, normalised. One that already holds exactly that
    // text (every start of a returning player) is left as it is: no write, no
    // fsync, nothing for a fork of this process to wait for. Unless a failed
    // save still waits for another try: written, this state replaces it, so
    // that the older values it holds never reach the file after these.
    if (ProfileText(ProfileValues(*this)) != onDisk || engine::FileUtils::instance().writeCounts().waiting > 0)
        SaveData(false);
}

// --- 4. SaveData ------------------------------------------------------------------------

void hDatahandler::SaveData(bool withCloud) {
    const std::string path = writablePath + ProfileFileName();
    // A failed write leaves the previous file whole; nothing is reported.
    auto& files = engine::FileUtils::instance();
    files.writeLater(path, [v = ProfileValues(*this)] { return ProfileText(v); });

    if (withCloud && isSignIn) {
        // The host copies the file itself: it must be on the disk first.
        files.flushWrites();
        if (cloudSave) cloudSave(path);
    }
}
