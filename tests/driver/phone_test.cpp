// The real game in its window as a phone drives it, through SDL's event
// queue on the dummy video driver: fingers on buttons, the phone's back key,
// the application sent to the background (and killed there) and brought back.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/services/file_utils.h"
#include "game/data/hDatahandler.h"
#include "platform/desktop/driver.h"

namespace {

using zirk::driver::matchNodes;
using zirk::driver::SelectorPart;

constexpr float kDesignW = 720, kDesignH = 1280;

std::string readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The topmost visible node that takes touches, or null.
engine::Node* touchable(const std::string& selector) {
    std::vector<SelectorPart> chain;
    std::string error;
    if (!zirk::driver::parseSelector(zirk::driver::splitWords(selector), chain, error)) return nullptr;
    const std::vector<engine::Node*> found = matchNodes(chain);
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if (zirk::driver::isVisibleInTree(*it) && zirk::driver::isTouchable(*it)) return *it;
    return nullptr;
}

// A finger event at design coordinates (origin bottom-left, y up).
void pushFinger(Uint32 type, SDL_FingerID finger, engine::Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = at.x / kDesignW;
    e.tfinger.y = 1.0f - at.y / kDesignH;
    e.tfinger.pressure = 1;
    SDL_PushEvent(&e);
}

void pushApp(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

void pushBackKey() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        e.key.keysym.sym = SDLK_AC_BACK;
        SDL_PushEvent(&e);
    }
}

engine::Vec2 centre(engine::Node* node) {
    const engine::Rect box = node->getWorldBoundingBox();
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

// The game in its window, driven by steps run at the end of each frame: a
// step returns true when it is done and the next one may run. The window
// closes when the last step is done, or fails the test after `frameLimit`.
class PhoneGame {
public:
    using Step = std::function<bool()>;

    PhoneGame& then(Step step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    // Waits until a touchable node matches, then a finger touches its centre.
    PhoneGame& fingerTap(const std::string& selector) {
        return then([this, selector] {
            engine::Node* node = touchable(selector);
            if (!node || waited_++ < 10) return false;  // a few frames for the screen to settle
            waited_ = 0;
            pushFinger(SDL_FINGERDOWN, 1, centre(node));
            pushFinger(SDL_FINGERUP, 1, centre(node));
            return true;
        });
    }
    PhoneGame& waitFor(const std::string& selector) {
        return then([selector] { return touchable(selector) != nullptr; });
    }
    PhoneGame& waitFrames(int n) {
        return then([this, n] {
            if (waited_++ < n) return false;
            waited_ = 0;
            return true;
        });
    }
    // The main menu after the intro, then a match against one computer on the short board.
    PhoneGame& startMatch() {
        return fingerTap("picture=mainmenu/menu_computer.webp")
            .fingerTap("picture=setup/computer1.webp")
            .fingerTap("picture=setup/short45.webp")
            .fingerTap("picture=setup/button_start.webp")
            .then([] { return hDatahandler::getInstance()->isInGame; })
            .waitFrames(60);
    }

    void run(engine::sdl::WindowHooks extra = {}, uint64_t frameLimit = 3000) {
        zirk::driver::LaunchOptions options;
        options.writable = writable();
        options.seed = 5;
        zirk::driver::prepareLaunch(options);
        engine::sdl::WindowHooks hooks = zirk::driver::gameWindowHooks();
        engine::Director& director = engine::Director::instance();
        const auto launch = hooks.launch;
        hooks.launch = [&, launch] {
            launch();
            director.addStepObserver([&, frameLimit] {
                while (next_ < steps_.size() && steps_[next_]()) ++next_;
                if (next_ == steps_.size() || director.frames() > frameLimit) director.end();
            });
        };
        // The test's own hooks run after the game's.
        const auto chain = [](std::function<void()>& game, const std::function<void()>& mine) {
            if (!mine) return;
            game = [first = game, mine] {
                if (first) first();
                mine();
            };
        };
        chain(hooks.enterBackground, extra.enterBackground);
        chain(hooks.enterForeground, extra.enterForeground);
        if (extra.framePresented) hooks.framePresented = extra.framePresented;
        ASSERT_EQ(engine::sdl::runWindowed(hooks), 0);
        EXPECT_EQ(next_, steps_.size()) << "stuck at step " << next_ << " after " << frameLimit << " frames";
    }

    static std::string writable() { return engine::FileUtils::instance().getWritablePath() + "player/"; }

private:
    std::vector<Step> steps_;
    size_t next_ = 0;
    int waited_ = 0;
};

TEST(PhoneWindow, AFingerPressesAButtonAndTheBackKeyClosesThePopup) {
    PhoneGame game;
    game.fingerTap("picture=mainmenu/menu_computer.webp")
        .waitFor("picture=setup/computer1.webp")
        .waitFrames(30)
        .then([] {
            pushBackKey();
            return true;
        })
        .then([] { return touchable("picture=setup/computer1.webp") == nullptr; })
        .waitFor("picture=mainmenu/menu_computer.webp");
    game.run();
}

// Background mid-match: the saves already made are on the disk when the
// event has been pushed (SDL hands application events to a watcher at once,
// on Android from the activity's thread); no frame and no timer runs until
// the foreground, and then the match goes on.
TEST(PhoneWindow, BackgroundMidMatchStopsEverythingWithTheSavesOnDisk) {
    PhoneGame game;
    engine::Director& director = engine::Director::instance();
    const std::string profile = PhoneGame::writable() + "zirkdata.json";
    const std::string saved = PhoneGame::writable() + hDatahandler::SavedGameFileName(GAMEMODE_VSCOM);
    int timerRuns = 0, runsAtBackground = -1, runsAtForeground = -1;
    uint64_t framesAtBackground = 0, framesAtForeground = 0, shownAtBackground = 0, shownAtForeground = 0;
    uint64_t shown = 0;
    int timerToken = 0;
    std::string profileAfterPush, savedAfterPush;
    game.startMatch()
        .then([&] {
            director.scheduler().schedule(
                &timerToken, "count", [&](float) { ++timerRuns; }, 0, engine::Scheduler::kRepeatForever, 0, false);
            return true;
        })
        .waitFrames(10)
        .then([&] {
            hDatahandler* data = hDatahandler::getInstance();
            data->SetGold(12345);
            data->SaveData(false);
            data->gameCost = 4321;
            data->InGameSave();
            pushApp(SDL_APP_WILLENTERBACKGROUND);
            pushApp(SDL_APP_DIDENTERBACKGROUND);
            // Straight from the disk, not through FileUtils (which would wait for queued writes).
            profileAfterPush = readRaw(profile);
            savedAfterPush = readRaw(saved);
            // Brought back a while later by the system.
            SDL_AddTimer(
                300,
                [](Uint32, void*) -> Uint32 {
                    pushApp(SDL_APP_WILLENTERFOREGROUND);
                    pushApp(SDL_APP_DIDENTERFOREGROUND);
                    return 0;
                },
                nullptr);
            return true;
        })
        .then([&] { return runsAtForeground >= 0; })
        .waitFrames(30);
    engine::sdl::WindowHooks extra;
    extra.enterBackground = [&] {
        runsAtBackground = timerRuns;
        framesAtBackground = director.frames();
        shownAtBackground = shown;
    };
    extra.enterForeground = [&] {
        runsAtForeground = timerRuns;
        framesAtForeground = director.frames();
        shownAtForeground = shown;
    };
    extra.framePresented = [&] { ++shown; };
    game.run(extra);
    director.scheduler().unscheduleAllForTarget(&timerToken);

    EXPECT_NE(profileAfterPush.find("\"currentgold\" : 12345,"), std::string::npos) << profileAfterPush;
    EXPECT_NE(savedAfterPush.find("\"gamecost\" : 4321,"), std::string::npos) << savedAfterPush;
    ASSERT_GE(runsAtBackground, 0);
    EXPECT_EQ(runsAtForeground, runsAtBackground) << "no timer ran in the background";
    EXPECT_EQ(framesAtForeground, framesAtBackground) << "no frame ran in the background";
    EXPECT_EQ(shownAtForeground, shownAtBackground) << "no frame was drawn in the background";
    EXPECT_GE(timerRuns, runsAtForeground + 25) << "the timers run again after the foreground";
    EXPECT_TRUE(hDatahandler::getInstance()->isInGame) << "the match goes on";
}

// A phone may kill a backgrounded app without another word: the child plays
// into a match, saves, goes to the background and is killed the moment the
// event is pushed. Its files hold the newest state, whole.
TEST(PhoneWindow, KilledRightAfterBackgroundLeavesTheNewestSaves) {
    const std::string profile = PhoneGame::writable() + "zirkdata.json";
    const std::string saved = PhoneGame::writable() + hDatahandler::SavedGameFileName(GAMEMODE_VSCOM);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PhoneGame game;
        game.startMatch().then([] {
            hDatahandler* data = hDatahandler::getInstance();
            data->SetGold(54321);
            data->SaveData(false);
            data->gameCost = 9876;
            data->InGameSave();
            pushApp(SDL_APP_WILLENTERBACKGROUND);
            raise(SIGKILL);
            return true;
        });
        game.run();
        _exit(3);  // the kill did not come
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    const std::string p = readRaw(profile), s = readRaw(saved);
    EXPECT_NE(p.find("\"currentgold\" : 54321,"), std::string::npos) << p;
    EXPECT_NE(s.find("\"gamecost\" : 9876,"), std::string::npos) << s;
    EXPECT_EQ(p.back(), '\n') << "whole";
    EXPECT_EQ(s.back(), '\n') << "whole";
}

}  // namespace
