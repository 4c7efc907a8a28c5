// The engine's web client against a real server on 127.0.0.1: answers reach
// the main thread only at the next step, failures arrive as non-200 answers,
// the body cap holds with and without a Content-Length, redirects are limited
// and only http and https are fetched.
#include "engine/services/web_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/backends/headless/headless.h"
#include "tests/promo/http_server.h"

using promo_test::HttpServer;
using promo_test::Reply;

namespace {

// Tests the web client as its callers see it: a request is started with get, worked on by a worker
// thread, and its callback runs on the main thread during a step or inside settle. Each case sets
// up the paths it needs on its own local server, while the client is a single shared instance.
// Cases therefore wait for their answers before reading what the callbacks stored, and those that
// change limits start from a copy of the current ones.
class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()); }
    static engine::WebClient& client() { return engine::WebClient::instance(); }

    // One GET, settled; the answer.
    engine::WebResponse fetch(const std::string& url) {
        // An optional tells "no answer came" from an answer with status 0, which is how failures
        // arrive.
        std::optional<engine::WebResponse> got;
        client().get(url, [&](const engine::WebResponse& r) { got = r; });
        EXPECT_TRUE(client().settle(10));
        EXPECT_TRUE(got.has_value());
        // With no answer, the checks above have already failed; an empty response lets the caller
        // carry on without reading an empty optional.
        return got.value_or(engine::WebResponse{});
    }

    HttpServer server;
};

TEST_F(WebClientTest, AnswerArrivesOnTheNextStepNotBefore) {
    server.on("/doc", Reply::ok("hello"));
    int calls = 0;
    std::string body;
    client().get(server.url("/doc"), [&](const engine::WebResponse& r) {
        ++calls;
        body = r.body;
    });
    // Wait (wall time) until the worker has the answer, without stepping.
    for (int i = 0; i < 500 && client().awaitingDelivery() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above lasts at most 500 x 10 ms = 5 s. If it ran out, the count is still 0 and the
    // test stops here.
    ASSERT_EQ(client().awaitingDelivery(), 1u);
    EXPECT_EQ(calls, 0) << "delivered on the worker thread or before the next frame";
    // A finished request stays outstanding until its callback has run, so idle() becomes true only
    // after the step.
    EXPECT_EQ(client().outstanding(), 1u);
    engine::headless::stepFrame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(body, "hello");
    EXPECT_TRUE(client().idle());
    engine::headless::stepFrame();
    EXPECT_EQ(calls, 1) << "one answer, one call";
}

TEST_F(WebClientTest, StatusAndFailuresAreAnswers) {
    server.on("/ok", Reply::ok("body"));
    server.on("/missing", Reply::withStatus(404, "nope"));
    server.on("/drop", Reply::dropped());
    server.on("/closing", Reply::untilClose("until close"));
    // Status 0 stands for "no HTTP answer", whatever the cause. A 404 is a real answer and keeps
    // both its code and its body.
    struct Case {
        const char* what;
        std::string url;
        int status;
        std::string body;
    } cases[] = {
        {"200", server.url("/ok"), 200, "body"},
        {"404 keeps its code", server.url("/missing"), 404, "nope"},
        {"dropped connection", server.url("/drop"), 0, ""},
        {"body without Content-Length", server.url("/closing"), 200, "until close"},
        {"nobody listening", "http://127.0.0.1:1/x", 0, ""},
        {"file scheme refused", "file:///etc/hostname", 0, ""},
        {"ftp scheme refused", "ftp://127.0.0.1/x", 0, ""},
        {"not an address", "::::", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::WebResponse r = fetch(c.url);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        // The answer names the address as it was asked for, even when that is not a valid one.
        EXPECT_EQ(r.url, c.url);
        // Without a status, the error text is all a caller has to tell what went wrong.
        if (c.status == 0) {
            EXPECT_FALSE(r.error.empty());
        }
    }
}

TEST_F(WebClientTest, BodyCapHoldsWithAndWithoutContentLength) {
    const size_t cap = client().limits().maxBodyBytes;
    ASSERT_GE(cap, size_t(1) << 20) << "a few MiB";
    // A body of exactly the cap must pass and one byte more must fail. Without a Content-Length
    // the size shows only as the bytes come in, so both kinds of reply are tried.
    server.on("/exact", Reply::untilClose(std::string(cap, 'a')));
    server.on("/over-closing", Reply::untilClose(std::string(cap + 1, 'b')));
    server.on("/over-length", Reply::ok(std::string(cap + 1, 'c')));
    EXPECT_EQ(fetch(server.url("/exact")).body.size(), cap);
    for (const char* target : {"/over-closing", "/over-length"}) {
        SCOPED_TRACE(target);
        const engine::WebResponse r = fetch(server.url(target));
        // A body that is too long gives no partial data: the status is not 200 and the body is
        // empty.
        EXPECT_NE(r.status, 200);
        EXPECT_TRUE(r.body.empty());
    }
}

TEST_F(WebClientTest, ARequestMayLowerItsBodyCapAndWorkOnItsAnswerOffTheMainThread) {
    server.on("/small", Reply::ok(std::string(1000, 's')));
    server.on("/large", Reply::untilClose(std::string(5000, 'l')));
    const std::thread::id mainThread = std::this_thread::get_id();
    // Both callbacks write into this struct by reference, so it has to live until settle has
    // returned.
    struct Seen {
        std::optional<engine::WebResponse> answer;
        std::thread::id workerThread;
        size_t bodyOnWorker = 0;
    };
    auto request = [&](const char* target, Seen& seen) {
        engine::WebRequestOptions options;
        // Lies between the two bodies: 1000 bytes fit, 5000 do not, though the client's own cap of
        // at least 1 MiB would let them through.
        options.maxBodyBytes = 4096;
        // Runs before delivery and gets the response by non-const reference, so a change made here
        // is what the main thread's callback receives.
        options.onWorker = [&seen](engine::WebResponse& r) {
            seen.workerThread = std::this_thread::get_id();
            seen.bodyOnWorker = r.body.size();
            r.body = "replaced";  // what the main thread gets
        };
        client().get(
            server.url(target), [&seen](const engine::WebResponse& r) { seen.answer = r; }, options);
    };
    Seen small, large;
    request("/small", small);
    request("/large", large);
    // The fields written on the worker thread are read only after this wait.
    ASSERT_TRUE(client().settle(10));
    ASSERT_TRUE(small.answer && large.answer);
    EXPECT_EQ(small.answer->status, 200);
    EXPECT_EQ(small.bodyOnWorker, 1000u);
    EXPECT_EQ(small.answer->body, "replaced");
    EXPECT_NE(small.workerThread, mainThread) << "the worker's step ran on the worker";
    EXPECT_NE(large.answer->status, 200) << "over this request's cap, under the client's";
    // Holds whether the worker's step is skipped for a failed answer or called with an empty body.
    EXPECT_EQ(large.bodyOnWorker, 0u);
    EXPECT_EQ(fetch(server.url("/large")).body.size(), 5000u) << "other requests keep the client's cap";
}

TEST_F(WebClientTest, RedirectsAreFollowedWithinTheLimitAndOnlyToHttp) {
    // Copied and changed in one field, so the other limits stay as they are.
    engine::WebLimits limits = client().limits();
    limits.maxRedirects = 2;
    client().setLimits(limits);
    server.on("/r1", Reply::redirect(server.url("/r2")));
    server.on("/r2", Reply::redirect(server.url("/end")));
    server.on("/end", Reply::ok("arrived"));
    // One hop more than /r1: r0 to r1, r1 to r2 and r2 to end make three, while starting at /r1
    // takes the two that are allowed.
    server.on("/r0", Reply::redirect(server.url("/r1")));
    // The scheme check must cover redirect targets too, not just the address first asked for.
    server.on("/tofile", Reply::redirect("file:///etc/hostname"));

    const engine::WebResponse two = fetch(server.url("/r1"));
    EXPECT_EQ(two.status, 200);
    EXPECT_EQ(two.body, "arrived");
    EXPECT_NE(fetch(server.url("/r0")).status, 200) << "three redirects with a limit of two";
    const engine::WebResponse file = fetch(server.url("/tofile"));
    EXPECT_NE(file.status, 200);
    EXPECT_TRUE(file.body.empty());
}

TEST_F(WebClientTest, SettleDeliversAnswersOfRequestsStartedByCallbacks) {
    server.on("/a", Reply::ok("/b"));
    server.on("/b", Reply::ok("done"));
    std::string last;
    client().get(server.url("/a"), [&](const engine::WebResponse& r) {
        // Started from inside a callback, while settle is already waiting. If settle counted only
        // the requests known at its start, it would return before this one is answered and "last"
        // would stay empty.
        client().get(server.url(r.body), [&](const engine::WebResponse& r2) { last = r2.body; });
    });
    EXPECT_TRUE(client().settle(10));
    EXPECT_EQ(last, "done");
    EXPECT_EQ(server.hits("/a"), 1);
    EXPECT_EQ(server.hits("/b"), 1);
}

TEST_F(WebClientTest, SettleGivesUpAtItsTimeLimit) {
    // A server that accepts and never answers: the request outlives a short settle.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    // The port was left at 0 for bind, which lets the system choose a free one; this reads back
    // which it was.
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    engine::WebLimits limits = client().limits();
    // Longer than the first settle (0.2 s) and far shorter than the second (10 s), so the first
    // must give up and the second must see the request end.
    limits.totalTimeoutMs = 1500;
    client().setLimits(limits);
    std::optional<int> status;
    client().get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/silent",
                 [&](const engine::WebResponse& r) { status = r.status; });
    EXPECT_FALSE(client().settle(0.2));
    EXPECT_FALSE(status.has_value());
    EXPECT_TRUE(client().settle(10)) << "the total time-out ends the request";
    // An empty optional is not equal to 0, so this also proves that the callback ran.
    EXPECT_EQ(status, 0);
    ::close(fd);
}

}  // namespace
