// zirk-sim: plays complete matches through the real match scene on the
// headless backend, every colour program-played, and prints one line of JSON.
//
//   zirk-sim --matches N [--board 0|1|2] [--players 2|3|4] [--mode vscom|offline|battle]
//            [--levels L,L,L,L | --level 11|12|13] [--seed S] [--first M] [--jobs N] [--csv FILE]
//            [--saves DIR]
//
// Seats: --levels gives red, green, blue and yellow their player: 11, 12, 13
// (the computer's levels) or random (any legal piece, with equal chance).
// --level L is short for --levels 13,L,L,L, which is also the default with
// L = 13. Colours the player count leaves out are not played.
//
// Match m (0, 1, ...) is played with the shared random engine seeded from
// --seed and m alone, so every match figure is the same for any --jobs and on
// every run; without --seed a random one is drawn and printed. --first M numbers
// the matches from M, so --seed S --first M --matches 1 replays match M of a
// longer run (the CSV's match column). The matches are
// dealt round the workers (forked processes: the scene, the data store and the
// file service are one per process), m to worker m % N, and their results read
// back in match order.
//
// The JSON line holds the match figures first (per colour: wins, win share and
// its 95 % Wilson interval, throws and captures; per match: throws, captures and
// game seconds, each as mean and standard deviation) and then, under "run",
// what depends on the machine: wall and CPU time of every process and thread,
// matches per second, the saves the writing threads wrote or dropped as
// superseded, peak memory. --csv writes one row per match.
//
// The per-turn saves go to a fresh folder under DIR (default /dev/shm where it
// is writable, else /tmp), one subfolder per worker, removed at the end. A
// person's colour is switched to auto play the way its auto button does it.
// Time jumps straight to the next timer or action. Exits with 1 when a match
// does not finish within 10,000 throws (or stops with nothing pending), with 2
// on a bad option.
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backends/headless/headless.h"
#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/services/file_utils.h"
#include "engine/services/random.h"
#include "game/app/AppDelegate.h"
#include "game/data/hDatahandler.h"
#include "game/match/InGame.h"

namespace {

constexpr int kMaxThrows = 10000;
constexpr int kMaxJobs = 256;
const char* const kColorNames[4] = {"red", "green", "blue", "yellow"};

struct Options {
    long matches = 1;
    long first = 0;  // number of the first match
    int board = 0;
    int players = 4;
    int mode = GAMEMODE_VSCOM;
    int level = 13;
    bool levelGiven = false;
    bool levelsGiven = false;
    std::array<int, 4> seats{13, 13, 13, 13};  // each colour's level; rules::kRandomLevel = random
    bool seeded = false;
    uint32_t seed = 0;
    int jobs = 0;       // 0: one per processor this process may run on
    std::string csv;    // empty: no CSV
    std::string saves;  // parent of the save folder; empty: memory where possible
    int totalPlayer() const { return mode == GAMEMODE_BATTLE ? 4 : players; }
};

const char* kUsage =
    "usage: zirk-sim --matches N [--board 0|1|2] [--players 2|3|4] [--mode vscom|offline|battle]\n"
    "                [--levels L,L,L,L | --level 11|12|13] [--seed S] [--first M] [--jobs N] [--csv FILE]\n"
    "                [--saves DIR]\n"
    "  --levels  red, green, blue, yellow: 11, 12, 13 or random (default 13,L,L,L with L = --level, 13)\n"
    "  --first   number of the first match (default 0): --first M --matches 1 replays match M\n"
    "  --jobs    worker processes (default: the processors available); the figures do not depend on it\n"
    "  --csv     one row per match: match, seed, board, players, mode, seats, winner, standings, throws,\n"
    "            captures, game seconds\n";

// long long: the limits reach 4294967295, beyond a 32-bit long.
bool ParseInt(const char* text, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno || !end || *end || end == text || v < lo || v > hi) return false;
    out = v;
    return true;
}

const char* SeatName(int level) {
    switch (level) {
        case 11:
            return "11";
        case 12:
            return "12";
        case 13:
            return "13";
        default:
            return "random";
    }
}

bool ParseLevels(const std::string& text, std::array<int, 4>& out) {
    std::array<int, 4> seats{};
    std::stringstream in(text);
    std::string item;
    int n = 0;
    while (std::getline(in, item, ',')) {
        if (n == 4) return false;
        long long v = 0;
        if (item == "random")
            seats[n++] = rules::kRandomLevel;
        else if (ParseInt(item.c_str(), 11, 13, v))
            seats[n++] = static_cast<int>(v);
        else
            return false;
    }
    if (n != 4 || text.back() == ',') return false;
    out = seats;
    return true;
}

bool Parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        long long n = 0;
        if (!v) {
            error = "missing value after " + a;
            return false;
        }
        if (a == "--matches") {
            if (!ParseInt(v, 1, 100000000, n)) {
                error = "--matches wants a count of at least 1";
                return false;
            }
            o.matches = n;
        } else if (a == "--first") {
            if (!ParseInt(v, 0, 4000000000LL, n)) {
                error = "--first wants a match number 0..4000000000";
                return false;
            }
            o.first = n;
        } else if (a == "--board") {
            if (!ParseInt(v, 0, 2, n)) {
                error = "--board wants 0, 1 or 2";
                return false;
            }
            o.board = static_cast<int>(n);
        } else if (a == "--players") {
            if (!ParseInt(v, 2, 4, n)) {
                error = "--players wants 2, 3 or 4";
                return false;
            }
            o.players = static_cast<int>(n);
        } else if (a == "--level") {
            if (!ParseInt(v, 11, 13, n)) {
                error = "--level wants 11, 12 or 13";
                return false;
            }
            o.level = static_cast<int>(n);
            o.levelGiven = true;
        } else if (a == "--levels") {
            if (!ParseLevels(v, o.seats)) {
                error = "--levels wants four of 11, 12, 13 and random, comma-separated (red, green, blue, yellow)";
                return false;
            }
            o.levelsGiven = true;
        } else if (a == "--seed") {
            if (!ParseInt(v, 0, 4294967295LL, n)) {
                error = "--seed wants a number 0..4294967295";
                return false;
            }
            o.seed = static_cast<uint32_t>(n);
            o.seeded = true;
        } else if (a == "--jobs") {
            if (!ParseInt(v, 1, kMaxJobs, n)) {
                error = "--jobs wants a count 1.." + std::to_string(kMaxJobs);
                return false;
            }
            o.jobs = static_cast<int>(n);
        } else if (a == "--csv") {
            if (!*v) {
                error = "--csv wants a file";
                return false;
            }
            o.csv = v;
        } else if (a == "--saves") {
            if (!*v) {
                error = "--saves wants a folder";
                return false;
            }
            o.saves = v;
        } else if (a == "--mode") {
            const std::string m = v;
            if (m == "vscom")
                o.mode = GAMEMODE_VSCOM;
            else if (m == "offline")
                o.mode = GAMEMODE_OFFLINE;
            else if (m == "battle")
                o.mode = GAMEMODE_BATTLE;
            else {
                error = "--mode wants vscom, offline or battle";
                return false;
            }
        } else {
            error = "unknown option " + a;
            return false;
        }
        ++i;
    }
    if (o.levelGiven && o.levelsGiven) {
        error = "give --level or --levels, not both";
        return false;
    }
    if (!o.levelsGiven) o.seats = {13, o.level, o.level, o.level};
    return true;
}

const char* ModeName(int mode) {
    return mode == GAMEMODE_OFFLINE ? "offline" : mode == GAMEMODE_BATTLE ? "battle" : "vscom";
}

// The seed of match m of a run: the run's seed and m mixed (splitmix64), so
// neighbouring matches do not start from related states.
uint32_t MatchSeed(uint32_t runSeed, long m) {
    uint64_t z = (static_cast<uint64_t>(runSeed) << 32 ^ static_cast<uint64_t>(m)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<uint32_t>(z ^ (z >> 32));
}

// The match set-up a set-up popup would write.
void SetUpMatch(const Options& o) {
    hDatahandler& dh = *hDatahandler::getInstance();
    stGameStyle& gs = dh.gameStyle;
    gs.gameMode = o.mode;
    gs.totalPlayer = o.totalPlayer();
    for (int c = 0; c < 4; ++c) {
        const bool inPlay = rules::IsColorInPlay(gs.totalPlayer, c);
        gs.isUser[c] = c == 0 || (o.mode == GAMEMODE_OFFLINE && inPlay);
        if (c == 0)
            gs.nameArray[c] = "PLAYER1";
        else if (o.mode == GAMEMODE_OFFLINE)
            gs.nameArray[c] = "PLAYER" + std::to_string(c + 1);
        else if (inPlay)
            gs.nameArray[c] = dh.RandomNpcName();
        gs.rankNameArray[c].clear();
    }
    dh.mapKind = o.board;
    dh.aiLevel = o.seats[1];
    dh.gameCost = 0;
    dh.isTutorial = 50;
    dh.isLoadGame = false;
}

// One match's result as a worker hands it to the parent (a plain record, sent
// whole through a pipe).
struct MatchRecord {
    int64_t number = 0;
    uint32_t seed = 0;
    int32_t finished = 0;
    int32_t winner = -1;
    std::array<int32_t, 4> ranking{};
    int32_t throws = 0;
    int32_t captures = 0;
    int64_t gameTicks = 0;
    std::array<int32_t, 4> throwsBy{};
    std::array<int32_t, 4> capturesBy{};
};

struct WorkerTotals {
    int64_t savesWritten = 0;
    int64_t savesSuperseded = 0;
    // CPU time (user + system) of the worker's threads, in microseconds: its
    // main thread, which plays the matches, and every other (the writing thread).
    int64_t mainThreadMicros = 0;
    int64_t otherThreadsMicros = 0;
};

int64_t Micros(const timeval& t) {
    return static_cast<int64_t>(t.tv_sec) * 1000000 + static_cast<int64_t>(t.tv_usec);
}

MatchRecord PlayOne(const Options& o, long number) {
    MatchRecord r;
    r.number = number;
    r.seed = MatchSeed(o.seed, number);
    engine::Random::instance().seed(r.seed);
    SetUpMatch(o);
    engine::Director& dir = engine::Director::instance();
    engine::Scene* scene = InGame::CreateScene();
    if (dir.getRunningScene())
        dir.replaceScene(scene);
    else
        dir.runWithScene(scene);
    dir.applyPendingScene();
    InGame* game = InGame::Running();
    if (!game) return r;
    engine::RetainGuard<InGame> keep(game);
    for (int c = 0; c < 4; ++c) game->colorLevel[c] = o.seats[c];

    // Every person's colour goes on auto play through its auto button.
    for (int c = 0; c < 4; ++c) {
        if (!rules::IsColorInPlay(game->TotalPlayer(), c) || game->isComputer[c] || !game->autoButtons[c]) continue;
        game->ItemBtListener(game->autoButtons[c], engine::TouchEventType::ENDED);
    }
    const engine::Ticks start = dir.now();
    const engine::Ticks maxStep = 120 * engine::kTicksPerSecond;
    while (!game->IsGameOver() && game->ThrowCount() <= kMaxThrows) {
        if (engine::headless::advanceToNextEvent(maxStep) == 0) break;  // nothing pending: stuck
    }
    r.finished = game->IsGameOver() ? 1 : 0;
    r.throws = game->ThrowCount();
    r.captures = game->CaptureCount();
    r.gameTicks = dir.now() - start;
    for (int c = 0; c < 4; ++c) {
        r.ranking[c] = game->FinalRanking()[c];
        r.throwsBy[c] = game->ThrowsByColor()[c];
        r.capturesBy[c] = game->CapturesByColor()[c];
    }
    if (r.finished) r.winner = r.ranking[0];
    return r;
}

// Plays matches worker, worker + jobs, ... in this process, handing each
// result to `sink` as it ends; stops after a match that did not finish.
WorkerTotals RunWorker(const Options& o, int worker, int jobs, const std::string& dir,
                       const std::function<bool(const MatchRecord&)>& sink) {
    engine::headless::Options ho;
    ho.recordAudio = false;  // nobody listens: the sounds and host calls would only pile up in recorders
    ho.recordVm = false;
    engine::headless::install(ho);  // media that draws nothing: the matches are only played
    AppDelegate::setDesignSize();
    auto& files = engine::FileUtils::instance();
    files.setWritablePath(dir);
    files.setWriteBehind(true);  // as the game saves: behind the play, the newest state of each file
    hDatahandler::getInstance();
    for (long k = worker; k < o.matches; k += jobs) {
        const MatchRecord r = PlayOne(o, o.first + k);
        if (!sink(r) || !r.finished) break;
        engine::AutoreleasePool::instance().drain();
    }
    engine::Director::instance().reset();
    engine::AutoreleasePool::instance().drain();
    files.flushWrites();  // the last saves are part of the work
    const auto writes = files.writeCounts();
    rusage process{}, thread{};
    getrusage(RUSAGE_SELF, &process);  // every thread, those that ended too
    getrusage(RUSAGE_THREAD, &thread);
    const int64_t mainMicros = Micros(thread.ru_utime) + Micros(thread.ru_stime);
    const int64_t allMicros = Micros(process.ru_utime) + Micros(process.ru_stime);
    return {writes.done, writes.superseded, mainMicros, std::max<int64_t>(0, allMicros - mainMicros)};
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// 1 whole record read, 0 at the end of the pipe, -1 on an error or a cut record.
int ReadAll(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, p + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) return got == 0 ? 0 : -1;
        got += static_cast<size_t>(n);
    }
    return 1;
}

// An exact signed 128-bit sum, two's complement (32-bit ARM has no __int128).
struct Sum128 {
    uint64_t hi = 0, lo = 0;
    void Add(uint64_t addHi, uint64_t addLo) {
        lo += addLo;
        hi += addHi + (lo < addLo ? 1 : 0);
    }
    void Add(int64_t v) { Add(v < 0 ? ~uint64_t{0} : 0, static_cast<uint64_t>(v)); }
    void AddSquare(int64_t v) {
        const uint64_t a = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        const uint64_t a0 = a & 0xffffffffu, a1 = a >> 32;
        const uint64_t cross = a0 * a1;  // a * a = a1 * a1 * 2^64 + cross * 2^33 + a0 * a0
        Add(a1 * a1, a0 * a0);
        Add(cross >> 31, cross << 33);
    }
    long double Value() const {
        if (static_cast<int64_t>(hi) >= 0) return std::ldexp(static_cast<long double>(hi), 64) + lo;
        const uint64_t nl = ~lo + 1, nh = ~hi + (nl == 0 ? 1 : 0);
        return -(std::ldexp(static_cast<long double>(nh), 64) + nl);
    }
};

// Sums kept as exact integers, so the figures do not depend on the order the
// matches are added in.
struct Moments {
    Sum128 sum, squares;
    void Add(int64_t v) {
        sum.Add(v);
        squares.AddSquare(v);
    }
    double Mean(long n, double unit = 1) const { return n > 0 ? static_cast<double>(sum.Value() / n / unit) : 0.0; }
    // Sample standard deviation (n - 1).
    double Sd(long n, double unit = 1) const {
        if (n < 2) return 0.0;
        const long double s = sum.Value(), ss = squares.Value();
        const long double var = (ss - s * s / n) / (n - 1);
        return var > 0 ? static_cast<double>(std::sqrt(var) / unit) : 0.0;
    }
};

struct Figures {
    long finished = 0;
    std::array<long, 4> wins{};
    Moments throws, captures, gameTicks;
    std::array<Moments, 4> throwsBy, capturesBy;
    void Add(const MatchRecord& r) {
        ++finished;
        if (r.winner >= 0 && r.winner < 4) ++wins[static_cast<size_t>(r.winner)];
        throws.Add(r.throws);
        captures.Add(r.captures);
        gameTicks.Add(r.gameTicks);
        for (int c = 0; c < 4; ++c) {
            throwsBy[c].Add(r.throwsBy[c]);
            capturesBy[c].Add(r.capturesBy[c]);
        }
    }
};

// 95 % Wilson score interval of k successes in n.
std::array<double, 2> Wilson(long k, long n) {
    if (n <= 0) return {0.0, 1.0};
    const double z = 1.959963984540054, p = static_cast<double>(k) / n, z2n = z * z / n;
    const double centre = (p + z2n / 2) / (1 + z2n);
    const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4.0 * n)) / (1 + z2n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::string Fixed(double v, int digits = 4) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

std::string MeanSd(const Moments& m, long n, double unit = 1) {
    return "{\"mean\": " + Fixed(m.Mean(n, unit)) + ", \"sd\": " + Fixed(m.Sd(n, unit)) + "}";
}

std::string MatchFigures(const Options& o, const Figures& f) {
    const int total = o.totalPlayer();
    const double second = static_cast<double>(engine::kTicksPerSecond);
    std::string s = "{\"matches\": " + std::to_string(o.matches) + ", \"finished\": " + std::to_string(f.finished) +
                    ", \"seed\": " + std::to_string(o.seed) + ", \"first\": " + std::to_string(o.first) +
                    ", \"board\": " + std::to_string(o.board) + ", \"players\": " + std::to_string(total) +
                    ", \"mode\": \"" + ModeName(o.mode) + "\"";
    s += ", \"throws\": " + MeanSd(f.throws, f.finished);
    s += ", \"captures\": " + MeanSd(f.captures, f.finished);
    s += ", \"gameSeconds\": " + MeanSd(f.gameTicks, f.finished, second);
    s += ", \"colors\": {";
    bool first = true;
    for (int c = 0; c < 4; ++c) {
        if (!rules::IsColorInPlay(total, c)) continue;
        const auto ci = Wilson(f.wins[c], f.finished);
        s += std::string(first ? "" : ", ") + "\"" + kColorNames[c] + "\": {\"seat\": \"" + SeatName(o.seats[c]) +
             "\", \"wins\": " + std::to_string(f.wins[c]) +
             ", \"share\": " + Fixed(f.finished > 0 ? static_cast<double>(f.wins[c]) / f.finished : 0.0) +
             ", \"ci95\": [" + Fixed(ci[0]) + ", " + Fixed(ci[1]) +
             "], \"throws\": " + MeanSd(f.throwsBy[c], f.finished) +
             ", \"captures\": " + MeanSd(f.capturesBy[c], f.finished) + "}";
        first = false;
    }
    return s + "}";
}

void CsvHeader(FILE* f) {
    std::fputs("match,seed,board,players,mode,red,green,blue,yellow,winner,standings,throws,captures,gameSeconds\n", f);
}

void CsvRow(FILE* f, const Options& o, const MatchRecord& r) {
    const int total = o.totalPlayer();
    std::string seats, standings;
    for (int c = 0; c < 4; ++c) seats += std::string(rules::IsColorInPlay(total, c) ? SeatName(o.seats[c]) : "") + ",";
    for (int k = 0; k < 4; ++k) {
        const int c = r.ranking[k];
        if (c < 0 || c > 3 || !rules::IsColorInPlay(total, c)) continue;
        standings += std::string(standings.empty() ? "" : " ") + kColorNames[c];
    }
    std::fprintf(f, "%lld,%u,%d,%d,%s,%s%s,%s,%d,%d,%.3f\n", static_cast<long long>(r.number), r.seed, o.board, total,
                 ModeName(o.mode), seats.c_str(), r.winner >= 0 ? kColorNames[r.winner] : "", standings.c_str(),
                 r.throws, r.captures, engine::ticksToSeconds(r.gameTicks));
}

std::string MakeTempDir(const std::string& parent) {
    const std::string base = !parent.empty() ? parent : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/zirk-sim-XXXXXX";
    if (!mkdtemp(tmpl.data())) return {};
    return tmpl + "/";
}

// The run's own folder goes with everything in it (not through a shell: its
// name comes from --saves).
void RemoveTempDir(const std::string& dir) {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

int AvailableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::cout << kUsage;
            return 0;
        }
    if (!Parse(argc, argv, o, error)) {
        std::cerr << "zirk-sim: " << error << "\n" << kUsage;
        return 2;
    }
    if (!o.seeded) o.seed = std::random_device{}();
    const int jobs = static_cast<int>(std::min<long>(o.jobs > 0 ? o.jobs : AvailableProcessors(), o.matches));
    const std::string dir = MakeTempDir(o.saves);
    if (dir.empty()) {
        std::cerr << "zirk-sim: cannot make a temporary folder\n";
        return 2;
    }
    FILE* csv = nullptr;
    if (!o.csv.empty()) {
        csv = std::fopen(o.csv.c_str(), "w");
        if (!csv) {
            std::cerr << "zirk-sim: cannot write " << o.csv << "\n";
            RemoveTempDir(dir);
            return 2;
        }
        CsvHeader(csv);
        std::fflush(csv);  // nothing buffered is copied into the workers
    }
    std::cout.flush();

    const auto wallStart = std::chrono::steady_clock::now();
    Figures figures;
    WorkerTotals totals;
    bool allFinished = true;
    std::string failure;
    auto take = [&](const MatchRecord& r) {
        if (!r.finished) {
            allFinished = false;
            failure = "match " + std::to_string(r.number) + " (seed " + std::to_string(r.seed) +
                      ") did not finish within " + std::to_string(kMaxThrows) + " throws";
            return false;
        }
        figures.Add(r);
        if (csv) CsvRow(csv, o, r);
        return true;
    };

    if (jobs == 1) {
        totals = RunWorker(o, 0, 1, dir, take);
    } else {
        std::vector<pid_t> pids(static_cast<size_t>(jobs), -1);
        std::vector<int> fds(static_cast<size_t>(jobs), -1);
        signal(SIGPIPE, SIG_IGN);  // a worker whose reader left sees EPIPE and ends
        for (int w = 0; w < jobs; ++w) {
            int p[2];
            if (pipe(p) != 0) {
                std::cerr << "zirk-sim: cannot make a pipe\n";
                return 2;
            }
            const pid_t pid = fork();
            if (pid < 0) {
                std::cerr << "zirk-sim: cannot start a worker\n";
                return 2;
            }
            if (pid == 0) {
                close(p[0]);
                for (int k = 0; k < w; ++k) close(fds[static_cast<size_t>(k)]);
                const std::string sub = dir + "w" + std::to_string(w) + "/";
                mkdir(sub.c_str(), 0700);
                const WorkerTotals t =
                    RunWorker(o, w, jobs, sub, [&](const MatchRecord& r) { return WriteAll(p[1], &r, sizeof r); });
                const bool ok = WriteAll(p[1], &t, sizeof t);
                close(p[1]);
                std::exit(ok ? 0 : 1);
            }
            close(p[1]);
            pids[static_cast<size_t>(w)] = pid;
            fds[static_cast<size_t>(w)] = p[0];
        }
        // In match order: the k-th match from worker k % jobs.
        for (long k = 0; k < o.matches && allFinished; ++k) {
            MatchRecord r;
            if (ReadAll(fds[static_cast<size_t>(k % jobs)], &r, sizeof r) != 1 || r.number != o.first + k) {
                allFinished = false;
                failure = "the worker of match " + std::to_string(o.first + k) + " ended before its result";
                break;
            }
            take(r);
        }
        for (int w = 0; w < jobs; ++w) {
            WorkerTotals t;
            if (allFinished && ReadAll(fds[static_cast<size_t>(w)], &t, sizeof t) == 1) {
                totals.savesWritten += t.savesWritten;
                totals.savesSuperseded += t.savesSuperseded;
                totals.mainThreadMicros += t.mainThreadMicros;
                totals.otherThreadsMicros += t.otherThreadsMicros;
            } else if (!allFinished) {
                kill(pids[static_cast<size_t>(w)], SIGKILL);
            }
            close(fds[static_cast<size_t>(w)]);
        }
        for (int w = 0; w < jobs; ++w) {
            int status = 0;
            while (waitpid(pids[static_cast<size_t>(w)], &status, 0) < 0 && errno == EINTR) {
            }
            if (allFinished && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
                allFinished = false;
                failure = "worker " + std::to_string(w) + " failed";
            }
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (csv) std::fclose(csv);

    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    const double cpu =
        Seconds(self.ru_utime) + Seconds(self.ru_stime) + Seconds(children.ru_utime) + Seconds(children.ru_stime);
    const double peakMiB = static_cast<double>(std::max(self.ru_maxrss, children.ru_maxrss)) / 1024.0;
    const double done = static_cast<double>(figures.finished);
    // Per thread: the workers' main threads, their other threads, and with
    // several workers this process's own (it reads the results back).
    std::ostringstream threads;
    threads << "{\"main\": " << Fixed(static_cast<double>(totals.mainThreadMicros) / 1e6, 3)
            << ", \"others\": " << Fixed(static_cast<double>(totals.otherThreadsMicros) / 1e6, 3);
    if (jobs > 1) threads << ", \"collector\": " << Fixed(Seconds(self.ru_utime) + Seconds(self.ru_stime), 3);
    threads << "}";

    std::cout << MatchFigures(o, figures) << ", \"run\": {\"jobs\": " << jobs << ", \"wallSeconds\": " << Fixed(wall, 3)
              << ", \"matchesPerSecond\": " << Fixed(wall > 0 ? done / wall : 0.0, 1)
              << ", \"cpuSeconds\": " << Fixed(cpu, 3) << ", \"threadCpuSeconds\": " << threads.str()
              << ", \"matchesPerCpuSecond\": " << Fixed(cpu > 0 ? done / cpu : 0.0, 1)
              << ", \"savesWritten\": " << totals.savesWritten << ", \"savesSuperseded\": " << totals.savesSuperseded
              << ", \"peakRssMiB\": " << Fixed(peakMiB, 1) << "}}" << std::endl;
    if (!failure.empty()) std::cerr << "zirk-sim: " << failure << "\n";

    RemoveTempDir(dir);
    return allFinished ? 0 : 1;
}
