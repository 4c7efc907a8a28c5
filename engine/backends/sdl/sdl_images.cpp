// Pictures: decoding files (the game's PNGs with decodeSimplePng, the rest with SDL_image) into straight RGBA, and
// decoding ahead on a worker thread the pictures a screen will ask for soon.
#include <SDL.h>
#include <SDL_image.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/backends/sdl/media_internal.h"
#include "engine/backends/sdl/png_decode.h"
#include "engine/backends/sdl/sdl_media.h"

namespace engine::sdl {

// ---------------------------------------------------------------------------
// 1. Picture decoding
// ---------------------------------------------------------------------------

namespace {

// The whole file (through the asset reader); empty when it cannot be read.
std::vector<uint8_t> readWhole(const std::string& fullPath) {
    std::vector<uint8_t> bytes;
    SDL_RWops* file = openAsset(fullPath);
    if (!file) return bytes;
    const Sint64 size = SDL_RWsize(file);
    bytes.resize(size > 0 ? static_cast<size_t>(size) : size_t{64} << 10);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // Full: at the end (the usual case, the size was right), or there is more.
            uint8_t probe = 0;
            if (SDL_RWread(file, &probe, 1, 1) == 0) break;
            bytes.resize(bytes.size() * 2);
            bytes[got++] = probe;
        }
        const size_t n = SDL_RWread(file, bytes.data() + got, 1, bytes.size() - got);
        if (n == 0) break;
        got += n;
    }
    SDL_RWclose(file);
    bytes.resize(got);
    return bytes;
}

// Decodes straight into `out`: the game's PNGs by decodeSimplePng, anything
// else with one copy of the pixels out of SDL_image's surface, converted on
// the way when it is not RGBA already.
bool decodeFile(const std::string& fullPath, Image& out) {
    const std::vector<uint8_t> bytes = readWhole(fullPath);
    if (bytes.empty()) return false;
    // The game's own PNG layout first; everything else through SDL_image.
    int w = 0, h = 0;
    if (decodeSimplePng(bytes.data(), bytes.size(), w, h, out.rgba)) {
        out.width = w;
        out.height = h;
        return true;
    }
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!loaded) return false;
    SDL_Surface* src = loaded;
    if (SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) || SDL_ISPIXELFORMAT_FOURCC(loaded->format->format)) {
        // Palettes (and anything else SDL_ConvertPixels does not read) go through a surface.
        src = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!src) return false;
    }
    w = src->w;
    h = src->h;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    SDL_LockSurface(src);
    const int ok = SDL_ConvertPixels(w, h, src->format->format, src->pixels, src->pitch, SDL_PIXELFORMAT_RGBA32,
                                     pixels.data(), w * 4);
    SDL_UnlockSurface(src);
    SDL_FreeSurface(src);
    if (ok != 0) return false;
    out.width = w;
    out.height = h;
    out.rgba = std::move(pixels);
    return true;
}

// Pictures decoded ahead on worker threads (see prefetchImages and
// predecodeImages). The decoder takes a picture from here when it is asked
// for it: waits while a worker is on it, decodes it itself when no worker has
// started it yet. A worker of the idle class (Priority::Idle) runs only while
// the process's other threads wait: a picture it is still on is decoded by
// the caller too, as nothing says when the worker will next get the processor.
// Pictures decoded and not asked for are kept up to kHeldBytes, the oldest let
// go first.
class Predecoder {
public:
    static constexpr size_t kHeldBytes = 48u << 20;
    enum class Priority { Normal, Idle };

    static Predecoder& instance() {
        static Predecoder* p = new Predecoder();  // outlives static destructors that may still decode
        return *p;
    }

    void start(const std::vector<std::string>& fullPaths, unsigned workers, Priority priority = Priority::Normal) {
        // The workers are done before the program's statics they use (files,
        // the asset reader) are destroyed at exit.
        static const bool joinAtExit = [] { return std::atexit([] { instance().drop(true); }) == 0; }();
        (void)joinAtExit;
        std::lock_guard<std::mutex> lock(mutex_);
        startLocked(fullPaths, workers, priority);
    }

    // While held, pictures asked ahead wait in a list of their own (the decoder
    // does not know them: asked for meanwhile, they are decoded by the caller);
    // released, they are started as if asked for then.
    void hold(bool on) {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = on;
        if (on || heldPaths_.empty()) return;
        std::vector<std::string> paths = std::move(heldPaths_);
        heldPaths_.clear();
        startLocked(paths, std::exchange(heldWorkers_, 0u));
    }
    void holdLater(const std::vector<std::string>& fullPaths, unsigned workers) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (holding_) {
                heldPaths_.insert(heldPaths_.end(), fullPaths.begin(), fullPaths.end());
                heldWorkers_ = std::max(heldWorkers_, workers);
                return;
            }
        }
        start(fullPaths, workers);
    }

private:
    void startLocked(const std::vector<std::string>& fullPaths, unsigned workers,
                     Priority priority = Priority::Normal) {
        reapLocked();
        for (const std::string& path : fullPaths)
            if (!path.empty() && !entries_.count(path)) {
                entries_[path].order = ++clock_;
                queue_.push_back(path);
            }
        while (running_ < workers && running_ < queue_.size()) {
            ++running_;
            workers_.emplace_back();
            Worker& w = workers_.back();
            w.idle = priority == Priority::Idle;
            w.thread = std::thread([this, &w] { run(w); });
        }
    }

public:
    // True when `fullPath` was predecoded (or being so) and its pixels are now in `out`.
    bool take(const std::string& fullPath, Image& out, bool& decoded) {
        std::unique_lock<std::mutex> lock(mutex_);
        auto it = entries_.find(fullPath);
        if (it == entries_.end()) return false;
        if (it->second.state == State::Queued) {
            // Not started yet: cheaper to decode it here than to wait for the others.
            queue_.erase(std::find(queue_.begin(), queue_.end(), fullPath));
            entries_.erase(it);
            return false;
        }
        if (it->second.state == State::Decoding && it->second.idleWorker) {
            // Its worker lets it go when done; meanwhile the caller decodes it.
            it->second.dropped = true;
            return false;
        }
        if (it->second.state == State::Decoding) ++counts_.waited;
        done_.wait(lock, [&] {
            auto e = entries_.find(fullPath);
            return e == entries_.end() || e->second.state == State::Done;
        });
        it = entries_.find(fullPath);
        if (it == entries_.end()) return false;
        decoded = it->second.ok;
        if (decoded) out = std::move(it->second.image);
        held_ -= it->second.bytes;
        entries_.erase(it);
        ++counts_.ahead;
        return true;
    }

    // Forgets whatever nobody asked for; with `wait`, first waits for the workers to finish.
    void drop(bool wait) {
        std::list<Worker> finished;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.clear();
            heldPaths_.clear();
            heldWorkers_ = 0;
            for (auto it = entries_.begin(); it != entries_.end();)
                if (it->second.state == State::Decoding) {
                    it->second.dropped = true;  // its worker lets it go
                    ++it;
                } else {
                    it = entries_.erase(it);
                }
            held_ = 0;
            if (wait) finished.splice(finished.end(), workers_);
        }
        for (Worker& w : finished)
            if (w.thread.joinable()) w.thread.join();
    }

    PictureDecodes counts() {
        std::lock_guard<std::mutex> lock(mutex_);
        PictureDecodes c = counts_;
        c.pending = 0;
        for (const auto& [path, e] : entries_) c.pending += e.state != State::Done;
        return c;
    }
    void countHere() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++counts_.here;
    }

private:
    enum class State { Queued, Decoding, Done };
    struct Entry {
        State state = State::Queued;
        bool ok = false, dropped = false;
        bool idleWorker = false;  // being decoded by a worker of the idle class
        Image image;
        size_t bytes = 0;
        uint64_t order = 0;
    };
    struct Worker {
        std::thread thread;
        bool idle = false;
        bool finished = false;
    };

    // Puts the calling thread in the idle scheduling class; false where there is none.
    static bool becomeIdle() {
#if defined(__linux__) && defined(SCHED_IDLE)
        sched_param param{};
        param.sched_priority = 0;
        return sched_setscheduler(0, SCHED_IDLE, &param) == 0;
#else
        return false;
#endif
    }

    void run(Worker& self) {
        // A worker that cannot keep out of the others' way decodes nothing: the pictures stay queued, for the callers.
        if (self.idle && !becomeIdle()) {
            std::lock_guard<std::mutex> lock(mutex_);
            --running_;
            self.finished = true;
            return;
        }
        for (;;) {
            std::string path;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (queue_.empty()) {
                    --running_;
                    self.finished = true;
                    break;
                }
                path = queue_.front();
                queue_.pop_front();
                Entry& e = entries_.at(path);
                e.state = State::Decoding;
                e.idleWorker = self.idle;
            }
            Image image;
            const bool ok = decodeFile(path, image);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = entries_.find(path);
                if (it != entries_.end() && it->second.dropped) {
                    entries_.erase(it);
                } else if (it != entries_.end()) {
                    Entry& e = it->second;
                    e.ok = ok;
                    e.bytes = image.rgba.size();
                    e.image = std::move(image);
                    e.state = State::Done;
                    held_ += e.bytes;
                    trimLocked();
                }
            }
            done_.notify_all();
        }
        // SDL keeps an error message per thread (a file that is no picture sets
        // one); a thread SDL did not start frees it here.
        SDL_TLSCleanup();
    }

    // The oldest pictures nobody asked for go while over the limit.
    void trimLocked() {
        while (held_ > kHeldBytes) {
            auto oldest = entries_.end();
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (it->second.state == State::Done &&
                    (oldest == entries_.end() || it->second.order < oldest->second.order))
                    oldest = it;
            if (oldest == entries_.end()) return;
            held_ -= oldest->second.bytes;
            entries_.erase(oldest);
        }
    }

    // Joins the workers that ran out of work (their threads have ended or are ending).
    void reapLocked() {
        for (auto it = workers_.begin(); it != workers_.end();)
            if (it->finished) {
                it->thread.join();
                it = workers_.erase(it);
            } else {
                ++it;
            }
    }

    std::mutex mutex_;
    std::condition_variable done_;
    std::map<std::string, Entry> entries_;
    std::deque<std::string> queue_;
    std::list<Worker> workers_;
    size_t running_ = 0, held_ = 0;
    bool holding_ = false;
    std::vector<std::string> heldPaths_;
    unsigned heldWorkers_ = 0;
    uint64_t clock_ = 0;
    PictureDecodes counts_;
};

}  // namespace

bool decodeImage(const std::string& fullPath, Image& out) {
    bool decoded = false;
    if (Predecoder::instance().take(fullPath, out, decoded)) return decoded;
    Predecoder::instance().countHere();
    return decodeFile(fullPath, out);
}

namespace {

// The processors this process may run on.
unsigned usableProcessors() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}
}  // namespace

void predecodeImages(const std::vector<std::string>& fullPaths) {
    // With one processor a worker of normal priority would take turns with
    // the thread that opens the window (and slow its many short waits on the
    // display); one of the idle class only takes the processor while that
    // thread waits, and gives it back the moment it wakes.
    const bool shared = usableProcessors() < 2;
    // SDL_image sets itself up for a format on first use: done here, not on two threads at once.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP);
    Predecoder::instance().start(fullPaths, 1, shared ? Predecoder::Priority::Idle : Predecoder::Priority::Normal);
}

void prefetchImages(const std::vector<std::string>& fullPaths) {
    // Asked while a screen stands idle (a popup, the intro): worth a worker
    // even on one processor. Two where there are processors to spare.
    static const unsigned workers = usableProcessors() >= 3 ? 2 : 1;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP);
    Predecoder::instance().holdLater(fullPaths, workers);
}

void holdPrefetchedImages(bool hold) {
    Predecoder::instance().hold(hold);
}

void dropPredecodedImages() {
    Predecoder::instance().drop(true);
}

PictureDecodes pictureDecodes() {
    return Predecoder::instance().counts();
}

}  // namespace engine::sdl
