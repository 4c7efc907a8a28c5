// Cross-promotion on the desktop:
//   --promo-url URL   the host's NativeMoreSet at start (Android package ids,
//                     webp pictures, the --country code, the tall panel);
//                     ZIRK_PROMO_INSTALLED="id1,id2" stands in for the host's
//                     report of installed packages, made just before it
// and two driver commands:
//   settle [SECONDS]  waits (wall time, 10 s at most) until no web request is
//                     in flight and every answer has been handed to the game;
//                     the game clock does not move. Prints
//                     {"settled":true|false,"outstanding":N,"requests":N}
//   promo             the manager's state: ready flags, counters, kept games,
//                     decoration pictures, installed packages
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>

#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/services/web_client.h"
#include "game/host/HostCallbacks.h"
#include "game/promo/MoreManager.h"
#include "platform/desktop/driver.h"

namespace {

using zirk::driver::CommandResult;
using zirk::driver::jsonQuote;

constexpr const char* kAppId = "com.quovant.zirk";
constexpr double kMaxSettleSeconds = 10;

ZIRK_LAUNCH_HOOK([](const zirk::driver::LaunchOptions& options) {
    if (!options.promoUrl) return;
    if (const char* installed = std::getenv("ZIRK_PROMO_INSTALLED"))
        for (const std::string& id : MoreManager::parse(installed, ','))
            if (!id.empty()) zirk::host::NativeInstallPackage(id);
    zirk::host::NativeMoreSet("AOS_PACKAGE", "webp", options.country.value_or(""), kAppId, *options.promoUrl, 1, 0);
});

CommandResult settleCommand(const std::vector<std::string>& args) {
    if (args.size() > 2) return CommandResult::fail("usage: settle [SECONDS]");
    double seconds = kMaxSettleSeconds;
    if (args.size() == 2) {
        const auto [p, ec] = std::from_chars(args[1].data(), args[1].data() + args[1].size(), seconds);
        if (ec != std::errc() || p != args[1].data() + args[1].size() || !(seconds >= 0))
            return CommandResult::fail("settle: '" + args[1] + "' is not a number of seconds");
        seconds = std::min(seconds, kMaxSettleSeconds);
    }
    auto& web = engine::WebClient::instance();
    const bool settled = web.settle(seconds);
    // An answer may have changed the screen (none does today) or left objects to free.
    engine::Director::instance().applyPendingScene();
    engine::AutoreleasePool::instance().drain();
    return CommandResult::print(std::string("{\"settled\":") + (settled ? "true" : "false") +
                                ",\"outstanding\":" + std::to_string(web.outstanding()) +
                                ",\"requests\":" + std::to_string(web.requestCount()) + "}");
}

std::string promoJson() {
    const MoreManager* m = MoreManager::getInstance();
    auto flag = [](bool b) { return b ? "true" : "false"; };
    std::string out = std::string("{\"isReady\":") + flag(m->isReady) + ",\"isFirstCheck\":" + flag(m->isFirstCheck) +
                      ",\"isNoFirstShow\":" + flag(m->isNoFirstShow) + ",\"rate\":" + std::to_string(m->rate) +
                      ",\"screenKind\":" + std::to_string(m->screenKind) + ",\"osKind\":" + std::to_string(m->osKind) +
                      ",\"countryCode\":" + jsonQuote(m->countryCode) +
                      ",\"iconReadyCount\":" + std::to_string(m->iconReadyCount) +
                      ",\"etcReadyCount\":" + std::to_string(m->etcReadyCount) + ",\"games\":[";
    for (size_t i = 0; i < m->iconList.size(); ++i) {
        const _IconInfo& g = m->iconList[i];
        out += std::string(i ? "," : "") + "{\"package\":" + jsonQuote(g.package) +
               ",\"state\":" + std::to_string(g.state) + ",\"path\":" + jsonQuote(g.path) + "}";
    }
    out += "],\"etc\":[";
    for (int k = 0; k < MoreManager::ETC_COUNT; ++k) {
        const _EtcInfo& e = m->g_etcInfo[k];
        out += std::string(k ? "," : "") + "{\"state\":" + std::to_string(e.state) + ",\"path\":" + jsonQuote(e.path) +
               "}";
    }
    out += "],\"installed\":[";
    for (size_t i = 0; i < m->installedList.size(); ++i)
        out += std::string(i ? "," : "") + jsonQuote(m->installedList[i]);
    return out + "]}";
}

ZIRK_DRIVER_COMMAND("settle", settleCommand);
ZIRK_DRIVER_COMMAND("promo", [](const std::vector<std::string>& args) {
    if (args.size() != 1) return CommandResult::fail("usage: promo");
    return CommandResult::print(promoJson());
});

}  // namespace
