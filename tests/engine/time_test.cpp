// Time: action timings, scheduler semantics, and frame stepping against
// jumping to the next event.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

using TimeTest = EngineTest;

TEST(TicksTest, SecondsRoundToTheNearestTickWithHalvesAwayFromZero) {
    // Every duration the game writes (floats like 0.03f carry their binary error),
    // halves on both sides of zero, and values past the exact range.
    const double cases[] = {0.0,       0.03f,     0.1f,       0.2f,      0.3f,      0.5f,       1.5f,     4.5f,
                            1.0 / 3.0, 2.5 / 6e4, -2.5 / 6e4, 0.5 / 6e4, 1.5 / 6e4, -0.5 / 6e4, -1.0 / 7, 1e-300,
                            -0.0,      1e12,      -1e12,      1e15,      1e18,      -1e18};
    for (double s : cases) EXPECT_EQ(secondsToTicks(s), std::llround(s * kTicksPerSecond)) << s;
    for (int i = -3000; i <= 3000; ++i) {
        const double s = i / 7919.0;
        EXPECT_EQ(secondsToTicks(s), std::llround(s * kTicksPerSecond)) << s;
    }
}

TEST_F(TimeTest, AJumpEndsExactlyOnItsTargetAtItsDuration) {
    const Vec2 target(123.4f, 567.8f);
    for (bool oneStep : {false, true}) {
        Node* n = Node::create();
        n->setPosition(3.3f, 7.7f);
        scene->addChild(n);
        n->runAction(JumpTo::create(0.2f, target, 50, 2));
        if (oneStep) {
            Director::instance().step(12000);
        } else {
            headless::advanceFrames(11);
            EXPECT_NE(n->getPosition(), target);
            EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
            headless::stepFrame();
        }
        EXPECT_EQ(n->getPosition(), target) << (oneStep ? "one step" : "frames");
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(TimeTest, SequencesHandOnTheRestOfAStepAndCallFuncsFireWhenTheActionBeforeEnds) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<uint64_t> calls;
    n->runAction(Sequence::create({
        DelayTime::create(0.005f),        // 300 ticks
        MoveBy::create(0.02f, {120, 0}),  // 1200 ticks
        CallFunc::create([&] { calls.push_back(Director::instance().frames()); }),
        MoveTo::create(0.25f, {0, 0}),
        CallFunc::create([&] { calls.push_back(Director::instance().frames()); }),
    }));
    headless::stepFrame();
    EXPECT_FLOAT_EQ(n->getPositionX(), 70.0f);  // 700 of the 1200 ticks of the move
    headless::stepFrame();
    EXPECT_FLOAT_EQ(n->getPositionX(), 120.0f - 120.0f * 500 / 15000);
    EXPECT_EQ(calls, (std::vector<uint64_t>{2}));
    headless::advanceFrames(14);
    EXPECT_EQ(calls, (std::vector<uint64_t>{2}));
    headless::stepFrame();  // 1500 + 15000 ticks in all: the second call fires in frame 17
    EXPECT_EQ(calls, (std::vector<uint64_t>{2, 17}));
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
}

// A pause reads and changes nothing as it starts: the next event of a sequence
// lies past the pauses that follow the running action, at whatever comes next.
TEST_F(TimeTest, PausesInASequenceStartNoEvent) {
    Director& d = Director::instance();
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(RotateBy::create(10.0f, 90));  // not alone on the node: every other start is an event
    int calls = 0;
    n->runAction(Sequence::create({MoveBy::create(0.1f, {5, 0}), DelayTime::create(0.2f), DelayTime::create(0.05f),
                                   CallFunc::create([&] { ++calls; }), DelayTime::create(0.1f),
                                   MoveBy::create(0.1f, {0, 5}), DelayTime::create(0.3f)}));
    EXPECT_EQ(d.nextEventIn(), secondsToTicks(0.35));  // the call, not the end of the move
    EXPECT_EQ(headless::advanceToNextEvent(kTicksPerSecond), 21 * kTicksPerFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d.nextEventIn(), secondsToTicks(0.1));  // the second move starts, after the pause
    headless::advanceToNextEvent(kTicksPerSecond);
    EXPECT_EQ(d.nextEventIn(), secondsToTicks(0.4));  // the sequence ends with its last pause
    headless::advanceToNextEvent(kTicksPerSecond);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(n->getPosition(), Vec2(5, 5));

    // An action made of others may have an event before its end: no pause is added to it.
    Node* m = Node::create();
    scene->addChild(m);
    m->runAction(RotateBy::create(10.0f, 90));
    m->runAction(Sequence::create({Sequence::create({DelayTime::create(0.1f), MoveBy::create(0.1f, {1, 0})}),
                                   DelayTime::create(0.2f), CallFunc::create([] {})}));
    EXPECT_EQ(d.nextEventIn(), secondsToTicks(0.1));
}

// The only action on a node reads back at its starts what it wrote itself:
// only its instant parts and its end are events; repeated, a body that only
// moves the node has an event at the end of the first round 5 s or more ahead.
TEST_F(TimeTest, TheOnlyActionOnANodeHasEventsOnlyAtItsCallsAndItsEnd) {
    Director& d = Director::instance();
    Node* hop = Node::create();
    scene->addChild(hop);
    hop->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.2f), JumpTo::create(0.1f, {0, 0}, 5, 1), DelayTime::create(0.3f)})));
    EXPECT_EQ(d.nextEventIn(), secondsToTicks(5.4));  // nine rounds of 0.6 s
    EXPECT_EQ(headless::advanceToNextEvent(10 * kTicksPerSecond), 324 * kTicksPerFrame);
    EXPECT_EQ(d.nextEventIn(), secondsToTicks(5.4));
    Node* spin = Node::create();
    scene->addChild(spin);
    spin->runAction(RepeatForever::create(RotateBy::create(0.3f, 90)));
    EXPECT_EQ(d.nextEventIn(), secondsToTicks(5.1));
    // A repeated body with an instant part ends each round with an event.
    Node* tick = Node::create();
    scene->addChild(tick);
    tick->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.25f), CallFunc::create([] {})})));
    EXPECT_EQ(d.nextEventIn(), secondsToTicks(0.25));
    spin->stopAllActions();
    hop->stopAllActions();
    tick->stopAllActions();
    EXPECT_EQ(d.nextEventIn(), kNoEvent);

    Node* blink = Node::create();
    scene->addChild(blink);
    int calls = 0;
    blink->runAction(Sequence::create({DelayTime::create(0.1f), Blink::create(0.2f, 1),
                                       CallFunc::create([&] { ++calls; }), FadeTo::create(0.25f, 10)}));
    EXPECT_EQ(d.nextEventIn(), secondsToTicks(0.3));  // the call, not the start of the blink
    headless::advanceToNextEvent(kTicksPerSecond);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d.nextEventIn(), secondsToTicks(0.25));  // the end
    headless::advanceToNextEvent(kTicksPerSecond);
    EXPECT_EQ(blink->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(d.nextEventIn(), kNoEvent);

    // A second action on the hopping node: the starts of its parts are events again.
    hop->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.2f), JumpTo::create(0.1f, {0, 0}, 5, 1), DelayTime::create(0.3f)})));
    hop->runAction(FadeTo::create(1.0f, 0));
    EXPECT_EQ(d.nextEventIn(), secondsToTicks(0.2));
}

// An animation shows each frame for its delay, the pictures the texture cache
// holds at the time (a replaced one too), and nothing for a missing file.
TEST_F(TimeTest, AnimateShowsTheCachedPictureOfEachFrame) {
    picture("anim/a.webp", 10, 10);
    picture("anim/b.webp", 20, 10);
    Animation* animation = Animation::create({"anim/a.webp", "anim/b.webp", "anim/missing.webp"}, 0.05f);
    animation->retain();
    auto run = [&] {
        Sprite* s = Sprite::create("anim/b.webp");
        scene->addChild(s);
        s->runAction(Animate::create(animation));
        std::vector<std::pair<std::string, Texture*>> shown;
        for (int f = 0; f < 9; ++f) {
            headless::stepFrame();
            shown.emplace_back(s->getFile(), s->getTexture());
        }
        return std::make_pair(s, shown);
    };
    auto [sprite, shown] = run();
    // 3 frames of 0.05 s at 60 frames per second: a, a, b, b, b, missing...
    EXPECT_EQ(shown[0], std::make_pair(std::string("anim/a.webp"), TextureCache::instance().get("anim/a.webp")));
    EXPECT_EQ(shown[3], std::make_pair(std::string("anim/b.webp"), TextureCache::instance().get("anim/b.webp")));
    EXPECT_EQ(shown[6].first, "anim/missing.webp");
    EXPECT_EQ(shown[6].second, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);

    picture("anim/a.webp", 30, 30);  // replaced: the next run shows the new one
    auto [again, shownAgain] = run();
    EXPECT_EQ(shownAgain[0].second, TextureCache::instance().get("anim/a.webp"));
    EXPECT_NE(shownAgain[0].second, shown[0].second);
    animation->release();

    // One that gives the first picture back does so as it ends, before what
    // follows it in a sequence starts, round after round of a repeat too.
    Animation* back = Animation::create({"anim/a.webp"}, 0.05f);
    back->setRestoreOriginalFrame(true);
    Sprite* s = Sprite::create("anim/b.webp");
    scene->addChild(s);
    std::vector<std::string> seen;
    s->runAction(Repeat::create(
        Sequence::create({Animate::create(back), CallFunc::create([&] { seen.push_back(s->getFile()); })}), 2));
    headless::advanceFrames(12);
    EXPECT_EQ(seen, (std::vector<std::string>{"anim/b.webp", "anim/b.webp"}));
}

TEST_F(TimeTest, RepeatsAndRepeatForever) {
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++ticks; })})));
    Node* m = Node::create();
    scene->addChild(m);
    m->runAction(Repeat::create(MoveBy::create(0.1f, {10, 0}), 3));
    headless::advanceSeconds(1.0);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(m->getPositionX(), 30.0f);
    EXPECT_EQ(m->getNumberOfRunningActions(), 0u);
    headless::advanceSeconds(100.0);
    EXPECT_EQ(ticks, 1010);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

// Stopping every action of a node whose actions sit among another node's, one
// of them started in the same frame (from a call) or between frames: each one
// ends, none of the other node's.
TEST_F(TimeTest, StoppingANodesActionsEndsEveryOneOfThemAndNoOtherNodes) {
    for (bool fromACall : {false, true}) {
        Node* a = Node::create();
        Node* b = Node::create();
        scene->addChild(a);
        scene->addChild(b);
        a->runAction(MoveBy::create(1.0f, {60, 0}));
        b->runAction(MoveBy::create(1.0f, {0, 60}));
        a->runAction(RotateBy::create(1.0f, 90));
        auto stopA = [a] {
            a->runAction(ScaleTo::create(1.0f, 2.0f));
            a->stopAllActions();
        };
        if (fromACall) {
            b->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create(stopA)}));
            headless::advanceSeconds(0.6);
        } else {
            headless::advanceSeconds(0.5);
            stopA();
        }
        EXPECT_EQ(a->getNumberOfRunningActions(), 0u) << fromACall;
        const Vec2 at = a->getPosition();
        const float turned = a->getRotation();
        headless::advanceSeconds(1.0);
        EXPECT_EQ(a->getPosition(), at) << fromACall;
        EXPECT_EQ(a->getRotation(), turned) << fromACall;
        EXPECT_FLOAT_EQ(a->getScale(), 1.0f) << fromACall;
        EXPECT_GT(at.x, 0.0f) << fromACall;  // it did move until it was stopped
        EXPECT_FLOAT_EQ(b->getPositionY(), 60.0f) << fromACall;
        EXPECT_EQ(b->getNumberOfRunningActions(), 0u) << fromACall;
    }
}

// An action kept and run again and again (a jump, a blink) may be stopped and
// started anew by its own last call: the new run is whole, for a sequence and
// for a repeat round.
TEST_F(TimeTest, AKeptActionStartedAgainByItsOwnCallRunsWholeAgain) {
    for (bool forever : {false, true}) {
        Node* n = Node::create();
        scene->addChild(n);
        int calls = 0;
        std::vector<uint64_t> frames;
        Retained<Action> kept;
        FiniteTimeAction* body = Sequence::create({MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] {
                                                       frames.push_back(Director::instance().frames());
                                                       if (++calls < 3) {
                                                           n->stopAllActions();
                                                           n->runAction(kept);
                                                       }
                                                   })});
        kept.reset(forever ? static_cast<Action*>(RepeatForever::create(body)) : body);
        n->runAction(kept);
        headless::advanceSeconds(1.0);
        EXPECT_EQ(calls, forever ? 10 : 3) << forever;
        if (forever) continue;
        EXPECT_FLOAT_EQ(n->getPositionX(), 30.0f);  // three whole moves
        // Each new run moves in the six frames after the call and calls at the end of the sixth.
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[1] - frames[0], 6u);
        EXPECT_EQ(frames[2] - frames[1], 6u);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

// A kept sequence stopped in a later part and run again, on another node or
// as the body of a repeat, starts over at its first part on its new target:
// steps inside a part (the short way) move that part, whatever part ran last.
TEST_F(TimeTest, AKeptSequenceStoppedInALaterPartStartsOverOnItsNewTarget) {
    for (bool forever : {false, true}) {
        Node* a = Node::create();
        Node* b = Node::create();
        scene->addChild(a);
        scene->addChild(b);
        Retained<FiniteTimeAction> kept(
            Sequence::create({MoveBy::create(0.5f, {60, 0}), DelayTime::create(0.25f), MoveBy::create(0.5f, {0, 30})}));
        Retained<Action> run(forever ? static_cast<Action*>(RepeatForever::create(kept)) : kept.get());
        a->runAction(run);
        headless::advanceSeconds(1.0);  // in the third part, halfway
        EXPECT_FLOAT_EQ(a->getPositionX(), 60.0f) << forever;
        EXPECT_FLOAT_EQ(a->getPositionY(), 15.0f) << forever;
        a->stopAllActions();
        b->runAction(run);
        for (int frame = 1; frame <= 15; ++frame) headless::stepFrame();  // half the first move, in single frames
        EXPECT_FLOAT_EQ(b->getPositionX(), 30.0f) << forever;
        EXPECT_FLOAT_EQ(b->getPositionY(), 0.0f) << forever;
        EXPECT_FLOAT_EQ(a->getPositionX(), 60.0f) << forever;  // left where it was stopped
        EXPECT_FLOAT_EQ(a->getPositionY(), 15.0f) << forever;
        headless::advanceSeconds(1.0);  // the rest: 0.25 s of move, the pause, the second move
        EXPECT_FLOAT_EQ(b->getPositionX(), 60.0f) << forever;
        EXPECT_FLOAT_EQ(b->getPositionY(), 30.0f) << forever;
        EXPECT_EQ(b->getNumberOfRunningActions(), forever ? 1u : 0u) << forever;
        a->removeFromParent();
        b->removeFromParent();
    }
}

// A kept sequence whose pause is given a new length between runs (retimed)
// lasts, and tells its next event, by the new length: the call after the pause
// fires at the end of it, with no event where the pause starts.
TEST_F(TimeTest, AKeptSequenceRetimedAfterItsPauseChangedRunsByTheNewLength) {
    Director& d = Director::instance();
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(RotateBy::create(10.0f, 90));  // not alone on the node: every other start is an event
    int calls = 0;
    Retained<DelayTime> pause(DelayTime::create(0.2f));
    Retained<Sequence> kept(
        Sequence::create({MoveBy::create(0.1f, {5, 0}), pause.get(), CallFunc::create([&] { ++calls; })}));
    int expected = 0;
    for (float seconds : {0.5f, 0.05f, 1.0f}) {
        pause->setDuration(seconds);
        kept->retime();
        const Ticks length = secondsToTicks(0.1f) + secondsToTicks(seconds);
        EXPECT_EQ(kept->getDurationTicks(), length) << seconds;
        n->stopAction(kept);
        n->runAction(kept);
        EXPECT_EQ(d.nextEventIn(), length) << seconds;  // the call, past the pause
        headless::advanceToNextEvent(2 * kTicksPerSecond);
        EXPECT_EQ(calls, ++expected) << seconds;
    }
}

// A pause shortened while it runs, below the time it has already run, ends at
// the next step having used none of it: what follows gets that whole step, not more.
TEST_F(TimeTest, APauseShortenedBelowWhatItRanEndsAtTheNextStepAndHandsOnThatStepOnly) {
    Node* n = Node::create();
    scene->addChild(n);
    DelayTime* pause = DelayTime::create(1.0f);
    n->runAction(Sequence::create({pause, MoveBy::create(1.0f, {60, 0})}));
    headless::advanceFrames(30);
    pause->setDuration(0.2f);
    headless::stepFrame();
    EXPECT_FLOAT_EQ(n->getPosition().x, 1.0f);  // one frame of the move
    headless::advanceFrames(59);
    EXPECT_FLOAT_EQ(n->getPosition().x, 60.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(TimeTest, BlinkLeavesTheNodeAsItWasWhenItEndsOrIsStopped) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(Blink::create(0.5f, 3));
    int hiddenFrames = 0;
    for (int i = 0; i < 30; ++i) {
        headless::stepFrame();
        if (!n->isVisible()) ++hiddenFrames;
    }
    // Hidden in the first half of each of the three blinks (the first one seen
    // from frame 1 on), visible again at the end.
    EXPECT_EQ(hiddenFrames, 4 + 5 + 5);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    Action* blink = n->runAction(Sequence::create({Blink::create(1.0f, 2), DelayTime::create(1.0f)}));
    headless::advanceFrames(3);
    ASSERT_FALSE(n->isVisible());
    n->stopAction(blink);
    EXPECT_TRUE(n->isVisible());

    n->setVisible(false);  // a hidden node blinks visible and ends hidden
    n->runAction(Blink::create(0.1f, 1));
    headless::stepFrame();
    EXPECT_TRUE(n->isVisible());
    headless::advanceFrames(5);
    EXPECT_FALSE(n->isVisible());
}

TEST_F(TimeTest, TimersFireOnTimeAndEntriesAddedDuringAFrameStartInTheNext) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<std::string> log;
    auto stamp = [&](const std::string& what) {
        log.push_back(what + "@" + std::to_string(Director::instance().frames()));
    };
    n->scheduleOnce(
        [&](float) {
            stamp("once");
            n->scheduleOnce([&](float) { stamp("chained"); }, 0.0f, "chained");
            n->runAction(Sequence::create({DelayTime::create(1.0f / 60), CallFunc::create([&] { stamp("action"); })}));
        },
        0.05f, "once");
    n->schedule(
        [&](float dt) {
            stamp("every");
            EXPECT_FLOAT_EQ(dt, 0.1f);
        },
        0.1f, 1, 0.0f, "twice");
    headless::advanceFrames(20);
    EXPECT_EQ(log, (std::vector<std::string>{"once@3", "chained@4", "action@4", "every@6", "every@12"}));
    EXPECT_FALSE(n->isScheduled("twice"));

    // A callback that reschedules its own key replaces itself cleanly.
    int count = 0;
    std::function<void(float)> again = [&](float) {
        if (++count < 3) n->scheduleOnce(again, 0.1f, "again");
    };
    n->scheduleOnce(again, 0.1f, "again");
    headless::advanceSeconds(1);
    EXPECT_EQ(count, 3);
}

// The director as at the start, running a new empty scene.
Scene* NewWorld() {
    Director& d = Director::instance();
    d.reset();
    Scene* scene = Scene::create();
    d.runWithScene(scene);
    return scene;
}

// A little world of chained actions, callbacks and timers that logs what
// happens and when; run once frame by frame and once jumping between events.
std::string runWorld(bool jump) {
    Director& d = Director::instance();
    Scene* scene = NewWorld();
    std::ostringstream log;
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    auto note = [&log, &d](const char* what, Node* n) {
        log << what << " t=" << d.now() << " f=" << d.frames() << " x=" << n->getPositionX()
            << " y=" << n->getPositionY() << " v=" << n->isVisible() << " r=" << n->getRotation()
            << " o=" << int(n->getOpacity()) << "\n";
    };
    a->runAction(Sequence::create({
        JumpTo::create(0.2f, {100, 50}, 30, 2),
        CallFunc::create([&] { note("jumped", a); }),
        DelayTime::create(0.37f),
        CallFunc::create([&] {
            note("waited", a);
            a->scheduleOnce(
                [&](float) {
                    note("timer", a);
                    b->runAction(
                        Sequence::create({MoveBy::create(0.33f, {7, 9}), CallFunc::create([&] { note("moved", b); })}));
                },
                0.13f, "t");
        }),
        Blink::create(0.45f, 3),
        CallFunc::create([&] { note("blinked", a); }),
    }));
    b->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.27f), CallFunc::create([&] { note("beat", b); })})));
    b->schedule([&](float) { note("tick", b); }, 0.41f, 4, 0.05f, "tick");
    // Two actions on one node: after two pauses the second's move starts from
    // wherever the first has taken the node by then, in the middle of a frame.
    Node* c = Node::create();
    scene->addChild(c);
    c->runAction(MoveBy::create(1.0f, {90, 30}));
    // Lone actions that start parts of themselves without events, and a node
    // whose repeated turn shares it with another turn and a fade, all looked at
    // from another node's calls.
    Node* lone = Node::create();
    Node* shared = Node::create();
    Node* watch = Node::create();
    scene->addChild(lone);
    scene->addChild(shared);
    scene->addChild(watch);
    lone->runAction(RepeatForever::create(
        Sequence::create({RotateBy::create(0.37f, 50), DelayTime::create(0.05f), FadeTo::create(0.21f, 40),
                          FadeTo::create(0.13f, 250), Blink::create(0.3f, 2)})));
    shared->runAction(RepeatForever::create(RotateBy::create(0.25f, 30)));
    shared->runAction(
        Sequence::create({DelayTime::create(0.4f), RotateTo::create(0.3f, 10), FadeTo::create(0.5f, 99)}));
    watch->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.31f), CallFunc::create([&] {
                                                                 note("lone", lone);
                                                                 note("shared", shared);
                                                             })})));
    c->runAction(Sequence::create({DelayTime::create(0.21f), DelayTime::create(0.15f), MoveBy::create(0.3f, {10, 0}),
                                   CallFunc::create([&] { note("pushed", c); }), DelayTime::create(0.2f),
                                   CallFunc::create([&] { note("pushed and waited", c); })}));

    const Ticks end = 3 * kTicksPerSecond;
    while (d.now() < end) {
        if (jump)
            headless::advanceToNextEvent(end - d.now());
        else
            headless::stepFrame();
    }
    note("end", a);
    note("end", b);
    return log.str();
}

// Actions that end one at a time, an older one or the newest, one of them in
// the frame where its call starts another: each ends at its time and every
// other runs on, frame by frame and jumping between events.
TEST_F(TimeTest, ActionsEndingOneAtATimeLeaveEveryOtherRunning) {
    for (bool jump : {false, true}) {
        Scene* s = NewWorld();
        Director& d = Director::instance();
        Node* n[4];
        for (Node*& node : n) {
            node = Node::create();
            s->addChild(node);
        }
        n[0]->runAction(MoveBy::create(0.2f, {10, 0}));
        n[1]->runAction(MoveBy::create(0.6f, {20, 0}));
        n[2]->runAction(Sequence::create({MoveBy::create(0.4f, {30, 0}), CallFunc::create([&] {
                                              n[3]->runAction(MoveBy::create(0.3f, {40, 0}));
                                          })}));
        std::vector<size_t> running;
        for (Ticks t : {6000, 15000, 30000, 39000, 66000}) {
            while (d.now() < t) {
                if (jump)
                    headless::advanceToNextEvent(t - d.now());
                else
                    headless::stepFrame();
            }
            running.push_back(d.actionManager().runningCount());
        }
        EXPECT_EQ(running, (std::vector<size_t>{3, 2, 2, 1, 0})) << jump;
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(n[i]->getPositionX(), 10.0f * (i + 1)) << jump << i;
        EXPECT_FLOAT_EQ(n[1]->getPositionY(), 0.0f);
    }
}

TEST_F(TimeTest, JumpingToTheNextEventMatchesFrameStepping) {
    const std::string frames = runWorld(false);
    const std::string jumps = runWorld(true);
    EXPECT_EQ(frames, jumps);
    EXPECT_NE(frames.find("pushed t="), std::string::npos);
    EXPECT_NE(frames.find("moved"), std::string::npos);
    EXPECT_NE(frames.find("blinked"), std::string::npos);
    // The jump lands on whole frames and reports how far it went.
    Director& d = Director::instance();
    Scene* s = NewWorld();
    Node* n = Node::create();
    s->addChild(n);
    n->runAction(DelayTime::create(0.105f));  // 6300 ticks: due in frame 7
    EXPECT_EQ(d.nextEventIn(), 6300);
    EXPECT_EQ(headless::advanceToNextEvent(60000), 7000);
    EXPECT_EQ(d.frames(), 7u);
    EXPECT_EQ(d.nextEventIn(), kNoEvent);
    EXPECT_EQ(headless::advanceToNextEvent(2500), 0);
    EXPECT_EQ(d.now(), 10000);
}

// Counts the director's steps (a step observer, idle); removed as it goes.
struct DirectorSteps {
    DirectorSteps() : id(Director::instance().addStepObserver([this] { ++count; }, [] { return true; })) {}
    ~DirectorSteps() { Director::instance().removeStepObserver(id); }
    DirectorSteps(const DirectorSteps&) = delete;
    DirectorSteps& operator=(const DirectorSteps&) = delete;
    int count = 0;
    int id;
};

// Counts the calls of its per-frame routine, which changes nothing anyone reads.
class StepCounter : public Node {
public:
    static StepCounter* create() { return makeAutoreleased<StepCounter>(); }
    void update(float) override { ++steps; }
    bool updateIsIdle() const override { return idle; }
    int steps = 0;
    bool idle = true;
};

// Calls that move other nodes while their actions wait in pauses, one of
// which ends at the end of the frame before the call, one in the middle of
// it, one long after, a later call when only actions before it still run,
// and a timer; frame by frame and jumping between events.
std::string runPauses(bool jump, bool idleUpdate, int* steps, int* calls) {
    Director& d = Director::instance();
    Scene* scene = NewWorld();
    std::ostringstream log;
    auto note = [&log, &d](const char* what, Node* n) {
        log << what << " t=" << d.now() << " x=" << n->getPositionX() << " y=" << n->getPositionY()
            << " o=" << int(n->getOpacity()) << "\n";
    };
    const DirectorSteps counted;
    StepCounter* counter = StepCounter::create();
    counter->idle = idleUpdate;
    scene->addChild(counter);
    counter->scheduleUpdate();
    Node* mover = Node::create();  // its actions run before the calls' in every frame
    Node* caller = Node::create();
    Node* late = Node::create();    // its pause ends at the end of the frame before the call
    Node* during = Node::create();  // its pause ends in the frame of the call
    Node* long_ = Node::create();
    for (Node* n : {mover, caller, late, during, long_}) scene->addChild(n);
    mover->runAction(RepeatForever::create(RotateBy::create(0.7f, 90)));
    mover->runAction(MoveBy::create(2.0f, {40, 0}));
    // The call comes in frame 13 (12.5 frames in).
    caller->runAction(Sequence::create({DelayTime::create(12.5f / 60), CallFunc::create([&] {
                                            note("mover", mover);
                                            for (Node* n : {late, during, long_}) n->setPosition(500, 500);
                                        }),
                                        DelayTime::create(0.6f), CallFunc::create([&] { note("again", mover); })}));
    // A timer runs before every action of its frame: it sees the mover where the frame before left it.
    caller->scheduleOnce([&](float) { note("timer", mover); }, 0.905f, "peek");
    late->runAction(Sequence::create({DelayTime::create(12.0f / 60), MoveBy::create(0.5f, {10, 20})}));
    during->runAction(Sequence::create({DelayTime::create(12.7f / 60), MoveBy::create(0.5f, {10, 20})}));
    long_->runAction(Sequence::create(
        {DelayTime::create(0.2f), DelayTime::create(0.4f), FadeTo::create(0.3f, 10), MoveBy::create(0.2f, {5, 5})}));

    const Ticks end = 2 * kTicksPerSecond;
    while (d.now() < end) {
        if (jump)
            headless::advanceToNextEvent(end - d.now());
        else
            headless::stepFrame();
    }
    for (Node* n : {mover, late, during, long_}) note("end", n);
    *steps = counted.count;
    *calls = counter->steps;
    return log.str();
}

// A node turning for ever, alone, whose own next event (the end of a round
// past five seconds) falls exactly where the frame of another node's call
// ends, before or after that call in running order; the call reads how far
// it turned. Jumping between events must see what frame stepping sees.
std::string runTurnAtHorizon(bool jump, bool turnFirst) {
    Director& d = Director::instance();
    Scene* scene = NewWorld();
    std::ostringstream log;
    Node* spin = Node::create();
    Node* caller = Node::create();
    scene->addChild(spin);
    scene->addChild(caller);
    auto turn = [&] { spin->runAction(RepeatForever::create(RotateBy::create(1.0f, 36))); };
    if (turnFirst) turn();
    caller->runAction(Sequence::create({DelayTime::create(299.5f / 60), CallFunc::create([&] {
                                            log << "call t=" << d.now() << " r=" << spin->getRotation() << "\n";
                                        })}));
    if (!turnFirst) turn();
    const Ticks end = 7 * kTicksPerSecond;
    while (d.now() < end) {
        if (jump)
            headless::advanceToNextEvent(end - d.now());
        else
            headless::stepFrame();
    }
    log << "end r=" << spin->getRotation() << "\n";
    return log.str();
}

TEST_F(TimeTest, AJumpToAnEventBesideATurnThatRepeatsForEverSeesWhatFramesSee) {
    for (bool turnFirst : {true, false}) {
        const std::string frames = runTurnAtHorizon(false, turnFirst);
        EXPECT_NE(frames.find("call t=300000"), std::string::npos) << frames;
        EXPECT_EQ(runTurnAtHorizon(true, turnFirst), frames) << turnFirst;
    }
}

TEST_F(TimeTest, AJumpIsOneStepOnlyWhenNothingThatRunsCanTell) {
    int frameSteps = 0, jumpSteps = 0, watchedSteps = 0, frameCalls = 0, jumpCalls = 0, watchedCalls = 0;
    const std::string frames = runPauses(false, true, &frameSteps, &frameCalls);
    EXPECT_EQ(runPauses(true, true, &jumpSteps, &jumpCalls), frames);
    // The same with a per-frame routine that is not idle: every event takes two steps.
    EXPECT_EQ(runPauses(true, false, &watchedSteps, &watchedCalls), frames);
    EXPECT_EQ(frameSteps, 120);
    EXPECT_EQ(frameCalls, 120);
    EXPECT_LT(jumpSteps, watchedSteps);
    EXPECT_GT(jumpSteps, 0);
    // A routine that is not idle is called in every step; an idle one is not
    // called in a step that stands for several frames.
    EXPECT_EQ(watchedCalls, watchedSteps);
    EXPECT_LT(jumpCalls, jumpSteps);
    // The pause that ends at the end of the frame before the call started its
    // move there, from where the node stood then: the call's move is undone.
    EXPECT_NE(frames.find("end t=120000 x=10 y=20"), std::string::npos) << frames;
}

// Calls whose nodes' actions run before those of the nodes they look at: a
// turn for ever and a move on one node, a move from a pause that ends in the
// quiet frames, a move paused until that call and a call later in running order in the same
// frame as the first. Jumping between events, each jump is one step, and each
// call sees what frame stepping shows.
std::string runMoversAfterCalls(bool jump, int* steps, int* jumps) {
    Director& d = Director::instance();
    Scene* scene = NewWorld();
    std::ostringstream log;
    auto note = [&log, &d](const char* what, Node* n) {
        log << what << " t=" << d.now() << " x=" << n->getPositionX() << " y=" << n->getPositionY()
            << " r=" << n->getRotation() << "\n";
    };
    const DirectorSteps counted;
    Node* caller = Node::create();
    Node* mover = Node::create();
    Node* late = Node::create();
    Node* held = Node::create();
    Node* second = Node::create();
    for (Node* n : {caller, mover, late, held, second}) scene->addChild(n);
    caller->runAction(Sequence::create({DelayTime::create(12.5f / 60), CallFunc::create([&] {
                                            note("mover", mover);
                                            note("late", late);
                                            mover->setPosition(mover->getPositionX(), 300);
                                        }),
                                        DelayTime::create(0.6f), CallFunc::create([&] {
                                            note("again", mover);
                                            note("held", held);
                                        })}));
    mover->runAction(RepeatForever::create(RotateBy::create(0.7f, 90)));
    mover->runAction(MoveBy::create(2.0f, {40, 0}));
    late->runAction(Sequence::create({DelayTime::create(5.0f / 60), MoveBy::create(0.5f, {10, 20})}));
    held->runAction(MoveBy::create(1.0f, {60, 0}));
    d.actionManager().pauseTarget(held);
    second->runAction(Sequence::create({DelayTime::create(12.8f / 60), CallFunc::create([&] {
                                            note("second sees", mover);
                                            d.actionManager().resumeTarget(held);
                                        })}));
    const Ticks end = 2 * kTicksPerSecond;
    *jumps = 0;
    while (d.now() < end) {
        if (jump) {
            headless::advanceToNextEvent(end - d.now());
            ++*jumps;
        } else {
            headless::stepFrame();
        }
    }
    for (Node* n : {mover, late, held}) note("end", n);
    *steps = counted.count;
    return log.str();
}

TEST_F(TimeTest, AJumpWithMovingActionsAfterTheEventsIsOneStepAndSeesWhatFramesSee) {
    int frameSteps = 0, jumpSteps = 0, frameCount = 0, jumps = 0;
    const std::string frames = runMoversAfterCalls(false, &frameSteps, &frameCount);
    EXPECT_EQ(runMoversAfterCalls(true, &jumpSteps, &jumps), frames);
    EXPECT_EQ(frameSteps, 120);
    EXPECT_EQ(jumpSteps, jumps);
    EXPECT_LT(jumps, 10);
    // The call in frame 13 sees the mover twelve frames on, the later call thirteen, its
    // sideways move undone by the move that ran between them.
    EXPECT_NE(frames.find("mover t=13000 x=4 y=0 r=25.7143"), std::string::npos) << frames;
    EXPECT_NE(frames.find("second sees t=13000 x=4.33333 y=0 r=27.8571"), std::string::npos) << frames;
}

}  // namespace
}  // namespace enginetest
