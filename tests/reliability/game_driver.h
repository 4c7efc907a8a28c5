// Drives the real game, from launch, with a stream of bytes: touches anywhere,
// taps on whatever can be tapped, back keys, time steps, app life-cycle events
// and every host callback with arbitrary arguments. The game fuzzer reads the
// bytes from libFuzzer, the monkey from a seeded random generator; both check
// the game's promises after every step (Check).
//
// Header-only so the fuzz build and the test build share it unchanged.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/headless/headless.h"
#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/nodes/button.h"
#include "engine/nodes/menu.h"
#include "engine/services/file_utils.h"
#include "engine/services/key_value_store.h"
#include "engine/services/random.h"
#include "engine/services/vm_bridge.h"
#include "engine/services/web_client.h"
#include "game/app/AppDelegate.h"
#include "game/consent/GdprManager.h"
#include "game/data/hDatahandler.h"
#include "game/host/HostCallbacks.h"
#include "game/match/InGame.h"
#include "tests/reliability/file_checks.h"
#include "tests/reliability/local_server.h"
#include "tests/support/singletons.h"

namespace reliability {

// Where the bytes come from: a fuzz input (ends) or a generator (never ends).
class ByteSource {
public:
    explicit ByteSource(std::function<std::optional<uint8_t>()> next) : next_(std::move(next)) {}
    bool done() const { return done_; }
    uint8_t u8() {
        if (done_) return 0;
        auto b = next_();
        if (!b) {
            done_ = true;
            return 0;
        }
        return *b;
    }
    uint16_t u16() { return static_cast<uint16_t>(u8() | (u8() << 8)); }
    int32_t i32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(u8()) << (8 * i);
        int32_t out;
        std::memcpy(&out, &v, sizeof out);
        return out;
    }
    // A small integer most of the time, an extreme one sometimes.
    int32_t interestingInt() {
        switch (u8() % 8) {
            case 0:
                return i32();
            case 1:
                return -1;
            case 2:
                return INT32_MAX;
            case 3:
                return INT32_MIN;
            default:
                return static_cast<int32_t>(u8()) - 16;
        }
    }
    std::string text(size_t maxLen = 64) {
        const size_t n = u8() % (maxLen + 1);
        std::string s;
        for (size_t i = 0; i < n && !done_; ++i) s.push_back(static_cast<char>(u8()));
        return s;
    }
    std::optional<std::string> maybeText() {
        if (u8() % 5 == 0) return std::nullopt;
        return text();
    }

private:
    std::function<std::optional<uint8_t>()> next_;
    bool done_ = false;
};

inline void CollectTappable(engine::Node* node, std::vector<engine::Node*>& out) {
    if (!node || !node->isVisible()) return;
    if (dynamic_cast<engine::Button*>(node) || dynamic_cast<engine::MenuItem*>(node)) out.push_back(node);
    for (engine::Node* child : node->getChildren()) CollectTappable(child, out);
}

inline int CountNamed(engine::Node* node, const std::string& name) {
    if (!node) return 0;
    int n = node->getName() == name ? 1 : 0;
    for (engine::Node* child : node->getChildren()) n += CountNamed(child, name);
    return n;
}

inline engine::Vec2 CentreOf(engine::Node* node) {
    const engine::Rect box = node->getWorldBoundingBox();
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

class GameDriver {
public:
    // What went wrong, or "" while the game keeps its promises.
    std::string failure;
    long steps = 0, launches = 0, exits = 0;

    // The device of this run: language, GDPR country answer and seed.
    void Launch(uint8_t language, uint8_t country, uint32_t seed) {
        server::ServeSampleContent();
        static const char* kCountries[] = {"US", "KR", "DE", "JP", "FR", "", "BR", "IT"};
        testsupport::ResetSingletons();  // a new process; the files stay
        auto vm = std::make_shared<engine::RecordingVmBackend>();
        vm->answers[std::string(GdprManager::kHostClass) + ".gdpr_getCountry"] = std::string(kCountries[country % 8]);
        engine::VmBridge::instance().setBackend(vm);
        engine::Random::instance().seed(seed);
        hDatahandler::getInstance();  // made from the files, as at a start
        zirk::host::doneLanguageCode(language % 16);
        AppDelegate::getInstance().applicationDidFinishLaunching();
        engine::Director::instance().applyPendingScene();
        engine::AutoreleasePool::instance().drain();
        ++launches;
    }

    // A fresh installation: no store, no profile, no saved match.
    static void Wipe() {
        auto& files = engine::FileUtils::instance();
        const std::string dir = files.getWritablePath();
        for (const std::string& name : ListDir(dir)) files.removeFile(dir + name);
        engine::KeyValueStore::instance().reset();
    }

    // One event from the bytes. False once the bytes are used up.
    bool Step(ByteSource& in) {
        const uint8_t op = in.u8();
        if (in.done()) return false;
        ++steps;
        switch (op % 16) {
            case 0:
            case 1:
            case 2: {  // a tap on something that can be tapped
                std::vector<engine::Node*> nodes;
                CollectTappable(engine::Director::instance().getRunningScene(), nodes);
                if (!nodes.empty()) engine::headless::tap(CentreOf(nodes[in.u16() % nodes.size()]));
                break;
            }
            case 3:
                engine::headless::tap(Point(in));
                break;
            case 4:
                engine::headless::touchBegan(Point(in));
                break;
            case 5:
                engine::headless::touchMoved(Point(in));
                break;
            case 6:
                engine::headless::touchEnded(Point(in));
                break;
            case 7:
                engine::headless::backKey();
                break;
            case 8:
            case 9:
                engine::headless::advanceFrames(1 + in.u8() % 30);
                break;
            case 10:
                engine::headless::advanceToNextEvent(10 * engine::kTicksPerSecond);
                break;
            case 11:
                engine::headless::advanceSeconds(1 + in.u8() % 8);
                break;
            case 12:
            case 13:
                HostCallback(in);
                break;
            case 14:
                LifeCycle(in);
                break;
            case 15: {  // a burst: time passes while the fingers rest
                if (in.u8() % 8 == 0) {
                    PlayOn();
                    break;
                }
                const int n = 1 + in.u8() % 20;
                for (int i = 0; i < n; ++i) engine::headless::advanceToNextEvent(5 * engine::kTicksPerSecond);
                break;
            }
        }
        engine::AutoreleasePool::instance().drain();
        return true;
    }

    // The promises after every step. `withDisk` also reads the profile file.
    bool Check(bool withDisk) {
        hDatahandler* dh = hDatahandler::getInstance();
        if (dh->GetGold() < 0) return Fail("gold went below 0: " + std::to_string(dh->GetGold()));
        engine::Scene* scene = engine::Director::instance().getRunningScene();
        if (!scene && !engine::Director::instance().hasEnded()) return Fail("no scene is running");
        const int pauses = CountNamed(scene, "pausepopup");
        if (pauses > 1) return Fail(std::to_string(pauses) + " pause popups are open at once");
        if (withDisk) {
            const std::string path = dh->writablePath + hDatahandler::ProfileFileName();
            // A fresh installation's first profile may still wait in the writing
            // thread's queue: no file yet is no damage, once the queue is written
            // it must be there. A file that is there must be whole at any moment.
            if (!Exists(path)) engine::FileUtils::instance().flushWrites();
            const std::string why = CheckProfileText(Slurp(path));
            if (!why.empty()) return Fail("the profile on disk is damaged: " + why);
        }
        return true;
    }

    bool Ended() const { return engine::Director::instance().hasEnded(); }

private:
    bool Fail(const std::string& why) {
        failure = why;
        return false;
    }

    static engine::Vec2 Point(ByteSource& in) {
        // A little outside the screen too: touches at the edges are real.
        const float x = static_cast<float>(in.u16() % 800) - 40.0f;
        const float y = static_cast<float>(in.u16() % 1400) - 60.0f;
        return {x, y};
    }

    // In a match: the player taps every auto button and lets the match run
    // until it ends (or stops, when a popup holds it).
    static void PlayOn() {
        InGame* game = InGame::Running();
        if (!game) return;
        engine::RetainGuard<InGame> keep(game);
        for (engine::Button* b : game->autoButtons)
            if (b && b->isVisible()) engine::headless::tap(CentreOf(b));
        for (int i = 0; i < 6000 && InGame::Running() == game && !game->IsGameOver(); ++i)
            if (engine::headless::advanceToNextEvent(5 * engine::kTicksPerSecond) == 0) break;
    }

    void HostCallback(ByteSource& in) {
        using namespace zirk::host;
        switch (in.u8() % 14) {
            case 0:
                doneInappList(in.text());
                break;
            case 1:
                doneRecvRewardAD();
                break;
            case 2:
                doneRecvRewardADReward();
                break;
            case 3: {
                static const int kKinds[] = {'w', 'z', 'W', 0, -1, 'w' + 256};
                const uint8_t k = in.u8();
                const int kind = k % 2 ? kKinds[k % 6] : in.interestingInt();
                doneIntMessage(kind, in.interestingInt(), in.interestingInt(), in.interestingInt());
                break;
            }
            case 4:
                doneIsConnect(in.u8() % 2);
                break;
            case 5:
                doneGooglePlayerId(in.text());
                break;
            case 6:
                doneAppPause();
                break;
            case 7:
                doneGooglePlayNation(in.text(8));
                break;
            case 8:
                doneLanguageCode(in.interestingInt());
                break;
            case 9:
                doneVerCode(in.interestingInt(), in.text());
                break;
            case 10: {
                static const char* kFirst[] = {"g", "u", "x", ""};
                std::string m = kFirst[in.u8() % 4];
                m += in.text(8);
                doneGooPlayMessage(m);
                break;
            }
            case 11: {
                static const char* kOs[] = {"AOS_PACKAGE", "iOS_APPID", "x"};
                static const char* kImage[] = {"webp", "png", "gif"};
                std::optional<std::string> os = kOs[in.u8() % 3], image = kImage[in.u8() % 3];
                if (in.u8() % 7 == 0) os = std::nullopt;
                // The in-memory content server's sample document, or an address that
                // answers nothing; no run touches the network. Waiting for every answer
                // keeps a seeded run repeatable.
                std::optional<std::string> app =
                    in.u8() % 2 ? std::optional<std::string>("com.quovant.zirk") : in.maybeText();
                const std::string url = in.u8() % 4 ? server::kSampleContent : "http://127.0.0.1:9/more.json";
                NativeMoreSet(os, image, in.maybeText(), app, url, in.interestingInt(), in.interestingInt());
                engine::WebClient::instance().settle(10);
                break;
            }
            case 12:
                NativeInstallPackage(in.text());
                break;
            case 13:
                doneAppPause();
                break;
        }
    }

    void LifeCycle(ByteSource& in) {
        AppDelegate& app = AppDelegate::getInstance();
        switch (in.u8() % 3) {
            case 0:
                app.applicationDidEnterBackground();
                break;
            case 1:
                app.applicationWillEnterForeground();
                break;
            case 2:
                app.applicationScreenSizeChanged(in.interestingInt(), in.interestingInt());
                break;
        }
    }
};

}  // namespace reliability
