// Frames are drawn only when something on screen changed: the director's
// needsRedraw() is the flag the render loops honour. A static scene asks for
// no frame however long it runs; every visible change asks for exactly one; a
// running animation asks for one every frame; changes nobody can see (off the
// running scene, under a hidden parent) ask for none.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/backends/headless/headless.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/nodes/button.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"

namespace {

using namespace engine;

void Picture(const std::string& name, int w, int h, uint8_t shade) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(static_cast<size_t>(w) * h * 4, shade);
    TextureCache::instance().add(name, std::move(image));
}

// A small screen with one of each kind of node the game draws.
class DirtyFrames : public ::testing::Test {
protected:
    void SetUp() override {
        Picture("pic/a.webp", 40, 30, 200);
        Picture("pic/b.webp", 20, 20, 100);
        Picture("pic/c.webp", 20, 20, 50);
        scene = Scene::create();
        sprite = Sprite::create("pic/a.webp");
        sprite->setPosition(100, 100);
        scene->addChild(sprite);
        label = Label::createWithSystemFont("1,000", "Helvetica", 24);
        label->setPosition(300, 300);
        scene->addChild(label);
        button = Button::create("pic/a.webp", "pic/b.webp", "pic/c.webp");
        button->setPosition(400, 400);
        scene->addChild(button);
        item = MenuItemSprite::create(Sprite::create("pic/a.webp"), Sprite::create("pic/b.webp"),
                                      Sprite::create("pic/c.webp"));
        toggle = MenuItemToggle::createWithCallback(
            nullptr, {MenuItemImage::create("pic/a.webp"), MenuItemImage::create("pic/b.webp")});
        menu = Menu::create({item, toggle});
        scene->addChild(menu);
        hidden = Node::create();
        hidden->setVisible(false);
        hiddenChild = Sprite::create("pic/b.webp");
        hidden->addChild(hiddenChild);
        scene->addChild(hidden);
        Director::instance().runWithScene(scene);
        Settle();
    }

    // Draws whatever is pending, so that the next check starts clean.
    void Settle() {
        headless::stepFrame();
        Director::instance().buildDrawList(queue);
        ASSERT_FALSE(Director::instance().needsRedraw());
    }
    // One frame of the loop: a step, then a draw only when asked. True when it drew.
    bool Frame() {
        headless::stepFrame();
        const bool drew = Director::instance().needsRedraw();
        if (drew) Director::instance().buildDrawList(queue);
        return drew;
    }
    int FramesDrawn(int frames) {
        int drawn = 0;
        for (int i = 0; i < frames; ++i) drawn += Frame();
        return drawn;
    }

    RenderQueue queue;
    Scene* scene = nullptr;
    Sprite* sprite = nullptr;
    Label* label = nullptr;
    Button* button = nullptr;
    MenuItemSprite* item = nullptr;
    MenuItemToggle* toggle = nullptr;
    Menu* menu = nullptr;
    Node* hidden = nullptr;
    Sprite* hiddenChild = nullptr;
};

// Per-frame code that writes back what is already shown, timers and actions
// that change nothing visible: none of it draws a frame.
TEST_F(DirtyFrames, StaticSceneDrawsNoFrame) {
    struct Ticker : Node {
        std::function<void()> fn;
        void update(float) override { fn(); }
    };
    auto* ticker = makeAutoreleased<Ticker>();
    ticker->fn = [this] {
        label->setString("1,000");
        sprite->setPosition(100, 100);
        sprite->setTexture("pic/a.webp");
        sprite->setVisible(true);
        sprite->setFlippedX(false);
        button->setEnabled(true);
        item->setEnabled(true);
        toggle->setSelectedIndex(0);
        label->enableOutline(Color4B(0, 0, 0, 255), 0);
    };
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    int calls = 0;
    sprite->schedule([&](float) { ++calls; }, 0.25f, "timer");
    sprite->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })})));
    Settle();  // adding the ticker was a change of the tree (it draws nothing, but the frame is cheap)

    EXPECT_EQ(FramesDrawn(180), 0);
    EXPECT_GE(calls, 12 + 6);  // the timer and the action did run
}

TEST_F(DirtyFrames, EveryVisibleChangeDrawsOneFrame) {
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"position", [&] { sprite->setPosition(101, 100); }},
        {"scale", [&] { sprite->setScale(1.5f); }},
        {"rotation", [&] { sprite->setRotation(30); }},
        {"anchor",
         [&] {
             sprite->setAnchorPoint({0, 0});
         }},
        {"opacity", [&] { sprite->setOpacity(100); }},
        {"colour", [&] { sprite->setColor(Color3B(255, 0, 0)); }},
        {"hide", [&] { sprite->setVisible(false); }},
        {"show a hidden parent", [&] { hidden->setVisible(true); }},
        {"z-order", [&] { sprite->setLocalZOrder(5); }},
        {"picture", [&] { sprite->setTexture("pic/b.webp"); }},
        {"picture part", [&] { sprite->setTextureRect(Rect(0, 0, 10, 10)); }},
        {"mirror", [&] { sprite->setFlippedY(true); }},
        {"label text", [&] { label->setString("1,001"); }},
        {"label colour", [&] { label->setTextColor(Color4B(255, 0, 0, 255)); }},
        {"label size", [&] { label->setSystemFontSize(30); }},
        {"button disabled", [&] { button->setEnabled(false); }},
        {"menu item disabled", [&] { item->setEnabled(false); }},
        {"menu item pressed", [&] { item->selected(); }},
        {"toggle switched", [&] { toggle->setSelectedIndex(1); }},
        {"child added", [&] { scene->addChild(ColorRect::create(Color4B(1, 2, 3, 255), 5, 5)); }},
        {"child removed", [&] { label->removeFromParent(); }},
        {"all children removed", [&] { menu->removeAllChildren(); }},
        {"scene replaced", [&] { Director::instance().replaceScene(Scene::create()); }},
    };
    for (const auto& [what, change] : changes) {
        SetUp();
        change();
        EXPECT_TRUE(Frame()) << what;
        EXPECT_EQ(FramesDrawn(5), 0) << what << ": the change drew more than once";
        TearDown();
    }
}

TEST_F(DirtyFrames, ChangesNobodyCanSeeDrawNoFrame) {
    Sprite* loose = Sprite::create("pic/a.webp");  // never added
    RetainGuard<Sprite> keepLoose(loose);
    Sprite* removed = Sprite::create("pic/a.webp");
    RetainGuard<Sprite> keepRemoved(removed);
    scene->addChild(removed);
    removed->removeFromParent();
    Scene* waiting = Scene::create();  // built, not yet shown
    RetainGuard<Scene> keepWaiting(waiting);
    Sprite* onWaiting = Sprite::create("pic/a.webp");
    waiting->addChild(onWaiting);
    Settle();

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"node outside the scene",
         [&] {
             loose->setPosition(5, 5);
             loose->setTexture("pic/b.webp");
         }},
        {"node taken out of the scene",
         [&] {
             removed->setOpacity(3);
             removed->setScale(2);
         }},
        {"node of a scene not shown yet",
         [&] {
             onWaiting->setRotation(45);
             onWaiting->addChild(Sprite::create("pic/b.webp"));
         }},
        {"child of a hidden parent",
         [&] {
             hiddenChild->setPosition(9, 9);
             hiddenChild->setVisible(false);
             hiddenChild->setVisible(true);
         }},
        {"hidden node itself",
         [&] {
             hidden->setPosition(50, 50);
             hidden->setLocalZOrder(-3);
         }},
        {"hidden child added",
         [&] {
             auto* s = Sprite::create("pic/b.webp");
             s->setVisible(false);
             scene->addChild(s);
         }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_FALSE(Frame()) << what;
    }
}

TEST_F(DirtyFrames, RunningAnimationDrawsEveryFrame) {
    sprite->runAction(MoveBy::create(1.0f, Vec2(120, 0)));  // 60 frames
    EXPECT_EQ(FramesDrawn(60), 60);
    EXPECT_EQ(FramesDrawn(30), 0) << "the move has ended";

    label->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    EXPECT_EQ(FramesDrawn(150), 150);
    label->stopAllActions();
    Settle();

    // A fade between scenes draws every frame of both halves.
    Director::instance().replaceSceneWithFade(Scene::create(), 0.5f);
    EXPECT_EQ(FramesDrawn(30), 30);
    EXPECT_EQ(FramesDrawn(10), 0);
}

// A blink shows its changes only when the node turns on or off.
TEST_F(DirtyFrames, BlinkDrawsOnlyItsToggles) {
    sprite->runAction(Blink::create(1.0f, 2));  // off, on, off, on over 60 frames
    const int drawn = FramesDrawn(70);
    EXPECT_GE(drawn, 3);
    EXPECT_LE(drawn, 5);
}

}  // namespace
