// Picking a piece, the step-by-step walk, and the end of a walk.
#include "engine/core/action.h"
#include "game/host/HostMessages.h"
#include "game/match/InGame.h"
#include "game/match/InGameInternal.h"

using namespace ingame;

void InGame::MalCallback(engine::Object* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    const int tag = node->getTag();
    if (tag < 0) return;
    const int c = tag / 10, i = tag % 10;
    if (c > 3 || i > 3) return;
    stMal& p = mal[c][i];
    if (turnKind != rules::TurnKindOf(c, 1) || p.roadIndex + diceValue > Goal()) return;
    if ((c == COLOR_GREEN || c == COLOR_YELLOW) && TotalPlayer() <= 2) return;

    if (c == COLOR_RED) {
        if (engine::Node* finger = getChildByName("finger")) {
            Data().isTutorial = 4;
            finger->removeFromParent();
        }
    }
    bool stacked = false;
    for (int j = 0; j < 4; ++j) {
        stMal& o = mal[c][j];
        if (j == i || o.roadIndex == 0 || o.roadIndex != p.roadIndex) continue;
        o.overlap -= 1;
        SetMalPicture(o, o.overlap);
        stacked = true;
    }
    if (stacked) {
        p.overlap = 1;
        SetMalPicture(p, 1);
    }
    if (diceValue < 6 && p.roadIndex == 0) return;

    p.moveCount = diceValue;
    selectedMal = &p;
    EraseSelectCircle();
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

void InGame::MalMoveStep(int c) {
    stMal* p = selectedMal;
    if (!p || !p->menu) return;
    turnKind = static_cast<e_TurnKind>(rules::TurnKindOf(c, 2));
    p->menu->setLocalZOrder(101);
    const int k = p->roadIndex;
    p->roadIndex = k + 1;
    if (p->roadIndex > Goal() || p->roadIndex >= static_cast<int>(colorRoad[c].size())) {
        p->roadIndex = k;  // never walks past its goal
        MalMoveFinish();
        return;
    }
    const stPosition& cell = roadCells[colorRoad[c][k + 1]];
    const engine::Vec2 target(cell.x, cell.y);
    auto finish = [this] { MalMoveFinish(); };
    if (k == 0) {
        if (p->menuItem) p->menuItem->runAction(engine::ScaleTo::create(0.5f, malScale));
        p->menu->runAction(
            engine::Sequence::create({engine::JumpTo::create(0.5f, target, 150, 1), engine::CallFunc::create(finish)}));
        p->moveCount = 0;
        PlayEffect("sound/ogg/10.ogg");
    } else if (p->moveCount < 2) {
        p->menu->runAction(
            engine::Sequence::create({engine::JumpTo::create(0.2f, target, 20, 1), engine::CallFunc::create(finish)}));
        p->moveCount = 0;
        PlayEffect("sound/ogg/4.ogg");
    } else {
        p->menu->runAction(
            engine::Sequence::create({engine::JumpTo::create(0.2f, target, 20, 1), engine::DelayTime::create(0.1f),
                                      engine::CallFunc::create([this, c] { MalMoveStep(c); })}));
        p->moveCount -= 1;
        PlayEffect("sound/ogg/4.ogg");
    }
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
    const int phase = rules::PhaseOfTurn(turnKind);
    if (phase == 2 && p) {
        const int c = p->color;
        const int G = Goal();
        const bool captured = MalOverlapCheck();
        const bool atGoal = p->roadIndex == G;
        if (atGoal && c == COLOR_RED) SendHost(HOST_ACHIEVEMENT, 0);
        if (mapKind == MAPKIND_SHORT && atGoal) {
            if (p->menu) {
                p->menu->setEnabled(false);
                p->menu->runAction(engine::Sequence::create({engine::FadeOut::create(0.5f), engine::Hide::create()}));
            }
            ShowFinishedInYard(*p, true);
        }
        if (rules::ColorHome(CurrentPosition(), c, G)) {
            hDatahandler& dh = Data();
            if (rules::RecordColorHome(dh.teamRank, c, dh.gameStyle.gameMode, TotalPlayer())) {
                GameEnd();
                return;
            }
        }
        int n = 0;
        for (int i = 0; i < 4; ++i) n += mal[c][i].roadIndex == p->roadIndex ? 1 : 0;
        if (n >= 1 && n <= 4) {
            for (int i = 0; i < 4; ++i) {
                stMal& o = mal[c][i];
                if (o.roadIndex != p->roadIndex) continue;
                o.overlap = n;
                SetMalPicture(o, n);
            }
        }
        if (atGoal) {
            sixCount[c] = 0;
            turnKind = static_cast<e_TurnKind>(rules::TurnKindOf(c, 0));
        } else if (!captured && diceValue != 6) {
            turnKind = static_cast<e_TurnKind>(rules::TurnKindOf(rules::NextColor(mapKind, TotalPlayer(), c), 0));
        } else {
            if (captured) sixCount[c] = 0;
            turnKind = static_cast<e_TurnKind>(rules::TurnKindOf(c, 0));
        }
    }
    if (p && p->roadIndex != Goal()) CallOverlapAction(*p, true);
    SetTurnImage(turnKind, true);
}

void InGame::EraseSelectCircle() {
    for (size_t k = 0; k < shinesShown; ++k) shines[k].sprite->removeFromParent();
    shinesShown = 0;
}
