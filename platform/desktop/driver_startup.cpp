// Start-up options of the desktop program, applied before the game launches:
//   --lang N      the interface language, delivered as the host delivers it
//   --country CC  what the host's GDPR class answers to "gdpr_getCountry"
//   --gdpr-host NAME  the GDPR information server of the learn-more page
// and the driver command `startup`, which prints the start-up state:
//   startup                     {"scene":..,"isAppFirst":..,"gdpr":{..}}
//   startup SCENE [APPFIRST]    fails (status 2) unless the running start-up
//                               screen is SCENE (and "isAppFirst" is APPFIRST)
#include <charconv>
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/services/key_value_store.h"
#include "engine/services/vm_bridge.h"
#include "game/app/IntroLayer.h"
#include "game/consent/AgreeScene.h"
#include "game/consent/FirstGDPRScene.h"
#include "game/consent/GdprManager.h"
#include "game/host/HostCallbacks.h"
#include "game/ui/MainMenuScene.h"
#include "game/ui/SceneFlow.h"
#include "platform/desktop/driver.h"

namespace {

using zirk::driver::CommandResult;
using zirk::driver::jsonQuote;

const std::string kCountryMethod = std::string(GdprManager::kHostClass) + ".gdpr_getCountry";

void applyCountry(const std::string& country) {
    auto& bridge = engine::VmBridge::instance();
    engine::VmBackend* backend = bridge.backend();
    auto answer = [country](const engine::VmCall&) { return country; };
    if (auto* recorder = dynamic_cast<engine::RecordingVmBackend*>(backend)) {
        recorder->answers[kCountryMethod] = country;
    } else if (auto* handlers = dynamic_cast<engine::HandlerVmBackend*>(backend)) {
        handlers->on(GdprManager::kHostClass, "gdpr_getCountry", answer);
    } else if (!backend) {
        auto table = std::make_shared<engine::HandlerVmBackend>();
        table->on(GdprManager::kHostClass, "gdpr_getCountry", answer);
        bridge.setBackend(table);
    }
}

ZIRK_LAUNCH_HOOK([](const zirk::driver::LaunchOptions& options) {
    if (options.lang) zirk::host::doneLanguageCode(*options.lang);
    if (options.country) applyCountry(*options.country);
    if (options.gdprHost) {
        GdprManager::InfoServer server = GdprManager::defaultInfoServer();
        server.host = *options.gdprHost;
        GdprManager::setDefaultInfoServer(server);
    }
});

// The start-up screen that is showing (the layer under the running scene).
std::string startupScene() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene) return "none";
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<AgreeScene*>(child)) return "AgreeScene";
        if (dynamic_cast<FirstGDPRScene*>(child)) return "FirstGDPRScene";
        if (dynamic_cast<IntroLayer*>(child)) return "IntroLayer";
        if (dynamic_cast<MainMenuScene*>(child)) return "MainMenuScene";
    }
    return "other";
}

std::string startupJson() {
    auto& store = engine::KeyValueStore::instance();
    GdprManager* gdpr = GdprManager::getInstance();
    auto flag = [](bool b) { return b ? "true" : "false"; };
    return std::string("{\"scene\":") + jsonQuote(startupScene()) +
           ",\"isAppFirst\":" + std::to_string(scenes::AppFirst()) +
           ",\"gdpr\":{\"GDPR_COUNTRY\":" + jsonQuote(store.getStringForKey(GdprManager::kKeyCountry, "")) +
           ",\"GDPR_AGREE\":" + flag(store.getBoolForKey(GdprManager::kKeyAgree, false)) +
           ",\"GDPR_CHECK_ON\":" + flag(store.getBoolForKey(GdprManager::kKeyCheckOn, true)) +
           ",\"isShowGdpr\":" + flag(gdpr->isShowGdpr) + ",\"isGdprAgree\":" + flag(gdpr->isGdprAgree) +
           "},\"ended\":" + flag(engine::Director::instance().hasEnded()) + "}";
}

CommandResult startupCommand(const std::vector<std::string>& args) {
    if (args.size() > 3) return CommandResult::fail("usage: startup [SCENE [APPFIRST]]");
    if (args.size() >= 2 && startupScene() != args[1])
        return CommandResult::fail("startup: the scene is " + startupScene() + ", not " + args[1]);
    if (args.size() == 3) {
        int expected = 0;
        const auto [p, ec] = std::from_chars(args[2].data(), args[2].data() + args[2].size(), expected);
        if (ec != std::errc() || p != args[2].data() + args[2].size())
            return CommandResult::fail("startup: '" + args[2] + "' is not a whole number");
        if (scenes::AppFirst() != expected)
            return CommandResult::fail("startup: isAppFirst is " + std::to_string(scenes::AppFirst()) + ", not " +
                                       args[2]);
    }
    return CommandResult::print(startupJson());
}

ZIRK_DRIVER_COMMAND("startup", startupCommand);

}  // namespace
