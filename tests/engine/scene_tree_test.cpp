// Scene tree: drawing order, transforms, cascades, life cycle and freeing.
#include <cmath>
#include <functional>

#include "engine/core/action.h"
#include "engine/nodes/label.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

using TreeTest = EngineTest;

// A node draws its children with negative z first, then itself, then the others, and the same rule
// holds again inside each child. Equal z keeps the order of arrival.
TEST_F(TreeTest, DrawingOrderSortsByZThenArrivalWithNegativeZBeforeParent) {
    ColorRect* parent = box(scene, 0, 0, 10);
    ColorRect* a = box(parent, 0, 0, 1, 0);
    ColorRect* b = box(parent, 0, 0, 1, -1);
    ColorRect* c = box(parent, 0, 0, 1, 0);
    ColorRect* d = box(parent, 0, 0, 1, 1);
    ColorRect* e = box(parent, 0, 0, 1, -1);
    ColorRect* under = box(b, 0, 0, 1, -5);  // below b, which is below the parent
    // The children below the parent are b and e, both at -1, with b first because it arrived
    // first; its own child under comes before it. After the parent follow a and c at 0, then d at
    // 1.
    EXPECT_EQ(drawnNodes(), (std::vector<const void*>{under, b, e, parent, a, c, d}));

    // Re-ordering to the same z moves a node above its equal-z siblings.
    a->setLocalZOrder(0);
    EXPECT_EQ(drawnNodes(), (std::vector<const void*>{under, b, e, parent, c, a, d}));
    // The whole subtree moves along: under still draws just before b, but both now come after d.
    b->setLocalZOrder(2);
    EXPECT_EQ(drawnNodes(), (std::vector<const void*>{e, parent, c, a, d, under, b}));

    // Hidden nodes and their subtrees draw nothing.
    b->setVisible(false);
    EXPECT_EQ(drawnNodes(), (std::vector<const void*>{e, parent, c, a, d}));
}

TEST_F(TreeTest, TransformsPivotOnTheAnchorAndRotateClockwise) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 300);
    scene->addChild(n);
    // The anchor is the point (50, 25) of the node and sits at the position, so the origin is at
    // (200 - 50, 300 - 25).
    EXPECT_EQ(n->convertToWorldSpace({0, 0}), Vec2(150, 275));

    n->setScale(2.0f);
    EXPECT_EQ(n->convertToWorldSpace({50, 25}), Vec2(200, 300));  // the anchor stays put
    // Twice the size puts the origin twice as far from the anchor: (200 - 100, 300 - 50).
    EXPECT_EQ(n->convertToWorldSpace({0, 0}), Vec2(100, 250));
    EXPECT_EQ(n->getBoundingBox(), Rect(100, 250, 200, 100));

    n->setScale(1.0f);
    n->setRotation(90);  // clockwise: the right edge turns to point down
    // This point lies 50 to the right of the anchor, so after the quarter turn it lies 50 below
    // it, at (200, 250). The checks allow a small error because the rotation goes through floating
    // point.
    const Vec2 right = n->convertToWorldSpace({100, 25});
    EXPECT_NEAR(right.x, 200, 1e-3);
    EXPECT_NEAR(right.y, 250, 1e-3);
    // The way back must invert the same transform, rotation and anchor included.
    const Vec2 back = n->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 25, 1e-3);

    // Ignoring the anchor for position: the origin sits at the position, but
    // scale still pivots on the anchor.
    Node* m = Node::create();
    m->setContentSize(Size(100, 100));
    m->setAnchorPoint({0.5f, 0.5f});
    m->setIgnoreAnchorPointForPosition(true);
    m->setPosition(10, 20);
    scene->addChild(m);
    EXPECT_EQ(m->convertToWorldSpace({0, 0}), Vec2(10, 20));
    // Unscaled, the anchor lies at (10 + 50, 20 + 50) = (60, 70) and stays there. The origin moves
    // halfway towards it, to (60 - 25, 70 - 25) = (35, 45).
    m->setScale(0.5f);
    EXPECT_EQ(m->convertToWorldSpace({0, 0}), Vec2(35, 45));
    EXPECT_EQ(m->convertToWorldSpace({50, 50}), Vec2(60, 70));
}

TEST_F(TreeTest, LayersCoverTheScreenAndScaleAboutItsCentre) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    EXPECT_EQ(layer->getContentSize(), Size(720, 1280));
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), Vec2(0, 0));
    // The pivot is the middle of the screen, (360, 640), so at half size the corner comes in to
    // (180, 320) although the layer was given no position.
    layer->setScale(0.5f);
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), Vec2(180, 320));
    EXPECT_EQ(layer->convertToWorldSpace({360, 640}), Vec2(360, 640));
}

TEST_F(TreeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
    ColorRect* parent = box(scene, 0, 0, 10);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 0));
    ColorRect* child = box(parent, 0, 0, 5);
    child->setOpacity(128);

    // The queue is local to the lambda, so the commands are returned as a copy that outlives it.
    auto colours = [] {
        RenderQueue q;
        Director::instance().buildDrawList(q);
        return q.commands;
    };
    auto cmds = colours();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].color, Color4B(255, 0, 0, 128));      // the parent's own quad
    // The child keeps its own white and its own 128: by default the parent's values reach only the
    // parent's quad.
    EXPECT_EQ(cmds[1].color, Color4B(255, 255, 255, 128));  // not cascaded

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    cmds = colours();
    // The opacities multiply as parts of 255: 128 * 128 / 255 is about 64. The colours multiply
    // too, and red times white is red.
    EXPECT_EQ(cmds[1].color, Color4B(255, 0, 0, 64));
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));
}

TEST_F(TreeTest, SettersThatChangeTheLookMarkTheFrameDirty) {
    ColorRect* r = box(scene, 0, 0, 10);
    RenderQueue q;
    Director& d = Director::instance();
    // Each entry must set a value that differs from the current one, since setting an equal value
    // does not ask for a redraw.
    const std::vector<std::function<void()>> changes = {
        [&] { r->setPosition(5, 5); },
        [&] { r->setScale(2); },
        [&] { r->setRotation(10); },
        [&] { r->setOpacity(3); },
        [&] { r->setColor(Color3B(1, 2, 3)); },
        [&] { r->setLocalZOrder(4); },
        [&] { box(scene, 0, 0, 1); },
        [&] { r->setVisible(false); },  // hidden last: its changes no longer show
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // Building the list clears the mark left by the change before, so every entry is tested on
        // its own.
        d.buildDrawList(q);
        ASSERT_FALSE(d.needsRedraw());
        changes[i]();
        EXPECT_TRUE(d.needsRedraw()) << "change " << i;
    }
    d.buildDrawList(q);
    r->setPosition(r->getPosition());  // no change, no redraw
    EXPECT_FALSE(d.needsRedraw());
}

TEST_F(TreeTest, SpritesWithoutPictureDrawTheirRectAndMissingPicturesDrawNothing) {
    Sprite* solid = Sprite::create();
    // With no picture, the texture rect gives the sprite its size and it is drawn as a plain
    // coloured area, here a dimmer over the whole screen.
    solid->setTextureRect(Rect(0, 0, 720, 1280));
    solid->setColor(Color3B::black());
    solid->setOpacity(200);
    solid->setPosition(360, 640);
    scene->addChild(solid);
    Sprite* missing = Sprite::create("no/such/picture.webp");
    scene->addChild(missing);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    EXPECT_EQ(missing->pictureFile(), "no/such/picture.webp");

    RenderQueue q;
    Director::instance().buildDrawList(q);
    // Two sprites are in the tree but only the solid one yields a command; the missing picture
    // leaves no placeholder.
    ASSERT_EQ(q.commands.size(), 1u);
    EXPECT_EQ(q.commands[0].texture, nullptr);
    EXPECT_EQ(q.commands[0].color, Color4B(0, 0, 0, 200));
    // Placed at the middle of the screen and anchored at its own centre, the rect has its lower
    // left corner at the world origin.
    EXPECT_EQ(q.commands[0].world.apply({0, 0}), Vec2(0, 0));
    EXPECT_EQ(q.commands[0].size, Size(720, 1280));
}

TEST_F(TreeTest, CharacterMapLabelsDrawOneCellPerCharacter) {
    picture("num/test_digits.webp", 260, 33);
    Label* label = Label::createWithCharMap("num/test_digits.webp", 26, 33, '0');
    label->setString("407");
    scene->addChild(label);
    EXPECT_EQ(label->getContentSize(), Size(78, 33));
    RenderQueue q;
    Director::instance().buildDrawList(q);
    ASSERT_EQ(q.commands.size(), 3u);
    // The cell is the character's distance from the start character '0', times the cell width: '4'
    // gives 4 * 26 = 104, '0' gives 0 and '7' gives 182. The offset counts places in the text
    // instead, so the third character is at 2 * 26 = 52.
    EXPECT_EQ(q.commands[0].source, Rect(104, 0, 26, 33));
    EXPECT_EQ(q.commands[1].source, Rect(0, 0, 26, 33));
    EXPECT_EQ(q.commands[2].source, Rect(182, 0, 26, 33));
    EXPECT_EQ(q.commands[2].offset, Vec2(52, 0));
    label->setString("12");
    EXPECT_EQ(label->getContentSize(), Size(52, 33));  // re-measured on demand
}

TEST_F(TreeTest, ReplacingTheSceneFreesTheOldTreeAndItsRegistrations) {
    bool freed = false;
    Tracked* inner = Tracked::create(&freed);
    Node* holder = Node::create();
    holder->addChild(inner);
    scene->addChild(holder);
    // The endless action, the repeating timer and the listener would not end by themselves, so the
    // empty counts below can come only from the old tree being torn down.
    inner->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    inner->schedule([](float) {}, 0.5f, "tick");
    auto* keys = KeyListener::create();
    keys->onKeyReleased = [](KeyCode, Event*) {};
    Director& d = Director::instance();
    d.eventDispatcher().addEventListenerWithSceneGraphPriority(keys, inner);

    Scene* next = Scene::create();
    d.replaceScene(next);
    EXPECT_EQ(d.getRunningScene(), scene);  // applied at the start of the next frame
    headless::stepFrame();
    EXPECT_EQ(d.getRunningScene(), next);
    // One step both switches the scene and frees the old tree, so inner must not be used from here
    // on.
    EXPECT_TRUE(freed);
    EXPECT_EQ(d.actionManager().runningCount(), 0u);
    EXPECT_EQ(d.scheduler().nextEventIn(), kNoEvent);
    EXPECT_EQ(d.eventDispatcher().listenerCount(), 0u);
}

TEST_F(TreeTest, NodesOffTheTreeArePausedUntilTheyEnter) {
    Node* n = Node::create();
    n->retain();  // kept over the frames while off the tree
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 0.0f, "count");
    // The move covers 60 in six frames, 10 a frame, and the timer with interval 0 fires once a
    // frame. Three frames in the tree therefore give three ticks and x = 30.
    n->runAction(MoveBy::create(0.1f, {60, 0}));
    headless::advanceFrames(3);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(n->getPositionX(), 0);
    scene->addChild(n);
    // Safe only after addChild, when the tree holds its own reference; released earlier, the node
    // could be freed.
    n->release();
    headless::advanceFrames(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_FLOAT_EQ(n->getPositionX(), 30.0f);
    // Removed without cleanup it pauses and resumes where it was.
    n->retain();
    // Passing false keeps the timer and the action. The tree's reference goes with the removal,
    // which is why the node is retained first.
    n->removeFromParent(false);
    headless::advanceFrames(3);
    EXPECT_EQ(ticks, 3);
    scene->addChild(n);
    n->release();
    headless::advanceFrames(1);
    EXPECT_EQ(ticks, 4);
    // The fourth frame of the move gives 40; had the three frames off the tree counted, the move
    // would have finished at 60.
    EXPECT_FLOAT_EQ(n->getPositionX(), 40.0f);
}

TEST_F(TreeTest, UnusedObjectsAreFreedAtTheEndOfTheFrame) {
    bool freed = false;
    // Nobody retains the object, so only the autorelease pool holds it. It outlives the call that
    // made it and goes when the pool is drained at the end of the step.
    Tracked::create(&freed);
    EXPECT_FALSE(freed);
    headless::stepFrame();
    EXPECT_TRUE(freed);
}

}  // namespace
}  // namespace enginetest
