// Rendered texts are shared and kept: labels showing the same text in the same
// style render it once, a screen built again renders nothing anew, and texts
// nobody shows any more go first once the cache is full.
#include <gtest/gtest.h>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/nodes/label.h"

namespace {

using namespace engine;

// Each text becomes a block of `side` x `side` pixels; counts its calls.
class CountingText : public TextRenderer {
public:
    bool render(const TextStyle&, const std::string& utf8, Image& out) override {
        ++calls;
        out.width = side;
        out.height = side + static_cast<int>(utf8.size());
        out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
        return true;
    }
    int calls = 0;
    int side = 10;
};

class LabelCache : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = textRenderer();
        setTextRenderer(&text);
    }
    void TearDown() override {
        Director::instance().reset();  // the labels go before their text renderer
        setTextRenderer(previous_);
    }
    static Label* Make(Node* parent, const std::string& s, float size = 24) {
        Label* l = Label::createWithSystemFont(s, "Helvetica", size);
        parent->addChild(l);
        l->getContentSize();  // rendered now
        return l;
    }
    CountingText text;
    TextRenderer* previous_ = nullptr;
};

TEST_F(LabelCache, SameTextAndStyleRenderOnceAndSurviveTheirScreen) {
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    Make(scene, "1,000");
    Make(scene, "1,000");
    EXPECT_EQ(text.calls, 1);
    Make(scene, "1,000", 30);  // another size
    Label* red = Make(scene, "1,000");
    red->setTextColor(Color4B(255, 0, 0, 255));  // another colour
    red->getContentSize();
    EXPECT_EQ(text.calls, 3);
    EXPECT_EQ(red->getContentSize(), Size(10, 15));

    // The screen goes and is built again: nothing is rendered again.
    Scene* again = Scene::create();
    Director::instance().replaceScene(again);
    Director::instance().applyPendingScene();
    Make(again, "1,000");
    Make(again, "1,000", 30);
    EXPECT_EQ(text.calls, 3);
}

TEST_F(LabelCache, TextsNobodyShowsGoFirstWhenFull) {
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    text.side = 700;  // about 2 MB a text: five fill the cache
    Label* shown = Make(scene, "kept");
    for (int i = 0; i < 6; ++i) {
        Make(scene, "gone " + std::to_string(i))->removeFromParent();
        AutoreleasePool::instance().drain();  // the label is gone, as at the end of a frame
    }
    EXPECT_LE(TextureCache::instance().textCount(), 4u);
    const int calls = text.calls;
    Make(scene, "kept");  // still shown by a label: never dropped
    EXPECT_EQ(text.calls, calls);
    Make(scene, "gone 0");  // the oldest unused one was dropped
    EXPECT_EQ(text.calls, calls + 1);
    EXPECT_EQ(shown->getString(), "kept");
}

}  // namespace
