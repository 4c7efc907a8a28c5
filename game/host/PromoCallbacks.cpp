// The cross-promotion helper's answers (com.quovant.utils.MoreManager natives).
#include <string>

#include "game/host/HostCallbacks.h"

namespace zirk::host {

void NativeMoreSet(const std::optional<std::string>& osKey, const std::optional<std::string>& imageType,
                   const std::optional<std::string>& country, const std::optional<std::string>& appId,
                   const std::optional<std::string>& url, int screen, int noFirstShow) {
    if (!osKey || (*osKey != "AOS_PACKAGE" && *osKey != "iOS_APPID")) return;
    if (!imageType || (*imageType != "webp" && *imageType != "png")) return;
    if (!appId || appId->empty() || !url || url->empty()) return;
    (void)country;
    (void)screen;
    (void)noFirstShow;
    // Hand-off to MoreManager::connect_cdn goes here once the panel's manager exists.
}

void NativeInstallPackage(const std::string& packageId) { (void)packageId; }

}  // namespace zirk::host
