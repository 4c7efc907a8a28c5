// The rules of a match as small pure functions: turn order, what a throw
// allows, the computer player's scores, capture order and the final ranking.
// `InGame` calls them from its methods; tests and the simulator call them
// directly. Nothing here touches the scene tree. The only outside service used
// is the engine's shared random engine (DrawDice).
//
// A position is the 16 road indices, `roadIndex[colour][piece]`, colours in the
// order red 0, green 1, blue 2, yellow 3; 0 = yard, goal = the board's step count.
#pragma once

#include <array>
#include <vector>

#include "game/match/BoardRoads.h"

namespace rules {

using Position = std::array<std::array<int, 4>, 4>;

inline constexpr int kItemPrice = 1000;

// The colour that throws after `color` on this board with this many players.
int NextColor(int mapKind, int totalPlayer, int color);

// Turn phases: colour * 3 + phase (0 throw, 1 select, 2 move).
inline int TurnKindOf(int color, int phase) {
    return color * 3 + phase;
}
inline int ColorOfTurn(int turnKind) {
    return turnKind / 3;
}
inline int PhaseOfTurn(int turnKind) {
    return turnKind % 3;
}
inline bool IsTurnKind(int turnKind) {
    return turnKind >= 0 && turnKind <= 11;
}

// Team codes written into the ranking: red 105, blue 106, green 107, yellow 108.
int TeamCode(int color);
int ColorOfTeamCode(int code);  // -1 for anything else

// One throw: `itemUse` 0 none, 1 one-two, 2 three-four, 3 five-six. A plain throw
// after more than three throws in a row without a move is a six.
int DrawDice(int itemUse, int noMoveCount);

// Whether a piece at `roadIndex` may be picked for a throw of d.
inline bool CanPick(int roadIndex, int goal, int d) {
    return roadIndex + d <= goal && (roadIndex != 0 || d == 6);
}

// What a throw of d means for a colour whose pieces stand at `roads`.
struct ThrowOutcome {
    bool canMove = false;  // true: select phase; false: the turn passes
    int sixCount = 0;      // the colour's counters afterwards
    int noMoveCount = 0;
};
ThrowOutcome DecideThrow(const std::array<int, 4>& roads, int goal, int d, int sixCount, int noMoveCount);

// Sum of road indices plus 1000 per finished piece.
int ProgressTotal(const std::array<int, 4>& roads, int goal);

// The board as the computer player sees it.
struct BoardView {
    const std::vector<stPosition>* cells = nullptr;
    const std::array<std::vector<int>, 4>* roads = nullptr;
    int goal = 0;
    // Cell index of entry k of colour c's road (0 when out of range).
    int Cell(int color, int k) const;
};

struct AiChoice {
    std::array<int, 4> score{};
    std::array<int, 4> captureValue{};
    int choice = 0;
};
// Scores colour c's four pieces for a throw of d at strength 11, 12 or 13 and picks one.
AiChoice ScoreMoves(const BoardView& board, const Position& pos, int color, int d, int level);

// A player that takes any legal piece with equal chance: the baseline against
// which the three levels are measured (only the simulator seats it).
inline constexpr int kRandomLevel = 0;
// One of the pieces at `roads` that may be picked for a throw of d, each with
// equal chance (one draw from the shared random engine); 0 when none may.
int RandomPick(const std::array<int, 4>& roads, int goal, int d);

// Opponent colours a mover's capture tests, in order.
std::vector<int> CaptureTestOrder(int mover, int totalPlayer);

// A whole match position: what every rule decides from. Pieces by colour and
// number; the counters by colour; `teamRank` holds the team codes of the
// colours home so far, in finishing order (matches among friends).
struct MatchPosition {
    Position road{};                              // 0 yard .. goal
    std::array<std::array<int, 4>, 4> overlap{};  // same-colour pieces on the piece's cell
    int turnKind = 0;
    std::array<int, 4> sixCount{};
    std::array<int, 4> noMoveCount{};
    std::array<int, 4> teamRank{};

    bool operator==(const MatchPosition&) const = default;
};

// All four of the colour's pieces stand on the goal.
bool ColorHome(const Position& pos, int color, int goal);

// The colour has just brought its last piece home. Against the computer and in
// a battle that ends the match; among friends the colour takes the first free
// ranking slot, and the match ends once all colours but one are ranked.
// Returns whether the match ends.
bool RecordColorHome(std::array<int, 4>& teamRank, int color, int gameMode, int totalPlayer);

// Ranking score of each colour when the match ends. `teamRank` holds team codes
// in finishing order (offline matches only).
std::array<int, 4> EndScores(int gameMode, int totalPlayer, const Position& pos, int goal,
                             const std::array<int, 4>& teamRank);
// Colours by rank: higher score first; on equal scores a person's colour goes
// before the colours already placed, a computer's behind them.
std::array<int, 4> RankColors(const std::array<int, 4>& score, const std::array<bool, 4>& isUser);
// The standings of an ended match: EndScores ranked by RankColors.
std::array<int, 4> Standings(int gameMode, int totalPlayer, const Position& pos, int goal,
                             const std::array<int, 4>& teamRank, const std::array<bool, 4>& isUser);

// x offsets of the side-by-side pictures of k colours on one cell (k = 2..4).
std::vector<float> SpreadOffsets(int k);

}  // namespace rules
