#include "engine/backends/sdl/sdl_app.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#ifdef __linux__
#include <dirent.h>
#include <unistd.h>
#endif

#include "engine/backends/sdl/mixer_audio.h"
#include "engine/backends/sdl/sdl_frames.h"
#include "engine/backends/sdl/sdl_media.h"
#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/services/audio.h"
#include "engine/services/file_utils.h"

namespace engine::sdl {

namespace {

// The design size, shrunk to fit the monitor's usable area (leaving room for the title bar).
void initialWindowSize(Size design, int& w, int& h) {
    const int designW = std::max(1, static_cast<int>(std::lround(design.width)));
    const int designH = std::max(1, static_cast<int>(std::lround(design.height)));
    w = designW;
    h = designH;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const double room = std::max(100, usable.h - 40);
    const double scale = std::min({1.0, usable.w / static_cast<double>(designW), room / designH});
    w = std::max(1, static_cast<int>(std::floor(designW * scale)));
    h = std::max(1, static_cast<int>(std::floor(designH * scale)));
}

// True when OpenGL can only be a software rasteriser: Mesa asked for one, or
// no GPU is reachable (no DRM render node, no NVIDIA device, that this process
// may open). A directory listing and a few access() calls.
bool openGlIsSoftwareOnly() {
    if (const char* forced = SDL_getenv("LIBGL_ALWAYS_SOFTWARE"); forced && *forced && std::strcmp(forced, "0") != 0)
        return true;
#ifdef __linux__
    if (DIR* dri = opendir("/dev/dri")) {
        bool gpu = false;
        while (dirent* e = readdir(dri)) {
            if (std::strncmp(e->d_name, "renderD", 7) != 0) continue;
            const std::string node = std::string("/dev/dri/") + e->d_name;
            if (access(node.c_str(), R_OK | W_OK) == 0) {
                gpu = true;
                break;
            }
        }
        closedir(dri);
        if (gpu) return false;
    }
    return access("/dev/nvidiactl", R_OK | W_OK) != 0;
#else
    return false;
#endif
}

// The application events a phone sends (SDL delivers them on Android from the
// activity's thread, possibly just before the process is frozen): whatever
// the player already saved goes to the disk before the event is even queued.
// Only thread-safe work here; the game hears of the event in the loop.
int SDLCALL flushWritesOnLifecycle(void*, SDL_Event* e) {
    switch (e->type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_TERMINATING:
            FileUtils::instance().flushWrites();
            break;
        default:
            break;
    }
    return 1;
}

// Where the touch the engine follows comes from: one at a time, the first
// finger or the left mouse button, never both.
enum class TouchSource { None, Mouse, Finger };

class Window {
public:
    explicit Window(const WindowHooks& hooks) : hooks_(hooks) {}
    int run();

private:
    void handle(const SDL_Event& e);
    void handleFinger(const SDL_TouchFingerEvent& f);
    Vec2 toDesign(double x, double y) const;
    void updateFrameSize(bool notify);
    void drawFrame();
    void present();
    void enterBackground();
    void enterForeground();
    void cancelTouch();
    void dropCaches();

    const WindowHooks& hooks_;
    MixerAudioBackend* audio_ = nullptr;  // ours, opened after the first frame
    bool firstFrameShown_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<PartialFrames> frames_;  // draws only what changed since the frame before
    bool softwareOutput_ = false;            // SDL's software renderer, drawing into the window's surface
    bool quit_ = false, background_ = false;
    TouchSource touch_ = TouchSource::None;
    SDL_TouchID touchDevice_ = 0;  // the finger being followed
    SDL_FingerID finger_ = 0;
    int pixelW_ = -1, pixelH_ = -1;
    RenderQueue queue_;
};

// Window coordinates (points, y down) to design units (y up), exact fit.
Vec2 Window::toDesign(double x, double y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Size design = Director::instance().getWinSize();
    if (ww <= 0 || wh <= 0) return {};
    return {static_cast<float>(x * design.width / ww), static_cast<float>(design.height - y * design.height / wh)};
}

void Window::updateFrameSize(bool notify) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    const bool changed = w != pixelW_ || h != pixelH_;
    pixelW_ = w;
    pixelH_ = h;
    Director::instance().setFrameSize(static_cast<float>(w), static_cast<float>(h));
    Director::instance().markDirty();
    if (frames_) frames_->invalidate();
    if (notify && changed && hooks_.screenSizeChanged) hooks_.screenSizeChanged(w, h);
}

void Window::cancelTouch() {
    if (touch_ == TouchSource::None) return;
    touch_ = TouchSource::None;
    Director::instance().eventDispatcher().touchCancelled({});
    Director::instance().applyPendingScene();
}

void Window::enterBackground() {
    if (background_) return;
    background_ = true;
    cancelTouch();
    if (hooks_.enterBackground) hooks_.enterBackground();
    // The game's handler flushed its saves; whatever else was queued goes too.
    FileUtils::instance().flushWrites();
}

// Memory is short: every picture and rendered text nobody shows is let go (with
// its texture on the renderer); what is on screen is looked up again, and
// decoded again, on the next frame.
void Window::dropCaches() {
    dropPredecodedImages();
    TextureCache::instance().purge();
    if (frames_) frames_->forget();  // its kept frame and layer too
    Director::instance().markDirty();
}

void Window::handleFinger(const SDL_TouchFingerEvent& f) {
    // A mouse SDL turns into touches (SDL_HINT_MOUSE_TOUCH_EVENTS) is the mouse, handled as such.
    if (f.touchId == SDL_MOUSE_TOUCHID || background_) return;
    EventDispatcher& events = Director::instance().eventDispatcher();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Vec2 at = toDesign(f.x * ww, f.y * wh);
    const bool followed = touch_ == TouchSource::Finger && f.touchId == touchDevice_ && f.fingerId == finger_;
    switch (f.type) {
        case SDL_FINGERDOWN:
            if (touch_ != TouchSource::None) return;  // a second finger, or the mouse holds the touch
            touch_ = TouchSource::Finger;
            touchDevice_ = f.touchId;
            finger_ = f.fingerId;
            events.touchBegan(at);
            break;
        case SDL_FINGERMOTION:
            if (!followed) return;
            events.touchMoved(at);
            break;
        case SDL_FINGERUP:
            if (!followed) return;
            // Lifted anywhere, inside the window or not, the touch ends there.
            touch_ = TouchSource::None;
            events.touchEnded(at);
            break;
        default:
            return;
    }
    Director::instance().applyPendingScene();
}

void Window::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (hooks_.enterForeground) hooks_.enterForeground();
    Director::instance().markDirty();
    if (frames_) frames_->invalidate();
}

void Window::handle(const SDL_Event& e) {
    Director& director = Director::instance();
    EventDispatcher& events = director.eventDispatcher();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_APP_TERMINATING:
            enterBackground();
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_APP_LOWMEMORY:
            dropCaches();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    updateFrameSize(true);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    director.markDirty();
                    if (frames_) frames_->invalidate();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A system dialog or another app took the screen mid-touch.
                    cancelTouch();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(e.tfinger);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A finger SDL also reports as a mouse (SDL_TOUCH_MOUSEID) is taken from its finger events.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && !background_ &&
                touch_ == TouchSource::None) {
                touch_ = TouchSource::Mouse;
                events.touchBegan(toDesign(e.button.x, e.button.y));
                director.applyPendingScene();
            }
            break;
        case SDL_MOUSEMOTION:
            if (touch_ == TouchSource::Mouse && e.motion.which != SDL_TOUCH_MOUSEID) {
                events.touchMoved(toDesign(e.motion.x, e.motion.y));
                director.applyPendingScene();
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && touch_ == TouchSource::Mouse &&
                e.button.which != SDL_TOUCH_MOUSEID) {
                touch_ = TouchSource::None;
                events.touchEnded(toDesign(e.button.x, e.button.y));
                director.applyPendingScene();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Esc and Backspace on a desktop; a phone's back key arrives as AC_BACK.
            const SDL_Keycode k = e.key.keysym.sym;
            const bool back = k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK ||
                              e.key.keysym.scancode == SDL_SCANCODE_AC_BACK;
            if (back && !e.key.repeat && !background_) {
                if (e.type == SDL_KEYDOWN)
                    events.keyPressed(KeyCode::Back);
                else
                    events.keyReleased(KeyCode::Back);
                director.applyPendingScene();
            }
            break;
        }
        default:
            break;
    }
    // Objects made by input handlers and never kept are freed as at the end of a frame.
    AutoreleasePool::instance().drain();
}

void Window::drawFrame() {
    Director& director = Director::instance();
    if (!director.needsRedraw()) return;
    queue_.clear();
    director.buildDrawList(queue_);
    // Not a pixel differs from the frame shown: nothing to present.
    if (!frames_->draw(queue_, pixelW_, pixelH_, true)) return;
    present();
    if (hooks_.framePresented) hooks_.framePresented();
    if (!firstFrameShown_) {
        firstFrameShown_ = true;
        holdPrefetchedImages(false);
        if (audio_) audio_->open();
    }
}

// A frame drawn in part on the window's own surface (SDL's software
// renderer) is shown by its changed rectangles alone: the display copies
// those, not the whole window.
void Window::present() {
    const std::vector<SDL_Rect>* regions = frames_->drawnRegions();
    if (regions && softwareOutput_) {
        SDL_RenderFlush(renderer_);
        if (SDL_UpdateWindowSurfaceRects(window_, regions->data(), static_cast<int>(regions->size())) == 0) return;
    }
    SDL_RenderPresent(renderer_);
}

int Window::run() {
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Fingers come as finger events; the mouse SDL would also make of them is ignored.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    preferRendererForThisMachine();
    installMedia();
    if (hooks_.firstPictures) {
        // Decoded while SDL connects to the display and makes the renderer.
        std::vector<std::string> paths;
        for (const std::string& file : hooks_.firstPictures())
            paths.push_back(FileUtils::instance().fullPathForFilename(file));
        predecodeImages(paths);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "zirk: cannot start SDL video: %s\n", SDL_GetError());
        dropPredecodedImages();
        return 1;
    }
    // The window's renderer keeps every picture it drew; the decoded copies can go.
    TextureCache::instance().setKeepPixelsAfterUpload(false);
    const bool ownAudio = !AudioEngine::instance().backend();
    if (ownAudio) {
        std::unique_ptr<MixerAudioBackend> audio = createMixerAudio(false);
        audio_ = audio.get();
        AudioEngine::instance().setBackend(std::move(audio));
    }

    Size design = hooks_.designSize;
    if (design.width <= 0 || design.height <= 0) design = Director::instance().getWinSize();
    if (design.width <= 0 || design.height <= 0) {
        std::fprintf(stderr, "zirk: no design size to open the window at\n");
        dropPredecodedImages();
        if (ownAudio) AudioEngine::instance().setBackend(nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        return 1;
    }
    Director::instance().setDesignResolutionSize(design.width, design.height);
    int w = 0, h = 0;
    initialWindowSize(design, w, h);
    window_ = SDL_CreateWindow("Zirk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::fprintf(stderr, "zirk: cannot open the window: %s\n", SDL_GetError());
        dropPredecodedImages();
        if (ownAudio) AudioEngine::instance().setBackend(nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        return 1;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::fprintf(stderr, "zirk: cannot create a renderer: %s\n", SDL_GetError());
        dropPredecodedImages();
        if (ownAudio) AudioEngine::instance().setBackend(nullptr);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        return 1;
    }
    frames_ = std::make_unique<PartialFrames>(renderer_);
    SDL_RendererInfo info{};
    softwareOutput_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    pixelW_ = pixelH_ = -1;
    updateFrameSize(false);
    SDL_AddEventWatch(flushWritesOnLifecycle, nullptr);

    Director& director = Director::instance();
    // What the first screen asks ahead for the screens after it waits for its first frame.
    holdPrefetchedImages(true);
    if (hooks_.launch) hooks_.launch();
    director.applyPendingScene();
    AutoreleasePool::instance().drain();

    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 next = SDL_GetPerformanceCounter();
    bool firstPass = true;
    while (!quit_ && !director.hasEnded()) {
        const double interval = director.getAnimationInterval() > 0 ? director.getAnimationInterval() : 1.0 / 60.0;
        const auto step = static_cast<Uint64>(interval * freq);
        // Sleep in the event queue until the next frame is due.
        SDL_Event e;
        for (;;) {
            const Uint64 now = SDL_GetPerformanceCounter();
            if (background_) {
                if (SDL_WaitEventTimeout(&e, 250)) handle(e);
                if (quit_ || !background_) break;
                continue;
            }
            if (now >= next) break;
            const int ms = std::max(1, static_cast<int>(std::ceil((next - now) * 1000.0 / freq)));
            if (SDL_WaitEventTimeout(&e, ms)) handle(e);
            if (quit_) break;
        }
        // The first frame goes out before the events the opening of the window
        // queued are read (reading them asks the display server a dozen
        // questions in turn); they are handled on the next pass.
        if (!firstPass)
            while (SDL_PollEvent(&e)) handle(e);
        firstPass = false;
        if (quit_ || director.hasEnded()) break;
        if (background_) {
            next = SDL_GetPerformanceCounter();
            continue;
        }
        if (director.isAnimating()) {
            director.step(kTicksPerFrame);
            drawFrame();
        }
        next += step;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now > next + 4 * step) next = now;  // fell far behind (debugger, slow frame): do not race to catch up
    }

    SDL_DelEventWatch(flushWritesOnLifecycle, nullptr);
    director.reset();
    AutoreleasePool::instance().drain();
    frames_.reset();
    releaseRenderer(renderer_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    if (ownAudio) AudioEngine::instance().setBackend(nullptr);
    audio_ = nullptr;
    dropPredecodedImages();
    holdPrefetchedImages(false);  // nothing left to start: only the hold ends
    TextureCache::instance().setKeepPixelsAfterUpload(true);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    return 0;
}

}  // namespace

void preferRendererForThisMachine() {
    // Default priority: SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in
    // the environment still win.
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) || !openGlIsSoftwareOnly()) return;
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    // The software renderer then draws straight into the window (X11 shared memory).
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

int runWindowed(const WindowHooks& hooks) {
    Window window(hooks);
    return window.run();
}

}  // namespace engine::sdl
