// Scene dumps, node taps and the software rasteriser behind screenshots.
#include "engine/core/scene.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>

#include "engine/backends/sdl/sdl_media.h"
#include "engine/core/director.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/services/file_utils.h"
#include "platform/desktop/driver.h"

namespace zirk::driver {
namespace {

// Runs a script inside the test process, so it acts on the nodes the test has built. Both strings
// are replaced on each call, which lets a test use the same pair again and again.
int run(const std::string& script, std::string& out, std::string& err) {
    std::istringstream in(script);
    std::ostringstream o, e;
    const int rc = runScript(in, o, e);
    out = o.str();
    err = e.str();
    return rc;
}

// Uses EXPECT because a function that returns a value cannot use ASSERT. After a parse error the
// test goes on with whatever value was read.
Json::Value parseJson(const std::string& line) {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string errs;
    std::istringstream in(line);
    EXPECT_TRUE(Json::parseFromStream(b, in, &v, &errs)) << errs << "\n" << line;
    return v;
}

// A colour without its alpha. The default of -1 lies outside the range of a byte, so an unset
// pixel equals none that was read from a picture.
struct Pixel {
    int r = -1, g = -1, b = -1;
    bool operator==(const Pixel&) const = default;
};
// GoogleTest finds this operator through the namespace of `Pixel` and prints both colours when a
// comparison fails.
std::ostream& operator<<(std::ostream& o, const Pixel& p) {
    return o << "(" << p.r << "," << p.g << "," << p.b << ")";
}

// A decoded PNG, y counted from the top.
class Png {
public:
    // Converting to RGBA32 fixes the byte order as red, green, blue, alpha on every platform,
    // which `at` relies on. If the file cannot be loaded, `surf_` stays null and `ok` tells so.
    explicit Png(const std::string& path) {
        if (SDL_Surface* s = IMG_Load(path.c_str())) {
            surf_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
        }
    }
    ~Png() {
        if (surf_) SDL_FreeSurface(surf_);
    }
    bool ok() const { return surf_ != nullptr; }
    int width() const { return surf_ ? surf_->w : 0; }
    int height() const { return surf_ ? surf_->h : 0; }
    // Rows are `pitch` bytes apart, which may be more than four times the width. Nothing is
    // checked here: call it only after `ok`, with x and y inside the picture.
    Pixel at(int x, int y) const {
        const auto* p = static_cast<const uint8_t*>(surf_->pixels) + y * surf_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }

private:
    SDL_Surface* surf_ = nullptr;
};

// Compares channel by channel with a tolerance, for blended colours whose rounding may differ by a
// step or so.
bool near(const Pixel& a, const Pixel& b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Gives each test an empty scene of its own and records the touches its nodes accept. GoogleTest
// builds a new fixture for each test, so `hits` starts empty; a test that taps twice clears it in
// between.
class DriverScene : public testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        engine::Director::instance().applyPendingScene();
    }

    // A rectangle that takes touches and remembers where they landed.
    engine::ColorRect* touchable(engine::Node* parent, const std::string& name, engine::Rect r) {
        auto* n = engine::ColorRect::create(engine::Color4B(200, 200, 200, 255), r.size.width, r.size.height);
        n->setPosition(r.origin);
        n->setName(name);
        auto* l = engine::TouchListener::create();
        // Returning false outside the box leaves the touch unclaimed and unrecorded, so `hits`
        // names only nodes that were really under the finger. The lambda keeps plain pointers to
        // the fixture and the node, and both must outlive the listener.
        l->onTouchBegan = [this, n](engine::Touch* t, engine::Event*) {
            if (!n->getWorldBoundingBox().contains(t->getLocation())) return false;
            hits.push_back(n);
            where = t->getLocation();
            return true;
        };
        engine::Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
        parent->addChild(n);
        return n;
    }

    std::string path(const std::string& name) { return engine::FileUtils::instance().getWritablePath() + name; }

    engine::Scene* scene = nullptr;
    std::vector<engine::Node*> hits;
    engine::Vec2 where;
    std::string out, err;
};

TEST_F(DriverScene, DumpGivesTheTreeWithWorldBoxes) {
    auto* board = engine::Sprite::create();
    board->setTextureRect(engine::Rect(0, 0, 100, 50));
    board->setPosition(100, 200);
    board->setScale(2);
    board->setName("board");
    scene->addChild(board, 2);
    auto* label = engine::Label::createWithSystemFont("Hi", "Helvetica", 30);
    label->setPosition(50, 25);
    board->addChild(label);
    // Added last but with z -1, so it must come first in the dump. Its opacity is never set: the
    // expected 128 comes from the alpha of the colour.
    auto* hidden = engine::ColorRect::create(engine::Color4B(0, 0, 0, 128), 10, 10);
    hidden->setTag(7);
    hidden->setVisible(false);
    scene->addChild(hidden, -1);

    ASSERT_EQ(run("dump\n", out, err), 0) << err;
    ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one line";
    const Json::Value root = parseJson(out);
    EXPECT_EQ(root["type"].asString(), "Scene");
    EXPECT_TRUE(root["tag"].isNull());
    // Checks that the keys are present, since reading a missing key also gives null and would hide
    // the difference from a tag that is null.
    for (const char* key :
         {"type", "name", "tag", "visible", "enabled", "x", "y", "width", "height", "z", "opacity", "children"})
        EXPECT_TRUE(root.isMember(key)) << key;
    ASSERT_EQ(root["children"].size(), 2u);
    // Drawing order: z -1 first.
    const Json::Value& h = root["children"][0];
    EXPECT_EQ(h["tag"].asInt(), 7);
    EXPECT_FALSE(h["visible"].asBool());
    EXPECT_EQ(h["opacity"].asInt(), 128);
    EXPECT_EQ(h["z"].asInt(), -1);
    const Json::Value& b = root["children"][1];
    EXPECT_EQ(b["name"].asString(), "board");
    EXPECT_TRUE(b["tag"].isNull());
    // The board is 100 x 50 at scale 2, so 200 x 100 around its centre (100, 200): the left edge
    // is 100 - 100 = 0 and the lower edge 200 - 50 = 150.
    EXPECT_DOUBLE_EQ(b["x"].asDouble(), 0);
    EXPECT_DOUBLE_EQ(b["y"].asDouble(), 150);
    EXPECT_DOUBLE_EQ(b["width"].asDouble(), 200);
    EXPECT_DOUBLE_EQ(b["height"].asDouble(), 100);
    EXPECT_FALSE(b.isMember("text"));
    const Json::Value& l = b["children"][0];
    EXPECT_EQ(l["type"].asString(), "Label");
    EXPECT_EQ(l["text"].asString(), "Hi");
    EXPECT_GT(l["width"].asDouble(), 0) << "the label's rendered size, scaled by its parent";

    // The same two parts are tried in both orders: the label is a child of the board, so only the
    // chain that names the board first finds a node.
    ASSERT_EQ(run("dump name=board > text=Hi\n", out, err), 0) << err;
    EXPECT_EQ(parseJson(out)["text"].asString(), "Hi");
    EXPECT_EQ(run("dump text=Hi > name=board\n", out, err), 2) << "the chain runs from ancestor to descendant";
}

TEST_F(DriverScene, TapPicksTheTopmostVisibleTouchableMatch) {
    auto* panel = engine::Node::create();
    panel->setName("panel");
    scene->addChild(panel, 1);
    engine::Node* below = touchable(scene, "btn", engine::Rect(0, 0, 100, 100));
    // Its centre is (300 + 50, 300 + 30) = (350, 330), the point where the tap is expected to
    // land.
    engine::Node* inPanel = touchable(panel, "btn", engine::Rect(300, 300, 100, 60));
    // With z 5 this button would win by drawing order alone, so it shows that invisible nodes are
    // passed over before the topmost is chosen.
    engine::Node* hiddenTop = touchable(scene, "btn", engine::Rect(500, 500, 100, 100));
    hiddenTop->setLocalZOrder(5);
    hiddenTop->setVisible(false);
    auto* deco = engine::Sprite::create();
    deco->setTextureRect(engine::Rect(0, 0, 50, 50));
    deco->setName("deco");
    scene->addChild(deco);

    ASSERT_EQ(run("tap name=btn\n", out, err), 0) << err;
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], inPanel) << "the panel (z 1) is drawn above the scene's own z 0 button";
    EXPECT_FLOAT_EQ(where.x, 350);
    EXPECT_FLOAT_EQ(where.y, 330);

    hits.clear();
    panel->setVisible(false);
    ASSERT_EQ(run("tap name=btn\n", out, err), 0) << err;
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], below) << "a node under a hidden parent is not tapped";

    // The panel is still hidden here, so the chain names an existing button that may not be
    // tapped, and the command fails instead of falling back to the other one.
    EXPECT_EQ(run("tap name=panel > name=btn\n", out, err), 2);
    EXPECT_EQ(run("tap name=deco\n", out, err), 2) << "a picture without a listener takes no tap";
    EXPECT_NE(err.find("untouchable"), std::string::npos) << err;
}

TEST_F(DriverScene, ScreenshotDrawsTheSceneUpright) {
    // A 2 x 2 picture: red, green on the top row; blue, white below.
    engine::Image img;
    // Four bytes per pixel, the top row first, so 2 x 2 pixels need exactly 16 bytes.
    img.width = img.height = 2;
    img.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // Must come before the sprites are created: they find the picture in the cache under this
    // name, and no such file is needed on disk.
    engine::TextureCache::instance().add("test/quad.png", img);
    auto* quad = engine::Sprite::create("test/quad.png");
    ASSERT_NE(quad, nullptr);
    quad->setPosition(360, 960);
    quad->setScale(100);  // 200 x 200 around (360, 960)
    scene->addChild(quad);
    auto* mirrored = engine::Sprite::create("test/quad.png");
    mirrored->setPosition(360, 640);
    // 100 x 100 around (360, 640), so columns 310 to 410 and rows 590 to 690; the samples at row
    // 610 fall in the upper half.
    mirrored->setScale(50);
    mirrored->setFlippedX(true);
    scene->addChild(mirrored);
    auto* corner = engine::ColorRect::create(engine::Color4B(255, 128, 0, 255), 100, 100);  // bottom-left
    scene->addChild(corner);
    auto* faded = engine::ColorRect::create(engine::Color4B(255, 255, 255, 255), 100, 100);
    faded->setPosition(620, 0);
    // White at opacity 128 over the black background gives 255 * 128 / 255 = 128 in each channel.
    faded->setOpacity(128);
    scene->addChild(faded);
    auto* tinted = engine::Sprite::create("test/quad.png");
    tinted->setPosition(100, 1180);
    tinted->setScale(50);
    // The tint multiplies each channel: red (255, 0, 0) times (0, 255, 255) leaves nothing, while
    // white takes the tint's own colour. The centre at design y 1180 is row 100, so (80, 80) is in
    // the red quarter and (120, 120) in the white one.
    tinted->setColor(engine::Color3B(0, 255, 255));
    scene->addChild(tinted);

    const std::string file = path("shot.png");
    ASSERT_EQ(run("screenshot " + file + "\n", out, err), 0) << err;
    const Json::Value line = parseJson(out);
    EXPECT_EQ(line["screenshot"].asString(), file);
    Png png(file);
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), 720);
    EXPECT_EQ(png.height(), 1280);
    // Screen y grows downwards: design y 960 is row 320.
    EXPECT_EQ(png.at(300, 260), (Pixel{255, 0, 0}));
    // The picture's centre is column 360, row 320, and each of the four samples lies 60 pixels
    // from it both ways, well inside one quarter of 100 x 100.
    EXPECT_EQ(png.at(420, 260), (Pixel{0, 255, 0}));
    EXPECT_EQ(png.at(300, 380), (Pixel{0, 0, 255}));
    EXPECT_EQ(png.at(420, 380), (Pixel{255, 255, 255}));
    EXPECT_EQ(png.at(330, 610), (Pixel{0, 255, 0})) << "mirrored: green on the left";
    EXPECT_EQ(png.at(390, 610), (Pixel{255, 0, 0}));
    EXPECT_EQ(png.at(10, 1270), (Pixel{255, 128, 0}));
    EXPECT_EQ(png.at(10, 10), (Pixel{0, 0, 0}));
    EXPECT_TRUE(near(png.at(700, 1270), Pixel{128, 128, 128})) << png.at(700, 1270);
    EXPECT_EQ(png.at(80, 80), (Pixel{0, 0, 0})) << "red tinted cyan is black";
    EXPECT_EQ(png.at(120, 120), (Pixel{0, 255, 255})) << "white tinted cyan";

    EXPECT_EQ(run("screenshot /nonexistent-dir/x.png\n", out, err), 2);
}

// The rasteriser on hand-made draw lists: rotation about the anchor, clips, output scaling.
TEST(DriverRaster, DrawsRotatedClippedAndScaledQuads) {
    // Builds an untextured white quad. The rectangle is in the quad's own space, and `world` then
    // carries it to the design space, so the rectangle's origin decides which point a rotation
    // turns about.
    auto solid = [](engine::Rect r, engine::Affine world) {
        engine::DrawCommand c;
        c.size = r.size;
        c.offset = r.origin;
        c.world = world;
        c.color = engine::Color4B(255, 255, 255, 255);
        return c;
    };
    const std::string file = engine::FileUtils::instance().getWritablePath() + "raster.png";

    // A 200 x 200 square centred on (360, 640), turned 45 degrees: a diamond.
    engine::RenderQueue q;
    // The square is centred on its own origin, so it is turned first and moved afterwards. Its
    // half diagonal is 100 * 1.414, about 141, and becomes the reach of the diamond.
    q.push(solid(engine::Rect(-100, -100, 200, 200), engine::Affine::translate(360, 640) * engine::Affine::rotate(45)));
    // A full-width bar clipped to x 0..100.
    q.pushClip(engine::Rect(0, 0, 100, 1280));
    // Drawn between `pushClip` and `popClip`, so only x 0 to 100 of its 720 shows.
    q.push(solid(engine::Rect(0, 100, 720, 50), engine::Affine()));
    q.popClip();
    ASSERT_TRUE(engine::sdl::renderToPng(q, file));
    {
        Png png(file);
        ASSERT_TRUE(png.ok());
        EXPECT_EQ(png.at(360, 640), (Pixel{255, 255, 255}));
        EXPECT_EQ(png.at(360, 640 - 135), (Pixel{255, 255, 255})) << "the diamond's top point reaches 141 up";
        // The point is 90 away both ways, inside the unturned square, but the diamond ends where
        // the two distances add up to about 141, and 90 + 90 = 180.
        EXPECT_EQ(png.at(360 + 90, 640 - 90), (Pixel{0, 0, 0})) << "the square's corner is turned away";
        EXPECT_EQ(png.at(50, 1280 - 125), (Pixel{255, 255, 255}));
        EXPECT_EQ(png.at(200, 1280 - 125), (Pixel{0, 0, 0})) << "outside the clip";
    }

    // The same design space on a 360 x 640 output: everything halves.
    ASSERT_TRUE(engine::sdl::renderToPng(q, file, 360, 640));
    Png half(file);
    ASSERT_TRUE(half.ok());
    EXPECT_EQ(half.width(), 360);
    // Design point (50, 125) halves to (25, 62). In the next check, column 100 stands for design x
    // 200, so the clip must have been scaled along with the quads.
    EXPECT_EQ(half.at(25, 640 - 62), (Pixel{255, 255, 255}));
    EXPECT_EQ(half.at(100, 640 - 62), (Pixel{0, 0, 0}));
}

}  // namespace
}  // namespace zirk::driver
