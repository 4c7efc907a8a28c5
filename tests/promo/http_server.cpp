/*
 * Opens a loopback listening socket in the constructor and answers requests on a background
 * thread, which waits for a client, reads its request head, looks the target up among the replies
 * the test has set and writes the answer. The test and the thread share the reply map and the
 * request log under one mutex; an atomic flag tells the thread to stop. If the socket cannot be
 * set up, no thread starts and the descriptor stays -1, which the destructor allows for.
 */
#include "tests/promo/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace promo_test {

namespace {

constexpr auto kLifetime = std::chrono::seconds(60);

// send may take only part of the data, so the loop goes on from what was sent. Without
// MSG_NOSIGNAL a client that hung up would raise SIGPIPE and end the whole test process.
bool sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;  // the client hung up (e.g. it refused a long body)
        sent += static_cast<size_t>(n);
    }
    return true;
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

HttpServer::HttpServer() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname below reads back which.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return;
    }
    // Both fields are set before the thread starts, so serve() can read them without the lock.
    listenFd_ = fd;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

// The order matters: the descriptor is closed only after the join, since the thread may still be
// polling it.
HttpServer::~HttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::string HttpServer::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
}

void HttpServer::on(const std::string& target, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A later reply for the same target replaces the earlier one, so a test can change an answer
    // between requests.
    replies_[target] = std::move(reply);
}

int HttpServer::hits(const std::string& target) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const std::string& t : log_) n += t == target;
    return n;
}

int HttpServer::totalHits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(log_.size());
}

std::vector<std::string> HttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

void HttpServer::clearLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
}

void HttpServer::serve() {
    const auto end = std::chrono::steady_clock::now() + kLifetime;
    while (!stop_ && std::chrono::steady_clock::now() < end) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 50 ms limit is how soon an idle server notices stop_ or the end of its lifetime.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        answer(fd);
        ::close(fd);
    }
}

void HttpServer::answer(int fd) {
    // The request head, read with a time limit so a silent client cannot stall the server.
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) return;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        head.append(buf, static_cast<size_t>(n));
    }
    // "GET /doc.json HTTP/1.1" has spaces at 3 and 13, so the target is the 9 characters from 4. A
    // head without two spaces gets no answer and is not logged.
    const size_t sp1 = head.find(' ');
    const size_t sp2 = sp1 == std::string::npos ? std::string::npos : head.find(' ', sp1 + 1);
    if (sp2 == std::string::npos) return;
    const std::string target = head.substr(sp1 + 1, sp2 - sp1 - 1);

    Reply reply;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Logged before the lookup, so a 404 or a dropped connection counts as a hit too. The
        // reply is copied, which frees the lock before the slow sending.
        log_.push_back(target);
        auto it = replies_.find(target);
        if (it != replies_.end())
            reply = it->second;
        else
            reply = Reply::withStatus(404, "not here");
    }
    if (reply.drop) return;
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    out += "Connection: close\r\n";
    if (reply.withLength) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    if (!reply.location.empty()) out += "Location: " + reply.location + "\r\n";
    out += "\r\n";
    if (sendAll(fd, out)) sendAll(fd, reply.body);
}

}  // namespace promo_test
