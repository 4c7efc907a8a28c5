// Decoded pictures let their pixels go once a renderer has its own copy, when
// asked to (the window does): a picture then takes its memory once, not twice,
// and a renderer that comes later still draws it from its file.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backends/sdl/sdl_media.h"
#include "engine/core/render.h"
#include "tests/support/software_frame.h"

namespace {

using namespace engine;

// Draws one picture full size at the origin of a fresh software renderer and
// returns the surface's pixel at (x, y) (0xAARRGGBB).
uint32_t DrawAndRead(Texture* t, int x, int y) {
    RenderQueue q;
    DrawCommand c;
    c.texture = t;
    c.source = Rect(0, 0, t->size().width, t->size().height);
    c.size = t->size();
    c.offset = Vec2(0, 1280 - t->size().height);  // top-left corner of the frame
    c.color = Color4B(255, 255, 255, 255);
    q.push(c);
    return testsupport::DrawAndReadPixel(q, x, y);
}

class Pixels : public ::testing::Test {};

TEST_F(Pixels, KeptByDefaultLetGoWhenAskedAndDecodedAgainForANewRenderer) {
    TextureCache& cache = TextureCache::instance();
    cache.purge();
    Texture* kept = cache.get("ingame/board_zirk.webp");
    ASSERT_NE(kept, nullptr);
    const int w = kept->width(), h = kept->height();
    const uint32_t reference = DrawAndRead(kept, w / 2, h / 2);
    EXPECT_TRUE(kept->hasPixels()) << "headless runs keep the pixels";
    cache.purge();

    cache.setKeepPixelsAfterUpload(false);
    Texture* t = cache.get("ingame/board_zirk.webp");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(DrawAndRead(t, w / 2, h / 2), reference);
    EXPECT_FALSE(t->hasPixels()) << "the renderer holds the only copy";
    EXPECT_EQ(t->width(), w);
    EXPECT_EQ(t->height(), h);
    EXPECT_EQ(DrawAndRead(t, w / 2, h / 2), reference) << "a later renderer draws it from the file";
    EXPECT_FALSE(t->hasPixels());
}

TEST_F(Pixels, GeneratedPicturesKeepTheirPixels) {
    TextureCache& cache = TextureCache::instance();
    cache.setKeepPixelsAfterUpload(false);
    Image image;
    image.width = 4;
    image.height = 4;
    image.rgba.assign(64, 255);
    Texture* t = cache.add("generated:white", std::move(image));
    EXPECT_EQ(DrawAndRead(t, 1, 1), 0xFFFFFFFFu);
    EXPECT_TRUE(t->hasPixels()) << "nothing to decode them from again";
    EXPECT_EQ(DrawAndRead(t, 1, 1), 0xFFFFFFFFu);
}

}  // namespace
