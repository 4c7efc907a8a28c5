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
#include <utility>

#include "engine/core/render.h"
#include "engine/services/file_utils.h"
#include "engine/services/picture_header.h"
#include "engine/services/random.h"
#include "engine/services/web_client.h"

MoreManager* MoreManager::m_Instance = nullptr;

MoreManager* MoreManager::getInstance() {
    if (!m_Instance) m_Instance = new MoreManager();
    return m_Instance;
}

void MoreManager::reset() {
    // The pointer is cleared before the release, so getInstance() cannot hand out the released
    // manager, and a second reset() finds null and does nothing.
    if (MoreManager* old = std::exchange(m_Instance, nullptr)) old->release();
}

// --- 1. helpers ------------------------------------------------------------------------

bool MoreManager::iequals(const std::string& a, const std::string& b) {
    // Equal lengths let the loop index both strings with one counter. The casts below are needed
    // because std::tolower is undefined for negative char values.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Empty parts are kept and the result has at least one entry: "KR||US" gives "KR", "" and "US",
// and an empty text gives one empty string.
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

std::string MoreManager::pictureFileName(const std::string& url, const std::string& suffix) {
    const std::string ext = suffix == ".png" ? ".png" : ".webp";
    // The query and fragment go first, so a slash inside them is not taken for the last one of the
    // path. With ".png", "a/b.png?x=/c" becomes "a/b.png", then "b.png", then "b".
    std::string rest = url.substr(0, url.find_first_of("?#"));
    const size_t slash = rest.find_last_of('/');
    if (slash != std::string::npos) rest = rest.substr(slash + 1);
    // Only the suffix in use is cut. With ".webp", "b.png" stays whole here and loses just its dot
    // in the loop below, giving "bpng".
    if (rest.size() >= ext.size() && rest.compare(rest.size() - ext.size(), ext.size(), ext) == 0)
        rest.resize(rest.size() - ext.size());
    std::string name;
    for (char c : rest) {
        // With the cap the longest name is 32 + 1 + 16 + 5 = 54 characters.
        if (name.size() == 32) break;
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') name.push_back(c);
    }
    // FNV-1a over the whole address: addresses that share their readable part keep apart.
    uint64_t hash = 14695981039346656037ull;
    // Iterating as unsigned char keeps bytes above 127 from being sign-extended into the hash; the
    // multiplication wraps modulo 2^64, as FNV expects.
    for (unsigned char c : url) hash = (hash ^ c) * 1099511628211ull;
    static const char kHex[] = "0123456789abcdef";
    name.push_back('-');
    // Shifts 60, 56, down to 0 write exactly 16 digits, highest first, leading zeros included.
    for (int shift = 60; shift >= 0; shift -= 4) name.push_back(kHex[(hash >> shift) & 0xf]);
    return name + ext;
}

std::string MoreManager::pictureFolder() {
    return engine::FileUtils::instance().getWritablePath() + kPictureFolder;
}

// Depends on imageSuffix, so connect_cdn has to set that before a path is asked for. The same URL
// and suffix give the same path, which is how requestPicture and onPicture agree on the file.
std::string MoreManager::localPathFor(const std::string& url) const {
    return pictureFolder() + pictureFileName(url, imageSuffix);
}

// connect_cdn does not clear this list, so ids survive a new request. They take effect when
// package_install_check does its marking; an id added once isReady is set changes nothing until
// the next connect_cdn.
void MoreManager::addInstalledPackage(const std::string& package) {
    installedList.push_back(package);
}

// --- 2. the content document -------------------------------------------------------------

void MoreManager::connect_cdn(uint8_t os, const std::string& imageType, uint8_t screen, const std::string& appId,
                              const std::string& country, const std::string& url, bool noFirstShow) {
    // Raised before anything else is reset, so answers still under way for the previous call no
    // longer match and cannot touch the new lists or counters.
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

    // The callback captures this copy by value and compares it with the member, which may have
    // moved on by the time the answer arrives.
    const unsigned generation = generation_;
    engine::WebRequestOptions options;
    options.maxBodyBytes = kMaxDocumentBytes;
    engine::WebClient::instance().get(
        url,
        [this, generation](const engine::WebResponse& r) {
            // A failed request leaves the lists empty and isReady false; nothing here asks again.
            if (generation != generation_ || r.status != 200) return;
            setMoreJson(r.body);
        },
        std::move(options));
}

namespace {

// A string member, or "empty" when it is missing or not a string.
std::string member(const Json::Value& object, const char* key) {
    // The object is const, so looking up a missing key yields a null value and adds nothing.
    // Callers must pass a JSON object, which is why they test isObject() first.
    const Json::Value& v = object[key];
    return v.isString() ? v.asString() : std::string("empty");
}

// Whether a country list restricts anything: a missing or empty one does not, nor does "all",
// which is compared exactly.
bool listIsActive(const std::string& list) {
    return list != "empty" && !list.empty() && list != "all";
}

// Compares the first two characters without regard to case: for the list "KR|US" and the country
// "us-en", "US" matches "us". An empty list entry would match an empty country, but readDocument
// drops restricted games before calling this when the country is unknown.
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
        // A text that does not parse, or whose root is not an object, returns before the clean-up
        // below, so the pictures on disk stay.
        if (!reader.parse(text, root, false) || !root.isObject()) return;
    } catch (const std::exception&) {
        return;
    }
    readDocument(root);
    // Whatever the document led to, pictures it no longer names go.
    removeUnnamedPictures();
}

// Works in a fixed order: the app's deny list, the rate, the six decorations, then the games. An
// early return after connect_cdn leaves no games, so the manager cannot become ready, and
// setMoreJson then removes each file that no entry names.
void MoreManager::readDocument(const Json::Value& root) {
    const std::string deny = member(root, "DENY_APPID");
    if (deny != "empty" && !deny.empty())
        for (const std::string& id : parse(deny, '|'))
            if (iequals(id, packageName)) return;

    // Set again so that a document without an integer RATE gets 10. The clamp turns 250 into 100
    // and -5 into 0, and keeps the value within int16_t.
    rate = 10;
    if (root["RATE"].isInt()) rate = static_cast<int16_t>(std::clamp(root["RATE"].asInt(), 0, 100));

    // The background's entry is null because its key depends on screenKind; the loop picks that
    // key itself and never reads the null.
    static const char* const kEtcKeys[ETC_COUNT] = {nullptr,        "GOTIT_IMG_URL", "ICONBACK_IMG_URL",
                                                    "MORE_IMG_URL", "START_IMG_URL", "X_IMG_URL"};
    for (int k = 0; k < ETC_COUNT; ++k) {
        const char* key = k == ETC_BG ? (screenKind == 0 ? "BG_IMG_URL_ROW" : "BG_IMG_URL_COL") : kEtcKeys[k];
        const std::string url = member(root, key);
        // One missing decoration ends the reading, since the panel needs all six. Downloads of the
        // earlier ones may already have started.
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
            // The limit counts kept games, so entries filtered out below do not use it up.
            if (iconList.size() >= static_cast<size_t>(kMaxGames)) break;
            if (!game.isObject()) continue;
            const std::string id = member(game, idKey);
            const std::string allow = member(game, allowKey);
            const std::string denyList = member(game, denyKey);
            const std::string img = member(game, "IMG_URL");
            if (id == "empty" || id.empty() || img == "empty" || img.empty()) continue;
            const bool allowOn = listIsActive(allow), denyOn = listIsActive(denyList);
            // With no known country a restricted game is left out, whichever of its two lists is
            // active.
            if ((allowOn || denyOn) && countryCode.empty()) continue;
            if (iequals(id, packageName)) continue;
            // An active allow list decides alone: with allow "KR|US", deny "US" and the country
            // "US" the game is kept. The deny list counts only when there is no active allow list.
            if (allowOn) {
                if (!countryMatches(allow, countryCode)) continue;
            } else if (denyOn && countryMatches(denyList, countryCode)) {
                continue;
            }
            _IconInfo icon;
            icon.package = id;
            // IMG_URL comes without a suffix. It is added before the local path is worked out,
            // because the hash in the file name covers the whole address.
            const std::string url = img + imageSuffix;
            const std::string local = localPathFor(url);
            if (engine::FileUtils::instance().isFileExist(local)) {
                icon.state = 1;
                icon.path = local;
            } else {
                icon.path = url;
            }
            iconList.push_back(icon);
        }
    }

    // Icons found on disk are counted here, because onPicture counts only those that arrive by
    // download.
    for (const _IconInfo& icon : iconList) {
        if (icon.state == 1) ++iconReadyCount;
    }
    for (const _IconInfo& icon : iconList) {
        if (icon.state == 0) requestPicture(icon.path, false);
    }
    // When every picture was already on disk no download answers, so this call is what starts the
    // validation.
    checkWhenComplete();
}

// Must run after readDocument has filled the entries, since the set of names to keep is built from
// them. Pictures still being downloaded count as named through their URL.
void MoreManager::removeUnnamedPictures() {
    std::unordered_set<std::string> named;
    const std::string folder = pictureFolder();
    auto localName = [&](const std::string& path) {
        // A local path names its file; a URL the file it will be written to.
        if (path.compare(0, folder.size(), folder) == 0) return path.substr(folder.size());
        return pictureFileName(path, imageSuffix);
    };
    for (const _EtcInfo& e : g_etcInfo)
        if (!e.path.empty()) named.insert(localName(e.path));
    for (const _IconInfo& icon : iconList)
        if (!icon.path.empty()) named.insert(localName(icon.path));
    auto& files = engine::FileUtils::instance();
    for (const std::string& file : files.listFiles(folder)) {
        // A download of this document may be writing its temporary right now.
        const bool writing = file.size() > 4 && file.compare(file.size() - 4, 4, ".tmp") == 0 &&
                             named.count(file.substr(0, file.size() - 4));
        if (!named.count(file) && !writing) files.removeFile(folder + file);
    }
}

// --- 3. downloads ------------------------------------------------------------------------

void MoreManager::setEtcProc(int k) {
    if (k < 0 || k >= ETC_COUNT) return;
    _EtcInfo& entry = g_etcInfo[k];
    entry.path += imageSuffix;
    const std::string local = localPathFor(entry.path);
    if (engine::FileUtils::instance().isFileExist(local)) {
        entry.path = local;
        entry.state = 1;
        ++etcReadyCount;
        return;
    }
    requestPicture(entry.path, true);
}

namespace {

// The byte limits equal a full-size square at four bytes a pixel: 2048 * 2048 * 4 is 16 MiB, and
// 1024 * 1024 * 4 is 4 MiB.
const engine::PictureLimits kDecorationLimits{2048, uint64_t(16) << 20};
const engine::PictureLimits kIconLimits{1024, uint64_t(4) << 20};

}  // namespace

void MoreManager::requestPicture(const std::string& url, bool decoration) {
    // A URL stays in the set even when its download fails, so it is not tried again until
    // connect_cdn clears the set.
    if (!requested_.insert(url).second) return;
    // The worker gets copies of this number, the local path and the limits, so of the manager's
    // members it reads only the atomic generation_, while the main thread may change the rest.
    const unsigned generation = generation_;
    engine::WebRequestOptions options;
    // On the worker: a picture the panel could not show is never written, and
    // the write (two fsyncs) keeps off the main thread.
    options.onWorker = [this, generation, local = localPathFor(url),
                        limits = decoration ? kDecorationLimits : kIconLimits](engine::WebResponse& r) {
        if (r.status == 200) {
            // Each refusal sets the status to 0, which onPicture treats like any failed download.
            if (generation != generation_.load()) {
                r.status = 0;
                r.error = "an older request";
            } else if (!engine::pictureFits(r.body, limits)) {
                r.status = 0;
                r.error = "not a picture of a size the panel can show";
            } else {
                auto& files = engine::FileUtils::instance();
                const std::string folder = local.substr(0, local.find_last_of('/') + 1);
                if (!files.isDirectoryExist(folder)) files.createDirectory(folder);
                if (!files.writeFileAtomicUnqueued(local, r.body)) {
                    r.status = 0;
                    r.error = "the picture could not be written";
                }
            }
        }
        // Swapping with an empty string gives the memory back, which clear() need not do; the main
        // thread needs only the status.
        std::string().swap(r.body);
    };
    engine::WebClient::instance().get(
        url, [this, generation, url](const engine::WebResponse& r) { onPicture(generation, url, r.status); },
        std::move(options));
}

void MoreManager::onPicture(unsigned generation, const std::string& url, int status) {
    // Checked again although the worker did so, because connect_cdn may have run between the write
    // and this answer.
    if (generation != generation_ || status != 200) return;
    const std::string local = localPathFor(url);
    // The file may have been shown before under the same name: load it afresh when next used.
    engine::TextureCache::instance().remove(local);
    // No break here, because entries sharing one URL had a single download and each must be
    // counted. An entry that is done holds a local path and state 1, so it cannot be counted
    // twice.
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

// Waits for all six decorations and every kept icon, at least twelve: with 14 games kept, 13 icons
// on disk are not enough, and with 10 kept the validation never starts.
void MoreManager::checkWhenComplete() {
    if (etcReadyCount == ETC_COUNT && iconReadyCount >= kPanelIcons &&
        iconReadyCount == static_cast<int>(iconList.size()))
        package_install_check();
}

// --- 4. validation and the panel's questions ---------------------------------------------------

namespace {

// Loads the file as a picture, from disk (not an older copy in the cache),
// once its header shows a size within `limits`. The decoded picture is not
// kept: the panel loads the few it shows when it is built.
bool loadsAsPicture(const std::string& path, const engine::PictureLimits& limits) {
    // Only the start of the file is read for the size test, so a picture over the limits is
    // refused before it is decoded.
    std::string head;
    if (!engine::FileUtils::instance().readFileStart(path, head, engine::kPictureHeaderBytes) ||
        !engine::pictureFits(head, limits))
        return false;
    auto& cache = engine::TextureCache::instance();
    cache.remove(path);
    const bool loaded = cache.get(path) != nullptr;
    cache.remove(path);
    return loaded;
}

}  // namespace

void MoreManager::package_install_check() {
    // The conditions of checkWhenComplete are repeated because this method is public and can be
    // called at any time.
    if (isReady || etcReadyCount != ETC_COUNT || iconReadyCount < kPanelIcons ||
        iconReadyCount != static_cast<int>(iconList.size()))
        return;
    auto& files = engine::FileUtils::instance();
    for (_EtcInfo& e : g_etcInfo) {
        if (e.path.empty()) return;
        if (!loadsAsPicture(e.path, kDecorationLimits)) {
            files.removeFile(e.path);
            e.path.clear();
            return;
        }
    }
    // Remembers the old meaning of state, picture on disk, because the loop resets the field for
    // its new meaning, game installed.
    bool allOnDisk = true;
    for (_IconInfo& icon : iconList) {
        if (icon.state != 1) allOnDisk = false;
        icon.state = 0;
        if (icon.path.empty()) return;
        if (!loadsAsPicture(icon.path, kIconLimits)) {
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
    // Set last, so getIconlist hands out nothing until every picture has loaded and the installed
    // games are marked.
    isReady = true;
}

bool MoreManager::isMoreViewOk() {
    if (!isFirstCheck) return isReady;
    // The first call uses up the chance even when the manager is not ready yet; later calls depend
    // on isReady alone.
    isFirstCheck = false;
    if (isNoFirstShow || !isReady) return false;
    // With rate 10 the draws 0 to 9 pass, 10 in 100; rate 0 never passes and 100 always does.
    return engine::randomInt(0, 99) < rate;
}

bool MoreManager::getIconlist(_IconInfo icons[kPanelIcons], _MoreEtcImgInfo& etc) {
    if (!isReady || iconList.size() < static_cast<size_t>(kPanelIcons)) return false;
    for (int k = 0; k < ETC_COUNT; ++k) etc.path[k] = g_etcInfo[k].path;
    // Holds the indices not drawn yet. Erasing each drawn one keeps a game from appearing twice,
    // and the size test above keeps the list from running out: with exactly twelve games the last
    // draw has one left.
    std::vector<size_t> left(iconList.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = i;
    for (int slot = 0; slot < kPanelIcons; ++slot) {
        const int pick = engine::randomInt(0, static_cast<int>(left.size()) - 1);
        icons[slot] = iconList[left[pick]];
        left.erase(left.begin() + pick);
    }
    return true;
}
