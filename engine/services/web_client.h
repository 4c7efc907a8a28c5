// WebClient: HTTP GET requests for the game (the cross-promotion list and its
// pictures).
//
// A request runs on a worker thread; its answer (status code and body) is
// handed to the main thread at the director's next step, in the order the
// requests finished. A failure of any kind (no connection, time-out, refused
// scheme, a body over the size cap, too many redirects) arrives as an answer
// with status 0 and an error text, so callers only ever look at the status.
//
// Limits: connection and total time-outs, a cap on the body size (bodies sent
// without a Content-Length included), at most a few redirects, http and https
// only, on every request and every redirect.
//
// Lifetime: a process-wide object created on first use. Callbacks run on the
// main thread only, from Director::step (a step observer, so also while the
// engine is paused) or from deliverCompleted / settle. A callback may start new
// requests. The transport itself (libcurl) lives in engine/backends/curl.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct WebResponse {
    std::string url;    // the address that was asked for
    int status = 0;     // the HTTP status code; 0 when the request failed
    std::string body;   // empty on failure
    std::string error;  // why it failed (empty on a transfer that completed)
};

struct WebLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    size_t maxBodyBytes = size_t(4) << 20;  // a longer body fails the request
    int maxRedirects = 5;
};

// What one request may ask beyond the client's limits.
struct WebRequestOptions {
    size_t maxBodyBytes = 0;  // a lower body cap for this request; 0: the client's
    // Runs on the worker thread once the transfer has ended, before the answer
    // goes to the main thread; may change the answer (write its body to a file
    // and drop it, or turn it into a failure). Must not touch main-thread state.
    std::function<void(WebResponse&)> onWorker;
};

class WebClient {
public:
    using Callback = std::function<void(const WebResponse&)>;

    static WebClient& instance();

    // Starts a GET of `url`. `done` runs once on the main thread with the answer.
    void get(const std::string& url, Callback done);
    void get(const std::string& url, Callback done, WebRequestOptions options);

    // Requests whose callback has not run yet (running, queued or finished but not delivered).
    size_t outstanding() const;
    bool idle() const { return outstanding() == 0; }
    // Finished requests whose callback waits for the next step.
    size_t awaitingDelivery() const;

    // Runs the callbacks of every finished request (main thread). Returns how many ran.
    size_t deliverCompleted();

    // Waits (wall time, at most `seconds`) until no request is outstanding,
    // delivering answers as they finish, including those of requests that the
    // callbacks start. True when idle at the end. The game clock does not move.
    bool settle(double seconds);

    void setLimits(const WebLimits& limits);
    WebLimits limits() const;

    // Total requests started since the program began (for the driver's dumps).
    unsigned long long requestCount() const { return started_.load(); }

    // Back to the state of a new process: queued requests dropped, those under
    // way abandoned (the workers stopped and joined), finished answers dropped
    // without their callbacks running, the limits and the request count as at
    // the start. Main thread only.
    void reset();

    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

private:
    WebClient();
    void workerLoop();
    void stopWorkers();

    struct Job {
        std::string url;
        Callback done;
        WebLimits limits;
        std::function<void(WebResponse&)> onWorker;
    };
    struct Finished {
        WebResponse response;
        Callback done;
    };

    mutable std::mutex mutex_;
    std::condition_variable work_;      // a job was queued, or stopping
    std::condition_variable finished_;  // a job finished
    std::deque<Job> queue_;
    std::deque<Finished> done_;
    std::vector<std::thread> workers_;
    size_t busy_ = 0;         // jobs taken by workers and not finished
    size_t outstanding_ = 0;  // jobs whose callback has not run
    WebLimits limits_;
    std::atomic<bool> stopping_{false};
    std::atomic<unsigned long long> started_{0};
    int observer_ = -1;
};

namespace detail {
// Sets up the transport once; called on the main thread before any worker starts.
void httpInit();
// One blocking GET with the given limits; gives up early when `abort` becomes
// true. Implemented by the transport backend (engine/backends/curl).
WebResponse httpGet(const std::string& url, const WebLimits& limits, const std::atomic<bool>& abort);
}  // namespace detail

}  // namespace engine
