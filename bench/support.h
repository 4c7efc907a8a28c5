// What the benchmarks share: a headless engine with a writable folder in
// memory or on disk, a program-played match through the real match scene, and
// order statistics of timed samples.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/clock.h"

class InGame;

namespace bench {

using Clock = std::chrono::steady_clock;
inline double MicrosSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// Where the player's files go.
enum class Storage { Memory, Disk };
const char* StorageName(Storage s);

// Installs the headless backend once (recording audio off: nothing listens),
// seeds the shared random engine and points the writable folder, the data
// store's included, at a fresh folder in memory (/dev/shm) or on the disk
// (the system's temporary folder, which is on the root file system here).
void Setup(Storage storage, unsigned seed = 1);
// The folder Setup chose, ending with '/'.
const std::string& WritableDir();

// Writes the set-up a set-up popup would: vs computer, every colour played by
// the program once the match runs, computer level 13, the basic board. With
// `battle`, a battle match instead (the same play, but no per-turn save).
void SetUpMatch(int players = 4, int board = 0, bool battle = false);
// Starts a new match scene as the running scene and switches every person's
// colour to auto play through its auto button. Null when the scene cannot be made.
InGame* StartMatch();

// Median, worst and count of a set of samples (any unit).
struct Stats {
    double median = 0, p99 = 0, worst = 0, mean = 0;
    size_t count = 0;
};
Stats Summarise(std::vector<double> samples);

}  // namespace bench
