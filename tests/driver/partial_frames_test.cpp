// Frames drawn in part (only what changed, over the standing layer) come out
// exactly as the same frame drawn whole, on every screen of the game: the
// menus, every popup, a match with its tutorial hand, auto play and the
// result popup. The script walks the screens as a player would; at each one
// `frames N` steps N frames and compares, after each drawn frame, the partly
// drawn frames (on the output itself, and through a texture as GPU renderers
// use it) with a whole frame, pixel for pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backends/headless/headless.h"
#include "engine/backends/sdl/media_internal.h"
#include "engine/backends/sdl/sdl_frames.h"
#include "engine/backends/sdl/sdl_media.h"
#include "engine/backends/sdl/sdl_render_turned.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/nodes/sprite.h"
#include "engine/services/random.h"
#include "game/app/AppDelegate.h"
#include "platform/desktop/driver.h"
#include "tests/support/emulation.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZIRK_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZIRK_LEAK_CHECKS 1
#endif
#endif
#ifdef ZIRK_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace zirk::driver {
namespace {

// A software renderer over a 720 x 1280 surface of the screenshots' format.
struct Canvas {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~Canvas() {
        engine::sdl::releaseRenderer(renderer);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    uint32_t at(int x, int y) const {
        return static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xFFFFFFu;
    }
};

// As the window draws: SDL's software renderer on a hidden window of the
// dummy video driver, drawing turned pictures in place on its surface and
// its kept layers in the surface's format.
struct WindowCanvas {
    bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_Window* window = video ? SDL_CreateWindow("frames", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN) : nullptr;
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    ~WindowCanvas() {
        if (renderer) {
            engine::sdl::releaseRenderer(renderer);
            SDL_DestroyRenderer(renderer);
        }
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    const SDL_Surface* surface() const { return SDL_GetWindowSurface(window); }
};

// What the `frames` command compares after each drawn frame.
struct FrameCheck {
    virtual ~FrameCheck() = default;
    virtual void compare(const std::string& where) = 0;
};

struct Comparison : FrameCheck {
    Canvas whole, onOutput, throughTexture;
    WindowCanvas onWindow;
    engine::sdl::PartialFrames outputFrames{onOutput.renderer, engine::sdl::PartialFrames::Target::Output};
    engine::sdl::PartialFrames textureFrames{throughTexture.renderer, engine::sdl::PartialFrames::Target::Texture};
    engine::sdl::PartialFrames windowFrames{onWindow.renderer};
    engine::RenderQueue queue;
    long frames = 0, differing = 0;
    std::string firstDifference;
    bool smooth = false;  // true: filtered as the window draws
    // The window's frames shown by their changed rectangles alone, and the
    // pixels those frames changed outside them (the display would miss them).
    long shownInPart = 0, changedUnshown = 0;
    std::vector<uint32_t> windowBefore;

    // Draws the running frame the three ways and compares them.
    void compare(const std::string& where) override {
        engine::Director::instance().buildDrawList(queue);
        SDL_SetRenderDrawColor(whole.renderer, 0, 0, 0, 255);
        SDL_RenderClear(whole.renderer);
        engine::sdl::renderQueue(whole.renderer, queue, 720, 1280, smooth);
        SDL_RenderPresent(whole.renderer);
        outputFrames.draw(queue, 720, 1280, smooth);
        SDL_RenderPresent(onOutput.renderer);
        if (textureFrames.draw(queue, 720, 1280, smooth)) SDL_RenderPresent(throughTexture.renderer);
        if (windowFrames.draw(queue, 720, 1280, smooth)) {
            SDL_RenderFlush(onWindow.renderer);
            const SDL_Surface* shown = onWindow.surface();
            const std::vector<SDL_Rect>* regions = windowFrames.drawnRegions();
            shownInPart += regions != nullptr;
            for (int y = 0; y < 1280 && regions && !windowBefore.empty(); ++y) {
                const auto* row = static_cast<const uint32_t*>(shown->pixels) + y * shown->pitch / 4;
                for (int x = 0; x < 720; ++x) {
                    if (((row[x] ^ windowBefore[static_cast<size_t>(y) * 720 + x]) & 0xFFFFFFu) == 0) continue;
                    const SDL_Point p{x, y};
                    changedUnshown += std::none_of(regions->begin(), regions->end(),
                                                   [&](const SDL_Rect& r) { return SDL_PointInRect(&p, &r); });
                }
            }
            windowBefore.resize(720 * 1280);
            for (int y = 0; y < 1280; ++y)
                std::memcpy(&windowBefore[static_cast<size_t>(y) * 720],
                            static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch, 720 * 4);
            SDL_RenderPresent(onWindow.renderer);
        }
        ++frames;
        const std::pair<const SDL_Surface*, const char*> drawn[] = {{onOutput.surface, "on the output"},
                                                                    {throughTexture.surface, "through a texture"},
                                                                    {onWindow.surface(), "on a window"}};
        for (const auto& [surface, how] : drawn) {
            for (int y = 0; y < 1280; ++y) {
                const auto* a = static_cast<const uint32_t*>(whole.surface->pixels) + y * whole.surface->pitch / 4;
                const auto* b = static_cast<const uint32_t*>(surface->pixels) + y * surface->pitch / 4;
                for (int x = 0; x < 720; ++x)
                    if ((a[x] & 0xFFFFFFu) != (b[x] & 0xFFFFFFu)) {
                        if (firstDifference.empty()) {
                            char text[160];
                            std::snprintf(text, sizeof text, "%s, frame %ld, %s: pixel (%d, %d) %06X drawn as %06X",
                                          where.c_str(), frames, how, x, y, a[x] & 0xFFFFFFu, b[x] & 0xFFFFFFu);
                            firstDifference = text;
                        }
                        ++differing;
                        y = 1280;
                        break;
                    }
            }
        }
    }
};

FrameCheck* gComparison = nullptr;
std::string gWhere;

ZIRK_DRIVER_COMMAND("frames", [](const std::vector<std::string>& args) {
    if (args.size() < 2) return CommandResult::fail("usage: frames N [NAME]");
    if (args.size() > 2) gWhere = args[2];
    const int n = std::stoi(args[1]);
    engine::Director& d = engine::Director::instance();
    for (int i = 0; i < n; ++i) {
        if (d.needsRedraw()) gComparison->compare(gWhere);
        engine::headless::stepFrame();
    }
    if (d.needsRedraw()) gComparison->compare(gWhere);
    return CommandResult{};
});

int RunScript(const std::string& script, std::string& err) {
    std::istringstream in(script);
    std::ostringstream out, e;
    const int rc = runScript(in, out, e);
    err = e.str();
    return rc;
}

// Walks every screen as a player would, comparing frames at each.
std::string ScreensScript() {
    return R"(
frames 30 intro
advance 4
host doneVerCode 12 1.2.0
host doneInappList $1.99|$4.99|$9.99|$19.99|$29.99|$49.99
host doneRecvRewardAD
frames 40 menu
tap picture=mainmenu/down_gamecenter.webp
frames 40 slide
back
frames 40 menu
tap picture=mainmenu/menu_computer.webp
frames 40 setup_vscom
tap picture=etc/button_close.webp
tap picture=mainmenu/menu_offline.webp
frames 40 setup_offline
tap picture=etc/button_close.webp
tap picture=mainmenu/menu_battle.webp
frames 40 battle
tap picture=etc/button_close.webp
tap picture=mainmenu/menu_shop.webp
frames 40 shop
tap picture=etc/button_close.webp
tap picture=mainmenu/button_option.webp
frames 40 option
tap picture=etc/button_close.webp
back
frames 40 exit
back
tap picture=mainmenu/menu_computer.webp
tap picture=setup/button_start.webp
frames 90 tutorial
back
frames 40 pause
tap picture=pause/menu.webp
frames 40 match_exit
tap picture=etc/button_yes.webp
frames 40 menu_again
tap picture=mainmenu/menu_computer.webp
frames 40 prompt
tap picture=etc/button_no.webp
tap picture=setup/computer1.webp
tap picture=setup/short45.webp
tap picture=setup/button_start.webp
frames 100 match
tap picture=ingame/auto_off.webp
frames 150 auto
advance 900
frames 40 review
tap picture=etc/button_no.webp
frames 90 result
)";
}

class PartialFramesTest : public testing::Test {
protected:
    void SetUp() override { gComparison = comparison.get(); }
    void TearDown() override { gComparison = nullptr; }
    std::unique_ptr<Comparison> comparison = std::make_unique<Comparison>();
};

// The walk with the screenshots' drawing (every texel as it is) and with the
// window's (scaled pictures filtered; turned ones through the software
// renderer's own sampler either way).
void WalkEveryScreen(Comparison& comparison) {
    AppDelegate::getInstance().applicationDidFinishLaunching();
    engine::Director::instance().applyPendingScene();
    engine::Random::instance().seed(3);
    const std::string script = ScreensScript();
    std::string err;
    ASSERT_EQ(RunScript(script, err), 0) << err;
    EXPECT_EQ(comparison.differing, 0) << comparison.firstDifference;
    // Every way drew most animated frames in part, and kept the screen under
    // the result popup in a texture; on the window the turned glows were
    // blended in place, elsewhere read back and copied.
    EXPECT_NE(engine::sdl::inPlaceOutput(comparison.onWindow.renderer), nullptr);
    // The window showed most of its frames by their changed rectangles, and
    // those held every pixel that changed.
    EXPECT_GT(comparison.shownInPart, comparison.frames / 2);
    EXPECT_EQ(comparison.changedUnshown, 0);
    EXPECT_EQ(engine::sdl::inPlaceOutput(comparison.onOutput.renderer), nullptr);
    for (const engine::sdl::PartialFrames* f :
         {&comparison.outputFrames, &comparison.textureFrames, &comparison.windowFrames}) {
        EXPECT_GT(f->counts().partial, 4 * f->counts().whole) << "frames " << comparison.frames;
        EXPECT_GT(f->counts().layerCopies, 0u);
    }
}

TEST_F(PartialFramesTest, EveryScreenDrawnInPartIsTheWholeFrame) {
    WalkEveryScreen(*comparison);
}

TEST_F(PartialFramesTest, EveryScreenDrawnInPartAsTheWindowDrawsIsTheWholeFrame) {
    comparison->smooth = true;
    WalkEveryScreen(*comparison);
}

// Small cases the screens may not show: a node appears, moves off the frame,
// changes picture at the same address, or is clipped.
TEST_F(PartialFramesTest, AppearingMovingAndReplacedPicturesMatchTheWholeFrame) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    auto* back = engine::Sprite::create("mainmenu/bg.webp");
    ASSERT_NE(back, nullptr);
    back->setAnchorPoint({0, 0});
    scene->addChild(back);
    auto* piece = engine::Sprite::create("ingame/dice1.webp");
    ASSERT_NE(piece, nullptr);
    piece->setPosition(100, 100);
    scene->addChild(piece);
    gWhere = "nodes";
    comparison->compare(gWhere);
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"moved", [&] { piece->setPosition(400, 900); }},
        {"scaled", [&] { piece->setScale(1.7f); }},
        {"turned", [&] { piece->setRotation(33); }},
        {"half outside", [&] { piece->setPosition(-20, 1270); }},
        {"faded", [&] { piece->setOpacity(90); }},
        {"other picture", [&] { piece->setTexture("ingame/dice6.webp"); }},
        {"added",
         [&] {
             auto* extra = engine::Sprite::create("ingame/dice3.webp");
             extra->setPosition(600, 300);
             scene->addChild(extra);
         }},
        {"removed", [&] { piece->removeFromParent(); }},
        {"hidden background", [&] { back->setVisible(false); }},
    };
    for (const auto& step : steps) {
        step.change();
        comparison->compare(step.what);
    }
    EXPECT_EQ(comparison->differing, 0) << comparison->firstDifference;
    EXPECT_GT(comparison->outputFrames.counts().partial, 3u);
}

// Pictures with every alpha, copied pixel for pixel onto the window's own
// surface (blended there by our loop), come out as SDL blends them onto a
// surface: over random opaque pixels, inside the frame, past its edges,
// between pixels and clipped.
TEST_F(PartialFramesTest, PicturesBlendedOntoTheWindowAreSdlsBlend) {
    std::mt19937 random(17);
    const auto randomPicture = [&](int w, int h, bool opaque) {
        engine::Image img;
        img.width = w, img.height = h;
        img.rgba.resize(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<uint8_t>(random());
        for (size_t i = 3; i < img.rgba.size(); i += 4)
            img.rgba[i] = opaque ? 255 : i % 7 == 0 ? 0 : i % 11 == 0 ? 255 : img.rgba[i];
        return img;
    };
    engine::Texture* back = engine::TextureCache::instance().add("test/blend-back", randomPicture(720, 1280, true));
    engine::Texture* over = engine::TextureCache::instance().add("test/blend-over", randomPicture(97, 61, false));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(over, nullptr);
    engine::RenderQueue queue;
    const auto command = [](engine::Texture* t, float x, float y, int clip) {
        engine::DrawCommand c;
        c.texture = t;
        c.source = engine::Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height()));
        c.size = engine::Size(c.source.size.width, c.source.size.height);
        c.world = engine::Affine::translate(x, y);
        c.clip = clip;
        return c;
    };
    queue.clips.push_back(engine::Rect(300, 500, 41, 23));
    queue.push(command(back, 0, 0, -1));
    for (const auto& [x, y] : {std::pair{100.0f, 200.0f}, {-30.0f, 1250.0f}, {680.0f, -20.0f}, {400.6f, 800.3f}})
        queue.push(command(over, x, y, -1));
    queue.push(command(over, 290.0f, 490.0f, 0));
    Canvas whole, underneath;
    WindowCanvas window;
    ASSERT_NE(engine::sdl::inPlaceOutput(window.renderer), nullptr);
    engine::sdl::renderQueue(whole.renderer, queue, 720, 1280);
    engine::sdl::renderQueue(window.renderer, queue, 720, 1280);
    engine::sdl::renderQueueRegion(underneath.renderer, queue, 0, 1, 720, 1280, false, nullptr);
    SDL_RenderFlush(underneath.renderer);
    SDL_RenderFlush(whole.renderer);
    SDL_RenderFlush(window.renderer);
    const SDL_Surface* shown = window.surface();
    long differing = 0, blended = 0;
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x) {
            const uint32_t a = whole.at(x, y);
            const uint32_t b = static_cast<const uint32_t*>(shown->pixels)[y * shown->pitch / 4 + x] & 0xFFFFFFu;
            differing += a != b;
            blended += a != underneath.at(x, y);
        }
    EXPECT_GT(blended, 4 * 97 * 61 / 2);
    EXPECT_EQ(differing, 0);
    engine::TextureCache::instance().remove("test/blend-back");
    engine::TextureCache::instance().remove("test/blend-over");
}

// A turned picture under pictures copied in place onto the window's surface
// is left out where they are fully opaque: the frame is the one SDL's own
// blending draws on a plain surface, with the copies over it inside the
// frame, past its edges, between pixels and clipped, and their opaque texels
// in runs of every length beside transparent and half transparent ones.
TEST_F(PartialFramesTest, TurnedPicturesUnderOpaqueCopiesAreTheWholeDrawing) {
    std::mt19937 random(23);
    const auto picture = [&](int w, int h, bool runs) {
        engine::Image img;
        img.width = w, img.height = h;
        img.rgba.resize(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<uint8_t>(random());
        int left = 0, alpha = 255;
        for (size_t i = 3; i < img.rgba.size(); i += 4) {
            if (!runs) {
                img.rgba[i] = 255;
                continue;
            }
            // Runs of 1 to 40 texels, each opaque, transparent or of random alphas.
            if (left-- <= 0) left = static_cast<int>(random() % 40), alpha = static_cast<int>(random() % 3);
            img.rgba[i] = alpha == 0 ? 255 : alpha == 1 ? 0 : img.rgba[i];
        }
        return img;
    };
    engine::Texture* back = engine::TextureCache::instance().add("test/cover-back", picture(720, 1280, false));
    engine::Texture* turned = engine::TextureCache::instance().add("test/cover-turned", picture(90, 90, true));
    engine::Texture* over = engine::TextureCache::instance().add("test/cover-over", picture(97, 61, true));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(turned, nullptr);
    ASSERT_NE(over, nullptr);
    const auto command = [](engine::Texture* t, const engine::Affine& world, int clip, uint8_t opacity) {
        engine::DrawCommand c;
        c.texture = t;
        c.source = engine::Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height()));
        c.size = engine::Size(c.source.size.width, c.source.size.height);
        c.world = world;
        c.clip = clip;
        c.color.a = opacity;
        return c;
    };
    engine::RenderQueue queue;
    queue.clips.push_back(engine::Rect(300, 500, 41, 23));
    queue.push(command(back, engine::Affine::translate(0, 0), -1, 255));
    // Two turned pictures, one reaching past the frame's corner.
    queue.push(command(turned,
                       engine::Affine::translate(330, 520) * engine::Affine::rotate(33) * engine::Affine::scale(3, 3) *
                           engine::Affine::translate(-45, -45),
                       -1, 200));
    queue.push(command(turned,
                       engine::Affine::translate(30, 1250) * engine::Affine::rotate(-71) * engine::Affine::scale(2, 2) *
                           engine::Affine::translate(-45, -45),
                       -1, 255));
    for (const auto& [x, y] : {std::pair{250.0f, 450.0f}, {330.0f, 560.0f}, {-30.0f, 1230.0f}, {300.6f, 400.3f}})
        queue.push(command(over, engine::Affine::translate(x, y), -1, 255));
    queue.push(command(over, engine::Affine::translate(290.0f, 490.0f), 0, 255));
    queue.push(command(over, engine::Affine::translate(380.0f, 520.0f), -1, 90));  // faded: covers nothing
    Canvas whole;
    WindowCanvas window;
    ASSERT_NE(engine::sdl::inPlaceOutput(window.renderer), nullptr);
    const SDL_Rect region{200, 380, 330, 330};
    for (const SDL_Rect* r : {static_cast<const SDL_Rect*>(nullptr), &region}) {
        SCOPED_TRACE(r ? "a region" : "the whole frame");
        engine::sdl::renderQueueRegion(whole.renderer, queue, 0, queue.commands.size(), 720, 1280, false, r);
        engine::sdl::renderQueueRegion(window.renderer, queue, 0, queue.commands.size(), 720, 1280, false, r);
        SDL_RenderFlush(whole.renderer);
        SDL_RenderFlush(window.renderer);
        const SDL_Surface* shown = window.surface();
        long differing = 0;
        for (int y = 0; y < 1280; ++y)
            for (int x = 0; x < 720; ++x)
                differing += whole.at(x, y) !=
                             (static_cast<const uint32_t*>(shown->pixels)[y * shown->pitch / 4 + x] & 0xFFFFFFu);
        EXPECT_EQ(differing, 0);
    }
    for (const char* key : {"test/cover-back", "test/cover-turned", "test/cover-over"})
        engine::TextureCache::instance().remove(key);
}

// A mark turning under a popup's dimming layer while a glow turns on the
// popup, with pictures coming and going under the dimming layer and over the
// popup: the screen under the mark stays in the base layer, the dimming layer
// and the popup in the upper one, which is mended around the mark; the frames
// are the whole frame's, and far fewer pixels are drawn.
void PlayKeptLayers(FrameCheck& check) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    engine::Director::instance().applyPendingScene();  // in place of a screen shown before
    auto* back = engine::Sprite::create("mainmenu/bg.webp");
    ASSERT_NE(back, nullptr);
    back->setAnchorPoint({0, 0});
    scene->addChild(back);
    auto* board = engine::Sprite::create("ingame/board_short.webp");
    ASSERT_NE(board, nullptr);
    board->setPosition(360, 640);
    board->setScale(0.97f);  // drawn scaled, as the match's board is
    scene->addChild(board);
    for (float x : {60.0f, 150.0f}) {
        auto* piece = engine::Sprite::create("ingame/object_red1.webp");
        piece->setPosition(x, 900);
        board->addChild(piece);
    }
    auto* mark = engine::Sprite::create("ingame/auto_circle.webp");
    mark->setPosition(100, 760);  // just over the popup's top edge, seen through the dimming layer
    board->addChild(mark);
    auto* dim = engine::ColorRect::create(engine::Color4B{0, 0, 0, 200}, 720, 1280);
    dim->setAnchorPoint({0, 0});
    scene->addChild(dim);
    auto* popup = engine::Sprite::create("setup/setup_popup.webp");
    ASSERT_NE(popup, nullptr);
    popup->setPosition(360, 640);
    scene->addChild(popup);
    auto* glow = engine::Sprite::create("result/shine1.webp");
    ASSERT_NE(glow, nullptr);
    glow->setPosition(250, 850);
    glow->setOpacity(80);
    popup->addChild(glow);
    gWhere = "kept layers";
    engine::Node* under = nullptr;
    engine::Node* over = nullptr;
    for (int frame = 0; frame < 60; ++frame) {
        mark->setRotation(6.0f * frame);
        glow->setRotation(-1.2f * frame);
        // Every 10 frames a piece appears on the board under the dimming
        // layer, or a button on the popup, and goes again 5 frames later.
        if (frame % 10 == 3) {
            under = engine::Sprite::create("ingame/object_red1.webp");
            under->setPosition(300 + 4.0f * frame, 500);
            board->addChild(under);
        } else if (frame % 10 == 8 && under) {
            under->removeFromParent();
            under = nullptr;
        }
        if (frame % 10 == 5) {
            over = engine::Sprite::create("result/button_menu.webp");
            over->setPosition(200, 300 + 2.0f * frame);
            popup->addChild(over);
        } else if (frame % 10 == 0 && over) {
            over->removeFromParent();
            over = nullptr;
        }
        check.compare(gWhere + " " + std::to_string(frame));
    }
}

TEST_F(PartialFramesTest, ChangesUnderAKeptLayerMendItAndMatchTheWholeFrame) {
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "filtered" : "every texel as it is");
        comparison = std::make_unique<Comparison>();
        comparison->smooth = smooth;
        gComparison = comparison.get();
        PlayKeptLayers(*comparison);
        EXPECT_EQ(comparison->differing, 0) << comparison->firstDifference;
        for (const engine::sdl::PartialFrames* f : {&comparison->outputFrames, &comparison->textureFrames}) {
            const auto& c = f->counts();
            EXPECT_EQ(c.whole, 1u);
            EXPECT_GT(c.upperCopies, 40u);
            EXPECT_GT(c.layerMends, 40u);
            // The glow's square and the mark's, not the frame's 921,600 pixels.
            EXPECT_LT(c.pixels / std::max<uint64_t>(c.partial, 1), 300000u);
        }
    }
}

// The same walk through an OpenGL renderer, the path a GPU takes: on SDL's
// offscreen video driver (EGL, no display needed; Mesa's software rasteriser
// where there is no GPU), the whole frame drawn into a texture and read back,
// the frames drawn in part as the window draws them (into their texture, then
// copied to the output) and read back from the output, filtered as the window
// filters them.
class GlComparison : public FrameCheck {
    // Mesa keeps some of what its drivers allocate until the process ends, in
    // libraries it unloads at the end (the leak checker cannot name them): the
    // OpenGL calls are left out of leak checking. The same drawing code is
    // checked for leaks in the software renderer's tests.
    struct DriverCalls {
#ifdef ZIRK_LEAK_CHECKS
        DriverCalls() {
            __lsan_disable();
        }
        ~DriverCalls() {
            __lsan_enable();
        }
#endif
    };

public:
    // Empty when the renderer is there; else why not.
    std::string open(const char* driver) {
        [[maybe_unused]] DriverCalls calls;
        // Mesa's software rasteriser on two threads: the tests run side by side.
        setenv("LP_NUM_THREADS", "2", 0);
        if (SDL_VideoInit("offscreen") != 0) return std::string("no offscreen video: ") + SDL_GetError();
        videoUp_ = true;
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        window_ = SDL_CreateWindow("frames", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (!window_) return std::string("no OpenGL window: ") + SDL_GetError();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        SDL_RendererInfo info{};
        if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || std::strcmp(info.name, driver) != 0)
            return std::string("no ") + driver + " renderer: " + SDL_GetError();
        whole_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 720, 1280);
        if (!whole_) return std::string("no target texture: ") + SDL_GetError();
        frames_ = std::make_unique<engine::sdl::PartialFrames>(renderer_);
        wholePixels_.resize(720 * 1280);
        shown_.resize(720 * 1280);
        return {};
    }
    ~GlComparison() override {
        [[maybe_unused]] DriverCalls calls;
        frames_.reset();
        if (renderer_) {
            engine::sdl::releaseRenderer(renderer_);
            if (whole_) SDL_DestroyTexture(whole_);
            SDL_DestroyRenderer(renderer_);
        }
        if (window_) SDL_DestroyWindow(window_);
        if (videoUp_) SDL_VideoQuit();
    }

    void compare(const std::string& where) override {
        engine::Director::instance().buildDrawList(queue_);
        [[maybe_unused]] DriverCalls calls;
        SDL_SetRenderTarget(renderer_, whole_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        engine::sdl::renderQueue(renderer_, queue_, 720, 1280, true);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, wholePixels_.data(), 720 * 4);
        SDL_SetRenderTarget(renderer_, nullptr);
        // A frame not drawn leaves the one shown before.
        if (frames_->draw(queue_, 720, 1280, true))
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shown_.data(), 720 * 4);
        ++frames;
        for (size_t i = 0; i < wholePixels_.size(); ++i)
            if ((wholePixels_[i] & 0xFFFFFFu) != (shown_[i] & 0xFFFFFFu)) {
                if (firstDifference.empty()) {
                    char text[160];
                    std::snprintf(text, sizeof text, "%s, frame %ld: pixel (%zu, %zu) %06X drawn as %06X",
                                  where.c_str(), frames, i % 720, i / 720, wholePixels_[i] & 0xFFFFFFu,
                                  shown_[i] & 0xFFFFFFu);
                    firstDifference = text;
                }
                ++differing;
                break;
            }
    }
    const engine::sdl::PartialFrames& partialFrames() const {
        return *frames_;
    }

    long frames = 0, differing = 0;
    std::string firstDifference;

private:
    bool videoUp_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* whole_ = nullptr;
    std::unique_ptr<engine::sdl::PartialFrames> frames_;
    engine::RenderQueue queue_;
    std::vector<uint32_t> wholePixels_, shown_;
};

class PartialFramesGlTest : public testing::TestWithParam<const char*> {
protected:
    void TearDown() override { gComparison = nullptr; }
};

TEST_P(PartialFramesGlTest, EveryScreenDrawnInPartIsTheWholeFrame) {
    // Mesa's software rasteriser emulated instruction by instruction takes over
    // ten minutes a renderer; the drawing code is the same on every processor.
    if (testsupport::underUserModeEmulation())
        GTEST_SKIP() << "the OpenGL comparison runs natively, not under qemu-user";
    GlComparison gl;
    const std::string why = gl.open(GetParam());
    if (!why.empty()) GTEST_SKIP() << "The GPU path is not compared here: " << why;
    gComparison = &gl;
    AppDelegate::getInstance().applicationDidFinishLaunching();
    engine::Director::instance().applyPendingScene();
    engine::Random::instance().seed(3);
    std::string err;
    ASSERT_EQ(RunScript(ScreensScript(), err), 0) << err;
    gComparison = nullptr;
    // The match's leftovers stand still under the result popup: the mends are shown here.
    PlayKeptLayers(gl);
    EXPECT_EQ(gl.differing, 0) << gl.firstDifference;
    const auto& c = gl.partialFrames().counts();
    EXPECT_GT(c.partial, 4 * c.whole) << "frames " << gl.frames;
    EXPECT_GT(c.upperCopies, 0u);
    EXPECT_GT(c.layerMends, 0u);
}

INSTANTIATE_TEST_SUITE_P(Renderers, PartialFramesGlTest, testing::Values("opengl", "opengles2"),
                         [](const testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
}  // namespace zirk::driver
