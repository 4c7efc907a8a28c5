/*
 * Works out each stage of a match and writes the result into a MatchPosition the caller owns. A
 * turn runs through TakeThrow, MayPick, Pick and Land, with turnKind carrying the phase from one
 * to the next. Land settles captures before it tests for home and stacks, and then opens a throw
 * phase unless the match ends. ScoreMoves and RandomPick read piece positions without changing
 * them and suggest a piece number. Road indices count along a colour's own road, so different
 * colours are compared through board cells.
 */
#include "game/match/MatchRules.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "engine/services/random.h"
#include "game/data/GameTypes.h"

namespace rules {

namespace {
// Next colour by colour index, for 2, 3 and 4 players; -1 for an absent colour.
constexpr int kOrderWide[3][4] = {
    {2, -1, 0, -1},  // red -> blue -> red
    {1, 2, 0, -1},   // red -> green -> blue -> red
    {1, 2, 3, 0},    // red -> green -> blue -> yellow -> red
};
constexpr int kOrderParcheesi[3][4] = {
    {2, -1, 0, -1},  // red -> blue -> red
    {2, 0, 1, -1},   // red -> blue -> green -> red
    {3, 0, 1, 2},    // red -> yellow -> blue -> green -> red
};
}  // namespace

// Totals below 2 use the two-player row and totals above 4 the four-player row, so the index stays
// in range. With three players blue is followed by red on the wide order, by green on the
// Parcheesi one.
int NextColor(int mapKind, int totalPlayer, int color) {
    const int p = totalPlayer <= 2 ? 0 : totalPlayer == 3 ? 1 : 2;
    if (color < 0 || color > 3) return 0;
    const int next = mapKind == MAPKIND_PARCHEESI ? kOrderParcheesi[p][color] : kOrderWide[p][color];
    // An absent colour never holds the turn; should it, the turn goes back to red.
    return next < 0 ? 0 : next;
}

namespace {
constexpr int kTeamCodeOfColor[4] = {TEAM_RED, TEAM_GREEN, TEAM_BLUE, TEAM_YELLOW};
}  // namespace

int TeamCode(int color) {
    return (color >= 0 && color < 4) ? kTeamCodeOfColor[color] : 0;
}

int ColorOfTeamCode(int code) {
    for (int c = 0; c < 4; ++c)
        if (kTeamCodeOfColor[c] == code) return c;
    return -1;
}

int DrawDice(int itemUse, int noMoveCount) {
    switch (itemUse) {
        case 1:
            return engine::randomInt(1, 2);
        case 2:
            return engine::randomInt(3, 4);
        case 3:
            return engine::randomInt(5, 6);
        default:
            // An item wins over the forced six because its case is taken first. At a count of 4
            // the six comes without a draw, so the shared random engine does not advance.
            return noMoveCount > 3 ? 6 : engine::randomInt(1, 6);
    }
}

ThrowOutcome DecideThrow(const std::array<int, 4>& roads, int goal, int d, int sixCount, int noMoveCount) {
    ThrowOutcome out;
    if (d < 6) {
        for (int i = 0; i < 4; ++i) {
            const int r = roads[i];
            if (r == 0) {
                // Getting here means no earlier piece could move either, so the throw counts as a
                // miss. Four such misses in a row bring the count to 4, at which DrawDice gives a
                // six.
                if (i == 3) {
                    out.sixCount = 0;
                    out.noMoveCount = noMoveCount + 1;
                    return out;
                }
                continue;
            }
            if (r + d <= goal) {
                out.canMove = true;
                return out;
            }
            if (i == 3) return out;  // both counters 0
        }
        return out;
    }
    bool any = false;
    for (int r : roads) any = any || r + 6 <= goal;
    // The third six in a row is refused: counts 0 and 1 become 1 and 2, while a count of 2 falls
    // through with canMove false and both counters back at 0.
    if (sixCount < 2 && any) {
        out.canMove = true;
        out.sixCount = sixCount + 1;
        out.noMoveCount = 0;
    }
    return out;
}

int ProgressTotal(const std::array<int, 4>& roads, int goal) {
    int total = 0;
    for (int r : roads) total += r + (r == goal ? 1000 : 0);
    return total;
}

// Packs the legal piece numbers to the front and draws an index among them: with pieces 1 and 3
// legal, the draw is 0 or 1. No draw is made when none is legal.
int RandomPick(const std::array<int, 4>& roads, int goal, int d) {
    std::array<int, 4> legal{};
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if (CanPick(roads[i], goal, d)) legal[n++] = i;
    return n == 0 ? 0 : legal[engine::randomInt(0, n - 1)];
}

// Sums rule weights piece by piece, then adds two bonuses that need all four pieces scored: best
// capture and progress order. Choice 0 can also mean that no piece may move, so the caller has to
// settle that first with DecideThrow.
AiChoice ScoreMoves(const BoardView& board, const Position& pos, int c, int d, int level) {
    AiChoice out;
    const int G = board.goal;
    const bool v13 = level == 13, v12 = level == 12, v11 = level == 11;
    auto w = [&](int a13, int a12, int a11) { return v13 ? a13 : v12 ? a12 : v11 ? a11 : 0; };
    // Colour c's road, read directly: the same cells BoardView::Cell gives.
    const std::vector<int>* road = (board.roads && c >= 0 && c <= 3) ? &(*board.roads)[c] : nullptr;
    const int roadSize = road ? static_cast<int>(road->size()) : 0;
    auto roadCell = [&](int k) { return (k >= 0 && k < roadSize) ? (*road)[k] : 0; };
    const int cellCount = board.cells ? static_cast<int>(board.cells->size()) : 0;
    auto cellFlags = [&](int cellIndex) -> stPosition {
        return (cellIndex >= 0 && cellIndex < cellCount) ? (*board.cells)[cellIndex] : stPosition{};
    };
    // Cell under every opponent piece (-1 in the yard), looked up once per call.
    int oppCell[4][4];
    for (int o = 0; o < 4; ++o)
        for (int j = 0; j < 4; ++j) oppCell[o][j] = (o == c || pos[o][j] == 0) ? -1 : board.Cell(o, pos[o][j]);
    // Bit j of numbersOn[x]: piece number j of some opponent colour stands on cell x.
    constexpr int kMarkedCells = 256;
    uint8_t numbersOn[kMarkedCells] = {};
    for (int o = 0; o < 4; ++o)
        for (int j = 0; j < 4; ++j)
            if (oppCell[o][j] >= 0 && oppCell[o][j] < kMarkedCells) numbersOn[oppCell[o][j]] |= 1u << j;
    auto numbersAt = [&](int cellIndex) -> unsigned {
        if (cellIndex >= 0 && cellIndex < kMarkedCells) return numbersOn[cellIndex];
        unsigned bits = 0;
        for (int o = 0; o < 4; ++o)
            for (int j = 0; j < 4; ++j)
                if (oppCell[o][j] == cellIndex) bits |= 1u << j;
        return bits;
    };
    // How many piece numbers j have a piece of some opponent colour on one of these cells.
    auto piecesOn = [&](const int* cells, int n) {
        // Bits are merged by piece number, not by colour: red's 1 and blue's 1 count once, while
        // red's 1 and blue's 3 give bits 2 and 8, index 10, count 2.
        unsigned bits = 0;
        for (int q = 0; q < n; ++q) bits |= numbersAt(cells[q]);
        // Four piece numbers: a table, not the library call std::popcount
        // becomes on processors without a population-count instruction.
        static constexpr int kBitsIn[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
        return kBitsIn[bits & 15u];
    };

    std::array<int, 4> movable{};  // road indices of the pieces that pass the first two rules
    int movableCount = 0;
    std::array<bool, 4> listed{};
    for (int i = 0; i < 4; ++i) {
        const int r = pos[c][i];
        const int t = r + d;
        int& s = out.score[i];
        // -200 lies below any sum a movable piece can reach; the lowest is -30 - 50 - 40 = -120.
        // Changed weights have to keep that gap, or the final choice could stay on a blocked
        // piece.
        if (r == G || t > G) {
            s = -200;
            continue;
        }
        if (d < 6 && r == 0) {
            s = -200;
            continue;
        }
        if (d == 6 && r == 0) s += w(90, 90, 20);
        movable[movableCount++] = r;
        listed[i] = true;
        int cells[4];
        int n = 0;
        const stPosition here = cellFlags(roadCell(r));
        if (here.isSafe) s += w(-30, -30, -5);
        for (int k = 1; k <= 4 && k <= r; ++k) cells[n++] = roadCell(r - k);
        s += piecesOn(cells, n) * w(10, 10, 1);
        if (here.isHomeColumn) s += w(-50, -50, 0);
        const int target = roadCell(t);
        const stPosition land = cellFlags(target);
        if (land.isSafe) s += w(60, 60, 10);
        n = 0;
        for (int m = 1; m <= 3 && t + m <= G; ++m) cells[n++] = roadCell(t + m);
        s += piecesOn(cells, n) * w(3, 3, 5);
        if (!land.isSafe) {
            // The search goes by piece number first and by this order second, and stops at the
            // first hit, so one colour is valued even when two stand on the cell.
            static constexpr int kOrder[4] = {0, 2, 1, 3};  // red, blue, green, yellow
            int who = -1;
            for (int j = 0; j < 4 && who < 0; ++j)
                for (int o : kOrder)
                    if (oppCell[o][j] == target) {
                        who = o;
                        break;
                    }
            if (who >= 0) {
                s += w(50, 13, -5);
                // The value is the whole colour's progress, not that of the piece hit. It is above
                // 0 because a hit piece is out of the yard, which leaves 0 to mean no capture.
                out.captureValue[i] = ProgressTotal(pos[who], G);
            }
        }
        n = 0;
        for (int m = 1; m <= 3 && m <= t; ++m) cells[n++] = roadCell(t - m);
        // Piece numbers close behind the target cost 10 apiece at levels 13 and 12 but earn 10 at
        // level 11, where capturing and reaching the goal lose points as well.
        s += piecesOn(cells, n) * w(-10, -10, 10);
        if (t == G) s += w(100, 40, -10);
    }

    int best = -1;
    for (int i = 0; i < 4; ++i)
        if (out.captureValue[i] > 0 && (best < 0 || out.captureValue[i] > out.captureValue[best])) best = i;
    if (best >= 0) out.score[best] += w(15, 15, -5);

    // Progress order: the furthest movable piece first, equal indices in piece order.
    if (level == 11 || level == 12 || level == 13) {
        const int bonus[4] = {10, w(6, 6, 8), w(3, 3, 6), 0};
        std::array<bool, 4> ranked{};
        int rank = 0;
        // Furthest first. At most four entries: an insertion sort (std::sort's
        // sixteen-element threshold also sets off a false -Warray-bounds here).
        for (int k = 1; k < movableCount; ++k)
            for (int j = k; j > 0 && movable[j - 1] < movable[j]; --j) std::swap(movable[j - 1], movable[j]);
        for (int k = 0; k < movableCount; ++k) {
            const int r = movable[k];
            for (int i = 0; i < 4; ++i) {
                // At level 13, pieces 0, 1 and 2 at 12, 30 and 12 sort to 30, 12, 12. Piece 1 gets
                // 10, then pieces 0 and 2 get 6 and 3 in one pass; ranked keeps the second 12 from
                // paying again.
                if (!listed[i] || ranked[i] || pos[c][i] != r || r + d > G) continue;
                ranked[i] = true;
                if (rank < 4) out.score[i] += bonus[rank];
                ++rank;
            }
        }
    }

    auto canMove = [&](int i) {
        const int r = pos[c][i];
        return r + d <= G && (r >= 1 || d == 6);
    };
    int choice = 0;
    if (d < 6) {
        for (int i = 0; i < 4; ++i)
            if (pos[c][i] >= 1 && pos[c][i] + d <= G) {
                choice = i;
                break;
            }
    }
    for (int i = 0; i < 4; ++i) {
        if (i == choice || !canMove(i)) continue;
        // Written as not greater, so an equal score moves the choice on: if pieces 1 and 3 tie for
        // the best, 3 is chosen.
        if (!(out.score[choice] > out.score[i])) choice = i;
    }
    out.choice = choice;
    return out;
}

namespace {
// The opponent colours a mover's capture tests, in order, without allocating.
struct ColorList {
    std::array<int, 3> colors{};
    int count = 0;
    void Add(int c) { colors[count++] = c; }
};
// The order decides the sequence in which Land reports captures. Green's case adds blue without a
// test because green enters the turn order only from three players up.
ColorList CaptureColors(int mover, int totalPlayer) {
    ColorList order;
    switch (mover) {
        case 0:
            order.Add(2);
            if (totalPlayer > 2) order.Add(1);
            if (totalPlayer == 4) order.Add(3);
            break;
        case 1:
            order.Add(0);
            order.Add(2);
            if (totalPlayer == 4) order.Add(3);
            break;
        case 2:
            order.Add(0);
            if (totalPlayer > 2) order.Add(1);
            if (totalPlayer == 4) order.Add(3);
            break;
        case 3:
            order.Add(0);
            order.Add(1);
            order.Add(2);
            break;
        default:
            break;
    }
    return order;
}
}  // namespace

std::vector<int> CaptureTestOrder(int mover, int totalPlayer) {
    const ColorList order = CaptureColors(mover, totalPlayer);
    return std::vector<int>(order.colors.begin(), order.colors.begin() + order.count);
}

// Offline scores come from finishing places, other modes from progress. With four players, places
// 0 to 2 score 10000, 9000 and 8000 and the unranked last colour 0; -20000 puts an absent colour
// behind them.
std::array<int, 4> EndScores(int gameMode, int totalPlayer, const Position& pos, int goal,
                             const std::array<int, 4>& teamRank) {
    std::array<int, 4> score{};
    for (int c = 0; c < 4; ++c) {
        const bool inPlay = IsColorInPlay(totalPlayer, c);
        if (gameMode == GAMEMODE_OFFLINE) {
            if (!inPlay) {
                score[c] = -20000;
                continue;
            }
            score[c] = 0;
            for (int k = 0; k <= totalPlayer - 2 && k < 4; ++k)
                if (teamRank[k] == TeamCode(c)) {
                    score[c] = 10000 - 1000 * k;
                    break;
                }
        } else {
            score[c] = (inPlay ? 0 : -20000) + ProgressTotal(pos[c], goal);
        }
    }
    return score;
}

// Inserts colours one at a time into a list kept best first. Four equal scores with persons on 0
// and 2 grow as 0, then 0 1, then 2 0 1, then 2 0 1 3.
std::array<int, 4> RankColors(const std::array<int, 4>& score, const std::array<bool, 4>& isUser) {
    std::vector<int> list;
    for (int c = 0; c < 4; ++c) {
        auto it = list.begin();
        for (; it != list.end(); ++it) {
            if (score[*it] < score[c]) break;
            if (score[*it] == score[c] && isUser[c]) break;
        }
        list.insert(it, c);
    }
    return {list[0], list[1], list[2], list[3]};
}

bool ColorHome(const Position& pos, int color, int goal) {
    if (color < 0 || color > 3) return false;
    for (int road : pos[color])
        if (road != goal) return false;
    return true;
}

// Takes the first zero slot without looking for the colour, so it has to be called once per
// colour.
bool RecordColorHome(std::array<int, 4>& teamRank, int color, int gameMode, int totalPlayer) {
    if (gameMode != GAMEMODE_OFFLINE) return true;
    for (int k = 0; k < totalPlayer && k < 4; ++k) {
        if (teamRank[k] == 0) {
            teamRank[k] = TeamCode(color);
            break;
        }
    }
    // With four players the match ends when slot 2 is filled, with two players when slot 0 is.
    const int last = totalPlayer - 2;
    return last >= 0 && last < 4 && teamRank[last] != 0;
}

std::array<int, 4> Standings(int gameMode, int totalPlayer, const Position& pos, int goal,
                             const std::array<int, 4>& teamRank, const std::array<bool, 4>& isUser) {
    return RankColors(EndScores(gameMode, totalPlayer, pos, goal, teamRank), isUser);
}

MatchPosition StartPosition() {
    MatchPosition pos;
    for (auto& stacks : pos.overlap) stacks.fill(1);
    pos.turnKind = TurnKindOf(0, 0);
    return pos;
}

std::array<bool, 4> ProgramPlayed(int gameMode, int totalPlayer) {
    std::array<bool, 4> program{};
    if (gameMode == GAMEMODE_VSCOM) {
        if (totalPlayer == 2) {
            program[2] = true;
        } else {
            for (int c = 1; c < totalPlayer && c < 4; ++c) program[c] = true;
        }
    } else if (gameMode == GAMEMODE_BATTLE) {
        program[1] = program[2] = program[3] = true;
    }
    return program;
}

namespace {
bool IsPiece(int color, int piece) {
    return color >= 0 && color < 4 && piece >= 0 && piece < 4;
}
}  // namespace

int NextThrow(const Setting& s, int color) {
    return TurnKindOf(NextColor(s.mapKind, s.totalPlayer, color), 0);
}

// Moves on one colour per call. If the next colour is home too, the caller has to ask again for
// that one.
bool PassIfHome(MatchPosition& pos, const Setting& s, int color) {
    if (!ColorHome(pos.road, color, s.board.goal)) return false;
    pos.turnKind = NextThrow(s, color);
    return true;
}

// Outside a throw phase the position stays unchanged, so false alone does not mean that the turn
// passed. The phase test also keeps c within 0 to 3 before it serves as an index.
bool TakeThrow(MatchPosition& pos, const Setting& s, int d) {
    const int c = ColorOfTurn(pos.turnKind);
    if (!IsThrowPhase(pos.turnKind)) return false;
    const ThrowOutcome out = DecideThrow(pos.road[c], s.board.goal, d, pos.sixCount[c], pos.noMoveCount[c]);
    pos.sixCount[c] = out.sixCount;
    pos.noMoveCount[c] = out.noMoveCount;
    pos.turnKind = out.canMove ? TurnKindOf(c, 1) : NextThrow(s, c);
    return out.canMove;
}

bool MayPick(const MatchPosition& pos, const Setting& s, int color, int piece, int d) {
    if (!IsPiece(color, piece)) return false;
    if (pos.turnKind != TurnKindOf(color, 1) || pos.road[color][piece] + d > s.board.goal) return false;
    return !((color == 1 || color == 3) && s.totalPlayer <= 2);
}

// In a stack of three, the counts 3, 3, 3 become 1 for the picked piece and 2 for the two left
// behind.
bool Pick(MatchPosition& pos, int color, int piece, int d) {
    if (!IsPiece(color, piece)) return false;
    const int r = pos.road[color][piece];
    bool stacked = false;
    for (int j = 0; j < 4; ++j) {
        if (j == piece || pos.road[color][j] == 0 || pos.road[color][j] != r) continue;
        pos.overlap[color][j] -= 1;
        stacked = true;
    }
    if (stacked) pos.overlap[color][piece] = 1;
    // Nothing has changed yet for a yard piece, as the loop skips road 0, so this refusal leaves
    // the select phase open for another pick.
    if (d < 6 && r == 0) return false;
    pos.turnKind = TurnKindOf(color, 2);
    return true;
}

int Landing(int road, int d, int goal) {
    if (road == 0) return 1;
    // With goal 50, a throw of 4 from 48 gives min(52, 50) = 50. The max keeps a piece already
    // beyond the goal where it is instead of pulling it back.
    return std::min(road + d, std::max(goal, road));
}

// From 10 a throw of 3 lists 11, 12, 13. A piece on the goal lists nothing, and the array size
// caps the list at six steps.
WalkPath Walk(int road, int d, int goal) {
    WalkPath path;
    const int to = Landing(road, d, goal);
    for (int k = road + 1; k <= to && path.count < static_cast<int>(path.steps.size()); ++k)
        path.steps[path.count++] = k;
    return path;
}

LandOutcome Land(MatchPosition& pos, const Setting& s, int c, int i, int d) {
    LandOutcome out;
    if (!IsPiece(c, i)) return out;
    const int G = s.board.goal;
    int& road = pos.road[c][i];
    road = Landing(road, d, G);
    out.road = road;

    // Captures: every opponent piece on the landing cell, unless it is safe.
    const int cell = s.board.Cell(c, road);
    const bool safe =
        s.board.cells && cell >= 0 && cell < static_cast<int>(s.board.cells->size()) && (*s.board.cells)[cell].isSafe;
    // Cell gives 0 for an index outside the road, so 0 stands for no cell and captures nothing.
    if (cell > 0 && !safe) {
        const ColorList order = CaptureColors(c, s.totalPlayer);
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < order.count; ++k) {
                const int o = order.colors[k];
                // Equal road indices of two colours need not be the same place, so cells are
                // compared. Three colours times four pieces fit the 12 entries of captured.
                if (pos.road[o][j] == 0 || s.board.Cell(o, pos.road[o][j]) != cell) continue;
                pos.road[o][j] = 0;
                pos.overlap[o][j] = 0;
                pos.noMoveCount[o] = 0;
                out.captured[out.captureCount++] = {o, j};
            }
    }
    out.atGoal = road == G;

    if (ColorHome(pos.road, c, G)) {
        out.colorHome = true;
        // When the match ends here, stack counts and turnKind keep their earlier values, so a
        // caller has to check matchEnds before acting on turnKind.
        if (RecordColorHome(pos.teamRank, c, s.gameMode, s.totalPlayer)) {
            out.matchEnds = true;
            return out;
        }
    }

    // The colour's pieces on the cell are one stack.
    for (int j = 0; j < 4; ++j) out.stack += pos.road[c][j] == road ? 1 : 0;
    for (int j = 0; j < 4; ++j)
        if (pos.road[c][j] == road) pos.overlap[c][j] = out.stack;

    const bool captured = out.captureCount > 0;
    // A six that captures or reaches the goal does not count toward the limit in DecideThrow; the
    // row of sixes starts afresh.
    if (out.atGoal || captured) pos.sixCount[c] = 0;
    // A colour that has just come home while the match goes on gets the throw phase as well;
    // PassIfHome is what then passes its turn on.
    pos.turnKind = (out.atGoal || captured || d == 6) ? TurnKindOf(c, 0) : NextThrow(s, c);
    return out;
}

// Fills a fresh position, so the counters stay 0. A saved select or move phase restarts as that
// colour's throw: turnKind 7, blue selecting, becomes 6.
MatchPosition ResumedPosition(const MatchPosition& saved, int goal, int totalPlayer) {
    MatchPosition pos;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) {
            // Values no save of ours can hold (a damaged file) are clamped into range;
            // an absent colour keeps its pieces in the yard.
            pos.road[c][i] = IsColorInPlay(totalPlayer, c) ? std::clamp(saved.road[c][i], 0, std::max(goal, 0)) : 0;
            pos.overlap[c][i] = std::clamp(saved.overlap[c][i], 0, 4);
        }
    // Only a throw phase of a colour in play can open a turn.
    const int turn = IsTurnKind(saved.turnKind) ? saved.turnKind : 0;
    const int color = ColorOfTurn(turn);
    pos.turnKind = TurnKindOf(IsColorInPlay(totalPlayer, color) ? color : 0, 0);
    pos.teamRank = saved.teamRank;
    return pos;
}

// The tables are static, so the returned reference stays valid between calls. A k outside 2 to 4
// maps to entry 0, which is empty.
const std::vector<float>& SpreadOffsets(int k) {
    static const std::vector<float> kSpreads[5] = {{}, {}, {-5, 5}, {-10, 0, 10}, {-12, -4, 4, 12}};
    return kSpreads[k >= 2 && k <= 4 ? k : 0];
}

}  // namespace rules
