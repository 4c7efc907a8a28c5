// Shared fixture of the cross-promotion tests: a fresh writable folder per
// case, a content server on 127.0.0.1 serving the generated sample pictures
// (assets "promo-demo/"), content documents built per case, a recording VM
// bridge, and the manager asked for its list as the host would.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/headless/headless.h"
#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/services/file_utils.h"
#include "engine/services/random.h"
#include "engine/services/vm_bridge.h"
#include "engine/services/web_client.h"
#include "game/data/hDatahandler.h"
#include "game/host/hNetworkMessage.h"
#include "game/promo/MoreManager.h"
#include "tests/promo/http_server.h"
#include "tests/support/game_fixture.h"

namespace promo_test {

inline constexpr const char* kOwnId = "com.quovant.zirk";
inline const char* const kEtcNames[6] = {"bg_col", "gotit", "iconback", "more", "start", "x"};

class PromoTest : public testsupport::GameTest {
public:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        StartData(7);
        manager = MoreManager::getInstance();
    }

    // --- content -----------------------------------------------------------------------

    // The bytes of a generated sample picture ("icon01", "bg_col", ...).
    static std::string sample(const std::string& name) {
        std::string bytes;
        auto& fu = engine::FileUtils::instance();
        EXPECT_TRUE(fu.readFile(fu.fullPathForFilename("promo-demo/" + name + ".webp"), bytes)) << name;
        return bytes;
    }
    // Serves every sample picture under /cdn/ and returns the document of the
    // generated sample (fourteen games) with its addresses pointing there.
    std::string serveSampleSet() {
        for (const char* n : {"bg_col", "bg_row", "gotit", "iconback", "more", "start", "x"}) servePicture(n);
        for (int i = 1; i <= 14; ++i) servePicture(iconName(i));
        auto& fu = engine::FileUtils::instance();
        std::string doc = fu.getStringFromFile(fu.fullPathForFilename("promo-demo/more.json.in"));
        EXPECT_FALSE(doc.empty());
        const std::string base = server.url("/cdn/");
        for (size_t at; (at = doc.find("@BASE@")) != std::string::npos;) doc.replace(at, 6, base);
        return doc;
    }
    void servePicture(const std::string& name) { server.on("/cdn/" + name + ".webp", Reply::ok(sample(name))); }
    static std::string iconName(int i) { return (i < 10 ? "icon0" : "icon") + std::to_string(i); }
    std::string cdn(const std::string& name) const { return server.url("/cdn/" + name); }

    // A document with the six decoration pictures and no games.
    Json::Value decorationsOnly() const {
        Json::Value doc(Json::objectValue);
        doc["DENY_APPID"] = "com.quovant.other";
        doc["RATE"] = 100;
        doc["BG_IMG_URL_ROW"] = cdn("bg_row");
        doc["BG_IMG_URL_COL"] = cdn("bg_col");
        doc["GOTIT_IMG_URL"] = cdn("gotit");
        doc["ICONBACK_IMG_URL"] = cdn("iconback");
        doc["MORE_IMG_URL"] = cdn("more");
        doc["START_IMG_URL"] = cdn("start");
        doc["X_IMG_URL"] = cdn("x");
        doc["PACKAGE"] = Json::Value(Json::arrayValue);
        return doc;
    }
    static void addGame(Json::Value& doc, const std::string& id, const std::string& img,
                        const std::string& allow = "empty", const std::string& deny = "empty") {
        Json::Value g(Json::objectValue);
        g["AOS_PACKAGE"] = id;
        g["AOS_ALLOW_CONTRY_CODE"] = allow;
        g["AOS_DENY_CONTRY_CODE"] = deny;
        g["IMG_URL"] = img;
        doc["PACKAGE"].append(g);
    }
    // The decorations and `games` (at most 14) sample games: icons 1..n, ids com.quovant.gN.
    Json::Value sampleDocument(int games) {
        EXPECT_LE(games, 14);
        serveSampleSet();
        Json::Value doc = decorationsOnly();
        for (int i = 1; i <= games; ++i) addGame(doc, "com.quovant.g" + std::to_string(i), cdn(iconName(i)));
        return doc;
    }
    void serveDocument(const std::string& text) { server.on("/doc.json", Reply::ok(text)); }
    void serveDocument(const Json::Value& doc) { serveDocument(Json::FastWriter().write(doc)); }

    // --- the manager ----------------------------------------------------------------------

    // connect_cdn as NativeMoreSet makes it (Android, webp), then every answer handed over.
    void connect(const std::string& country, int screen = 1, bool noFirstShow = false) {
        manager->connect_cdn(0, "webp", screen != 0 ? 1 : 0, kOwnId, country, server.url("/doc.json"), noFirstShow);
        ASSERT_TRUE(engine::WebClient::instance().settle(10));
    }
    std::vector<std::string> keptIds() const {
        std::vector<std::string> ids;
        for (const _IconInfo& icon : manager->iconList) ids.push_back(icon.package);
        return ids;
    }
    // Picture requests the server saw (everything but the document).
    int pictureHits() const { return server.totalHits() - server.hits("/doc.json"); }
    // The local file of the sample picture `name` served under /cdn/, and whether it is on disk.
    std::string picturePath(const std::string& name) const { return manager->localPathFor(cdn(name) + ".webp"); }
    bool pictureOnDisk(const std::string& name) const { return std::filesystem::exists(picturePath(name)); }

    HttpServer server;
    MoreManager* manager = nullptr;
};

}  // namespace promo_test
