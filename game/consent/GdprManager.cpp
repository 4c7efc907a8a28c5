/*
 * Decides at start whether consent must be asked, and keeps the answer. getInstance() runs init(),
 * which fetches the country and fills the in-memory flags; checkGdprOn() combines them with the
 * stored check key, and setAgree() or setDisAgree() rewrites the stored keys and the flag. The
 * learn-more address rests on a separate server setting: a static default that each manager
 * copies.
 */
#include "game/consent/GdprManager.h"

#include <array>
#include <cctype>
#include <new>

#include "engine/services/key_value_store.h"
#include "engine/services/vm_bridge.h"

#ifndef ZIRK_GDPR_INFO_HOST
#define ZIRK_GDPR_INFO_HOST ""
#endif

namespace {

GdprManager* gInstance = nullptr;

// The countries whose players are asked (EU, EEA and the United Kingdom).
constexpr std::array<const char*, 31> kEuCountries = {"AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR",
                                                      "GB", "GR", "HR", "HU", "IE", "IT", "LT", "LU", "LV", "MT", "NL",
                                                      "PL", "PT", "RO", "SE", "SI", "SK", "IS", "LI", "NO"};

// Flushed at once because the exit notice ends the application shortly after a refusal is stored.
void storeBool(const char* key, bool value) {
    auto& store = engine::KeyValueStore::instance();
    store.setBoolForKey(key, value);
    store.flush();
}

// A host name is letters, digits, '-' and '.', so that it cannot add a user,
// a port or a path to the address.
bool isPlainHostName(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '-' && c != '.') return false;
    return host.front() != '.' && host.front() != '-';
}

}  // namespace

// The constructor is private, so this friend allocates. A failed allocation gives null, which
// getInstance() tests before init(); the next call tries again.
GdprManager* newGdprManager() {
    return new (std::nothrow) GdprManager();
}

GdprManager* GdprManager::getInstance() {
    if (!gInstance) {
        gInstance = newGdprManager();
        if (gInstance) gInstance->init();
    }
    return gInstance;
}

void GdprManager::purgeGdprManager() {
    if (!gInstance) return;
    GdprManager* old = gInstance;
    // Cleared before the release, so that a getInstance() call during destruction cannot return
    // the dying object.
    gInstance = nullptr;
    old->release();
}

namespace {
GdprManager::InfoServer& configuredInfoServer() {
    static GdprManager::InfoServer server = [] {
        GdprManager::InfoServer s;
        s.host = ZIRK_GDPR_INFO_HOST;
        return s;
    }();
    return server;
}
}  // namespace

GdprManager::InfoServer GdprManager::defaultInfoServer() {
    return configuredInfoServer();
}

void GdprManager::setDefaultInfoServer(const InfoServer& server) {
    configuredInfoServer() = server;
    // A manager already made holds its own copy of the default and would otherwise keep the old
    // server.
    if (gInstance) gInstance->setInfoServer(server);
}

bool GdprManager::init() {
    auto& store = engine::KeyValueStore::instance();
    // A missing host class answers "", which counts as an unknown country.
    const std::string country =
        engine::VmBridge::instance().callStaticString(kHostClass, "gdpr_getCountry", "()Ljava/lang/String;");
    // Must precede isEuCountry() below, which reads the country back from the store.
    store.setStringForKey(kKeyCountry, country);
    store.flush();

    isGdprAgree = store.getBoolForKey(kKeyAgree, false);
    isEu = isEuCountry();
    isCountryNull = iequals(country, "null") || country.empty();
    isShowGdpr = false;
    return true;
}

bool GdprManager::checkGdprOn() {
    auto& store = engine::KeyValueStore::instance();
    // Already settled: isGdprAgree stays as init() loaded it.
    if (!store.getBoolForKey(kKeyCheckOn, true)) return false;
    // This branch stores nothing, so a start that ends without an answer asks again next time.
    if (!isCountryNull && isEu) {
        isGdprAgree = true;
        isShowGdpr = true;
        return true;
    }
    storeBool(kKeyAgree, false);
    storeBool(kKeyCheckOn, false);
    isGdprAgree = false;
    return false;
}

bool GdprManager::isEuCountry() {
    const std::string country = engine::KeyValueStore::instance().getStringForKey(kKeyCountry, "");
    if (country.size() < 2) return false;
    // "gb-ENG" is cut to "gb" and matches GB; "null" is cut to "nu" and matches nothing.
    const std::string code = country.substr(0, 2);
    for (const char* eu : kEuCountries)
        if (iequals(code, eu)) return true;
    return false;
}

bool GdprManager::iequals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The casts matter: tolower() is undefined for a negative char.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void GdprManager::setAgree() {
    storeBool(kKeyAgree, true);
    storeBool(kKeyCheckOn, false);
    isGdprAgree = true;
}

void GdprManager::setDisAgree() {
    storeBool(kKeyAgree, false);
    // Switching the check back on makes the next start ask again if the country is still listed.
    storeBool(kKeyCheckOn, true);
    isGdprAgree = false;
}

std::string GdprManager::detailUrl() const {
    const InfoServer& s = infoServer_;
    if (!isPlainHostName(s.host) || s.port < 1 || s.port > 65535) return {};
    if (s.scheme != "http" && s.scheme != "https") return {};
    // A path "info.html" becomes "/info.html", and an empty one becomes "/".
    std::string path = s.path.empty() || s.path.front() != '/' ? "/" + s.path : s.path;
    return s.scheme + "://" + s.host + ":" + std::to_string(s.port) + path;
}

void GdprManager::goDetailView() {
    const std::string url = detailUrl();
    if (url.empty()) return;
    engine::VmBridge::instance().callStaticVoid(kHostClass, "gdpr_openUrl", "(Ljava/lang/String;)V", {url});
}
