// Shared fixture of the menu tests: a fresh writable folder per case, the real
// generated assets, a recording VM bridge (host messages) and audio backend
// (clicks and tunes), the data store re-created from that folder, and helpers
// that drive the screens as a player does: taps on buttons, the back key, time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/headless/headless.h"
#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/nodes/button.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/services/audio.h"
#include "engine/services/file_utils.h"
#include "engine/services/random.h"
#include "engine/services/vm_bridge.h"
#include "game/data/hDatahandler.h"
#include "game/host/hNetworkMessage.h"
#include "game/match/InGame.h"
#include "game/sound/hSound.h"
#include "game/ui/MainMenuScene.h"
#include "tests/support/game_fixture.h"

namespace uitest {

// A host message as sent: (code, value).
using Msg = std::pair<int, int>;

class UiTest : public testsupport::GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        audio = dynamic_cast<engine::RecordingAudioBackend*>(engine::AudioEngine::instance().backend());
        ASSERT_NE(audio, nullptr);
        StartData(7);
        Forget();
    }

    // --- screens -----------------------------------------------------------------
    static engine::Director& Dir() { return engine::Director::instance(); }
    static void Run(engine::Scene* scene) {
        auto& d = Dir();
        if (d.getRunningScene())
            d.replaceScene(scene);
        else
            d.runWithScene(scene);
        d.applyPendingScene();
        engine::headless::stepFrame();
    }
    MainMenuScene* StartMenu() {
        Run(MainMenuScene::CreateScene());
        return Menu();
    }
    // A match against the computer (the data store's set-up is used as it stands).
    InGame* StartMatch(int mode = GAMEMODE_VSCOM, int players = 4) {
        data->gameStyle.gameMode = mode;
        data->gameStyle.totalPlayer = players;
        data->gameStyle.isUser = {true, mode == GAMEMODE_OFFLINE, mode == GAMEMODE_OFFLINE, mode == GAMEMODE_OFFLINE};
        data->isTutorial = 50;
        Run(InGame::CreateScene());
        return InGame::Running();
    }

    static engine::Node* Root() { return Dir().getRunningScene(); }

    // Every node of class T under `from` (the running scene by default), in tree order.
    template <class T>
    static std::vector<T*> All(engine::Node* from = nullptr) {
        std::vector<T*> out;
        std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
            for (engine::Node* c : n->getChildren()) walk(c);
        };
        if (engine::Node* r = from ? from : Root()) walk(r);
        return out;
    }
    template <class T>
    static T* Find(engine::Node* from = nullptr) {
        auto all = All<T>(from);
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    static size_t Count(engine::Node* from = nullptr) {
        return All<T>(from).size();
    }
    static MainMenuScene* Menu() { return Find<MainMenuScene>(); }

    // The first node under `from` with this tag and a picture whose file ends with `picture` (any when empty).
    static engine::Node* Tagged(engine::Node* from, int tag, const std::string& picture = "") {
        std::function<engine::Node*(engine::Node*)> walk = [&](engine::Node* n) -> engine::Node* {
            if (n->getTag() == tag && n->isTouchTarget()) {
                const std::string f = n->pictureFile();
                if (picture.empty() ||
                    (f.size() >= picture.size() && f.compare(f.size() - picture.size(), picture.size(), picture) == 0))
                    return n;
            }
            for (engine::Node* c : n->getChildren())
                if (engine::Node* hit = walk(c)) return hit;
            return nullptr;
        };
        return from ? walk(from) : nullptr;
    }
    // The first node under `from` showing `picture` (a file-name ending).
    static engine::Node* Picture(engine::Node* from, const std::string& picture) {
        std::function<engine::Node*(engine::Node*)> walk = [&](engine::Node* n) -> engine::Node* {
            const std::string f = n->pictureFile();
            if (!f.empty() && f.size() >= picture.size() &&
                f.compare(f.size() - picture.size(), picture.size(), picture) == 0)
                return n;
            for (engine::Node* c : n->getChildren())
                if (engine::Node* hit = walk(c)) return hit;
            return nullptr;
        };
        return from ? walk(from) : nullptr;
    }

    static engine::Vec2 Centre(engine::Node* n) {
        const engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(0.5f * s.width, 0.5f * s.height));
    }
    // Taps the button (or menu item) with `tag` under `from`; fails the test when there is none.
    void Tap(engine::Node* from, int tag, const std::string& picture = "") {
        engine::Node* n = Tagged(from, tag, picture);
        ASSERT_NE(n, nullptr) << "no touch target with tag " << tag << " " << picture;
        engine::headless::tap(Centre(n));
    }
    static void TapAt(engine::Node* n) { engine::headless::tap(Centre(n)); }
    static void Back() { engine::headless::backKey(); }
    static void Wait(double seconds) { engine::headless::advanceSeconds(seconds); }
    static void Frame() { engine::headless::stepFrame(); }

    // Position of a node as fractions of its parent's content size.
    static engine::Vec2 Fraction(engine::Node* n) {
        const engine::Size s = n->getParent()->getContentSize();
        return {n->getPositionX() / s.width, n->getPositionY() / s.height};
    }

    // --- what the game sent and played -------------------------------------------
    // "doJniMessage" messages since the last Forget(), in order.
    std::vector<Msg> Messages() const {
        std::vector<Msg> out;
        for (const auto& c : vm->calls)
            if (c.method == "doJniMessage" && c.args.size() >= 2)
                out.emplace_back(std::get<int>(c.args[0]), std::get<int>(c.args[1]));
        return out;
    }
    std::vector<int> Codes() const {
        std::vector<int> out;
        for (const Msg& m : Messages()) out.push_back(m.first);
        return out;
    }
    int CountOf(int code) const {
        int n = 0;
        for (const Msg& m : Messages()) n += m.first == code;
        return n;
    }
    int Played(const std::string& file) const {
        int n = 0;
        for (const auto& c : audio->calls) n += c.what == "playEffect" && EndsWith(c.file, file);
        return n;
    }
    // Tunes started (playMusic) whose file ends with `file`.
    int Tunes(const std::string& file) const {
        int n = 0;
        for (const auto& c : audio->calls) n += c.what == "playMusic" && EndsWith(c.file, file);
        return n;
    }
    static bool EndsWith(const std::string& s, const std::string& end) {
        return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
    }
    int Clicks() const { return Played("sound/ogg/1.ogg"); }
    void Forget() {
        vm->calls.clear();
        audio->calls.clear();
    }

    // --- back-key flags ------------------------------------------------------------
    std::string Flags() const {
        std::string s;
        for (bool b : data->backKeyEnable) s += b ? '1' : '0';
        return s;
    }

    engine::RecordingAudioBackend* audio = nullptr;
};

}  // namespace uitest
