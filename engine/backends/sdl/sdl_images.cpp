// Pictures: decoding files with SDL_image into straight RGBA, and decoding
// ahead on a worker thread the pictures a screen will ask for soon.
#include <SDL.h>
#include <SDL_image.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/sdl/media_internal.h"
#include "engine/backends/sdl/sdl_media.h"

namespace engine::sdl {

// ---------------------------------------------------------------------------
// 1. Picture decoding
// ---------------------------------------------------------------------------

namespace {

// Decodes straight into `out`: one copy of the pixels out of SDL_image's
// surface, converted on the way when it is not RGBA already.
bool decodeFile(const std::string& fullPath, Image& out) {
    SDL_Surface* loaded = IMG_Load_RW(openAsset(fullPath), 1);
    if (!loaded) return false;
    SDL_Surface* src = loaded;
    if (SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) || SDL_ISPIXELFORMAT_FOURCC(loaded->format->format)) {
        // Palettes (and anything else SDL_ConvertPixels does not read) go through a surface.
        src = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!src) return false;
    }
    const int w = src->w, h = src->h;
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

// Pictures decoded ahead on a worker thread (see predecodeImages). The
// decoder takes a picture from here when it is asked for it: waits while the
// worker is on it, decodes it itself when the worker has not started it.
class Predecoder {
public:
    static Predecoder& instance() {
        static Predecoder* p = new Predecoder();  // outlives static destructors that may still decode
        return *p;
    }

    void start(const std::vector<std::string>& fullPaths) {
        join();
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& path : fullPaths)
            if (!path.empty() && !entries_.count(path)) {
                entries_[path];
                queue_.push_back(path);
            }
        if (queue_.empty()) return;
        worker_ = std::thread([this] { run(); });
    }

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
        done_.wait(lock, [&] {
            auto e = entries_.find(fullPath);
            return e == entries_.end() || e->second.state == State::Done;
        });
        it = entries_.find(fullPath);
        if (it == entries_.end()) return false;
        decoded = it->second.ok;
        if (decoded) out = std::move(it->second.image);
        entries_.erase(it);
        return true;
    }

    // Waits for the worker and forgets whatever nobody asked for.
    void drop() {
        join();
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.clear();
        queue_.clear();
    }

private:
    enum class State { Queued, Decoding, Done };
    struct Entry {
        State state = State::Queued;
        bool ok = false;
        Image image;
    };

    void run() {
        for (;;) {
            std::string path;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (queue_.empty()) break;
                path = queue_.front();
                queue_.pop_front();
                entries_.at(path).state = State::Decoding;
            }
            Image image;
            const bool ok = decodeFile(path, image);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                Entry& e = entries_.at(path);
                e.ok = ok;
                e.image = std::move(image);
                e.state = State::Done;
            }
            done_.notify_all();
        }
        // SDL keeps an error message per thread (a file that is no picture sets
        // one); a thread SDL did not start frees it here.
        SDL_TLSCleanup();
    }

    void join() {
        if (worker_.joinable()) worker_.join();
    }

    std::mutex mutex_;
    std::condition_variable done_;
    std::map<std::string, Entry> entries_;
    std::deque<std::string> queue_;
    std::thread worker_;
};

}  // namespace

bool decodeImage(const std::string& fullPath, Image& out) {
    bool decoded = false;
    if (Predecoder::instance().take(fullPath, out, decoded)) return decoded;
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
    // With one processor the worker would only take turns with the thread
    // that opens the window (and slow its many short waits on the display):
    // the pictures are then decoded when asked for.
    static const bool worthIt = usableProcessors() >= 2;
    if (!worthIt) return;
    // SDL_image sets itself up for a format on first use: done here, not on two threads at once.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP);
    Predecoder::instance().start(fullPaths);
}

void dropPredecodedImages() {
    Predecoder::instance().drop();
}

}  // namespace engine::sdl
