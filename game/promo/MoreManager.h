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
// Local file names come from the part of a picture's URL after the last "/",
// made safe first (safeFileName): a name that cannot be made safe leaves the
// picture not downloaded, so the panel never becomes ready with it.
//
// Lifetime: a process-wide singleton created by the first getInstance() and
// never destroyed. Main thread only; the web answers arrive on it. Answers that
// belong to an earlier connect_cdn are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"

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

    static MoreManager* getInstance();
    static MoreManager* m_Instance;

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
    // The local file name for a picture URL: the part after the last "/" with
    // any query or fragment removed, keeping only letters, digits, '.', '_' and
    // '-'. Empty (refused) when nothing is left or only dots are.
    static std::string safeFileName(const std::string& url);
    // writable directory + safeFileName(url), or empty when refused.
    static std::string localPathFor(const std::string& url);

    // --- state ---------------------------------------------------------------------------
    uint8_t osKind = 0;      // 0 Android (package ids), 1 iOS (app ids)
    uint8_t screenKind = 1;  // 0 wide layout, 1 tall layout
    int16_t rate = 10;       // percent chance that the first check shows the panel
    bool isReady = false;
    bool isFirstCheck = true;
    bool isNoFirstShow = false;
    int16_t iconReadyCount = 0;
    int16_t etcReadyCount = 0;
    std::string imageSuffix;
    std::string packageName;
    std::string countryCode;
    std::vector<_IconInfo> iconList;
    std::vector<std::string> installedList;
    _EtcInfo g_etcInfo[ETC_COUNT];

private:
    MoreManager() = default;
    // Downloads a picture once per connect_cdn, whatever number of entries share its URL.
    void requestPicture(const std::string& url);
    void onPicture(unsigned generation, const std::string& url, int status, const std::string& body);
    void checkWhenComplete();

    unsigned generation_ = 0;
    std::vector<std::string> requested_;
};
