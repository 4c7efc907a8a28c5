// Picking a piece, the step-by-step walk, and the end of a walk.
#include "engine/core/action.h"
#include "game/host/HostMessages.h"
#include "game/match/InGame.h"
#include "game/match/InGameInternal.h"

using namespace ingame;

// Turns a tap on a piece into a walk across the board and settles where it ends. MalPicked has the
// rules accept the pick, then fills selectedMal, walk and walkStep, which must be set before the
// first MalMoveStep. Each hop ends in a callback that starts the next one, and the last calls
// MalMoveFinish. That lands the piece in the rules, shows the result, and either ends the match or
// moves on to the turn display.
void InGame::MalCallback(engine::Object* sender) {
    if (auto* node = dynamic_cast<engine::Node*>(sender)) MalPicked(node->getTag());
}

void InGame::MalPicked(int tag) {
    if (tag < 0) return;
    // The tens digit is the colour and the ones digit the piece: 23 gives colour 2, piece 3. Tags
    // such as 7 or 40 are refused by the next check.
    const int c = tag / 10, i = tag % 10;
    if (c > 3 || i > 3) return;
    if (!rules::MayPick(position, Rules(), c, i, diceValue)) return;

    // Reached only once the rules accept the pick, so a refused tap leaves the finger in place.
    if (c == COLOR_RED) {
        if (engine::Node* finger = getChildByName(kFingerName)) {
            Data().isTutorial = 4;
            finger->removeFromParent();
        }
    }
    // Pick may change the position without a walk to follow, so the colour's pieces are shown
    // again before the early return.
    const bool walks = rules::Pick(position, c, i, diceValue);
    for (int j = 0; j < 4; ++j) ShowPiece(c, j);  // the stack it leaves
    if (!walks) return;

    stMal& p = mal[c][i];
    p.moveCount = diceValue;
    selectedMal = &p;
    walk = rules::Walk(position.road[c][i], diceValue, Goal());
    walkStep = 0;
    EraseSelectCircle();
    // Must come before the first hop, because the shared-cell display is found by the piece's
    // present place on screen.
    CallOverlapAction(p, false);
    switch (c) {
        case COLOR_RED:
            MalMove_R();
            break;
        case COLOR_GREEN:
            MalMove_G();
            break;
        case COLOR_BLUE:
            MalMove_B();
            break;
        default:
            MalMove_Y();
            break;
    }
}

void InGame::MalMove_R() {
    MalMoveStep(COLOR_RED);
}
void InGame::MalMove_G() {
    MalMoveStep(COLOR_GREEN);
}
void InGame::MalMove_B() {
    MalMoveStep(COLOR_BLUE);
}
void InGame::MalMove_Y() {
    MalMoveStep(COLOR_YELLOW);
}

// One step of the walk the rules gave: the piece shows the next road index of
// its path; it lands (MalMoveFinish) after the last one.
void InGame::MalMoveStep(int c) {
    stMal* p = selectedMal;
    if (!p || !p->menu) return;
    // Above every other picture of the board for the whole walk: nothing on
    // the board is added or stacked anew between its hops.
    if (walkStep == 0) {
        p->menu->setLocalZOrder(101);
        raisedColor = c;  // out of its colour's stacking until the next turn (StackPieces)
    }
    // The index before this step; 0 means the piece is still in its yard and chooses the yard hop
    // below.
    const int k = p->roadIndex;
    if (walkStep >= walk.count || walk.steps[walkStep] >= static_cast<int>(colorRoad[c].size())) {
        MalMoveFinish();  // never walks past its goal
        return;
    }
    // walkStep now counts the steps taken, this one included. With walk.count 3, a piece on the
    // road plays step hops at 1 and 2 and the last hop at 3.
    p->roadIndex = walk.steps[walkStep++];
    const stPosition& cell = roadCells[colorRoad[c][p->roadIndex]];
    const engine::Vec2 target(cell.x, cell.y);
    if (!lastHop.run) MakeWalkHops();
    auto hop = [&](WalkHop& h) {
        h.jump->setEnd(target);
        p->menu->runAction(h.run);
    };
    // The yard hop's callback is MalMoveFinish, so leaving the yard is always a single hop.
    if (k == 0) {
        if (p->menuItem) p->menuItem->runAction(engine::ScaleTo::create(0.5f, malScale));
        hop(yardHop);
        p->moveCount = 0;
        PlayEffect("sound/ogg/10.ogg");
    } else if (walkStep == walk.count) {
        hop(lastHop);
        p->moveCount = 0;
        PlayEffect("sound/ogg/4.ogg");
    } else {
        // The step hop's callback captures no colour and reads walkColor when it fires.
        walkColor = c;
        hop(stepHops[nextStepHop]);
        // The next step starts from inside the callback of the sequence now playing, so it needs
        // the other action object; the two take turns.
        nextStepHop = 1 - nextStepHop;
        p->moveCount -= 1;
        PlayEffect("sound/ogg/4.ogg");
    }
}

// Builds the four hop actions once, to be reused for later walks. Each keeps a handle on its jump
// inside the sequence, since the end point given here is only a filler that setEnd replaces before
// each run.
void InGame::MakeWalkHops() {
    auto make = [](WalkHop& h, float seconds, float height, std::initializer_list<engine::FiniteTimeAction*> then) {
        h.jump.reset(engine::JumpTo::create(seconds, engine::Vec2(), height, 1));
        std::vector<engine::FiniteTimeAction*> parts{h.jump.get()};
        parts.insert(parts.end(), then);
        h.run.reset(engine::Sequence::create(parts));
    };
    make(yardHop, 0.5f, 150, {engine::CallFunc::create([this] { MalMoveFinish(); })});
    make(lastHop, 0.2f, 20, {engine::CallFunc::create([this] { MalMoveFinish(); })});
    // A step hop takes 0.2 seconds plus a 0.1 pause, so a four-step walk on the road lasts 3 x 0.3
    // + 0.2 = 1.1 seconds.
    for (WalkHop& h : stepHops)
        make(h, 0.2f, 20,
             {engine::DelayTime::create(0.1f), engine::CallFunc::create([this] { MalMoveStep(walkColor); })});
}

void InGame::ShowFinishedInYard(stMal& m, bool animated) {
    if (!boardImage) return;
    engine::Sprite* copy = engine::Sprite::create(MalPicture(m.color, 1));
    copy->setColor(kGrey);
    copy->setPosition(m.yardPos);
    boardImage->addChild(copy, 10);
    engine::Sprite* goal = engine::Sprite::create("ingame/goal.webp");
    const engine::Size cs = copy->getContentSize();
    goal->setPosition(0.5f * cs.width, 0.5f * cs.height);
    copy->addChild(goal);
    // The half-second wait lets the real piece finish the fade-out that MalMoveFinish starts
    // alongside this.
    if (animated) {
        copy->setOpacity(0);
        goal->setOpacity(0);
        copy->runAction(engine::Sequence::create({engine::DelayTime::create(0.5f), engine::FadeIn::create(0.5f)}));
        goal->runAction(engine::Sequence::create({engine::DelayTime::create(0.5f), engine::FadeIn::create(0.5f)}));
    }
}

void InGame::MalMoveFinish() {
    stMal* p = selectedMal;
    if (gameOver) return;
    if (rules::PhaseOfTurn(turnKind) == 2 && p) {
        const int c = p->color;
        // The piece number comes from its place in the colour's array: a pointer to mal[c][2]
        // gives 2.
        landing = rules::Land(position, Rules(), c, static_cast<int>(p - mal[c]), diceValue);
        // What the landing changed: the colour's own pieces (the one that
        // came, the stack it joined) and the pieces it sent home.
        for (int j = 0; j < 4; ++j) ShowPiece(c, j);
        for (int k = 0; k < landing.captureCount; ++k) ShowPiece(landing.captured[k].color, landing.captured[k].piece);
        // Reads the captures from landing, so it has to follow Land.
        MalOverlapCheck();
        if (landing.atGoal && c == COLOR_RED) SendHost(HOST_ACHIEVEMENT, 0);
        if (mapKind == MAPKIND_SHORT && landing.atGoal) {
            if (p->menu) {
                p->menu->setEnabled(false);
                p->menu->runAction(engine::Sequence::create({engine::FadeOut::create(0.5f), engine::Hide::create()}));
            }
            ShowFinishedInYard(*p, true);
        }
        // Returns before the turn display is touched, so no new turn starts under the result
        // popup.
        if (landing.matchEnds) {
            GameEnd();
            return;
        }
    }
    // A piece at the goal is left out of the shared-cell display.
    if (p && p->roadIndex != Goal()) CallOverlapAction(*p, true);
    SetTurnImage(Turn(), true);
}

void InGame::EraseSelectCircle() {
    // The shines in use are the first shinesShown entries; their sprites leave the board but the
    // entries stay in the list.
    for (size_t k = 0; k < shinesShown; ++k) shines[k].sprite->removeFromParent();
    shinesShown = 0;
    ++shineErasures;
}
