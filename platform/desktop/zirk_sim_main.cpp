// zirk-sim: plays complete matches through the real match scene on the
// headless backend, every colour program-played, and prints one line of JSON.
//
//   zirk-sim --matches N [--board 0|1|2] [--players 2|3|4] [--mode vscom|offline|battle]
//            [--level 11|12|13] [--seed S] [--saves DIR]
//
// The per-turn saves go to a fresh folder under DIR (default /dev/shm where it
// is writable, else /tmp), removed at the end.
//
// A person's colour is switched to auto play the way its auto button does it.
// Time jumps straight to the next timer or action. With a fixed seed every
// number but the wall-clock ones is the same on every run. Exits with 1 when a
// match does not finish within 10,000 throws (or stops with nothing pending).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "engine/backends/headless/headless.h"
#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/services/file_utils.h"
#include "engine/services/random.h"
#include "game/data/hDatahandler.h"
#include "game/match/InGame.h"

namespace {

constexpr int kMaxThrows = 10000;

struct Options {
    long matches = 1;
    int board = 0;
    int players = 4;
    int mode = GAMEMODE_VSCOM;
    int level = 13;
    bool seeded = false;
    uint32_t seed = 0;
    std::string saves;  // parent of the save folder; empty: memory where possible
};

const char* kUsage =
    "usage: zirk-sim --matches N [--board 0|1|2] [--players 2|3|4] [--mode vscom|offline|battle]\n"
    "                [--level 11|12|13] [--seed S] [--saves DIR]\n";

bool ParseInt(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || end == text || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool Parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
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
        } else if (a == "--seed") {
            if (!ParseInt(v, 0, 4294967295L, n)) {
                error = "--seed wants a number 0..4294967295";
                return false;
            }
            o.seed = static_cast<uint32_t>(n);
            o.seeded = true;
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
    return true;
}

// The match set-up a set-up popup would write.
void SetUpMatch(const Options& o) {
    hDatahandler& dh = *hDatahandler::getInstance();
    stGameStyle& gs = dh.gameStyle;
    gs.gameMode = o.mode;
    gs.totalPlayer = o.mode == GAMEMODE_BATTLE ? 4 : o.players;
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
    dh.aiLevel = o.level;
    dh.gameCost = 0;
    dh.isTutorial = 50;
    dh.isLoadGame = false;
}

struct MatchResult {
    bool finished = false;
    int winner = -1;
    int throws = 0;
    int captures = 0;
    double gameSeconds = 0;
};

MatchResult PlayOne(const Options& o) {
    MatchResult r;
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
    r.finished = game->IsGameOver();
    r.throws = game->ThrowCount();
    r.captures = game->CaptureCount();
    r.gameSeconds = engine::ticksToSeconds(dir.now() - start);
    if (r.finished) r.winner = game->FinalRanking()[0];
    return r;
}

std::string MakeTempDir(const std::string& parent) {
    const std::string base = !parent.empty() ? parent : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/zirk-sim-XXXXXX";
    if (!mkdtemp(tmpl.data())) return {};
    return tmpl + "/";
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
    const std::string dir = MakeTempDir(o.saves);
    if (dir.empty()) {
        std::cerr << "zirk-sim: cannot make a temporary folder\n";
        return 2;
    }
    engine::headless::Options ho;
    ho.recordAudio = false;  // nobody listens: the sounds would only pile up in a recorder
    engine::headless::install(ho);
    auto& files = engine::FileUtils::instance();
    files.setWritablePath(dir);
    files.setWriteBehind(true);  // as the game saves: behind the play, the newest state of each file
    engine::Random::instance().seed(o.seeded ? o.seed : std::random_device{}());
    hDatahandler::getInstance();

    const auto wallStart = std::chrono::steady_clock::now();
    long finished = 0, wins[4] = {0, 0, 0, 0};
    double throws = 0, captures = 0, seconds = 0;
    bool allFinished = true;
    for (long m = 0; m < o.matches; ++m) {
        const MatchResult r = PlayOne(o);
        if (!r.finished) {
            allFinished = false;
            std::cerr << "zirk-sim: match " << (m + 1) << " did not finish within " << kMaxThrows << " throws\n";
            break;
        }
        ++finished;
        if (r.winner >= 0 && r.winner < 4) ++wins[r.winner];
        throws += r.throws;
        captures += r.captures;
        seconds += r.gameSeconds;
        engine::AutoreleasePool::instance().drain();
    }
    engine::Director::instance().reset();
    engine::AutoreleasePool::instance().drain();
    files.flushWrites();  // the last saves are part of the work
    const auto writes = files.writeCounts();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double n = finished > 0 ? static_cast<double>(finished) : 1.0;

    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "{\"matches\": %ld, \"finished\": %ld, \"wins\": {\"red\": %ld, \"green\": %ld, \"blue\": %ld, "
                  "\"yellow\": %ld}, "
                  "\"meanThrows\": %.3f, \"meanCaptures\": %.3f, \"meanGameSeconds\": %.3f, \"wallSeconds\": %.3f, "
                  "\"matchesPerSecond\": %.1f, \"savesWritten\": %ld, \"savesSuperseded\": %ld}",
                  o.matches, finished, wins[0], wins[1], wins[2], wins[3], throws / n, captures / n, seconds / n, wall,
                  wall > 0 ? finished / wall : 0.0, writes.done, writes.superseded);
    std::cout << buf << std::endl;

    std::string cmd = "rm -rf '" + dir + "'";
    (void)std::system(cmd.c_str());
    return allFinished ? 0 : 1;
}
