// Vocabulary of a match: colours, team codes, turn phases, items, the piece
// record and the shared-cell display record.
#pragma once

#include "engine/core/geometry.h"

namespace engine {
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace engine

// Colour index, used in every per-colour array.
enum e_MalColor {
    COLOR_RED = 0,
    COLOR_GREEN = 1,
    COLOR_BLUE = 2,
    COLOR_YELLOW = 3,
};

// Turn phase = colour * 3 + (0 throw, 1 select, 2 move).
enum e_TurnKind {
    TURN_RED_DICE = 0,
    TURN_RED_SELECT = 1,
    TURN_RED_MOVE = 2,
    TURN_GREEN_DICE = 3,
    TURN_GREEN_SELECT = 4,
    TURN_GREEN_MOVE = 5,
    TURN_BLUE_DICE = 6,
    TURN_BLUE_SELECT = 7,
    TURN_BLUE_MOVE = 8,
    TURN_YELLOW_DICE = 9,
    TURN_YELLOW_SELECT = 10,
    TURN_YELLOW_MOVE = 11,
};

// The item armed for a colour's next throw.
enum e_ItemUse {
    ITEM_NONE = 0,
    ITEM_ONE_TWO = 1,
    ITEM_THREE_FOUR = 2,
    ITEM_FIVE_SIX = 3,
};

// One piece. Its nodes belong to the board picture; the record only points at them.
struct stMal {
    int roadIndex = 0;  // 0 yard, 1 start cell, the board's step count = goal
    int moveCount = 0;  // steps still to walk in the current move
    engine::Vec2 yardPos;
    int color = COLOR_RED;
    engine::Menu* menu = nullptr;                // what moves on the board and takes touches
    engine::MenuItemSprite* menuItem = nullptr;  // carries the tag and the stack picture
    int overlap = 1;                             // same-colour pieces on its cell; 0 after being sent home
};

// The order of the pictures of a shared cell: red, blue, green, yellow. The
// order is its own inverse, so the same table gives a colour's slot.
inline constexpr int kOverlapSlotColor[4] = {COLOR_RED, COLOR_BLUE, COLOR_GREEN, COLOR_YELLOW};
inline constexpr int OverlapSlotOf(int color) {
    return kOverlapSlotColor[color];
}

// Side-by-side display of a cell held by several colours. Pictures in the
// order of kOverlapSlotColor; they belong to the board picture.
struct stOverlapImg {
    engine::Sprite* malImg[4] = {nullptr, nullptr, nullptr, nullptr};
    int malNumber[4] = {1, 1, 1, 1};  // the stack number each picture shows (1..4)
    engine::Vec2 cellPos;
    int kindCount = 0;
    int cellIndex = 0;
    bool isUse = false;
};
