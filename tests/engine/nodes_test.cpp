// Widget nodes that carry their own logic: lazily rendered labels, the scroll
// view and the skeleton stand-in.
#include <fstream>

#include "engine/nodes/label.h"
#include "engine/nodes/scroll_view.h"
#include "engine/nodes/skeleton.h"
#include "engine/services/file_utils.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

using NodesTest = EngineTest;

// Renders every text as a 10 x 20 block per byte and counts its calls.
class CountingText : public TextRenderer {
public:
    // The size comes from the byte count alone and ignores the style, so a changed font size
    // leaves the measurements as they are and shows only in the call count and the recorded style.
    // An empty text gives width 0 and no pixels.
    bool render(const TextStyle& style, const std::string& utf8, Image& out) override {
        ++calls;
        last = style;
        out.width = static_cast<int>(utf8.size()) * 10;
        out.height = 20;
        // The cast comes first so that the whole product is computed in size_t rather than int;
        // four bytes a pixel, all opaque white.
        out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
        return true;
    }
    // Compared before and after a query, this tells whether the query had to render or reused an
    // earlier result.
    int calls = 0;
    // The style of the latest call; it means something only once calls is above zero.
    TextStyle last;
};

// Puts the counting renderer in place of the global one for the length of a test, so that label
// sizes can be worked out by hand: "abc" measures 30 x 20.
class LabelTest : public NodesTest {
protected:
    void SetUp() override {
        NodesTest::SetUp();
        previous_ = textRenderer();
        setTextRenderer(&text);
    }
    void TearDown() override {
        // The base tears down while the counting renderer is still installed. The previous one
        // must be back before the fixture goes, since the global pointer refers to a member of it.
        NodesTest::TearDown();
        setTextRenderer(previous_);
    }
    CountingText text;

private:
    TextRenderer* previous_ = nullptr;
};

TEST_F(LabelTest, RendersOnceWhenNeededAndMeasuresTheResultOrTheFixedBox) {
    Label* label = Label::createWithSystemFont("abc", "Helvetica", 28);
    label->setTextColor(Color4B(1, 2, 3, 255));
    label->enableBold();
    label->enableOutline(Color4B(0, 0, 0, 255), 2);
    scene->addChild(label);
    // Creating, styling and adding the label render nothing. The size query below causes the one
    // render, which picks up the colour, bold and outline set before it, and building the draw
    // list then reuses that picture.
    EXPECT_EQ(text.calls, 0);
    EXPECT_EQ(label->getContentSize(), Size(30, 20));
    EXPECT_EQ(text.calls, 1);
    EXPECT_TRUE(text.last.bold);
    EXPECT_EQ(text.last.outline, 2);
    EXPECT_EQ(text.last.color, Color4B(1, 2, 3, 255));
    RenderQueue q;
    Director::instance().buildDrawList(q);
    EXPECT_EQ(text.calls, 1);
    ASSERT_EQ(q.commands.size(), 1u);
    EXPECT_EQ(q.commands[0].size, Size(30, 20));

    label->setString("abc");  // unchanged: nothing to do
    Director::instance().buildDrawList(q);
    EXPECT_EQ(text.calls, 1);
    // Two changes in a row cost a single render: the bounding box query brings the count from 1 to
    // 2, with six bytes giving a width of 60 and the new font size in the recorded style.
    label->setString("abcdef");
    label->setSystemFontSize(25);
    EXPECT_EQ(label->getBoundingBox().size, Size(60, 20));
    EXPECT_EQ(text.calls, 2);
    EXPECT_EQ(text.last.size, 25);

    Label* boxed =
        Label::createWithSystemFont("hi", "Helvetica", 40, Size(600, 200), TextHAlign::Center, TextVAlign::Center);
    EXPECT_EQ(boxed->getContentSize(), Size(600, 200));
    // A height of 0 leaves that side to the text: the width stays at the fixed 694 while the
    // height is the rendered 20.
    Label* tall = Label::createWithSystemFont("hi", "Helvetica", 20, Size(694, 0));
    EXPECT_EQ(tall->getContentSize(), Size(694, 20));
}

// A text wider (or taller) than its largest size is drawn shrunk to fit, about its anchor;
// one that fits is left alone, never enlarged. The renderer above draws 10 x 20 per byte.
TEST_F(LabelTest, ShrinksAboutItsAnchorToItsLargestSizeAndNeverGrows) {
    // A zero in max sets no limit on that side, and an empty box means the text's own size counts.
    // The smaller of the two ratios applies to both sides: 100 x 20 under a limit of 80 x 10 gives
    // 0.8 and 0.5, so the result is 50 x 10.
    struct Case {
        const char* name;
        const char* text;
        Size box;  // fixed dimensions, or none
        Size max;
        Size expect;   // the content size
        Size picture;  // the text picture as drawn
    };
    // The last two rows differ in what is measured. A 200 x 40 box limited to width 100 is halved
    // along with its 20 x 20 text. A 100 x 20 text in a 40 x 20 box is measured by the text, since
    // fitting the box alone would leave the text sticking out.
    const Case cases[] = {
        {"too wide", "abcdefghij", {}, {50, 0}, {50, 10}, {50, 10}},
        {"fits", "abc", {}, {50, 0}, {30, 20}, {30, 20}},
        {"exactly wide enough", "abcde", {}, {50, 0}, {50, 20}, {50, 20}},
        {"too tall", "abc", {}, {0, 10}, {15, 10}, {15, 10}},
        {"the tighter of both", "abcdefghij", {}, {80, 10}, {50, 10}, {50, 10}},
        {"no limit", "abcdefghij", {}, {0, 0}, {100, 20}, {100, 20}},
        {"a box is kept when the text fits it", "ab", {60, 40}, {100, 100}, {60, 40}, {20, 20}},
        {"a box too wide is shrunk", "ab", {200, 40}, {100, 0}, {100, 20}, {10, 10}},
        {"a text overflowing its box is fitted whole", "abcdefghij", {40, 20}, {50, 0}, {50, 10}, {50, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label =
            Label::createWithSystemFont(c.text, "Helvetica", 28, c.box, TextHAlign::Center, TextVAlign::Center);
        label->setMaxSize(c.max.width, c.max.height);
        // With the anchor in the middle of the right edge, shrinking must pull in the left edge
        // only: a 50 x 10 result spans x 250 to 300 and y 395 to 405.
        label->setAnchorPoint(Vec2(1.0f, 0.5f));
        label->setPosition(300, 400);
        scene->addChild(label);
        EXPECT_EQ(label->getContentSize(), c.expect);
        const Rect box = label->getWorldBoundingBox();
        EXPECT_FLOAT_EQ(box.maxX(), 300);  // the anchor stays where it was put
        EXPECT_FLOAT_EQ(box.minY() + box.size.height / 2, 400);
        RenderQueue q;
        Director::instance().buildDrawList(q);
        ASSERT_EQ(q.commands.size(), 1u);
        // The row whose box is kept is the one with a visible gap: a 20 x 20 picture in 60 x 40
        // content is offset by (20, 10). In the other rows the offset is zero.
        const DrawCommand& d = q.commands[0];
        EXPECT_EQ(d.size, c.picture);
        // centred in the content, so it lies inside the box the layout sees
        EXPECT_FLOAT_EQ(d.offset.x, (c.expect.width - c.picture.width) / 2);
        EXPECT_FLOAT_EQ(d.offset.y, (c.expect.height - c.picture.height) / 2);
        // Without this the next case's draw list would hold this label too and fail the check for
        // a single command.
        label->removeFromParent();
    }
}

TEST_F(LabelTest, RefitsWhenTheTextChangesAndCharacterMapsFitToo) {
    Label* gold = Label::createWithSystemFont("1,000", "Helvetica", 28);
    gold->setMaxWidth(60);
    EXPECT_EQ(gold->getContentSize(), Size(50, 20));
    EXPECT_FLOAT_EQ(gold->getFitScale(), 1.0f);
    // Thirteen bytes measure 130 x 20, so the scale is 60 / 130 and the height falls to about 9.2.
    gold->setString("2,147,483,647");
    EXPECT_EQ(gold->getContentSize(), Size(60, 20 * 60.0f / 130));
    // The fit is worked out afresh from the unscaled size, so a short text returns to full size
    // instead of keeping the earlier scale.
    gold->setString("10");
    EXPECT_EQ(gold->getContentSize(), Size(20, 20));

    Label* digits = Label::createWithCharMap("num/none.webp", 26, 33, '0');
    // Six cells of 26 make 156 x 33; a limit of 78 halves both sides. The cell size passed at
    // creation is enough for measuring.
    digits->setString("150000");
    digits->setMaxWidth(78);
    EXPECT_EQ(digits->getContentSize(), Size(78, 16.5f));
    EXPECT_FLOAT_EQ(digits->getFitScale(), 0.5f);
}

// An opaque white picture built in memory. The tests give their pictures different sizes, so the
// content size shows which one a sprite has taken.
Image Block(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    return image;
}

TEST_F(NodesTest, ASpriteShownItsFileAgainFollowsTheCacheAndShowsThePictureWhole) {
    TextureCache& cache = TextureCache::instance();
    cache.add("gen/a", Block(10, 20));
    cache.add("gen/b", Block(30, 40));
    Sprite* s = Sprite::create("gen/a");
    scene->addChild(s);
    s->setTexture("gen/b");
    s->setTexture("gen/a");
    EXPECT_EQ(s->getTexture(), cache.get("gen/a"));
    EXPECT_EQ(s->getContentSize(), Size(10, 20));

    // Part of the picture, then the file again: the whole picture.
    s->setTextureRect(Rect(0, 0, 5, 5));
    // The name is the one already shown, yet the call must still undo the 5 x 5 cut. Returning
    // early on an equal name would break this and the cache checks below.
    s->setTexture("gen/a");
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 10, 20));
    EXPECT_EQ(s->getContentSize(), Size(10, 20));

    // The picture replaced in the cache (and the cache emptied): the file shows the new one.
    cache.add("gen/a", Block(50, 60));
    s->setTexture("gen/a");
    EXPECT_EQ(s->getTexture(), cache.get("gen/a"));
    EXPECT_EQ(s->getContentSize(), Size(50, 60));
    cache.purge();
    cache.add("gen/a", Block(7, 8));
    // The entry was purged and added again under the same name, so the sprite has to look the name
    // up once more instead of relying on the texture it held.
    s->setTexture("gen/a");
    EXPECT_EQ(s->getTexture(), cache.get("gen/a"));
    EXPECT_EQ(s->getContentSize(), Size(7, 8));
}

TEST_F(NodesTest, ASpriteNamesThePictureItShowsAndTheMissingOneItWasAskedFor) {
    TextureCache& cache = TextureCache::instance();
    cache.add("gen/a", Block(10, 20));
    cache.add("gen/b", Block(30, 40));
    Sprite* s = Sprite::create("gen/a");
    scene->addChild(s);
    EXPECT_EQ(s->getFile(), "gen/a");

    // A missing picture keeps the name it was asked for, and draws nothing.
    s->setTexture("no/such.webp");
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getFile(), "no/such.webp");
    EXPECT_EQ(s->pictureFile(), "no/such.webp");
    RenderQueue queue;
    // Drawing the sprite directly, without the director's walk through the tree, shows that the
    // sprite itself adds no command.
    s->draw(queue, Affine{}, 255, Color3B::white());
    EXPECT_TRUE(queue.commands.empty());

    // A picture looked up by the caller, then dropped from the cache: the sprite
    // keeps it and its name until it shows another.
    s->setTexture("gen/b", cache.get("gen/b"));
    cache.remove("gen/b");
    EXPECT_EQ(s->getFile(), "gen/b");
    EXPECT_EQ(s->getContentSize(), Size(30, 40));
    // An empty name with no texture clears the sprite, so the name of the picture dropped from the
    // cache does not linger.
    s->setTexture("", nullptr);
    EXPECT_EQ(s->getFile(), "");
    s->setTexture("gen/a");
    EXPECT_EQ(s->getFile(), "gen/a");
    EXPECT_EQ(s->getContentSize(), Size(10, 20));
}

TEST_F(NodesTest, ScrollViewsStartAtTheTopClampAndClipTheirContent) {
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(200, 100));
    view->setPosition(10, 10);
    // The content is 400 high in a view of 100, so the offset runs from 0 at the top to 300 at the
    // bottom. At offset 0 the inner container lies 300 below the view's origin, which puts the
    // rect's top edge at 10 - 300 + 350 + 50 = 110.
    view->setInnerContainerSize(Size(200, 400));
    ColorRect* top = ColorRect::create(Color4B(255, 0, 0, 255), 200, 50);
    top->setPosition(0, 350);
    view->addChild(top);
    scene->addChild(view);
    // Children added to the view land in its inner container, which is what moves when scrolling.
    EXPECT_EQ(top->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->scrollOffset(), 0);
    EXPECT_EQ(top->convertToWorldSpace({0, 50}), Vec2(10, 110));  // its top edge on the view's top edge

    // The finger moves up by 30 and takes the content with it, revealing what lies below: the
    // offset grows by 30.
    headless::touchBegan({50, 50});
    headless::touchMoved({50, 80});
    headless::touchEnded({50, 80});
    EXPECT_EQ(view->scrollOffset(), 30);
    view->scrollBy(1000);
    EXPECT_EQ(view->scrollOffset(), 300);  // the bottom of the content
    view->scrollBy(-5000);
    EXPECT_EQ(view->scrollOffset(), 0);

    RenderQueue q;
    Director::instance().buildDrawList(q);
    ASSERT_EQ(q.commands.size(), 1u);
    ASSERT_EQ(q.clips.size(), 1u);
    // The clip is an index into the queue's clips, and the rect it names is in world coordinates:
    // the view's own 200 x 100 at (10, 10).
    EXPECT_EQ(q.commands[0].clip, 0);
    EXPECT_EQ(q.clips[0], Rect(10, 10, 200, 100));
    // Content scrolled out of the view takes no touches.
    EXPECT_FALSE(insideScrollClips(top, Vec2(50, 200)));
    // The view covers y from 10 to 110, so the point at 200 lies above it and the one at 100
    // inside.
    EXPECT_TRUE(insideScrollClips(top, Vec2(50, 100)));
}

TEST_F(NodesTest, SkeletonsPlayTheirFramesInOrderAndLoop) {
    picture("spine/test_a.webp", 40, 30);
    picture("spine/test_b.webp", 40, 30);
    const std::string dir = FileUtils::instance().getWritablePath();
    // Only the picture lines count as pages: the comment, the blank line and the carriage return
    // must be skipped, or page 1 would not be test_b. The temporary stream closes at the end of
    // the statement, so the file is complete before it is loaded.
    std::ofstream(dir + "test.atlas") << "# pages\nspine/test_a.webp\n\nspine/test_b.webp\r\n";
    std::ofstream(dir + "test.json") << R"({
        "width": 80, "height": 60,
        "animations": {
            "animation": [
                { "page": 0, "seconds": 0.1 },
                { "page": 1, "x": 4, "y": -2, "scale": 1.5, "opacity": 128, "seconds": 0.05 },
                { "page": 7 }
            ]
        }
    })";
    SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile(dir + "test.json", dir + "test.atlas", 2.0f);
    ASSERT_NE(s, nullptr);
    scene->addChild(s);
    EXPECT_EQ(s->getContentSize(), Size(160, 120));
    EXPECT_TRUE(s->hasAnimation("animation"));
    s->setAnimation(0, "nothing", true);
    EXPECT_EQ(s->currentAnimation(), "");
    s->setAnimation(0, "animation", true);
    // The cast relies on the skeleton's first child being the sprite that shows the frames.
    Sprite* picture = static_cast<Sprite*>(s->getChildren().front());
    EXPECT_EQ(picture->getFile(), "spine/test_a.webp");
    // Six frames are the 0.1 s of the first entry, so the second one now shows. Its place is the
    // centre of the 80 x 60 area plus the entry's shift, times the scale of 2: (40 + 4) * 2 = 88
    // and (30 - 2) * 2 = 56. The scales multiply too, 1.5 * 2 = 3.
    headless::advanceFrames(6);
    EXPECT_EQ(picture->getFile(), "spine/test_b.webp");
    EXPECT_EQ(picture->getPosition(), Vec2(88, 56));
    EXPECT_FLOAT_EQ(picture->getScale(), 3.0f);
    EXPECT_EQ(picture->getOpacity(), 128);
    headless::advanceFrames(3);  // the broken third frame was skipped: back to the first
    EXPECT_EQ(picture->getFile(), "spine/test_a.webp");

    // Missing files still give a node, one without animations, so callers get an object rather
    // than null.
    SkeletonAnimation* broken = SkeletonAnimation::createWithJsonFile("missing.json", "missing.atlas");
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->hasAnimation("animation"));
}

}  // namespace
}  // namespace enginetest
