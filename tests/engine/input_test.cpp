// Input: touch and key dispatch order, swallowing, changes during a dispatch,
// removal and scene replacement from inside handlers, buttons and menus.
#include <string>

#include "engine/core/action.h"
#include "engine/nodes/button.h"
#include "engine/nodes/menu.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/software_frame.h"

namespace enginetest {
namespace {

using InputTest = EngineTest;

// A touch listener on `node` that logs its phases as "<name>:<phase>" and takes touches inside the node.
TouchListener* logTouches(Node* node, const std::string& name, std::vector<std::string>& log, bool swallow) {
    auto* l = TouchListener::create();
    // A swallowing listener that claims a touch keeps it from the listeners below; one that does
    // not swallow shares it with them.
    l->setSwallowTouches(swallow);
    // Logged before the hit test, so "began" also appears for a touch the listener then declines.
    // The log is held by reference and must outlive the listener.
    l->onTouchBegan = [node, name, &log](Touch* t, Event*) {
        log.push_back(name + ":began");
        return node->getWorldBoundingBox().contains(t->getLocation());
    };
    l->onTouchMoved = [name, &log](Touch*, Event*) { log.push_back(name + ":moved"); };
    l->onTouchEnded = [name, &log](Touch*, Event*) { log.push_back(name + ":ended"); };
    Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(l, node);
    return l;
}

KeyListener* logKeys(Node* node, const std::string& name, std::vector<std::string>& log) {
    auto* l = KeyListener::create();
    // Only releases are logged, so one press and release of a key gives one entry per listener.
    // The number is the key code, 6 for the back key in the logs below.
    l->onKeyReleased = [name, &log](KeyCode code, Event*) { log.push_back(name + ":" + std::to_string(int(code))); };
    Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(l, node);
    return l;
}

using Log = std::vector<std::string>;

TEST_F(InputTest, TouchesGoTopmostFirstAndASwallowingClaimKeepsTheTouch) {
    Log log;
    ColorRect* low = box(scene, 0, 0, 100);
    ColorRect* high = box(scene, 0, 0, 100);       // added later: above low
    ColorRect* under = box(scene, 0, 0, 100, -1);  // below both
    logTouches(low, "low", log, false);
    logTouches(under, "under", log, false);
    logTouches(high, "high", log, true);

    // All three boxes contain the point, but high is asked first, claims the touch and swallows
    // it, so low and under hear nothing.
    headless::touchBegan({50, 50});
    headless::touchMoved({60, 60});
    headless::touchEnded({60, 60});
    EXPECT_EQ(log, (Log{"high:began", "high:moved", "high:ended"}));

    // Outside high's box: high declines, the touch falls through to the others,
    // and a claim that does not swallow lets the ones below hear the beginning.
    log.clear();
    // The listener on high is still asked first and logs its beginning, but its box no longer
    // contains the point. Low and under then both claim the touch, and both hear its end.
    high->setPosition(500, 500);
    headless::tap({50, 50});
    EXPECT_EQ(log, (Log{"high:began", "low:began", "under:began", "low:ended", "under:ended"}));

    // Hidden or not in the running scene: not heard.
    log.clear();
    low->setVisible(false);
    headless::tap({50, 50});
    EXPECT_EQ(log, (Log{"high:began", "under:began", "under:ended"}));
    log.clear();
    Node* holder = Node::create();
    scene->addChild(holder);
    // The extra reference keeps the node alive while it has no parent. It is given back only once
    // holder owns the node.
    under->retain();
    under->removeFromParent(false);
    holder->addChild(under);
    under->release();
    holder->setVisible(false);  // an invisible ancestor silences it too
    headless::tap({50, 50});
    // Low is still hidden and under now sits below a hidden parent, which leaves high to be asked,
    // and it declines.
    EXPECT_EQ(log, (Log{"high:began"}));
}

TEST_F(InputTest, KeysReachEveryListenerTopmostFirstAndChangesWaitForTheNextEvent) {
    Log log;
    ColorRect* a = box(scene, 0, 0, 10);
    ColorRect* b = box(scene, 0, 0, 10);
    // The order to expect is c with z 5, then b, which was added after a, then the child of a,
    // then a itself.
    ColorRect* c = box(scene, 0, 0, 10, 5);
    ColorRect* child = box(a, 0, 0, 10);  // above a, below b
    logKeys(a, "a", log);
    KeyListener* lb = logKeys(b, "b", log);
    logKeys(c, "c", log);
    logKeys(child, "child", log);

    headless::backKey();
    EXPECT_EQ(log, (Log{"c:6", "b:6", "child:6", "a:6"}));

    // The topmost listener adds one above itself and removes one below it.
    log.clear();
    ColorRect* top = box(scene, 0, 0, 10, 9);
    auto* adder = KeyListener::create();
    adder->onKeyReleased = [&](KeyCode, Event*) {
        log.push_back("adder");
        // This listener sits on the topmost node, yet it must not join the dispatch that is
        // already running.
        logKeys(top, "new", log);
        Director::instance().eventDispatcher().removeEventListener(lb);
    };
    Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(adder, top);
    headless::backKey();
    // The two changes differ in timing: the added listener is not heard yet, while the removed b
    // is already skipped in this same dispatch.
    EXPECT_EQ(log, (Log{"adder", "c:6", "child:6", "a:6"}));
    log.clear();
    // Removed before the next key, or it would add yet another listener to top.
    Director::instance().eventDispatcher().removeEventListener(adder);
    headless::backKey();
    // The listener added during the previous dispatch is heard now, and first, because its node
    // has z 9.
    EXPECT_EQ(log, (Log{"new:6", "c:6", "child:6", "a:6"}));
}

TEST_F(InputTest, HandlersMayRemoveTheirNodeOrItsParent) {
    bool parentFreed = false, selfFreed = false;
    Tracked* parent = Tracked::create(&parentFreed);
    scene->addChild(parent);
    Tracked* self = Tracked::create(&selfFreed);
    self->setContentSize(Size(100, 100));
    parent->addChild(self);
    int after = 0;
    auto* l = TouchListener::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        // Removes the parent, which takes self, the node this listener belongs to, out of the
        // scene with it.
        self->getParent()->removeFromParent();
        ++after;  // still safe: the node is kept for the length of the dispatch
        return true;
    };
    l->onTouchEnded = [&](Touch*, Event*) { ++after; };
    Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(l, self);
    headless::tap({10, 10});
    EXPECT_EQ(after, 1);  // a removed listener hears nothing more of the touch
    // By the time tap returns, the dispatch has let go of both nodes and they are destroyed.
    EXPECT_TRUE(parentFreed);
    EXPECT_TRUE(selfFreed);

    // Its own timer and its own action may remove it as well.
    bool timerFreed = false, actionFreed = false;
    Tracked* byTimer = Tracked::create(&timerFreed);
    Tracked* byAction = Tracked::create(&actionFreed);
    scene->addChild(byTimer);
    scene->addChild(byAction);
    // 0.05 s is three frames of 1/60 s, so the four frames below leave one to spare.
    byTimer->scheduleOnce([byTimer](float) { byTimer->removeFromParent(); }, 0.05f, "bye");
    // A further step follows the removal, so the sequence has to get past the loss of its own
    // node.
    byAction->runAction(Sequence::create({DelayTime::create(0.05f), RemoveSelf::create(), CallFunc::create([] {})}));
    headless::advanceFrames(4);
    EXPECT_TRUE(timerFreed);
    EXPECT_TRUE(actionFreed);
}

TEST_F(InputTest, ASceneReplacedFromItsOwnHandlerSwitchesRightAfterTheDispatch) {
    bool oldFreed = false;
    Tracked* content = Tracked::create(&oldFreed);
    scene->addChild(content);
    Scene* next = Scene::create();
    Log log;
    auto* l = KeyListener::create();
    l->onKeyPressed = [&](KeyCode, Event*) {
        // The switch is only requested here; the check below, still inside the handler, finds the
        // old scene running.
        Director::instance().replaceScene(next);
        log.push_back("pressed");
        EXPECT_EQ(Director::instance().getRunningScene(), scene);  // not in the middle of the dispatch
    };
    l->onKeyReleased = [&](KeyCode, Event*) { log.push_back("released"); };
    Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(l, content);
    // Sends the press and then the release. The scenes change between the two, so the old listener
    // logs only the press.
    headless::backKey();
    EXPECT_EQ(Director::instance().getRunningScene(), next);
    // The old scene's content is destroyed with the switch, not at some later frame.
    EXPECT_TRUE(oldFreed);
    EXPECT_EQ(log, (Log{"pressed"}));  // the release went to the new scene
}

TEST_F(InputTest, PauseStopsTimeButNotInput) {
    Director& d = Director::instance();
    ColorRect* n = box(scene, 0, 0, 100);
    int updates = 0, timers = 0, touches = 0;
    // Counts its per-frame updates through a pointer, so the number can be read from the case.
    struct Counter : Node {
        int* count = nullptr;
        void update(float) override { ++*count; }
    };
    auto* counter = makeAutoreleased<Counter>();
    counter->count = &updates;
    scene->addChild(counter);
    counter->scheduleUpdate();
    // At 1/60 s a frame, 0.1 s is six frames. The move below covers 60 units in 60 frames, one
    // unit each.
    n->schedule([&](float) { ++timers; }, 0.1f, "timer");
    n->runAction(MoveBy::create(1.0f, {60, 0}));
    auto* l = TouchListener::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        // Resumes from inside the touch handler, which shows that input is still delivered while
        // time stands still.
        d.resume();
        // The touch is declined, so a tap counts once, for its beginning.
        return false;
    };
    d.eventDispatcher().addEventListenerWithSceneGraphPriority(l, n);

    // Six frames give six updates, one timer call and a move of 6 units.
    headless::advanceFrames(6);
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(timers, 1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 6.0f);

    d.pause();
    headless::advanceFrames(30);
    // Timers and actions are still waiting, but while paused none of them counts as a coming
    // event, so the advance below moves by 0 instead of running up to its limit.
    EXPECT_EQ(d.nextEventIn(), kNoEvent);
    EXPECT_EQ(headless::advanceToNextEvent(60000), 0);
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(timers, 1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 6.0f);

    headless::tap({10, 10});  // input arrives, and its handler resumes the engine
    EXPECT_EQ(touches, 1);
    EXPECT_FALSE(d.isPaused());
    // Six more frames double each count, so the 30 paused frames were not made up afterwards.
    headless::advanceFrames(6);
    EXPECT_EQ(updates, 12);
    EXPECT_EQ(timers, 2);
    EXPECT_FLOAT_EQ(n->getPositionX(), 12.0f);
}

TEST_F(InputTest, ButtonsReportEndedInsideAndCanceledOutside) {
    picture("test/button.webp", 100, 60);
    Button* b = Button::create("test/button.webp", "test/button.webp");
    b->setPosition(200, 200);  // covers 150..250 x 170..230
    b->getRendererClicked()->setColor(Color3B(166, 166, 166));
    b->setPressedActionEnabled(true);
    b->setTag(7);
    scene->addChild(b);
    // Covers the button's area from below and logs the touches that the button lets through.
    ColorRect* below = box(scene, 0, 0, 720, -1);
    Log log, belowLog;
    logTouches(below, "below", belowLog, false);
    b->addTouchEventListener([&](Object* sender, TouchEventType type) {
        // Logs the sender's tag and the event number. The sequences below show 0 for began, 1 for
        // moved, 2 for ended inside and 3 for cancelled.
        log.push_back(std::to_string(static_cast<Node*>(sender)->getTag()) + ":" + std::to_string(int(type)));
    });

    headless::touchBegan({200, 200});
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_TRUE(b->getRendererClicked()->isVisible());
    EXPECT_FALSE(b->getRendererNormal()->isVisible());
    // With the pressed action enabled, the pressed picture is also enlarged by a tenth.
    EXPECT_FLOAT_EQ(b->getRendererClicked()->getScale(), 1.1f);
    // The release is 40 right and 20 up from the centre, still inside the box, so it counts as
    // ended although the finger has moved.
    headless::touchEnded({240, 220});
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_TRUE(b->getRendererNormal()->isVisible());
    EXPECT_EQ(log, (Log{"7:0", "7:2"}));
    EXPECT_TRUE(belowLog.empty());  // swallowed

    log.clear();
    headless::touchBegan({200, 200});
    // Leaving the box drops the highlight at once, and the release out there reports 3 instead of
    // 2.
    headless::touchMoved({400, 400});
    EXPECT_FALSE(b->isHighlighted());
    headless::touchEnded({400, 400});
    EXPECT_EQ(log, (Log{"7:0", "7:1", "7:3"}));

    // Disabled or hidden: the touch goes past it.
    log.clear();
    b->setEnabled(false);
    headless::tap({200, 200});
    b->setEnabled(true);
    b->setVisible(false);
    headless::tap({200, 200});
    EXPECT_TRUE(log.empty());
    // Two pairs, one from the tap on the disabled button and one from the tap on the hidden one.
    EXPECT_EQ(belowLog, (Log{"below:began", "below:ended", "below:began", "below:ended"}));
}

// Disabled, a button without a disabled picture draws its normal one dimmed (darker on the
// frame); enabled again it draws as before. One with a disabled picture shows that one as it is.
TEST_F(InputTest, DisabledButtonsDrawDimmedUnlessTheyHaveADisabledPicture) {
    // The fixture's pictures are solid white, so any dimming shows directly in the pixel value.
    picture("test/button.webp", 100, 60);
    picture("test/off.webp", 100, 60);
    Button* plain = Button::create("test/button.webp", "test/button.webp");
    plain->setPosition(50, 1250);  // covers 0..100 x 1220..1280: the frame's top rows
    scene->addChild(plain);
    Button* withPicture = Button::create("test/button.webp", "", "test/off.webp");
    withPicture->setPosition(300, 1250);
    scene->addChild(withPicture);
    // Builds the draw list anew for each reading, so it reflects the button's state at that
    // moment.
    auto frame = [] {
        RenderQueue q;
        Director::instance().buildDrawList(q);
        return q;
    };
    // Row 30 from the top is y = 1280 - 30 = 1250, the centre line of both buttons.
    auto centre = [&](int x) { return testsupport::DrawAndReadPixel(frame(), x, 30, 64); };

    EXPECT_EQ(centre(50), 0xFFFFFFFFu);
    plain->setEnabled(false);
    withPicture->setEnabled(false);
    const uint32_t dimmed = centre(50);
    // Looks at the three lower bytes and leaves out the top one. White dims evenly enough for one
    // range to serve all three, whatever their colour order.
    for (int shift : {0, 8, 16}) {
        const uint32_t channel = (dimmed >> shift) & 0xFF;
        EXPECT_GT(channel, 40u) << "still seen";
        EXPECT_LT(channel, 128u) << "clearly darker";
    }
    EXPECT_EQ(centre(300), 0xFFFFFFFFu);  // its own disabled picture, undimmed
    EXPECT_TRUE(withPicture->getRendererDisabled()->isVisible());

    plain->setEnabled(true);
    EXPECT_EQ(centre(50), 0xFFFFFFFFu);
}

TEST_F(InputTest, MenusSwallowTouchesOnItemsAndActivateOnReleaseOverTheSameItem) {
    ColorRect* below = box(scene, 0, 0, 720, -1);
    Log log, belowLog;
    logTouches(below, "below", belowLog, false);
    // Only the normal picture is given; the selected and disabled ones are null, and the item
    // still has to work in those states.
    auto* item = MenuItemSprite::create(ColorRect::create(Color4B(0, 0, 0, 255), 100, 100), nullptr, nullptr,
                                        [&](Object*) { log.push_back("item"); });
    Menu* menu = Menu::create({item});
    menu->setPosition(360, 640);  // the item is centred on the menu's origin: 310..410 x 590..690
    scene->addChild(menu);

    // The point is away from the centre but inside the item's box, so the item fires and the menu
    // swallows the touch.
    headless::tap({320, 600});
    EXPECT_EQ(log, (Log{"item"}));
    EXPECT_TRUE(belowLog.empty());

    headless::touchBegan({320, 600});
    EXPECT_TRUE(item->isSelected());
    // Moving off the item clears its selection, so the release that follows has nothing to
    // activate.
    headless::touchMoved({100, 100});
    EXPECT_FALSE(item->isSelected());
    headless::touchEnded({100, 100});
    EXPECT_EQ(log, (Log{"item"}));  // released elsewhere: nothing

    // The menu declines this touch, so the box below gets both its beginning and its end.
    headless::tap({100, 100});  // not on an item: not swallowed
    EXPECT_EQ(belowLog, (Log{"below:began", "below:ended"}));

    item->setEnabled(false);
    headless::tap({320, 600});
    EXPECT_EQ(log, (Log{"item"}));
    // The disabled item lets the touch through, adding two entries to the two from before.
    EXPECT_EQ(belowLog.size(), 4u);
}

TEST_F(InputTest, ToggleItemsAdvanceTheirIndexBeforeTheCallback) {
    auto* on = MenuItemSprite::create(ColorRect::create(Color4B(0, 255, 0, 255), 80, 40));
    auto* off = MenuItemSprite::create(ColorRect::create(Color4B(255, 0, 0, 255), 80, 40));
    std::vector<unsigned> seen;
    // The callback reads the index from its sender, so the list holds the value already in place
    // when the callback runs.
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [&](Object* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); }, {on, off});
    toggle->setPosition(100, 100);
    Menu* menu = Menu::create({toggle});
    scene->addChild(menu);
    EXPECT_EQ(toggle->getSelectedItem(), on);
    headless::tap({100, 100});
    headless::tap({100, 100});
    headless::tap({100, 100});
    // The index starts at 0, and three taps take it to 1, back to 0, and to 1 again.
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0, 1}));
    EXPECT_EQ(toggle->getSelectedItem(), off);
    // Only the shown item is a child of the toggle. The other has no parent but must stay alive,
    // as it is still asked for one here and can be shown again.
    EXPECT_EQ(off->getParent(), toggle);
    EXPECT_EQ(on->getParent(), nullptr);
}

TEST_F(InputTest, AFadeBlocksInputAndSwapsScenesHalfWay) {
    Director& d = Director::instance();
    bool oldFreed = false;
    Tracked* content = Tracked::create(&oldFreed);
    scene->addChild(content);
    Scene* next = Scene::create();
    int keys = 0;
    auto* l = KeyListener::create();
    l->onKeyReleased = [&](KeyCode, Event*) { ++keys; };
    // Tied to the incoming scene, so it can hear nothing before the swap. Any silence after the
    // swap is due to the fade itself.
    d.eventDispatcher().addEventListenerWithSceneGraphPriority(l, next);

    // 0.5 s is 30 frames: 15 to darken the old scene and 15 to reveal the new one.
    d.replaceSceneWithFade(next, 0.5f);
    EXPECT_TRUE(d.isInTransition());
    headless::advanceFrames(14);
    EXPECT_EQ(d.getRunningScene(), scene);
    RenderQueue q;
    d.buildDrawList(q);
    // Fatal, because back() needs at least one command.
    ASSERT_FALSE(q.commands.empty());
    // The black cover comes last in the list, over everything else, with alpha 255 * 14 / 15 =
    // 238.
    EXPECT_EQ(q.commands.back().color, Color4B(0, 0, 0, 238));  // 14 of 15 frames to black
    // The fifteenth frame reaches full black, and there the scenes are swapped and the old content
    // is destroyed.
    headless::stepFrame();
    EXPECT_EQ(d.getRunningScene(), next);
    EXPECT_TRUE(oldFreed);
    headless::backKey();
    EXPECT_EQ(keys, 0);  // blocked while fading
    // The second half of the fade is still to run, and its end is the next event. Input is heard
    // again from then on.
    EXPECT_EQ(headless::advanceToNextEvent(60000), 15000);
    EXPECT_FALSE(d.isInTransition());
    headless::backKey();
    EXPECT_EQ(keys, 1);
}

}  // namespace
}  // namespace enginetest
