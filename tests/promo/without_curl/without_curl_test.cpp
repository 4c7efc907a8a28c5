// The web client where libcurl cannot be opened (this program's transport is
// built to open a soname no system has): every request fails as it would
// without a network, on the next step as usual, and says what is missing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/backends/headless/headless.h"
#include "engine/services/web_client.h"

namespace {

TEST(WithoutCurl, RequestsFailAsOfflineAndNameTheMissingLibrary) {
    engine::WebClient& client = engine::WebClient::instance();
    for (const std::string url : {"http://127.0.0.1:1/more.json", "https://example.com/a.webp"}) {
        SCOPED_TRACE(url);
        std::optional<engine::WebResponse> got;
        client.get(url, [&](const engine::WebResponse& r) { got = r; });
        EXPECT_FALSE(got.has_value()) << "answered before the next step";
        ASSERT_TRUE(client.settle(10));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->status, 0);
        EXPECT_TRUE(got->body.empty());
        EXPECT_EQ(got->url, url);
        EXPECT_NE(got->error.find("libcurl is not installed"), std::string::npos) << got->error;
        EXPECT_NE(got->error.find(ZIRK_CURL_SONAME), std::string::npos) << got->error;
    }
    EXPECT_TRUE(client.idle());
}

}  // namespace
