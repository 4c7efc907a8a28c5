// The cross-promotion natives: which NativeMoreSet requests reach the manager
// (and start the list download), with what settings; installed packages.
#include <gtest/gtest.h>

#include "engine/services/web_client.h"
#include "game/host/HostCallbacks.h"
#include "game/promo/MoreManager.h"
#include "host_fixture.h"

namespace hosttest {
namespace {

using Opt = std::optional<std::string>;
// Sends promotion requests to NativeMoreSet and checks whether each one reaches the shared
// MoreManager and starts a download. A table row holds the arguments, the verdict and the settings
// expected afterwards; the test sees acceptance in the web client's request count and a refusal in
// a package name left untouched. A last case checks that reported packages are appended to the
// manager's list.
constexpr const char* kUrl = "http://127.0.0.1:9/more.json";  // refused at once: the answer is ignored

// The fields after accepted have defaults, so a refused row can end there; its expected settings
// are never compared. An empty optional stands for an argument the host did not supply.
struct MoreSetCase {
    const char* name;
    Opt osKey, imageType, country, appId, url;
    int screen, noFirstShow;
    bool accepted;
    int osKind = 0, screenKind = 0;
    const char* suffix = "";
    bool noFirst = false;
    const char* countryCode = "";
};
void PrintTo(const MoreSetCase& c, std::ostream* os) {
    *os << c.name;
}

class NativeMoreSetTest : public HostTest, public ::testing::WithParamInterface<MoreSetCase> {};

TEST_P(NativeMoreSetTest, AcceptsOnlyAKnownSystemAndPictureTypeWithAppAndAddress) {
    const MoreSetCase& c = GetParam();
    MoreManager* more = MoreManager::getInstance();
    // A marker that no row uses as its app id, so a refused request that still wrote the name
    // would be noticed.
    more->packageName = "before";
    auto& web = engine::WebClient::instance();
    const auto requests = web.requestCount();
    zirk::host::NativeMoreSet(c.osKey, c.imageType, c.country, c.appId, c.url, c.screen, c.noFirstShow);
    // Counts the difference from the earlier reading, so requests made before this call do not
    // matter.
    EXPECT_EQ(web.requestCount() - requests, c.accepted ? 1u : 0u);
    if (c.accepted) {
        // Reading the optional without a check relies on the table: each accepted row has an app
        // id.
        EXPECT_EQ(more->packageName, *c.appId);
        EXPECT_EQ(more->osKind, c.osKind);
        EXPECT_EQ(more->screenKind, c.screenKind);
        EXPECT_EQ(more->imageSuffix, c.suffix);
        EXPECT_EQ(more->isNoFirstShow, c.noFirst);
        EXPECT_EQ(more->countryCode, c.countryCode);
    } else {
        EXPECT_EQ(more->packageName, "before");
    }
    // Runs for refused rows as well, so settling must also succeed when no request was started.
    EXPECT_TRUE(web.settle(10));
}

// Country is optional: both a missing and an empty one are accepted and give an empty code.
// Screens 1 and 5 both become kind 1, and 0 stays 0. The flag for no first show is set by 1 alone,
// so 2 leaves it false. Picture types are compared with their case, so WEBP is refused.
INSTANTIATE_TEST_SUITE_P(
    Requests, NativeMoreSetTest,
    ::testing::Values(MoreSetCase{"android", "AOS_PACKAGE", "webp", "KR", "com.quovant.zirk", kUrl, 0, 0, true, 0, 0,
                                  ".webp", false, "KR"},
                      MoreSetCase{"iosTallNoFirst", "iOS_APPID", "png", std::nullopt, "123", kUrl, 5, 1, true, 1, 1,
                                  ".png", true, ""},
                      MoreSetCase{"noFirstShowOnlyForOne", "AOS_PACKAGE", "png", "", "a", kUrl, 1, 2, true, 0, 1,
                                  ".png", false, ""},
                      MoreSetCase{"unknownSystem", "WIN_APP", "webp", "KR", "a", kUrl, 0, 0, false},
                      MoreSetCase{"noSystem", std::nullopt, "webp", "KR", "a", kUrl, 0, 0, false},
                      MoreSetCase{"gifPictures", "AOS_PACKAGE", "gif", "KR", "a", kUrl, 0, 0, false},
                      MoreSetCase{"upperCaseType", "AOS_PACKAGE", "WEBP", "KR", "a", kUrl, 0, 0, false},
                      MoreSetCase{"noAppId", "AOS_PACKAGE", "webp", "KR", std::nullopt, kUrl, 0, 0, false},
                      MoreSetCase{"noUrl", "AOS_PACKAGE", "webp", "KR", "a", std::nullopt, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Positions are taken relative to the size at the start, so the test holds even if the list is not
// empty then.
TEST_F(HostTest, InstalledPackagesAreListedInOrder) {
    MoreManager* more = MoreManager::getInstance();
    const size_t before = more->installedList.size();
    zirk::host::NativeInstallPackage("com.quovant.one");
    zirk::host::NativeInstallPackage("com.quovant.two");
    ASSERT_EQ(more->installedList.size(), before + 2);
    EXPECT_EQ(more->installedList[before], "com.quovant.one");
    EXPECT_EQ(more->installedList[before + 1], "com.quovant.two");
}

}  // namespace
}  // namespace hosttest
