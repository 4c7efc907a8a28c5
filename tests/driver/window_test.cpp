// The window loop under SDL's dummy video driver: mouse as the finger in
// design coordinates, Esc / Backspace as the back key, minimise and restore,
// resizing, and the end of the program.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backends/sdl/sdl_app.h"
#include "engine/core/director.h"
#include "engine/core/render.h"
#include "engine/core/scene.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/services/audio.h"

namespace {

// Drives the real window loop from within: the launch hook builds a scene whose listeners write
// into locals of the case, then queues SDL events that the loop handles once the hook is done. A
// scheduled callback ends the director after a number of frames, so runWindowed returns and the
// record can be compared. Touches are expected in the 720 x 1280 design space with y up, while
// mouse events carry window pixels and fingers carry fractions, both with y down. The last case
// compares presented frames and cache counts instead. The director is shared by the cases, so each
// one resets it at its end.
SDL_Window* firstWindow() {
    // SDL window ids start at 1, and an id without a window gives null, so a small range is tried
    // rather than 1 alone.
    for (Uint32 id = 1; id < 16; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

// Queues one left-button or motion event at window pixels. The event is zeroed first, so its mouse
// id is not the one SDL uses for mouse events made from touches.
void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        // Each motion pushed here carries the left-button mask, even one sent after the button
        // went up, so this field alone cannot tell a drag from a stray move.
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// Only the key symbol is filled in; scancode, modifiers and repeat stay 0.
void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// A finger at a fraction of the window (0..1, y down; outside the window beyond).
void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    SDL_PushEvent(&e);
}

// For window events that need no data; data1 and data2 stay 0.
void pushWindow(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// What the hooks and listeners saw, kept outside the loop so that it can be checked after
// runWindowed returns. Touches are tagged b, m or e for began, moved and ended. endedAtFrame stays
// 0 until the game ends itself and so also serves as a flag.
struct Seen {
    std::vector<std::pair<char, engine::Vec2>> touches;
    std::vector<std::string> keys;
    std::vector<std::string> app;
    uint64_t framesAtBackground = 0, framesAtForeground = 0, endedAtFrame = 0;
    int winW = 0, winH = 0;
    std::pair<int, int> resized{0, 0};
};

TEST(DriverWindow, MouseKeysMinimiseResizeAndEnd) {
    // Set before runWindowed, because SDL reads the driver names when its subsystems start.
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
            // Claims the touch; without true the moves and the end would not reach this listener.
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

        // The window has to exist by the time launch runs, since its size is needed to place the
        // events below.
        SDL_Window* w = firstWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(SDL_GetWindowTitle(w), "Zirk");
        EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE);
        SDL_GetWindowSize(w, &seen.winW, &seen.winH);
        const int W = seen.winW, H = seen.winH;
        // In design units the press is at (360, 960), a quarter down from 1280, the move at (180,
        // 640), and the release at the lower left corner, (0, 0).
        pushMouse(SDL_MOUSEBUTTONDOWN, W / 2, H / 4);
        pushMouse(SDL_MOUSEMOTION, W / 4, H / 2);
        pushMouse(SDL_MOUSEBUTTONUP, 0, H);
        pushMouse(SDL_MOUSEMOTION, W / 2, H / 2);  // no button held: not a touch
        pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        pushKey(SDL_KEYUP, SDLK_ESCAPE);
        pushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
        pushKey(SDL_KEYUP, SDLK_BACKSPACE);
        // An ordinary letter: no "down other" is expected in the log, so it must not reach the key
        // listener.
        pushKey(SDL_KEYDOWN, SDLK_a);
        // Both are queued together, and each hook notes the frame count when it runs; equal counts
        // show that no frame came between them.
        pushWindow(SDL_WINDOWEVENT_MINIMIZED);
        pushWindow(SDL_WINDOWEVENT_RESTORED);
        // A few frames later the game ends itself.
        scene->schedule(
            [&, w](float) {
                // Resizing at frame 5 leaves a few frames for the size event to arrive before the
                // end at frame 10.
                if (director.frames() == 5) SDL_SetWindowSize(w, 360, 640);
                // The flag makes sure the end is noted and asked for once, even if the callback
                // runs again.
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
    // Fatal, since the entries are indexed below. A fourth entry would mean that the motion after
    // the release was taken for a touch.
    ASSERT_EQ(seen.touches.size(), 3u);
    EXPECT_EQ(seen.touches[0].first, 'b');
    EXPECT_NEAR(seen.touches[0].second.x, 360, 2);
    EXPECT_NEAR(seen.touches[0].second.y, 960, 2) << "window y down becomes design y up";
    EXPECT_EQ(seen.touches[1].first, 'm');
    EXPECT_NEAR(seen.touches[1].second.x, 180, 2);
    EXPECT_NEAR(seen.touches[1].second.y, 640, 2);
    EXPECT_EQ(seen.touches[2].first, 'e');
    EXPECT_NEAR(seen.touches[2].second.y, 0, 2);
    // Escape and Backspace both arrive as the back key, each with its press and its release.
    EXPECT_EQ(seen.keys, (std::vector<std::string>{"down back", "up back", "down back", "up back"}));
    EXPECT_EQ(seen.app, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_EQ(seen.framesAtBackground, seen.framesAtForeground) << "no frames run while minimised";
    EXPECT_EQ(seen.resized, (std::pair<int, int>{360, 640}));
    // The frame follows the window while the design size stays, so after the resize a window pixel
    // covers two design units each way.
    EXPECT_EQ(director.getFrameSize(), engine::Size(360, 640));
    EXPECT_EQ(director.getWinSize(), engine::Size(720, 1280)) << "the design space stays; it stretches to the window";

    // The resize left 360 x 640 in the director, which outlives this case, so the usual frame size
    // is put back by hand.
    director.setFrameSize(720, 1280);
    director.reset();
}

// The phone's touches: the first finger down is the touch, a second finger
// while it is down is ignored, a finger lifted outside the window ends the
// touch there, losing focus or the background cancels it; the mouse and the
// mouse events SDL makes of fingers never add a second touch.
TEST(DriverWindow, FingersOneTouchAtATime) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Director& director = engine::Director::instance();
    std::vector<std::pair<char, engine::Vec2>> seen;
    engine::sdl::WindowHooks hooks;
    hooks.launch = [&] {
        auto* scene = engine::Scene::create();
        auto* touches = engine::TouchListener::create();
        touches->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
            seen.push_back({'b', t->getLocation()});
            return true;
        };
        touches->onTouchMoved = [&](engine::Touch* t, engine::Event*) { seen.push_back({'m', t->getLocation()}); };
        touches->onTouchEnded = [&](engine::Touch* t, engine::Event*) { seen.push_back({'e', t->getLocation()}); };
        // A cancel is logged with an empty position, which the comparison at the end skips.
        touches->onTouchCancelled = [&](engine::Touch*, engine::Event*) { seen.push_back({'c', {}}); };
        director.eventDispatcher().addEventListenerWithSceneGraphPriority(touches, scene);
        director.runWithScene(scene);
        SDL_Window* w = firstWindow();
        ASSERT_NE(w, nullptr);
        int W = 0, H = 0;
        SDL_GetWindowSize(w, &W, &H);
        // One finger, a second one that comes and goes, the mouse meanwhile.
        pushFinger(SDL_FINGERDOWN, 1, 0.5f, 0.25f);
        pushFinger(SDL_FINGERDOWN, 2, 0.1f, 0.1f);
        pushFinger(SDL_FINGERMOTION, 2, 0.2f, 0.2f);
        // Pressed and released while finger 1 is still down, so it must leave no entry in the log.
        pushMouse(SDL_MOUSEBUTTONDOWN, W / 10, H / 10);
        pushMouse(SDL_MOUSEBUTTONUP, W / 10, H / 10);
        pushFinger(SDL_FINGERUP, 2, 0.2f, 0.2f);
        // Finger 1 is still the touch after finger 2 has come and gone: this move is logged at
        // (180, 640).
        pushFinger(SDL_FINGERMOTION, 1, 0.25f, 0.5f);
        // Taken as it stands this is (900, 1440) in design units; held at the edge it would be
        // (720, 1280). The check accepts both.
        pushFinger(SDL_FINGERUP, 1, 1.25f, -0.125f);  // lifted beyond the top right corner
        // A mouse that SDL turned into touches is the mouse: no touch of its own.
        pushFinger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
        pushFinger(SDL_FINGERUP, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
        // A finger SDL also reports as the mouse: one touch, from the finger.
        pushFinger(SDL_FINGERDOWN, 3, 0.75f, 0.75f);
        SDL_Event touchMouse{};
        touchMouse.type = SDL_MOUSEBUTTONDOWN;
        // SDL gives this mouse id to mouse events it makes from touches. The struct is used again
        // for the release, which works because SDL_PushEvent copies the event.
        touchMouse.button.which = SDL_TOUCH_MOUSEID;
        touchMouse.button.button = SDL_BUTTON_LEFT;
        SDL_PushEvent(&touchMouse);
        touchMouse.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&touchMouse);
        pushFinger(SDL_FINGERUP, 3, 0.75f, 0.75f);
        // Cancelled by losing focus, then by the background.
        pushFinger(SDL_FINGERDOWN, 4, 0.5f, 0.5f);
        pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
        // The touch was already cancelled by the lost focus, so lifting the finger must not add an
        // end after the cancel.
        pushFinger(SDL_FINGERUP, 4, 0.5f, 0.5f);
        pushFinger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
        SDL_Event app{};
        app.type = SDL_APP_WILLENTERBACKGROUND;
        SDL_PushEvent(&app);
        // Again the cancel has closed the touch, and the later lift adds nothing.
        pushFinger(SDL_FINGERUP, 5, 0.5f, 0.5f);
        app.type = SDL_APP_DIDENTERFOREGROUND;
        SDL_PushEvent(&app);
        // The mouse alone is the finger on a desktop.
        pushMouse(SDL_MOUSEBUTTONDOWN, W / 2, H / 2);
        pushMouse(SDL_MOUSEBUTTONUP, W / 2, H / 2);
        scene->schedule(
            [&](float) {
                if (director.frames() >= 10) director.end();
            },
            0, "end");
    };
    ASSERT_EQ(engine::sdl::runWindowed(hooks), 0);

    // In order: finger 1 with three entries, finger 3 with two, fingers 4 and 5 each with a begin
    // and a cancel, then the mouse with two. Finger 2 and the events SDL derives from other
    // devices have no entry.
    const std::vector<std::pair<char, engine::Vec2>> expected = {
        {'b', {360, 960}}, {'m', {180, 640}}, {'e', {720, 1280}}, {'b', {540, 320}},
        {'e', {540, 320}}, {'b', {360, 640}}, {'c', {}},          {'b', {360, 640}},
        {'c', {}},         {'b', {360, 640}}, {'e', {360, 640}},
    };
    // Fatal, because the loop below indexes both lists.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first) << "event " << i;
        if (expected[i].first == 'c') continue;
        if (i == 2) {
            // Beyond the corner (where SDL may hold it at the edge).
            EXPECT_GE(seen[i].second.x, 718);
            EXPECT_GE(seen[i].second.y, 1278);
            continue;
        }
        EXPECT_NEAR(seen[i].second.x, expected[i].second.x, 2) << "event " << i;
        EXPECT_NEAR(seen[i].second.y, expected[i].second.y, 2) << "event " << i;
    }
    director.reset();
}

// Low memory lets every cached picture and text go; the next frame decodes
// and renders what it shows again, pixel for pixel the same.
TEST(DriverWindow, LowMemoryDropsTheCachesAndTheNextFrameIsTheSame) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Director& director = engine::Director::instance();
    engine::TextureCache& cache = engine::TextureCache::instance();
    std::vector<uint32_t> before, after;
    // 99 stands for not measured yet; the step observer replaces it once.
    size_t picturesBefore = 0, textsBefore = 0, picturesAfterDrop = 99, textsAfterDrop = 99;
    int frame = 0, observer = 0;
    engine::sdl::WindowHooks hooks;
    // Copies the window's pixels in one fixed format, so the comparison does not depend on the
    // window's own. The converted copy is freed here, while the surface from SDL_GetWindowSurface
    // belongs to the window and must not be. A failed check leaves only this lambda, with the
    // vector still empty.
    auto grab = [](std::vector<uint32_t>& into) {
        SDL_Surface* s = SDL_GetWindowSurface(firstWindow());
        ASSERT_NE(s, nullptr);
        SDL_Surface* copy = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        ASSERT_NE(copy, nullptr);
        const auto* px = static_cast<const uint32_t*>(copy->pixels);
        // Pitch is in bytes, so height times pitch over 4 counts the pixels of all rows, including
        // any padding.
        into.assign(px, px + copy->h * copy->pitch / 4);
        SDL_FreeSurface(copy);
    };
    hooks.launch = [&] {
        auto* scene = engine::Scene::create();
        // One picture and one text, so that both cache counts have something to show before the
        // drop.
        auto* picture = engine::Sprite::create("mainmenu/menu_computer.webp");
        ASSERT_NE(picture, nullptr);
        picture->setPosition(360, 800);
        scene->addChild(picture);
        auto* text = engine::Label::createWithTTF("Zirk 1,234", "fonts/arial.ttf", 48);
        ASSERT_NE(text, nullptr);
        text->setPosition(360, 400);
        scene->addChild(text);
        director.runWithScene(scene);
        // Shown on screen while the memory is short: the last to go.
        scene->schedule(
            [&](float) {
                // Forty director frames leave plenty of time for an unwanted extra redraw to be
                // presented and counted.
                if (director.frames() >= 40) director.end();
            },
            0, "end");
    };
    hooks.framePresented = [&] {
        ++frame;
        // The first presented frame gives the reference pixels and cache counts, then asks for the
        // drop.
        if (frame == 1) {
            grab(before);
            picturesBefore = cache.count();
            textsBefore = cache.textCount();
            SDL_Event e{};
            e.type = SDL_APP_LOWMEMORY;
            SDL_PushEvent(&e);
            // Seen by the loop before the next frame: the caches are empty then.
            observer = director.addStepObserver([&] {
                // Only the first step after the drop counts; the redraw that follows fills the
                // caches again.
                if (picturesAfterDrop == 99) {
                    picturesAfterDrop = cache.count();
                    textsAfterDrop = cache.textCount();
                }
            });
        } else if (frame == 2) {
            grab(after);
        }
    };
    const int rc = engine::sdl::runWindowed(hooks);
    director.removeStepObserver(observer);  // it holds this case's locals
    // Checked after the observer is removed, so a failure here does not leave it behind in the
    // director.
    ASSERT_EQ(rc, 0);
    EXPECT_GE(picturesBefore, 1u);
    EXPECT_GE(textsBefore, 1u);
    EXPECT_EQ(picturesAfterDrop, 0u);
    EXPECT_EQ(textsAfterDrop, 0u);
    ASSERT_EQ(frame, 2) << "the drop drew one frame again, and nothing after it changed";
    ASSERT_FALSE(before.empty());
    // A plain comparison keeps pixel values out of the failure message.
    EXPECT_TRUE(before == after) << "the frame after the drop differs";
    director.reset();
}

}  // namespace
