// Start-up options of the desktop program, applied before the game launches:
//   --lang N      the interface language, delivered as the host delivers it
//   --country CC  what the host's GDPR class answers to "gdpr_getCountry"
//   --host NAME   the GDPR information server of the learn-more page
#include <memory>

#include "engine/services/vm_bridge.h"
#include "game/consent/GdprManager.h"
#include "game/host/HostCallbacks.h"
#include "platform/desktop/driver.h"

namespace {

const std::string kCountryMethod = std::string(GdprManager::kHostClass) + ".gdpr_getCountry";

void applyCountry(const std::string& country) {
    auto& bridge = engine::VmBridge::instance();
    engine::VmBackend* backend = bridge.backend();
    if (auto* recorder = dynamic_cast<engine::RecordingVmBackend*>(backend)) {
        recorder->answers[kCountryMethod] = country;
    } else if (auto* handlers = dynamic_cast<engine::HandlerVmBackend*>(backend)) {
        handlers->on(GdprManager::kHostClass, "gdpr_getCountry", [country](const engine::VmCall&) { return country; });
    } else if (!backend) {
        auto table = std::make_shared<engine::HandlerVmBackend>();
        table->on(GdprManager::kHostClass, "gdpr_getCountry", [country](const engine::VmCall&) { return country; });
        bridge.setBackend(table);
    }
}

}  // namespace

ZIRK_LAUNCH_HOOK([](const zirk::driver::LaunchOptions& options) {
    if (options.lang) zirk::host::doneLanguageCode(*options.lang);
    if (options.country) applyCountry(*options.country);
    if (options.host) {
        GdprManager::InfoServer server = GdprManager::defaultInfoServer();
        server.host = *options.host;
        // The manager reads the country when it is made: it must not exist yet.
        GdprManager::setDefaultInfoServer(server);
    }
});
