// The driver's `match` command: the running match's state as one line of JSON,
// or `null` when no match scene runs.
#include <string>
#include <type_traits>

#include "game/match/InGame.h"
#include "platform/desktop/driver.h"

namespace zirk::driver {

namespace {

// The element type picks the form at compile time: bools become true or false, and other types,
// enums included, are cast to int and printed as numbers, as in [2,0,0,1].
template <class Four>
std::string Array4(const Four& v) {
    using T = std::decay_t<decltype(v[0])>;
    std::string s = "[";
    for (int i = 0; i < 4; ++i) {
        if (i) s += ",";
        if constexpr (std::is_same_v<T, bool>)
            s += v[i] ? "true" : "false";
        else
            s += std::to_string(static_cast<int>(v[i]));
    }
    return s + "]";
}

// The list has 16 pieces whatever the number of players, four per colour in kColors order, so
// blue's piece 1 is entry 2 * 4 + 1 = 9, counted from 0.
std::string MatchJson(const InGame& g) {
    static const char* kColors[4] = {"red", "green", "blue", "yellow"};
    std::string s = "{";
    s += "\"turnKind\":" + std::to_string(static_cast<int>(g.turnKind));
    s += ",\"diceValue\":" + std::to_string(g.diceValue);
    s += ",\"sixCount\":" + Array4(g.sixCount);
    s += ",\"noMoveCount\":" + Array4(g.noMoveCount);
    s += ",\"itemUse\":" + Array4(g.itemUse);
    s += ",\"isComputer\":" + Array4(g.isComputer);
    s += ",\"comLevel\":" + std::to_string(g.comLevel);
    s += ",\"mapKind\":" + std::to_string(g.mapKind);
    s += ",\"gameOver\":" + std::string(g.IsGameOver() ? "true" : "false");
    s += ",\"pieces\":[";
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) {
            const stMal& m = g.mal[c][i];
            // Only the very first piece, with c and i both 0, goes without a leading comma.
            if (c || i) s += ",";
            s += "{\"color\":" + jsonQuote(kColors[c]);
            s += ",\"index\":" + std::to_string(i);
            s += ",\"roadIndex\":" + std::to_string(m.roadIndex);
            s += ",\"overlap\":" + std::to_string(m.overlap);
            s += ",\"moveCount\":" + std::to_string(m.moveCount);
            // The cell is worked out by the game from the piece, unlike the stored fields around
            // it.
            s += ",\"cell\":" + std::to_string(g.CellOf(m));
            // A piece without a menu item gets an empty picture, so the key is present for each
            // piece.
            s += ",\"picture\":" + jsonQuote(m.menuItem ? m.menuItem->pictureFile() : std::string());
            s += "}";
        }
    s += "]}";
    return s;
}

}  // namespace

ZIRK_DRIVER_COMMAND("match", [](const std::vector<std::string>&) {
    // A null pointer here means no match is running; the command then still succeeds and prints
    // valid JSON.
    const InGame* game = InGame::Running();
    return CommandResult::print(game ? MatchJson(*game) : std::string("null"));
});

}  // namespace zirk::driver
