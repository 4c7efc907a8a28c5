// The cross-promotion helper's answers (com.quovant.utils.MoreManager natives),
// declared with the host's other callbacks and kept here, beside the manager
// they feed, so that the host subsystem does not reach up to the promotion.
#include <string>

#include "game/host/HostCallbacks.h"
#include "game/promo/MoreManager.h"

namespace zirk::host {

void NativeMoreSet(const std::optional<std::string>& osKey, const std::optional<std::string>& imageType,
                   const std::optional<std::string>& country, const std::optional<std::string>& appId,
                   const std::optional<std::string>& url, int screen, int noFirstShow) {
    uint8_t osKind = 0;
    if (osKey == "AOS_PACKAGE")
        osKind = 0;
    else if (osKey == "iOS_APPID")
        osKind = 1;
    else
        return;
    if (imageType != "webp" && imageType != "png") return;
    if (!appId || !url) return;
    MoreManager::getInstance()->connect_cdn(osKind, *imageType, screen != 0 ? 1 : 0, *appId, country.value_or(""), *url,
                                            noFirstShow == 1);
}

void NativeInstallPackage(const std::string& packageId) {
    MoreManager::getInstance()->addInstalledPackage(packageId);
}

}  // namespace zirk::host
