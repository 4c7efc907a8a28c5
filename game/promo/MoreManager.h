// MoreManager: the list of the maker's other games for the cross-promotion
// panel, fetched from the content server whose address the host supplies.
//
// connect_cdn asks for the content document; setMoreJson filters its games
// (the app's own id, deny lists, country lists) and starts the downloads of
// the six decoration pictures and of every kept game's icon into the writable
// directory, reusing files already there. When everything is on disk,
// package_install_check loads every picture once (a file that cannot be loaded
// is deleted, so the next request downloads it again), marks installed games
// and makes the manager ready. isMoreViewOk decides whether the panel may be
// shown; getIconlist hands the panel its pictures and twelve games.
//
// Downloaded pictures live in a folder of their own, "promo/" under the
// writable directory, so no address can name a file the game keeps there (the
// profile, the saved matches). A picture's file name is the readable part of
// its address after the last "/", a hash of the whole address and the picture
// suffix (pictureFileName): it always ends in ".webp" or ".png", never leaves
// the folder, and two addresses never share a file. Files in the folder that
// the current document no longer names are removed.
//
// Limits on what a content server can make the game keep: the document is
// read up to 256 KiB, at most kMaxGames games are kept, a picture is written
// only when its header declares a size the panel can show (decorations up to
// 2048 px a side and 16 MiB decoded, game icons up to 1024 px and 4 MiB), and
// the download is written to disk on the web client's worker thread.
//
// Lifetime: a process-wide singleton created by the first getInstance() and
// never destroyed while the program runs (reset() starts it over, for tests). Main thread only; the web answers arrive
// on it. Answers that belong to an earlier connect_cdn are ignored.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/object.h"

namespace Json {
class Value;
}

// One game of the panel. state: 0 = picture not yet on disk (after the
// validation: not installed), 1 = picture on disk (after the validation:
// installed). path: the picture's URL until it is on disk, then the local file.
struct _IconInfo {
    int state = 0;
    std::string path;
    std::string package;
};

// One decoration picture: state 1 once on disk; path as for _IconInfo.
struct _EtcInfo {
    int state = 0;
    std::string path;
};

// The six decoration pictures handed to the panel, in the order of g_etcInfo.
struct _MoreEtcImgInfo {
    std::string path[6];
};

class MoreManager : public engine::Object {
public:
    // Decoration pictures, in the order of g_etcInfo.
    enum { ETC_BG = 0, ETC_GOTIT = 1, ETC_ICONBACK = 2, ETC_MORE = 3, ETC_START = 4, ETC_X = 5, ETC_COUNT = 6 };
    static constexpr int kPanelIcons = 12;
    // The most games kept from one document (the panel shows twelve of them).
    static constexpr int kMaxGames = 32;
    // The longest content document read.
    static constexpr size_t kMaxDocumentBytes = 256u << 10;
    // The pictures' folder under the writable directory.
    static constexpr const char* kPictureFolder = "promo/";

    static MoreManager* getInstance();
    static MoreManager* m_Instance;
    // Back to the state of a new process: the manager is released and the next
    // getInstance() makes a new one. Its requests hold it: the web client is
    // reset first (engine::WebClient::reset), so no answer reaches the old one; nothing may keep the old pointer (test
    // programs call it between cases, through testsupport::ResetSingletons). Files on disk stay.
    static void reset();

    // Starts again from the beginning: forgets the list and the pictures'
    // states, stores the arguments (imageType "webp" or "png") and requests the
    // content document at url; a 200 answer goes to setMoreJson.
    void connect_cdn(uint8_t osKind, const std::string& imageType, uint8_t screenKind, const std::string& appId,
                     const std::string& country, const std::string& url, bool noFirstShow);
    // Filters the content document and starts the downloads.
    void setMoreJson(const std::string& text);
    // Decoration picture k: its URL (already in g_etcInfo[k].path) gets the
    // image suffix; a file on disk is used at once, otherwise it is downloaded.
    void setEtcProc(int k);
    // Loads every picture once and marks installed games; sets isReady when all are good.
    void package_install_check();

    // Whether the panel may be shown now (the first check after connect_cdn by chance).
    bool isMoreViewOk();
    // The six decoration paths and twelve of the kept games in random order.
    // False (nothing filled) when not ready.
    bool getIconlist(_IconInfo icons[kPanelIcons], _MoreEtcImgInfo& etc);

    // A package id the host reports as installed.
    void addInstalledPackage(const std::string& package);

    static bool iequals(const std::string& a, const std::string& b);
    static std::vector<std::string> parse(const std::string& text, char separator);
    // The local file name for a picture URL: up to 32 letters, digits, '_' and
    // '-' of the part after the last "/" (query, fragment and the suffix left
    // out), '-', 16 hex digits of a hash of the whole URL, then `suffix`
    // (".webp" or ".png"; anything else counts as ".webp").
    static std::string pictureFileName(const std::string& url, const std::string& suffix);
    // The pictures' folder: the writable directory + kPictureFolder.
    static std::string pictureFolder();
    // pictureFolder() + pictureFileName(url, imageSuffix).
    std::string localPathFor(const std::string& url) const;

    // --- state ---------------------------------------------------------------------------
    uint8_t osKind = 0;      // 0 Android (package ids), 1 iOS (app ids)
    uint8_t screenKind = 1;  // 0 wide layout, 1 tall layout
    int16_t rate = 10;       // percent chance that the first check shows the panel
    bool isReady = false;
    bool isFirstCheck = true;
    bool isNoFirstShow = false;
    int iconReadyCount = 0;
    int etcReadyCount = 0;
    std::string imageSuffix;
    std::string packageName;
    std::string countryCode;
    std::vector<_IconInfo> iconList;
    std::vector<std::string> installedList;
    _EtcInfo g_etcInfo[ETC_COUNT];

private:
    MoreManager() = default;
    // Downloads a picture once per connect_cdn, whatever number of entries share
    // its URL; a decoration may be larger than a game icon.
    void requestPicture(const std::string& url, bool decoration);
    void onPicture(unsigned generation, const std::string& url, int status);
    void checkWhenComplete();
    // setMoreJson's filter, on a document that parsed.
    void readDocument(const Json::Value& root);
    // Removes the files of the pictures' folder that no entry names.
    void removeUnnamedPictures();

    // Read by the web client's workers: a download of an older request is not written.
    std::atomic<unsigned> generation_{0};
    std::unordered_set<std::string> requested_;
};
