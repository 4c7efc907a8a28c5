#include "engine/backends/sdl/sdl_app.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#ifdef __linux__
#include <dirent.h>
#include <unistd.h>
#endif

#include "engine/backends/sdl/mixer_audio.h"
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

class Window {
public:
    explicit Window(const WindowHooks& hooks) : hooks_(hooks) {}
    int run();

private:
    void handle(const SDL_Event& e);
    Vec2 toDesign(int x, int y) const;
    void updateFrameSize(bool notify);
    void drawFrame();
    void enterBackground();
    void enterForeground();

    const WindowHooks& hooks_;
    MixerAudioBackend* audio_ = nullptr;  // ours, opened after the first frame
    bool firstFrameShown_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool quit_ = false, background_ = false, mouseDown_ = false;
    int pixelW_ = -1, pixelH_ = -1;
    RenderQueue queue_;
};

Vec2 Window::toDesign(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Size design = Director::instance().getWinSize();
    if (ww <= 0 || wh <= 0) return {};
    return {x * design.width / ww, design.height - y * design.height / wh};
}

void Window::updateFrameSize(bool notify) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    const bool changed = w != pixelW_ || h != pixelH_;
    pixelW_ = w;
    pixelH_ = h;
    Director::instance().setFrameSize(static_cast<float>(w), static_cast<float>(h));
    Director::instance().markDirty();
    if (notify && changed && hooks_.screenSizeChanged) hooks_.screenSizeChanged(w, h);
}

void Window::enterBackground() {
    if (background_) return;
    background_ = true;
    if (mouseDown_) {
        mouseDown_ = false;
        Director::instance().eventDispatcher().touchCancelled({});
    }
    if (hooks_.enterBackground) hooks_.enterBackground();
}

void Window::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (hooks_.enterForeground) hooks_.enterForeground();
    Director::instance().markDirty();
}

void Window::handle(const SDL_Event& e) {
    Director& director = Director::instance();
    EventDispatcher& events = director.eventDispatcher();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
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
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !background_) {
                mouseDown_ = true;
                events.touchBegan(toDesign(e.button.x, e.button.y));
                director.applyPendingScene();
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_) {
                events.touchMoved(toDesign(e.motion.x, e.motion.y));
                director.applyPendingScene();
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                events.touchEnded(toDesign(e.button.x, e.button.y));
                director.applyPendingScene();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode k = e.key.keysym.sym;
            if ((k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) && !e.key.repeat && !background_) {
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
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    renderQueue(renderer_, queue_, pixelW_, pixelH_, true);
    SDL_RenderPresent(renderer_);
    if (hooks_.framePresented) hooks_.framePresented();
    if (!firstFrameShown_) {
        firstFrameShown_ = true;
        // What the first screen did not take is not kept.
        dropPredecodedImages();
        if (audio_) audio_->open();
    }
}

int Window::run() {
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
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
    pixelW_ = pixelH_ = -1;
    updateFrameSize(false);

    Director& director = Director::instance();
    if (hooks_.launch) hooks_.launch();
    director.applyPendingScene();
    AutoreleasePool::instance().drain();

    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 next = SDL_GetPerformanceCounter();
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
        while (SDL_PollEvent(&e)) handle(e);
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

    director.reset();
    AutoreleasePool::instance().drain();
    releaseRenderer(renderer_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    if (ownAudio) AudioEngine::instance().setBackend(nullptr);
    audio_ = nullptr;
    dropPredecodedImages();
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
