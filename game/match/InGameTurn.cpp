// Turn cycle: opening a turn, the throw, the die value, what the value allows,
// passing the turn, and the per-frame routine.
#include <cstdio>

#include "engine/core/action.h"
#include "engine/services/random.h"
#include "game/match/InGame.h"
#include "game/match/InGameInternal.h"
#include "game/match/SavedMatch.h"
#include "game/ui/PausePopup.h"

using namespace ingame;

namespace {
const std::vector<std::string>& DicePictures() {
    static const std::vector<std::string> kFiles = {"ingame/dice1.webp", "ingame/dice2.webp", "ingame/dice3.webp",
                                                    "ingame/dice4.webp", "ingame/dice5.webp", "ingame/dice6.webp"};
    return kFiles;
}
size_t DiceFace(int d) {
    return static_cast<size_t>((d >= 1 && d <= 6) ? d - 1 : 0);
}

// The twelve frames of the throw animation, 0.03 s each.
const std::vector<std::string>& DiceFrames() {
    static const std::vector<std::string> frames = [] {
        std::vector<std::string> v;
        for (int i = 0; i < 12; ++i) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "ingame/diceani%02d.webp", i);
            v.push_back(buf);
        }
        return v;
    }();
    return frames;
}
}  // namespace

void InGame::SetTurnImage(e_TurnKind kind, bool save) {
    // A colour whose pieces are all home is skipped; this loop replaces the
    // recursion and stops should every colour in play be finished.
    for (int guard = 0; guard < 5; ++guard) {
        hDatahandler& dh = Data();
        if (save) StagePosition(position, dh);
        dh.InGameSave();
        EraseSelectCircle();
        if (!rules::IsThrowPhase(kind)) {
            // The piece that walked goes back among the others (in a throw
            // phase the pass over all sixteen below stacks it again).
            if (selectedMal && selectedMal->menu) {
                selectedMal->menu->setLocalZOrder(10);
                stackedColor = -1;  // no longer the stacking StackPieces keeps
            }
            return;
        }
        const int c = rules::ColorOfTurn(kind);

        if (c == COLOR_RED && dh.isTutorial == 4 && dh.gameStyle.gameMode == GAMEMODE_VSCOM) SetTutorialImage(103);

        // The pieces are stacked again even for a colour that passes; only
        // a colour that plays enables its own.
        const bool passes = rules::PassIfHome(position, Rules(), c);
        StackPieces(c, !passes);
        if (passes) {
            kind = Turn();
            save = true;
            continue;
        }

        // The turn panels: the colour to play lit, the others dimmed (grey,
        // or black for a colour not in play). Only the panel lit until now
        // and the one to light change (all four at the first turn); nothing
        // else colours a panel or runs an action on one.
        for (int col = 0; col < 4; ++col) {
            engine::Sprite* panel = turnPanels[col];
            if (!panel || (litPanel >= 0 && col != c && col != litPanel)) continue;
            if (col == c) {
                panel->setColor(engine::Color3B::white());
                panel->setOpacity(255);
            } else {
                panel->setOpacity(150);
                panel->setColor(rules::IsColorInPlay(rules_.totalPlayer, col) ? kGrey : engine::Color3B::black());
            }
        }
        litPanel = c;

        if (turnCheck && turnUi) {
            float f = 0.1f;
            switch (c) {
                case COLOR_GREEN:
                    f = mapKind == MAPKIND_PARCHEESI ? 0.9f : 0.27f;
                    break;
                case COLOR_BLUE:
                    f = 0.73f;
                    break;
                case COLOR_YELLOW:
                    f = mapKind == MAPKIND_PARCHEESI ? 0.27f : 0.9f;
                    break;
                default:
                    break;
            }
            const engine::Size us = turnUi->getContentSize();
            turnCheck->setPosition(f * us.width, 0.35f * us.height);
            turnCheck->stopAllActions();
            turnCheck->setVisible(true);
            if (isComputer[c]) {
                ItemBtImage(false);
                if (dh.gameStyle.gameMode == GAMEMODE_BATTLE) {
                    // A pause of its own each turn before the program throws.
                    const float pause = static_cast<float>(engine::Random::instance().uniformReal(0.5, 1.0));
                    if (!battleTurn) {
                        battlePause.reset(engine::DelayTime::create(pause));
                        battleTurn.reset(engine::Sequence::create(
                            {engine::DelayTime::create(0.3f), engine::Blink::create(0.5f, 2), battlePause.get(),
                             engine::CallFunc::create([this] { AutoMoveSchedule(); })}));
                    } else {
                        // The last turn's sequence was stopped above: its pause takes this turn's length.
                        battlePause->setDuration(pause);
                        battleTurn->retime();
                    }
                    turnCheck->runAction(battleTurn);
                } else {
                    if (!turnBlinkThenPlay)
                        turnBlinkThenPlay.reset(
                            engine::Sequence::create({engine::DelayTime::create(0.3f), engine::Blink::create(0.5f, 2),
                                                      engine::CallFunc::create([this] { AutoMoveSchedule(); })}));
                    turnCheck->runAction(turnBlinkThenPlay);
                }
            } else {
                ItemBtImage(true);
                if (!turnBlink)
                    turnBlink.reset(
                        engine::Sequence::create({engine::DelayTime::create(0.3f), engine::Blink::create(0.5f, 2)}));
                turnCheck->runAction(turnBlink);
            }
        }

        if (diceMenu && turnUi) {
            const engine::Size us = turnUi->getContentSize();
            const engine::Vec2 p(0.5f * us.width, 0.48f * us.height);
            diceMenu->stopAllActions();
            diceMenu->setPosition(p);
            diceMenu->setVisible(true);
            if (!diceJump) {
                diceJump.reset(engine::RepeatForever::create(
                    engine::Sequence::create({engine::DelayTime::create(1.5f), engine::JumpTo::create(0.5f, p, 30, 2),
                                              engine::DelayTime::create(2.5f)})));
            }
            diceMenu->runAction(diceJump);  // from its start again
        }

        // Shared-cell displays: the colour about to play rightmost and on top.
        for (stOverlapImg& rec : overlapImgs) {
            if (!rec.isUse) continue;
            engine::Sprite* mine = rec.malImg[OverlapSlotOf(c)];
            if (!mine || !mine->isVisible()) continue;
            const int kinds = rec.kindCount;
            if (kinds < 2 || kinds > 4) continue;
            // The spread's places from the right, the rightmost on top.
            const std::vector<float>& xs = rules::SpreadOffsets(kinds);
            auto place = [&](engine::Sprite* img, int fromRight) {
                img->setPosition(rec.cellPos.x + xs[kinds - 1 - fromRight], rec.cellPos.y);
                img->setLocalZOrder(101 + kinds - 1 - fromRight);
            };
            place(mine, 0);
            int slot = 1;
            for (int col = 0; col < 4 && slot < kinds; ++col) {
                if (col == c) continue;
                engine::Sprite* other = rec.malImg[OverlapSlotOf(col)];
                if (!other || !other->isVisible()) continue;
                place(other, slot);
                ++slot;
            }
        }
        return;
    }
}

void InGame::StackPieces(int c, bool enable) {
    // Drawn colour by colour, each colour's pieces in piece order, the
    // colour to play on top: colour col at z 40 + col, c at z 50. Only the
    // colours whose place or touch changes are set again: the one on top
    // until now, the one of a piece raised for its walk, the one to play and
    // (for touch) the one whose pieces took touches; all sixteen when the
    // stacking or the touches are not known.
    const bool allStack = stackedColor < 0, allTouch = enabledColor < 0;
    for (int col = 0; col < 4; ++col) {
        const bool stack = allStack || col == c || col == stackedColor || col == raisedColor;
        const bool touch = enable && (allTouch || col == c || col == enabledColor);
        if (!stack && !touch) continue;
        const int z = col == c ? 50 : 40 + col;
        for (stMal& m : mal[col]) {
            if (!m.menu) continue;
            if (stack) m.menu->setLocalZOrder(z);
            if (touch) m.menu->setEnabled(col == c);
        }
    }
    stackedColor = c;
    raisedColor = -1;
    if (enable) enabledColor = c;
}

void InGame::AutoMoveSchedule() {
    if (rules::IsThrowPhase(turnKind)) {
        const int c = ThrowColor();
        if (isComputer[c])
            DiceCallback(nullptr);
        else
            ItemBtImage(true);
        return;
    }
    DiceCallback(nullptr);
}

void InGame::DiceCallback(engine::Object* sender) {
    if (!rules::IsThrowPhase(turnKind)) return;
    const int c = ThrowColor();
    if (sender && isComputer[c]) return;
    // One throw at a time: the phase only changes when the animation ends.
    if (DiceRolling()) return;

    hDatahandler& dh = Data();
    PlayEffect("sound/ogg/3.ogg");
    if (engine::Node* finger = getChildByName(kFingerName)) {
        finger->removeFromParent();
        if (dh.isTutorial != 0) {
            dh.isTutorial = 10;
            if (itemButtons[2])
                if (auto* price = dynamic_cast<engine::Label*>(itemButtons[2]->getChildByName("price")))
                    price->setString("1000");
            dh.SaveData(true);
        } else {
            dh.isTutorial = 1;
        }
    }
    ItemBtImage(false);
    if (!turnUi || !diceMenu) return;
    const engine::Size us = turnUi->getContentSize();
    diceMenu->setPosition(0.5f * us.width, 0.48f * us.height);
    diceMenu->setVisible(false);

    if (!diceAni) {
        diceAni.reset(engine::Sprite::create(DiceFrames()[0]));
        diceAni->setName("diceAni");
        diceAnimation.reset(engine::Animation::create(DiceFrames(), 0.03f));
        diceThrow.reset(engine::Sequence::create(
            {engine::Animate::create(diceAnimation), engine::CallFunc::create([this] { DiceThrowEnd(); })}));
        diceAni->setPosition(diceMenu->getPosition());
        // Above every other picture of the turn panel but the turn marker,
        // as nothing is added to it after the first throw.
        turnUi->addChild(diceAni);
    } else {
        // The last throw left its last frame; hidden, the die is not drawn.
        diceAni->setTexture(DiceFrames()[0], diceAnimation->frameTexture(0));
        diceAni->setPosition(diceMenu->getPosition());
        diceAni->setVisible(true);
    }
    diceAni->runAction(diceThrow);
}

int InGame::DiceResultFunc(e_ItemUse use, int noMove) {
    hDatahandler& dh = Data();
    if (use == ITEM_NONE && dh.isTutorial == 1 && dh.gameStyle.gameMode == GAMEMODE_VSCOM) {
        dh.isTutorial = 2;
        return 6;
    }
    return rules::DrawDice(use, noMove);
}

void InGame::AddShine(engine::Vec2 pos) {
    if (!boardImage) return;
    if (shinesShown == shines.size()) {
        ShineMarker made{engine::Retained<engine::Sprite>(engine::Sprite::create("ingame/select2.webp")),
                         // Two hops of 20 in 1.5 s where it stands, again and again.
                         engine::Retained<engine::Action>(
                             engine::RepeatForever::create(engine::JumpBy::create(1.5f, engine::Vec2(0, 0), 20, 2)))};
        made.sprite->setName("shine");
        shines.push_back(std::move(made));
    }
    const ShineMarker& shine = shines[shinesShown++];
    shine.sprite->setScale(malScale * 0.7f);
    shine.sprite->setPosition(pos.x, pos.y + 0.4f * shine.sprite->getContentSize().height);
    boardImage->addChild(shine.sprite, 200);
    shine.sprite->runAction(shine.hop);
}

// The markers of colour c's throw of d: first the shared-cell pictures of the
// colour, then lone pieces that may move.
void InGame::AddShines(int c, int d) {
    const int G = Goal();
    shineMarks.clear();
    std::vector<int>& markedCells = shineCells;  // kept: no list made per throw
    markedCells.clear();
    bool markedPiece[4] = {false, false, false, false};
    for (const stOverlapImg& rec : overlapImgs) {
        engine::Sprite* img = rec.malImg[OverlapSlotOf(c)];
        if (!img || !img->isVisible()) continue;
        shineMarks.push_back(img->getPosition());
        markedCells.push_back(rec.cellIndex);
        for (int i = 0; i < 4; ++i) {
            if (mal[c][i].roadIndex != 0 && CellOf(mal[c][i]) == rec.cellIndex) {
                markedPiece[i] = true;
                break;
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        const stMal& m = mal[c][i];
        if (markedPiece[i]) continue;
        if (!rules::CanPick(m.roadIndex, G, d)) continue;
        const int cell = CellOf(m);
        bool onMarked = false;
        for (int mc : markedCells) onMarked = onMarked || mc == cell;
        if (onMarked) continue;
        bool dup = false;
        for (int j = 0; j < i; ++j) dup = dup || (m.roadIndex != 0 && mal[c][j].roadIndex == m.roadIndex);
        if (dup) continue;
        if (m.menu) shineMarks.push_back(m.menu->getPosition());
    }
    for (const engine::Vec2& at : shineMarks) AddShine(at);
}

void InGame::DiceThrowEnd() {
    if (diceAni) diceAni->setVisible(false);
    if (!rules::IsThrowPhase(turnKind)) {
        if (diceMenu) diceMenu->setVisible(true);
        return;
    }
    hDatahandler& dh = Data();
    const int c = ThrowColor();
    const int d = DiceResultFunc(itemUse[c], noMoveCount[c]);
    itemUse[c] = ITEM_NONE;
    ++throwCount;
    ++throwsBy[c];
    if (c == COLOR_RED && dh.isTutorial == 2 && dh.gameStyle.gameMode == GAMEMODE_VSCOM) {
        dh.isTutorial = 3;
        SetTutorialImage(102);
    }

    const unsigned erased = shineErasures;
    if (rules::TakeThrow(position, Rules(), d)) {
        diceValue = d;
        AIMalMove(c, d);
    } else {
        SetTurnImage(Turn(), true);  // the next colour's turn
    }
    // The markers go on the board unless the pick (the program's, at once) or
    // the next turn has already cleared them: those would never be seen, so
    // they are not even worked out. Nothing that clears none of them moves a
    // piece or changes a shared-cell display, so they are worked out now from
    // the board as it was at the throw.
    if (shineErasures == erased) AddShines(c, d);

    if (diceButton && DiceFace(d) != diceFaceShown) {
        diceFaceShown = DiceFace(d);
        if (!diceFaces) diceFaces.reset(engine::Animation::create(DicePictures(), 0.0f));
        ShowItemPicture(diceButton, DicePictures()[diceFaceShown], diceFaces->frameTexture(diceFaceShown), true);
    }
    if (diceMenu) diceMenu->setVisible(true);
}

void InGame::update(float) {
    // Every frame: two values looked at; the work when one changed is out of line.
    const hDatahandler& dh = Data();
    if (dh.GetGold() != shownGold) ShowGold();
    if (dh.isPauseRequest) PauseOnRequest();
}

[[gnu::noinline]] void InGame::ShowGold() {
    const int gold = Data().GetGold();
    shownGold = gold;  // the text only changes with the amount
    const std::string text = Data().CreateNumToCommaStr(gold);
    if (goldLabel && text != goldText) {
        goldLabel->setString(text);
        goldText = text;
        if (gold > 99999) goldLabel->setSystemFontSize(25);
    }
}

[[gnu::noinline]] void InGame::PauseOnRequest() {
    hDatahandler& dh = Data();
    dh.isPauseRequest = false;
    if (!getChildByName("pausepopup") && !getChildByName("shoppopup")) {
        for (int i = 0; i <= BACKKEY_MATCH; ++i) dh.backKeyEnable[i] = true;
        PlayEffect("sound/ogg/1.ogg");
        OpenPausePopup();
    }
}

bool InGame::updateIsIdle() const {
    const hDatahandler& dh = *hDatahandler::getInstance();
    return dh.GetGold() == shownGold && !dh.isPauseRequest;
}

void InGame::OpenPausePopup() {
    Dir().pause();
    if (PausePopup* popup = PausePopup::create()) {
        popup->setName("pausepopup");
        addChild(popup, 9999);
    }
}
