// The rules of a match as small pure functions over a match position: turn
// order, what a throw allows, which piece may be picked, the walk and where it
// lands, captures and stacks, a colour coming home, the computer player's
// scores and the final ranking. `InGame` holds one MatchPosition and asks
// these for every decision; tests and the simulator call them directly.
// Nothing here touches the scene tree. The only outside service used is the
// engine's shared random engine (DrawDice, RandomPick).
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
// A colour is to throw: the only phase in which the die and the items react.
inline bool IsThrowPhase(int turnKind) {
    return IsTurnKind(turnKind) && PhaseOfTurn(turnKind) == 0;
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
    int Cell(int color, int k) const {
        if (!roads || color < 0 || color > 3) return 0;
        const std::vector<int>& road = (*roads)[color];
        return (k >= 0 && k < static_cast<int>(road.size())) ? road[k] : 0;
    }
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

// A new match: every piece in its yard as a stack of one, red to throw, no
// counters, nobody home.
MatchPosition StartPosition();

// The colours the program plays when a match starts: against the computer
// colours 1 .. totalPlayer - 1 (with two players only blue), in a battle the
// three besides red, among friends none.
std::array<bool, 4> ProgramPlayed(int gameMode, int totalPlayer);

// What a match is played on and by: the board (cells, roads, goal), the
// colours in play and the mode.
struct Setting {
    BoardView board;
    int mapKind = MAPKIND_BASIC;
    int totalPlayer = 4;
    int gameMode = GAMEMODE_VSCOM;
};

// --- the turn ---

// The throw phase of the colour that throws after `color`.
int NextThrow(const Setting& s, int color);

// At the opening of `color`'s turn: a colour whose four pieces are home never
// throws; the turn goes to the next colour's throw phase. Returns whether it did.
bool PassIfHome(MatchPosition& pos, const Setting& s, int color);

// A throw of d by the colour whose throw phase it is: its six and miss
// counters as DecideThrow says, then its select phase when a piece can move
// (returns true) or the next colour's throw phase (false).
bool TakeThrow(MatchPosition& pos, const Setting& s, int d);

// --- picking a piece ---

// Whether `piece` of `color` may be picked for a throw of d: it is that
// colour's select phase and the piece does not overshoot its goal (green and
// yellow only with more than two players). A yard piece passes with any d;
// Pick then leaves it where it is.
bool MayPick(const MatchPosition& pos, const Setting& s, int color, int piece, int d);

// Picks a piece MayPick allowed: it leaves its stack (the colour's other
// pieces on its cell count one fewer and it counts one), and, unless it stands
// in the yard and d is not a six, the move phase begins. Returns whether the
// piece walks. The piece's road index changes only when it lands (Land).
bool Pick(MatchPosition& pos, int color, int piece, int d);

// --- the walk ---

// Where a piece at `road` lands with a throw of d: a six takes a yard piece to
// its start cell (1); on the road it walks d steps, never past the goal.
int Landing(int road, int d, int goal);

// The road indices a piece steps on, one by one, up to its landing.
struct WalkPath {
    std::array<int, 6> steps{};
    int count = 0;
    bool operator==(const WalkPath&) const = default;
};
WalkPath Walk(int road, int d, int goal);

// --- landing: captures, stacks, home, who throws next ---

struct PieceRef {
    int color = 0;
    int piece = 0;
    bool operator==(const PieceRef&) const = default;
};

struct LandOutcome {
    int road = 0;                       // the mover's road index now
    std::array<PieceRef, 12> captured;  // sent to their yards, in the order tested
    int captureCount = 0;
    bool atGoal = false;     // the mover stands on its goal
    bool colorHome = false;  // ... and it was the colour's last piece
    bool matchEnds = false;  // that ended the match (nothing after it is decided)
    int stack = 0;           // the colour's pieces on the landing cell, mover included
};

// The walk of `piece` of `color` with a throw of d ends: it stands on its
// landing. Every opponent piece on that cell, unless the cell is safe, goes
// back to its yard (road 0, stack count 0, its colour's miss counter 0), the
// colours tested in CaptureTestOrder, piece number by number. A colour whose
// last piece came home is recorded (RecordColorHome) and may end the match.
// Otherwise the colour's pieces on the cell form one stack, and the colour
// throws again after reaching the goal (six counter 0), a capture (six counter
// 0) or a six; else the next colour throws.
LandOutcome Land(MatchPosition& pos, const Setting& s, int color, int piece, int d);

// --- resuming ---

// A saved position as a match can go on from it: road indices within 0..goal
// (an absent colour's pieces in the yard), stack counts within 0..4, the turn
// a throw phase of a colour in play (red's otherwise), counters zero; the
// finishing order as saved.
MatchPosition ResumedPosition(const MatchPosition& saved, int goal, int totalPlayer);

// x offsets of the side-by-side pictures of k colours on one cell (k = 2..4;
// empty otherwise). Fixed tables: a landing reads them without making a list.
const std::vector<float>& SpreadOffsets(int k);

}  // namespace rules
