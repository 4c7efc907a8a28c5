// WebClient: the request queue, the worker threads and the hand-over of
// answers to the main thread. The transfer itself is detail::httpGet.
#include "engine/services/web_client.h"

#include <chrono>
#include <utility>

#include "engine/core/director.h"

namespace engine {

namespace {
constexpr size_t kMaxWorkers = 4;
}

WebClient& WebClient::instance() {
    static WebClient client;
    return client;
}

WebClient::WebClient() {
    detail::httpInit();
    // Idle while no request waits for its callback: a jump over quiet frames
    // then takes one step.
    observer_ =
        Director::instance().addStepObserver([this] { deliverCompleted(); }, [this] { return outstanding() == 0; });
}

void WebClient::stopWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    work_.notify_all();
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
    workers_.clear();
}

void WebClient::reset() {
    stopWorkers();  // a transfer under way is abandoned
    std::deque<Finished> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(done_);
        busy_ = 0;
        outstanding_ = 0;
        limits_ = WebLimits{};
        started_ = 0;
        stopping_ = false;
    }
    // The callbacks go without running (what they hold is let go here, on the main thread).
}

WebClient::~WebClient() {
    stopWorkers();
    // The director outlives us (it is never destroyed); its observer must not call a dead client.
    Director::instance().removeStepObserver(observer_);
}

void WebClient::get(const std::string& url, Callback done) {
    get(url, std::move(done), WebRequestOptions{});
}

void WebClient::get(const std::string& url, Callback done, WebRequestOptions options) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        WebLimits limits = limits_;
        if (options.maxBodyBytes > 0 && options.maxBodyBytes < limits.maxBodyBytes)
            limits.maxBodyBytes = options.maxBodyBytes;
        queue_.push_back(Job{url, std::move(done), limits, std::move(options.onWorker)});
        ++outstanding_;
        ++started_;
        if (workers_.size() < kMaxWorkers && busy_ + queue_.size() > workers_.size())
            workers_.emplace_back([this] { workerLoop(); });
    }
    work_.notify_one();
}

void WebClient::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            ++busy_;
        }
        WebResponse response = detail::httpGet(job.url, job.limits, stopping_);
        response.url = job.url;
        if (job.onWorker) job.onWorker(response);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --busy_;
            done_.push_back(Finished{std::move(response), std::move(job.done)});
        }
        finished_.notify_all();
    }
}

size_t WebClient::outstanding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return outstanding_;
}

size_t WebClient::awaitingDelivery() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_.size();
}

size_t WebClient::deliverCompleted() {
    std::deque<Finished> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(done_);
    }
    for (Finished& f : ready) {
        if (f.done) f.done(f.response);
        std::lock_guard<std::mutex> lock(mutex_);
        --outstanding_;
    }
    return ready.size();
}

bool WebClient::settle(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        deliverCompleted();
        std::unique_lock<std::mutex> lock(mutex_);
        if (outstanding_ == 0) return true;
        if (!done_.empty()) continue;
        if (finished_.wait_until(lock, deadline, [this] { return !done_.empty(); })) continue;
        return outstanding_ == 0;
    }
}

void WebClient::setLimits(const WebLimits& limits) {
    std::lock_guard<std::mutex> lock(mutex_);
    limits_ = limits;
}

WebLimits WebClient::limits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return limits_;
}

}  // namespace engine
