// GdprManager: whether this device must be asked for GDPR consent, and the
// consent the player gave.
//
// The country comes from the host's GDPR class ("gdpr_getCountry", once per
// start, in init()). The state that outlives a run is three keys of the
// engine's key-value store, each write flushed to disk at once:
//   "GDPR_COUNTRY"  string, the device country of the latest start
//   "GDPR_AGREE"    bool (default false), the player agreed
//   "GDPR_CHECK_ON" bool (default true), the country check is still to be made
//
// A process-wide singleton: created by getInstance() on first use, released
// by purgeGdprManager() when the application object goes away.
#pragma once

#include <string>

#include "engine/core/object.h"

class GdprManager : public engine::Object {
public:
    static GdprManager* getInstance();
    static void purgeGdprManager();

    // Reads the device country from the host and the stored consent.
    bool init();

    // At start: true when the consent scene must be shown (sets isShowGdpr).
    // A device outside the list, or of unknown country, is checked only once.
    bool checkGdprOn();
    // "GDPR_COUNTRY" is one of the 31 countries (first two characters, any case).
    bool isEuCountry();
    // Equal length and equal characters after lower-casing (ASCII).
    static bool iequals(const std::string& a, const std::string& b);

    void setAgree();     // "GDPR_AGREE" true, "GDPR_CHECK_ON" false, isGdprAgree true
    void setDisAgree();  // "GDPR_AGREE" false, "GDPR_CHECK_ON" true, isGdprAgree false
    // Asks the host to open the learn-more page outside the game. Does nothing
    // while no information server is configured.
    void goDetailView();

    // The GDPR information server of the learn-more page. The host name is a
    // build setting (ZIRK_GDPR_INFO_HOST, empty when not given); a desktop run
    // may set another one before the launch (setDefaultInfoServer), a test on
    // the running manager (setInfoServer).
    struct InfoServer {
        std::string scheme = "http";
        std::string host;
        int port = 33364;
        std::string path = "/GdprServer/aosdesc.html";
    };
    static InfoServer defaultInfoServer();
    static void setDefaultInfoServer(const InfoServer& server);  // also for a manager already made
    void setInfoServer(const InfoServer& server) { infoServer_ = server; }
    const InfoServer& infoServer() const { return infoServer_; }
    // The learn-more address, or "" when the server is not configured properly.
    std::string detailUrl() const;

    bool isEu = false;
    bool isCountryNull = false;
    bool isGdprAgree = false;
    bool isShowGdpr = false;

    // The host's GDPR class and the store keys.
    static constexpr const char* kHostClass = "com/quovant/utils/GdprManager";
    static constexpr const char* kKeyCountry = "GDPR_COUNTRY";
    static constexpr const char* kKeyAgree = "GDPR_AGREE";
    static constexpr const char* kKeyCheckOn = "GDPR_CHECK_ON";

private:
    GdprManager() = default;
    friend GdprManager* newGdprManager();
    InfoServer infoServer_ = defaultInfoServer();
};
