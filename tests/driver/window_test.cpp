// The window loop under SDL's dummy video driver: mouse as the finger in
// design coordinates, Esc / Backspace as the back key, minimise and restore,
// resizing, and the end of the program.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backends/sdl/sdl_app.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/services/audio.h"

namespace {

SDL_Window* firstWindow() {
    for (Uint32 id = 1; id < 16; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

void pushWindow(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

struct Seen {
    std::vector<std::pair<char, engine::Vec2>> touches;
    std::vector<std::string> keys;
    std::vector<std::string> app;
    uint64_t framesAtBackground = 0, framesAtForeground = 0, endedAtFrame = 0;
    int winW = 0, winH = 0;
    std::pair<int, int> resized{0, 0};
};

TEST(DriverWindow, MouseKeysMinimiseResizeAndEnd) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Seen seen;
    engine::Director& director = engine::Director::instance();

    engine::sdl::WindowHooks hooks;
    hooks.launch = [&] {
        auto* scene = engine::Scene::create();
        auto* touches = engine::TouchListener::create();
        touches->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
            seen.touches.push_back({'b', t->getLocation()});
            return true;
        };
        touches->onTouchMoved = [&](engine::Touch* t, engine::Event*) {
            seen.touches.push_back({'m', t->getLocation()});
        };
        touches->onTouchEnded = [&](engine::Touch* t, engine::Event*) {
            seen.touches.push_back({'e', t->getLocation()});
        };
        director.eventDispatcher().addEventListenerWithSceneGraphPriority(touches, scene);
        auto* keys = engine::KeyListener::create();
        keys->onKeyPressed = [&](engine::KeyCode k, engine::Event*) {
            seen.keys.push_back(k == engine::KeyCode::Back ? "down back" : "down other");
        };
        keys->onKeyReleased = [&](engine::KeyCode k, engine::Event*) {
            seen.keys.push_back(k == engine::KeyCode::Back ? "up back" : "up other");
        };
        director.eventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene);
        director.runWithScene(scene);

        SDL_Window* w = firstWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(SDL_GetWindowTitle(w), "Zirk");
        EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE);
        SDL_GetWindowSize(w, &seen.winW, &seen.winH);
        const int W = seen.winW, H = seen.winH;
        pushMouse(SDL_MOUSEBUTTONDOWN, W / 2, H / 4);
        pushMouse(SDL_MOUSEMOTION, W / 4, H / 2);
        pushMouse(SDL_MOUSEBUTTONUP, 0, H);
        pushMouse(SDL_MOUSEMOTION, W / 2, H / 2);  // no button held: not a touch
        pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        pushKey(SDL_KEYUP, SDLK_ESCAPE);
        pushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
        pushKey(SDL_KEYUP, SDLK_BACKSPACE);
        pushKey(SDL_KEYDOWN, SDLK_a);
        pushWindow(SDL_WINDOWEVENT_MINIMIZED);
        pushWindow(SDL_WINDOWEVENT_RESTORED);
        // A few frames later the game ends itself.
        scene->schedule(
            [&, w](float) {
                if (director.frames() == 5) SDL_SetWindowSize(w, 360, 640);
                if (director.frames() >= 10 && !seen.endedAtFrame) {
                    seen.endedAtFrame = director.frames();
                    director.end();
                }
            },
            0, "end");
    };
    hooks.enterBackground = [&] {
        seen.app.push_back("background");
        seen.framesAtBackground = director.frames();
    };
    hooks.enterForeground = [&] {
        seen.app.push_back("foreground");
        seen.framesAtForeground = director.frames();
    };
    hooks.screenSizeChanged = [&](int w, int h) { seen.resized = {w, h}; };

    ASSERT_EQ(engine::sdl::runWindowed(hooks), 0);
    EXPECT_EQ(seen.endedAtFrame, 10u) << "the loop ran frames until the game ended";

    ASSERT_GT(seen.winW, 0);
    EXPECT_NEAR(static_cast<double>(seen.winH) / seen.winW, 1280.0 / 720.0, 0.01) << "portrait 9:16";
    ASSERT_EQ(seen.touches.size(), 3u);
    EXPECT_EQ(seen.touches[0].first, 'b');
    EXPECT_NEAR(seen.touches[0].second.x, 360, 2);
    EXPECT_NEAR(seen.touches[0].second.y, 960, 2) << "window y down becomes design y up";
    EXPECT_EQ(seen.touches[1].first, 'm');
    EXPECT_NEAR(seen.touches[1].second.x, 180, 2);
    EXPECT_NEAR(seen.touches[1].second.y, 640, 2);
    EXPECT_EQ(seen.touches[2].first, 'e');
    EXPECT_NEAR(seen.touches[2].second.y, 0, 2);
    EXPECT_EQ(seen.keys, (std::vector<std::string>{"down back", "up back", "down back", "up back"}));
    EXPECT_EQ(seen.app, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_EQ(seen.framesAtBackground, seen.framesAtForeground) << "no frames run while minimised";
    EXPECT_EQ(seen.resized, (std::pair<int, int>{360, 640}));
    EXPECT_EQ(director.getFrameSize(), engine::Size(360, 640));
    EXPECT_EQ(director.getWinSize(), engine::Size(720, 1280)) << "the design space stays; it stretches to the window";

    director.setFrameSize(720, 1280);
    director.reset();
}

}  // namespace
