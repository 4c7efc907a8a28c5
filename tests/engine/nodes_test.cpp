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
    bool render(const TextStyle& style, const std::string& utf8, Image& out) override {
        ++calls;
        last = style;
        out.width = static_cast<int>(utf8.size()) * 10;
        out.height = 20;
        out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
        return true;
    }
    int calls = 0;
    TextStyle last;
};

class LabelTest : public NodesTest {
protected:
    void SetUp() override {
        NodesTest::SetUp();
        previous_ = textRenderer();
        setTextRenderer(&text);
    }
    void TearDown() override {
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
    label->setString("abcdef");
    label->setSystemFontSize(25);
    EXPECT_EQ(label->getBoundingBox().size, Size(60, 20));
    EXPECT_EQ(text.calls, 2);
    EXPECT_EQ(text.last.size, 25);

    Label* boxed =
        Label::createWithSystemFont("hi", "Helvetica", 40, Size(600, 200), TextHAlign::Center, TextVAlign::Center);
    EXPECT_EQ(boxed->getContentSize(), Size(600, 200));
    Label* tall = Label::createWithSystemFont("hi", "Helvetica", 20, Size(694, 0));
    EXPECT_EQ(tall->getContentSize(), Size(694, 20));
}

TEST_F(NodesTest, ScrollViewsStartAtTheTopClampAndClipTheirContent) {
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(200, 100));
    view->setPosition(10, 10);
    view->setInnerContainerSize(Size(200, 400));
    ColorRect* top = ColorRect::create(Color4B(255, 0, 0, 255), 200, 50);
    top->setPosition(0, 350);
    view->addChild(top);
    scene->addChild(view);
    EXPECT_EQ(top->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->scrollOffset(), 0);
    EXPECT_EQ(top->convertToWorldSpace({0, 50}), Vec2(10, 110));  // its top edge on the view's top edge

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
    EXPECT_EQ(q.commands[0].clip, 0);
    EXPECT_EQ(q.clips[0], Rect(10, 10, 200, 100));
    // Content scrolled out of the view takes no touches.
    EXPECT_FALSE(insideScrollClips(top, Vec2(50, 200)));
    EXPECT_TRUE(insideScrollClips(top, Vec2(50, 100)));
}

TEST_F(NodesTest, SkeletonsPlayTheirFramesInOrderAndLoop) {
    picture("spine/test_a.webp", 40, 30);
    picture("spine/test_b.webp", 40, 30);
    const std::string dir = FileUtils::instance().getWritablePath();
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
    Sprite* picture = static_cast<Sprite*>(s->getChildren().front());
    EXPECT_EQ(picture->getFile(), "spine/test_a.webp");
    headless::advanceFrames(6);
    EXPECT_EQ(picture->getFile(), "spine/test_b.webp");
    EXPECT_EQ(picture->getPosition(), Vec2(88, 56));
    EXPECT_FLOAT_EQ(picture->getScale(), 3.0f);
    EXPECT_EQ(picture->getOpacity(), 128);
    headless::advanceFrames(3);  // the broken third frame was skipped: back to the first
    EXPECT_EQ(picture->getFile(), "spine/test_a.webp");

    SkeletonAnimation* broken = SkeletonAnimation::createWithJsonFile("missing.json", "missing.atlas");
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->hasAnimation("animation"));
}

}  // namespace
}  // namespace enginetest
