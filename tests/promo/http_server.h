// A small HTTP/1.1 server for the web tests, on 127.0.0.1 and an ephemeral
// port. One connection at a time, one request per connection; every request
// target is logged. Replies are set per exact target (path with its query);
// anything else is a 404. The server stops when destroyed, and on its own
// after a minute, so a test that hangs cannot leave it behind.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace promo_test {

struct Reply {
    int status = 200;
    std::string body;
    bool withLength = true;  // false: no Content-Length, the body ends when the connection closes
    bool drop = false;       // close the connection without answering
    std::string location;    // a Location header (redirects)

    static Reply ok(std::string body) { return withStatus(200, std::move(body)); }
    static Reply withStatus(int status, std::string body) {
        Reply r;
        r.status = status;
        r.body = std::move(body);
        return r;
    }
    static Reply untilClose(std::string body) {
        Reply r = ok(std::move(body));
        r.withLength = false;
        return r;
    }
    static Reply dropped() {
        Reply r;
        r.drop = true;
        return r;
    }
    static Reply redirect(std::string to) {
        Reply r = withStatus(302, "");
        r.location = std::move(to);
        return r;
    }
};

class HttpServer {
public:
    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    bool running() const { return listenFd_ >= 0; }
    int port() const { return port_; }
    std::string url(const std::string& target) const;  // "http://127.0.0.1:PORT" + target

    void on(const std::string& target, Reply reply);
    int hits(const std::string& target) const;
    int totalHits() const;
    std::vector<std::string> requests() const;
    void clearLog();

private:
    void serve();
    void answer(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> log_;
    std::thread thread_;
};

}  // namespace promo_test
