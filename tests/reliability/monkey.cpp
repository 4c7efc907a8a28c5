// zirk-monkey: the real game from launch under a stream of random input.
//
//   zirk-monkey [--events N] [--seed S] [--writable DIR]
//
// Events are taps on whatever can be tapped, touches anywhere, back keys, time
// steps, app life-cycle events and host callbacks with arbitrary arguments
// (tests/reliability/game_driver.h). After every event it checks that the game
// is alive (a scene runs), the profile on disk parses as a whole profile, gold
// is not negative and at most one pause popup is open. When the player quits
// through the exit popup the app is started again, as a phone would. The same
// seed gives the same run. Prints one line of JSON; exits with 1 on the first
// broken promise (naming the event), 2 on bad arguments.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/backends/headless/headless.h"
#include "engine/backends/sdl/sdl_media.h"
#include "engine/services/file_utils.h"
#include "game/app/AppDelegate.h"
#include "game/match/InGame.h"
#include "game/promo/MoreScene.h"
#include "tests/reliability/game_driver.h"

namespace {

// long long: a seed reaches 4294967295, beyond a 32-bit long.
bool ParseLong(const char* text, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno) return false;
    if (!end || *end || end == text || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long long events = 100000, seed = 1;
    std::string writable;
    for (int i = 1; i < argc; i += 2) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = v != nullptr;
        if (ok && a == "--events")
            ok = ParseLong(v, 1, 1000000000LL, events);
        else if (ok && a == "--seed")
            ok = ParseLong(v, 0, 4294967295LL, seed);
        else if (ok && a == "--writable")
            writable = v;
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "usage: zirk-monkey [--events N] [--seed S] [--writable DIR]\n");
            return 2;
        }
    }
    bool ownDir = false;
    if (writable.empty()) {
        std::string tmpl = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/zirk-monkey-XXXXXX";
        if (!mkdtemp(tmpl.data())) {
            std::fprintf(stderr, "zirk-monkey: cannot make a temporary folder\n");
            return 2;
        }
        writable = tmpl;
        ownDir = true;
    }
    engine::FileUtils::instance().setWritablePath(writable);
    engine::headless::install({.media = engine::sdl::headlessMedia()});
    AppDelegate::setDesignSize();

    std::mt19937 rng(static_cast<uint32_t>(seed));
    reliability::ByteSource bytes([&rng]() -> std::optional<uint8_t> { return static_cast<uint8_t>(rng() & 0xff); });
    reliability::GameDriver driver;
    reliability::GameDriver::Wipe();
    driver.Launch(bytes.u8(), bytes.u8(), rng());

    int status = 0;
    long e = 0, matches = 0, finished = 0, pausedEvents = 0, panels = 0;
    bool lastOver = false;
    const InGame* lastMatch = nullptr;
    const engine::Scene* lastPanel = nullptr;
    for (; e < events; ++e) {
        driver.Step(bytes);
        // How far the run got: matches entered and played to the end, events with
        // a pause popup open, cross-promotion panels shown.
        const InGame* match = InGame::Running();
        if (match && match != lastMatch) ++matches;
        const bool over = match && match->IsGameOver();
        if (over && (!lastOver || match != lastMatch)) ++finished;
        lastOver = over;
        lastMatch = match;
        engine::Scene* scene = engine::Director::instance().getRunningScene();
        const bool panel = scene && !scene->getChildren().empty() && dynamic_cast<MoreScene*>(scene->getChildren()[0]);
        if (panel && scene != lastPanel) ++panels;
        lastPanel = panel ? scene : nullptr;
        if (reliability::CountNamed(engine::Director::instance().getRunningScene(), "pausepopup") > 0) ++pausedEvents;
        if (!driver.Check(true)) {
            std::fprintf(stderr, "zirk-monkey: seed %lld, event %ld: %s\n", seed, e + 1, driver.failure.c_str());
            status = 1;
            ++e;
            break;
        }
        if (driver.Ended()) {
            // The player quit through the exit popup: start the app again, on the
            // files it left, now and then as a fresh installation.
            ++driver.exits;
            if (bytes.u8() % 8 == 0) reliability::GameDriver::Wipe();
            driver.Launch(bytes.u8(), bytes.u8(), rng());
        }
    }
    const hDatahandler* dh = hDatahandler::getInstance();
    std::printf(
        "{\"events\":%ld,\"seed\":%lld,\"launches\":%ld,\"exits\":%ld,\"matches\":%ld,\"finished\":%ld,"
        "\"pausedEvents\":"
        "%ld,"
        "\"promoPanels\":%ld,\"gold\":%d,\"ok\":%s}\n",
        e, seed, driver.launches, driver.exits, matches, finished, pausedEvents, panels, dh->GetGold(),
        status == 0 ? "true" : "false");
    engine::Director::instance().reset();
    engine::AutoreleasePool::instance().drain();
    if (ownDir) {
        std::error_code ec;
        std::filesystem::remove_all(writable, ec);
    }
    return status;
}
