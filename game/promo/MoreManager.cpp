// MoreManager: content document, filter, downloads, validation, show decision.
//
//   1. singleton, helpers (iequals, parse, safe file names)
//   2. connect_cdn and setMoreJson (the filter)
//   3. downloads and the ready counters
//   4. package_install_check, isMoreViewOk, getIconlist
#include "game/promo/MoreManager.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/core/render.h"
#include "engine/services/file_utils.h"
#include "engine/services/random.h"
#include "engine/services/web_client.h"

MoreManager* MoreManager::m_Instance = nullptr;

MoreManager* MoreManager::getInstance() {
    if (!m_Instance) m_Instance = new MoreManager();
    return m_Instance;
}

// --- 1. helpers ------------------------------------------------------------------------

bool MoreManager::iequals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::vector<std::string> MoreManager::parse(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

std::string MoreManager::safeFileName(const std::string& url) {
    std::string rest = url.substr(0, url.find_first_of("?#"));
    const size_t slash = rest.find_last_of('/');
    if (slash != std::string::npos) rest = rest.substr(slash + 1);
    std::string name;
    for (char c : rest)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') name.push_back(c);
    if (name.find_first_not_of('.') == std::string::npos) return {};  // empty, ".", ".." ...
    return name;
}

std::string MoreManager::localPathFor(const std::string& url) {
    const std::string name = safeFileName(url);
    if (name.empty()) return {};
    return engine::FileUtils::instance().getWritablePath() + name;
}

void MoreManager::addInstalledPackage(const std::string& package) {
    installedList.push_back(package);
}

// --- 2. the content document -------------------------------------------------------------

void MoreManager::connect_cdn(uint8_t os, const std::string& imageType, uint8_t screen, const std::string& appId,
                              const std::string& country, const std::string& url, bool noFirstShow) {
    ++generation_;
    requested_.clear();
    iconList.clear();
    for (_EtcInfo& e : g_etcInfo) e = _EtcInfo{};
    isReady = false;
    isFirstCheck = true;
    rate = 10;
    iconReadyCount = 0;
    etcReadyCount = 0;
    osKind = os;
    imageSuffix = imageType == "png" ? ".png" : ".webp";
    screenKind = screen;
    packageName = appId;
    countryCode = country;
    isNoFirstShow = noFirstShow;

    const unsigned generation = generation_;
    engine::WebClient::instance().get(url, [this, generation](const engine::WebResponse& r) {
        if (generation != generation_ || r.status != 200) return;
        setMoreJson(r.body);
    });
}

namespace {

// A string member, or "empty" when it is missing or not a string.
std::string member(const Json::Value& object, const char* key) {
    const Json::Value& v = object[key];
    return v.isString() ? v.asString() : std::string("empty");
}

bool listIsActive(const std::string& list) {
    return list != "empty" && !list.empty() && list != "all";
}

bool countryMatches(const std::string& list, const std::string& country) {
    const std::string mine = country.substr(0, 2);
    for (const std::string& code : MoreManager::parse(list, '|'))
        if (MoreManager::iequals(code.substr(0, 2), mine)) return true;
    return false;
}

}  // namespace

void MoreManager::setMoreJson(const std::string& text) {
    Json::Value root;
    Json::Reader reader;
    // The document comes from the network: jsoncpp throws on one nested too deeply.
    try {
        if (!reader.parse(text, root, false) || !root.isObject()) return;
    } catch (const std::exception&) {
        return;
    }

    const std::string deny = member(root, "DENY_APPID");
    if (deny != "empty" && !deny.empty())
        for (const std::string& id : parse(deny, '|'))
            if (iequals(id, packageName)) return;

    rate = 10;
    if (root["RATE"].isInt()) rate = static_cast<int16_t>(std::clamp(root["RATE"].asInt(), 0, 100));

    static const char* const kEtcKeys[ETC_COUNT] = {nullptr,        "GOTIT_IMG_URL", "ICONBACK_IMG_URL",
                                                    "MORE_IMG_URL", "START_IMG_URL", "X_IMG_URL"};
    for (int k = 0; k < ETC_COUNT; ++k) {
        const char* key = k == ETC_BG ? (screenKind == 0 ? "BG_IMG_URL_ROW" : "BG_IMG_URL_COL") : kEtcKeys[k];
        const std::string url = member(root, key);
        if (url == "empty") return;
        g_etcInfo[k].path = url;
        setEtcProc(k);
    }

    const char* idKey = osKind == 0 ? "AOS_PACKAGE" : "iOS_APPID";
    const char* allowKey = osKind == 0 ? "AOS_ALLOW_CONTRY_CODE" : "IOS_ALLOW_CONTRY_CODE";
    const char* denyKey = osKind == 0 ? "AOS_DENY_CONTRY_CODE" : "IOS_DENY_CONTRY_CODE";
    const Json::Value& games = root["PACKAGE"];
    if (games.isArray()) {
        for (const Json::Value& game : games) {
            if (!game.isObject()) continue;
            const std::string id = member(game, idKey);
            const std::string allow = member(game, allowKey);
            const std::string denyList = member(game, denyKey);
            const std::string img = member(game, "IMG_URL");
            if (id == "empty" || id.empty() || img == "empty" || img.empty()) continue;
            const bool allowOn = listIsActive(allow), denyOn = listIsActive(denyList);
            if ((allowOn || denyOn) && countryCode.empty()) continue;
            if (iequals(id, packageName)) continue;
            if (allowOn) {
                if (!countryMatches(allow, countryCode)) continue;
            } else if (denyOn && countryMatches(denyList, countryCode)) {
                continue;
            }
            _IconInfo icon;
            icon.package = id;
            const std::string url = img + imageSuffix;
            const std::string local = localPathFor(url);
            if (!local.empty() && engine::FileUtils::instance().isFileExist(local)) {
                icon.state = 1;
                icon.path = local;
            } else {
                icon.path = url;
            }
            iconList.push_back(icon);
        }
    }

    for (const _IconInfo& icon : iconList) {
        if (icon.state == 1) ++iconReadyCount;
    }
    for (const _IconInfo& icon : iconList) {
        if (icon.state == 0) requestPicture(icon.path);
    }
    checkWhenComplete();
}

// --- 3. downloads ------------------------------------------------------------------------

void MoreManager::setEtcProc(int k) {
    if (k < 0 || k >= ETC_COUNT) return;
    _EtcInfo& entry = g_etcInfo[k];
    entry.path += imageSuffix;
    const std::string local = localPathFor(entry.path);
    if (!local.empty() && engine::FileUtils::instance().isFileExist(local)) {
        entry.path = local;
        entry.state = 1;
        ++etcReadyCount;
        return;
    }
    requestPicture(entry.path);
}

void MoreManager::requestPicture(const std::string& url) {
    // A name that cannot be made safe is never fetched: the picture stays missing.
    if (localPathFor(url).empty()) return;
    if (std::find(requested_.begin(), requested_.end(), url) != requested_.end()) return;
    requested_.push_back(url);
    const unsigned generation = generation_;
    engine::WebClient::instance().get(
        url, [this, generation, url](const engine::WebResponse& r) { onPicture(generation, url, r.status, r.body); });
}

void MoreManager::onPicture(unsigned generation, const std::string& url, int status, const std::string& body) {
    if (generation != generation_ || status != 200) return;
    const std::string local = localPathFor(url);
    if (local.empty() || !engine::FileUtils::instance().writeFileAtomic(local, body)) return;
    // The file may have been shown before under the same name: load it afresh when next used.
    engine::TextureCache::instance().remove(local);
    for (_EtcInfo& e : g_etcInfo) {
        if (e.state == 0 && e.path == url) {
            e.path = local;
            e.state = 1;
            ++etcReadyCount;
        }
    }
    for (_IconInfo& icon : iconList) {
        if (icon.state == 0 && icon.path == url) {
            icon.path = local;
            icon.state = 1;
            ++iconReadyCount;
        }
    }
    checkWhenComplete();
}

void MoreManager::checkWhenComplete() {
    if (etcReadyCount == ETC_COUNT && iconReadyCount >= kPanelIcons &&
        iconReadyCount == static_cast<int>(iconList.size()))
        package_install_check();
}

// --- 4. validation and the panel's questions ---------------------------------------------------

namespace {

// Loads the file as a picture, from disk (not an older copy in the cache).
bool loadsAsPicture(const std::string& path) {
    auto& cache = engine::TextureCache::instance();
    cache.remove(path);
    return cache.get(path) != nullptr;
}

}  // namespace

void MoreManager::package_install_check() {
    if (isReady || etcReadyCount != ETC_COUNT || iconReadyCount < kPanelIcons ||
        iconReadyCount != static_cast<int>(iconList.size()))
        return;
    auto& files = engine::FileUtils::instance();
    for (_EtcInfo& e : g_etcInfo) {
        if (e.path.empty()) return;
        if (!loadsAsPicture(e.path)) {
            files.removeFile(e.path);
            e.path.clear();
            return;
        }
    }
    bool allOnDisk = true;
    for (_IconInfo& icon : iconList) {
        if (icon.state != 1) allOnDisk = false;
        icon.state = 0;
        if (icon.path.empty()) return;
        if (!loadsAsPicture(icon.path)) {
            files.removeFile(icon.path);
            icon.path.clear();
            return;
        }
    }
    if (!allOnDisk) return;
    for (const _EtcInfo& e : g_etcInfo)
        if (e.state != 1) return;
    for (_IconInfo& icon : iconList)
        for (const std::string& installed : installedList)
            if (iequals(icon.package, installed)) icon.state = 1;
    isReady = true;
}

bool MoreManager::isMoreViewOk() {
    if (!isFirstCheck) return isReady;
    isFirstCheck = false;
    if (isNoFirstShow || !isReady) return false;
    return engine::randomInt(0, 99) < rate;
}

bool MoreManager::getIconlist(_IconInfo icons[kPanelIcons], _MoreEtcImgInfo& etc) {
    if (!isReady || iconList.size() < static_cast<size_t>(kPanelIcons)) return false;
    for (int k = 0; k < ETC_COUNT; ++k) etc.path[k] = g_etcInfo[k].path;
    std::vector<size_t> left(iconList.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = i;
    for (int slot = 0; slot < kPanelIcons; ++slot) {
        const int pick = engine::randomInt(0, static_cast<int>(left.size()) - 1);
        icons[slot] = iconList[left[pick]];
        left.erase(left.begin() + pick);
    }
    return true;
}
