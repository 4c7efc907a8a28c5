// Rules alone: deciding one throw over a board snapshot without the scene
// (what the throw allows, then the level-13 computer's scores and choice).
// This is the floor the throw through the match scene is compared with.
#include <benchmark/benchmark.h>

#include "game/match/BoardRoads.h"
#include "game/match/MatchRules.h"

namespace {

// Board snapshots of a 4-player basic-board match: opening, middle game with
// pieces close to each other, and the end game with home columns filling.
const rules::Position kSnapshots[] = {
    {{{0, 0, 0, 1}, {0, 0, 3, 0}, {0, 0, 0, 0}, {2, 0, 0, 0}}},
    {{{5, 17, 0, 30}, {12, 0, 25, 9}, {40, 3, 0, 22}, {8, 14, 33, 0}}},
    {{{51, 44, 57, 20}, {39, 57, 48, 2}, {55, 30, 28, 57}, {10, 52, 47, 36}}},
};

void BM_RulesDecideThrow(benchmark::State& state) {
    const board::BoardTables t = board::BuildBoardTables(MAPKIND_BASIC, 720, 720);
    rules::BoardView view;
    view.cells = &t.roadCells;
    view.roads = &t.colorRoad;
    view.goal = board::StepCount(MAPKIND_BASIC);
    const rules::Position& pos = kSnapshots[state.range(0)];
    int color = 0, d = 1;
    for (auto _ : state) {
        const rules::ThrowOutcome out = rules::DecideThrow(pos[color], view.goal, d, 0, 0);
        benchmark::DoNotOptimize(out);
        if (out.canMove) {
            const rules::AiChoice ai = rules::ScoreMoves(view, pos, color, d, 13);
            benchmark::DoNotOptimize(ai);
        }
        color = (color + 1) & 3;
        d = d % 6 + 1;
    }
}
BENCHMARK(BM_RulesDecideThrow)->Arg(0)->Arg(1)->Arg(2)->ArgName("snapshot");

}  // namespace
