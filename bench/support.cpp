/*
 * Gives the benchmarks a headless engine with a fresh writable folder and a seeded random
 * generator, starts matches in it and condenses timing samples. Setup comes first: it installs the
 * engine once per process, and on every call resets the director and replaces the folder named by
 * gDir. SetUpMatch then puts the match options into the data handler, and StartMatch creates and
 * enters the scene. Summarise stands apart and works on plain numbers.
 */
#include "bench/support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "engine/backends/headless/headless.h"
#include "engine/backends/sdl/sdl_media.h"
#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/services/file_utils.h"
#include "engine/services/random.h"
#include "game/app/AppDelegate.h"
#include "game/data/hDatahandler.h"
#include "game/match/InGame.h"

namespace bench {

namespace {
// Ends in a slash, so a file name can be appended directly; empty means there is no folder to
// remove.
std::string gDir;
bool gInstalled = false;

std::string MakeDir(Storage storage) {
    std::string base;
    if (storage == Storage::Memory) {
        base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    } else {
        const char* tmp = std::getenv("ZIRK_BENCH_DISK_DIR");
        base = tmp && *tmp ? tmp : "/var/tmp";
    }
    std::string tmpl = base + "/zirk-bench-XXXXXX";
    // mkdtemp fills in the six X's in place, so tmpl holds the real name afterwards; on failure
    // the empty result makes RemoveDir do nothing.
    if (!mkdtemp(tmpl.data())) return {};
    return tmpl + "/";
}
}  // namespace

const char* StorageName(Storage s) {
    return s == Storage::Memory ? "memory" : "disk";
}

void RemoveDir() {
    if (gDir.empty()) return;
    // Queued writes must finish first, or one could land in the folder while it is being deleted.
    engine::FileUtils::instance().flushWrites();
    const std::string cmd = "rm -rf '" + gDir + "'";
    (void)std::system(cmd.c_str());
    // Setup and the exit handler both come here; clearing the path keeps a folder from being
    // removed twice.
    gDir.clear();
}

void Setup(Storage storage, unsigned seed) {
    if (!gInstalled) {
        // The file service first: statics are destroyed in the reverse order of
        // their registration, so it outlives RemoveDir, which waits on its writing
        // thread (registered the other way round, RemoveDir ran on a destroyed
        // service at exit and could hang there).
        engine::FileUtils::instance();
        std::atexit(RemoveDir);  // the last folder goes with the program
        engine::headless::Options o;
        o.recordAudio = false;
        o.media = engine::sdl::headlessMedia();
        engine::headless::install(o);
        AppDelegate::setDesignSize();
        gInstalled = true;
    }
    engine::Director::instance().reset();
    RemoveDir();
    gDir = MakeDir(storage);
    engine::FileUtils::instance().setWritablePath(gDir);
    engine::FileUtils::instance().setWriteBehind(true);  // as the game saves while it runs
    engine::Random::instance().seed(seed);
    hDatahandler* dh = hDatahandler::getInstance();
    dh->writablePath = gDir;
    dh->init();
    dh->writablePath = gDir;
}

const std::string& WritableDir() {
    return gDir;
}

void SetUpMatch(int players, int board, bool battle) {
    hDatahandler& dh = *hDatahandler::getInstance();
    stGameStyle& gs = dh.gameStyle;
    gs.gameMode = battle ? GAMEMODE_BATTLE : GAMEMODE_VSCOM;
    gs.totalPlayer = players;
    for (int c = 0; c < 4; ++c) {
        gs.isUser[c] = c == 0;
        gs.nameArray[c] = c == 0 ? "PLAYER1" : dh.RandomNpcName();
        gs.rankNameArray[c].clear();
    }
    dh.mapKind = board;
    dh.aiLevel = 13;
    dh.gameCost = 0;
    dh.isTutorial = 50;
    dh.isLoadGame = false;
}

InGame* StartMatch() {
    engine::Director& dir = engine::Director::instance();
    engine::Scene* scene = InGame::CreateScene();
    if (!scene) return nullptr;
    if (dir.getRunningScene())
        dir.replaceScene(scene);
    else
        dir.runWithScene(scene);
    // The switch takes effect here, not at the next step, so the running match can be looked up
    // just below.
    dir.applyPendingScene();
    engine::AutoreleasePool::instance().drain();
    InGame* game = InGame::Running();
    if (!game) return nullptr;
    // Releases a touch on the auto button of each colour in play that no computer runs, so the
    // match goes on without a player.
    for (int c = 0; c < 4; ++c) {
        if (!rules::IsColorInPlay(game->TotalPlayer(), c) || game->isComputer[c] || !game->autoButtons[c]) continue;
        game->ItemBtListener(game->autoButtons[c], engine::TouchEventType::ENDED);
    }
    return game;
}

// Takes a copy, so sorting leaves the caller's samples in order.
Stats Summarise(std::vector<double> v) {
    Stats s;
    s.count = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    // The index is cut to a whole number: 150 samples give 148, the second largest; 50 give 49,
    // the last, so p99 equals the worst.
    s.p99 = v[std::min(v.size() - 1, static_cast<size_t>(v.size() * 0.99))];
    s.worst = v.back();
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    return s;
}

}  // namespace bench
