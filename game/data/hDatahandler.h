// hDatahandler: the one process-wide store of everything that outlives a
// screen.
//
// It holds the player's profile (gold, counters, sound options, the
// installation's identity), the set-up of the current match, the staging
// fields through which the match screen saves and restores an unfinished
// match, the flags screens and host callbacks use to talk to each other, and
// the computer-player names. Callers change fields directly (gold through
// SetGold) and then call SaveData(true) themselves; the store saves on its own
// only in init() and LoadData().
//
// Files, all in `writablePath`, each written whole and atomically (a crash
// leaves the old or the new file, never a torn one):
//   "zirkdata.json"     the profile (22 members)
//   "vsComData.json"    the saved vs-computer match (50 members)
//   "offlineData.json"  the saved offline match (50 members)
// A profile that exists but cannot be read as a profile object is kept as
// "zirkdata.json.bad" before a fresh one is written over it.
//
// Lifetime: created by the first getInstance() and never destroyed while the
// program runs (reset() starts it over, for tests). init() is
// public and may be called again: it puts every start value back and re-reads
// the names file and the profile from disk, exactly as at creation.
// Main thread only; no method throws.
//
// Sections: profile and identity; match set-up; screen flags; saved-match
// staging; operations (profile, saved matches, names/numbers/texts).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "game/data/GameTypes.h"

// Kinds of translated question text, read through hDatahandler::TransLanguage.
enum e_TransLanguageKind {
    TRANS_EXIT_APP = 0,
    TRANS_EXIT_INGAME = 1,
    TRANS_RESTART_GAME = 2,
    TRANS_REVIEW = 3,
    TRANS_BETTING = 4,
    TRANS_SAVED_GAME = 5,
};

// Writes a new time-based UUID text (36 upper-case hex characters in the groups
// 8-4-4-4-12, version 1, variant 10) and a terminating zero into `out`, which
// must hold at least 37 bytes. The clock sequence and node bytes come from
// std::random_device. Returns true.
bool M_Create_UUID(char* out);

class hDatahandler {
public:
    static constexpr int kBackKeyFlagCount = 17;
    static constexpr int kMalCount = 16;  // pieces: index 4 * colour + piece

    // The single store; created and init()ed on the first call.
    static hDatahandler* getInstance();
    // Back to the state of a new process: the store is destroyed, and the next
    // getInstance() creates it anew (start values, the names file and the
    // profile read from the writable folder as it is then). Unsaved changes are
    // lost; nothing may keep the old pointer (test programs call it between cases, through
    // testsupport::ResetSingletons).
    static void reset();

    // Sets every start value, reads the names file, loads the profile and makes
    // a new identity when the profile has none (then saves). Returns true.
    virtual bool init();

    virtual const int& GetGold() const { return gold; }
    virtual void SetGold(const int& v) { gold = v; }
    virtual const bool& GetIsSignIn() const { return isSignIn; }
    virtual void SetIsSignIn(const bool& v) { isSignIn = v; }
    virtual const bool& GetIsYoutubeBt() const { return isYoutubeBt; }
    virtual void SetIsYoutubeBt(const bool& v) { isYoutubeBt = v; }
    virtual const int& GetReviewScore() const { return reviewScore; }
    virtual void SetReviewScore(const int& v) { reviewScore = v; }
    virtual const engine::Vec2& GetScreenScale() const { return screenScale; }
    virtual void SetScreenScale(const engine::Vec2& v) { screenScale = v; }

    virtual ~hDatahandler() = default;

    // --- profile (reads and writes "zirkdata.json") ---------------------------
    // Reads the profile into the profile fields; a member that is absent or of
    // the wrong type reads as its default. Then rewrites the file (SaveData(false)).
    // A missing file changes nothing; an unparsable one changes nothing and is
    // kept as "zirkdata.json.bad". When the store already holds a profile (a
    // reload after a cloud download), a missing or unparsable file is replaced
    // at once, synchronously, by the values held, so the player's profile is
    // never left only in memory.
    void LoadData();
    // Writes the 22 profile members. With `withCloud`, also asks the host to
    // upload the file (only when signed in).
    void SaveData(bool withCloud);
    // How the host is asked to upload the profile file: installed by the host
    // subsystem (hNetworkMessage::GooSavedGame_Save), which sits beside the
    // data store and includes it; unset, nothing is uploaded.
    static inline void (*cloudSave)(const std::string& path) = nullptr;

    // --- saved matches ("vsComData.json", "offlineData.json") ------------------
    // Writes the file of gameStyle.gameMode from the set-up and the staging
    // fields; battle and unknown modes write nothing.
    void InGameSave();
    // Reads the file of `mode` into the set-up and staging fields and sets
    // isLoadGame. A missing, unparsable or implausible file (a value this
    // program could not have written) changes nothing at all.
    void InGameLoad(int mode);
    // The two halves of InGameLoad: reading the file of `mode` into `out`
    // (false, and `out` untouched, for a file InGameLoad would refuse), and
    // putting a read match into the set-up and staging fields.
    bool ReadSavedGame(int mode, stSavedGame& out);
    void UseSavedGame(const stSavedGame& saved);
    // The saved-match record of the set-up and staging fields (what InGameSave writes).
    stSavedGame SavedGameOfStore() const;
    bool IsSavedGameExist(int mode);
    void DeleteIngameSaveFile(int mode);

    // --- names, numbers, texts ---------------------------------------------------
    // (Re)reads "npc/Zirknamedb.csv" into npcNames: one name per CR-terminated
    // line, LF bytes ignored, text after the last CR dropped.
    void ReadNameFile();
    // A computer opponent's name: a uniform draw (engine::randomInt) from
    // npcNames, or "COMPUTER1" when the list is empty. Every caller that names a
    // computer player uses this.
    std::string RandomNpcName();
    // 1234567 -> "1,234,567"; 999 -> "999".
    std::string CreateNumToCommaStr(int n);
    // "1,234,567" -> 1234567; the leading digits after removing ',' (0 if none).
    int RemoveCommaNumber(const std::string& text);
    // The text of `kind` in languageCode (English for a code outside 0..15);
    // "" for a kind outside 0..5.
    std::string TransLanguage(int kind);

    // Profile file name and the saved-match file of a mode ("" for none).
    static const char* ProfileFileName() { return "zirkdata.json"; }
    static const char* SavedGameFileName(int mode);

    // --- fields, in declaration order ---------------------------------------------
    int gold = 3700;                       // "currentgold"
    std::string writablePath;              // the engine's writable directory, ends with '/'
    bool isYoutubeBt = false;              // main menu shows YouTube (true) or Facebook
    int reviewScore = 0;                   // "reviewscore"
    engine::Vec2 screenScale{1.0f, 1.0f};  // scale of each scene's root layer
    stGameStyle gameStyle;                 // set-up of the current or next match
    int mapKind = 0;                       // board: 0 basic, 1 Parcheesi, 2 short
    int gameCost = 0;                      // entry fee of the current (battle) match
    std::array<int, 4> teamRank{};         // finishing rank slots (team codes)
    std::string userName = "PLAYER1";
    std::string nation = "none";        // country code from the host
    int languageCode = 0;               // UI language 0..15
    std::vector<std::string> npcNames;  // computer-player names, file order
    std::string uuid;                   // "uuid", 36 characters
    std::string shortUuid;              // "shortuuid", last 12 characters of uuid
    int shopOpenKind = 1000;            // 1000 normal, 1001 opened from the retry popup
    int aiLevel = 11;                   // computer level of the current match
    int isTutorial = 0;                 // "istutorial": tutorial step; 50 = skipped
    bool isInGame = false;              // a match scene is running
    bool isPauseRequest = false;        // the match screen should open its pause popup
    int maxGold = 3700;                 // "maxgold"
    bool firstCompletion = false;       // "firstcompletion"
    int vsComPlayCount = 0;             // "vscomplaycount"
    int vsComWinCount = 0;              // "vscomwincount"
    int offlinePlayCount = 0;           // "offlineplaycount"
    int offlineWinCount = 0;            // "offlinewincount"
    int battlePlayCount = 0;            // "battleplaycount"
    int battleWinCount = 0;             // "battlewincount"
    int lastConnectYear = 0;            // "lastconnectyear"
    int lastConnectMonth = 0;           // "lastconnectmonth"
    int lastConnectDay = 0;             // "lastconnectday"
    bool bgmSound = true;               // "bgmsound"
    bool effectSound = true;            // "effectsound"
    bool isSignIn = false;              // signed in (set by the host)
    int vsComNum = 3;                   // "vscomnum"
    int vsComMapNum = 0;                // "vscommapnum"
    int offlinePlayerNum = 4;           // "offlineplayernum"
    int offlineMapNum = 0;              // "offlinemapnum"
    // Per screen: the back key may act here now. 0 main menu, 1 app-exit popup,
    // 3 options, 4 sign-in slide, 5 set-up popups, 6 saved-match prompt, 7 match
    // screen, 8 pause, 9 match exit, 10 retry, 11 result, 12 review, 13 shop,
    // 16 GDPR popups; 2, 14, 15 belong to no screen.
    std::array<bool, kBackKeyFlagCount> backKeyEnable{true, true, true, true, true, true, true, true, true,
                                                      true, true, true, true, true, true, true, true};
    std::array<int, kMalCount> malPos{};  // saved-match staging: each piece's roadIndex
    std::array<int, kMalCount> malOverlap{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // and its overlap
    int currentTurn = 0;           // saved-match staging: the turn phase
    bool isLoadGame = false;       // the last saved-match load succeeded
    bool isRewardAdReady = false;  // the host has a reward video ready

protected:
    hDatahandler() = default;

private:
    static hDatahandler* createInstance();  // the first getInstance(), out of line
    // The newest saved-match values of each mode's file: InGameSave stores
    // them, and the writing thread makes the text from them when it writes the
    // file, so a turn copies a few values and nothing else.
    struct SavedGameState {
        std::mutex mutex;
        stSavedGame values;
        // Work that will read `values` was queued and has not read them yet
        // (set when it is queued, cleared when the writing thread reads them).
        bool queued = false;
    };
    struct SavedGameWriter {
        std::shared_ptr<SavedGameState> state;
        std::function<std::string()> build;  // reads (and keeps) `state`; given to FileUtils::writeLaterFromState
        // The file's full path, made from writablePath (`folder`) at the first
        // save and again only when it changes, so that a save at every turn builds no path.
        std::string folder, path;
        uint64_t queuedAt = 0;  // FileUtils::queueChanges() with the last save's work queued
    };
    std::array<SavedGameWriter, 2> savedGameWriters;  // vs the computer, friends
    void FillSavedGame(stSavedGame& v) const;
};
