// The desktop window's loop (SDL, dummy video driver) keeps stepping 60 times
// a second but draws and shows a frame only when the director asks for one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/backends/sdl/sdl_app.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/nodes/sprite.h"

namespace {

using namespace engine;

TEST(WindowLoop, ShowsFramesOnlyWhenSomethingChanged) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Director& director = Director::instance();
    director.reset();
    std::vector<uint64_t> shown;  // the director's frame count at each shown frame
    ColorRect* box = nullptr;
    int observer = -1;

    sdl::WindowHooks hooks;
    hooks.launch = [&] {
        Scene* scene = Scene::create();
        box = ColorRect::create(Color4B(200, 10, 10, 255), 50, 50);
        scene->addChild(box);
        director.runWithScene(scene);
        observer = director.addStepObserver([&] {
            const uint64_t f = director.frames();
            if (f == 30) box->setPosition(10, 10);                                    // one change
            if (f == 60) box->runAction(MoveBy::create(20.0f / 60.0f, Vec2(40, 0)));  // 20 frames of motion
            if (f == 120) director.end();
        });
    };
    hooks.framePresented = [&] { shown.push_back(director.frames()); };
    ASSERT_EQ(sdl::runWindowed(hooks), 0);
    director.removeStepObserver(observer);

    auto shownBetween = [&](uint64_t from, uint64_t to) {  // frames in [from, to)
        int n = 0;
        for (uint64_t f : shown) n += f >= from && f < to;
        return n;
    };
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shownBetween(10, 30), 0) << "a still scene is not drawn again";
    EXPECT_EQ(shownBetween(30, 32), 1) << "one change, one frame";
    EXPECT_EQ(shownBetween(32, 60), 0);
    EXPECT_GE(shownBetween(61, 81), 19) << "a moving node is drawn every frame";
    EXPECT_EQ(shownBetween(85, 120), 0) << "and not after it stopped";
}

}  // namespace
