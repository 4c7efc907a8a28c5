// The computer player's choice of piece, and the auto-play buttons.
#include "engine/core/action.h"
#include "game/match/InGame.h"
#include "game/match/InGameInternal.h"

using namespace ingame;

// Chooses and plays a piece for a colour the computer runs, and switches that control on and off.
// AIMalMove asks the rules for a piece, by random pick or by scoring according to the colour's
// level, then goes through MalPicked like a player's tap. AutoButtonClick flips isComputer, which
// AIMalMove checks first, and AutoButtonReleased then starts whatever the current turn is waiting
// for.
void InGame::AIMalMove(int color, int value) {
    if (color < 0 || color > 3 || !isComputer[color]) return;
    rules::BoardView view;
    view.cells = &roadCells;
    view.roads = &colorRoad;
    view.goal = Goal();
    const int level = colorLevel[color];
    const rules::Position& pos = position.road;
    const int choice = level == rules::kRandomLevel ? rules::RandomPick(pos[color], view.goal, value)
                                                    : rules::ScoreMoves(view, pos, color, value, level).choice;
    // As a tap on the chosen piece's button (whose tag names the piece).
    engine::MenuItemSprite* item = mal[color][choice].menuItem;
    if (!item) return;
    engine::RetainGuard<engine::MenuItemSprite> keep(item);
    MalPicked(item->getTag());
}

void InGame::AutoButtonClick(int slot) {
    if (slot < 0 || slot > 3) return;
    engine::Button* bt = autoButtons[slot];
    engine::Node* circle = bt ? bt->getChildByName("autocircle") : nullptr;
    if (!isComputer[slot]) {
        if (bt) bt->loadTextures("ingame/auto_on.webp", "ingame/auto_on.webp");
        if (circle) {
            circle->setVisible(true);
            // Clears the old spin first, so that repeated presses never leave two endless
            // rotations running on one circle.
            circle->stopAllActions();
            circle->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360)));
        }
        isComputer[slot] = true;
    } else {
        if (bt) bt->loadTextures("ingame/auto_off.webp", "ingame/auto_off.webp");
        if (circle) {
            circle->stopAllActions();
            circle->setVisible(false);
        }
        isComputer[slot] = false;
    }
    if (bt && bt->getRendererClicked()) bt->getRendererClicked()->setColor(kGrey);
}

void InGame::AutoButtonReleased(int slot) {
    hDatahandler& dh = Data();
    if (slot == COLOR_RED) {
        if (engine::Node* finger = getChildByName(kFingerName)) {
            // Taking the finger away makes this block run once: later releases find no node of
            // that name and leave the tutorial state alone.
            finger->removeFromParent();
            dh.isTutorial = 10;
            if (itemButtons[2])
                if (auto* price = dynamic_cast<engine::Label*>(itemButtons[2]->getChildByName("price")))
                    price->setString("1000");
            dh.SaveData(true);
        }
    }
    PlayEffect("sound/ogg/1.ogg");
    AutoButtonClick(slot);
    // The click above has already flipped isComputer, so switching off starts nothing. Switched on
    // in phase 0, the colour gets a scheduled move; in phase 1 it picks at once with the diceValue
    // already thrown.
    if (turnKind == rules::TurnKindOf(slot, 0) && isComputer[slot]) AutoMoveSchedule();
    if (turnKind == rules::TurnKindOf(slot, 1) && isComputer[slot]) AIMalMove(slot, diceValue);
}
