// The real game in its window as a phone drives it, through SDL's event
// queue on the dummy video driver: fingers on buttons, the phone's back key,
// the application sent to the background (and killed there) and brought back.
#include <SDL.h>
#include <SDL_image.h>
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
        int observer = 0;
        hooks.launch = [&, launch] {
            launch();
            observer = director.addStepObserver([&, frameLimit] {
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
        const int rc = engine::sdl::runWindowed(hooks);
        director.removeStepObserver(observer);  // it holds this game, which the next case does not have
        ASSERT_EQ(rc, 0);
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

SDL_Window* gameWindow() {
    for (Uint32 id = 1; id < 16; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

// The frame the window shows, as 0xAARRGGBB pixels.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};

Frame grabWindow(const std::string& savePng = {}) {
    Frame f;
    SDL_Surface* s = SDL_GetWindowSurface(gameWindow());
    if (!s) return f;
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!copy) return f;
    if (!savePng.empty()) IMG_SavePNG(copy, savePng.c_str());
    f.width = copy->w;
    f.height = copy->h;
    for (int y = 0; y < copy->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(copy->pixels) + y * copy->pitch);
        f.px.insert(f.px.end(), row, row + copy->w);
    }
    SDL_FreeSurface(copy);
    return f;
}

// Phones of 9:16, 9:20 and 9:19.5 and a 3:4 tablet, portrait: the design
// space fills the window exactly, every screen whole. A mouse press on the
// pixel where a button is drawn, and a finger at the same place, press it.
// Screenshots of the menu and of a match at each size go to ZIRK_SCREENS_DIR
// when it is set.
struct Shape {
    int width, height;
    const char* name;
};

class PhoneShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(PhoneShapes, EveryScreenFillsTheWindowAndTouchesLandWhereDrawn) {
    const Shape shape = GetParam();
    const char* dir = std::getenv("ZIRK_SCREENS_DIR");
    const std::string prefix = dir && *dir ? std::string(dir) + "/" + shape.name + "-" : std::string();
    engine::Director& director = engine::Director::instance();
    Frame menu, match;
    engine::Vec2 button;  // the vs-computer button's centre, design units
    int buttonX = 0, buttonY = 0;
    PhoneGame game;
    game.then([&] {
            SDL_SetWindowSize(gameWindow(), shape.width, shape.height);
            return true;
        })
        .then([&] { return director.getFrameSize() == engine::Size(shape.width, shape.height); })
        .waitFor("picture=mainmenu/menu_computer.webp")
        .waitFrames(20)
        .then([&] {
            menu = grabWindow(prefix.empty() ? "" : prefix + "menu.png");
            button = centre(touchable("picture=mainmenu/menu_computer.webp"));
            // Exact fit: design x to pixels across, design y (up) to pixels down.
            buttonX = static_cast<int>(button.x / kDesignW * shape.width);
            buttonY = static_cast<int>((1.0f - button.y / kDesignH) * shape.height);
            SDL_Event e{};
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = buttonX;
            e.button.y = buttonY;
            SDL_PushEvent(&e);
            e.type = SDL_MOUSEBUTTONUP;
            SDL_PushEvent(&e);
            return true;
        })
        .waitFor("picture=setup/computer1.webp")
        .waitFrames(30)
        .then([] {
            pushBackKey();
            return true;
        })
        .then([] { return touchable("picture=setup/computer1.webp") == nullptr; })
        .startMatch()
        .then([&] {
            match = grabWindow(prefix.empty() ? "" : prefix + "match.png");
            return true;
        });
    game.run();

    ASSERT_EQ(menu.width, shape.width);
    ASSERT_EQ(menu.height, shape.height);
    ASSERT_EQ(match.width, shape.width);
    // Drawn to every edge: no band of the clear colour (black) left or right, top or bottom.
    for (const Frame* f : {&menu, &match}) {
        int blackEdgeRows = 0;
        for (int y : {0, 1, f->height - 2, f->height - 1}) {
            int black = 0;
            for (int x = 0; x < f->width; ++x) black += (f->at(x, y) & 0xffffff) == 0;
            blackEdgeRows += black == f->width;
        }
        EXPECT_EQ(blackEdgeRows, 0) << shape.name << ": an edge row is empty";
        int blackEdgeColumns = 0;
        for (int x : {0, 1, f->width - 2, f->width - 1}) {
            int black = 0;
            for (int y = 0; y < f->height; ++y) black += (f->at(x, y) & 0xffffff) == 0;
            blackEdgeColumns += black == f->height;
        }
        EXPECT_EQ(blackEdgeColumns, 0) << shape.name << ": an edge column is empty";
    }
    // The pressed pixel shows the button: it differs from the menu's background
    // beside the button (well left of its left edge).
    const int besideX = static_cast<int>((button.x - 300) / kDesignW * shape.width);
    EXPECT_NE(menu.at(buttonX, buttonY), menu.at(std::max(0, besideX), buttonY))
        << shape.name << ": the button is not drawn where it was pressed";
}

INSTANTIATE_TEST_SUITE_P(Windows, PhoneShapes,
                         ::testing::Values(Shape{1080, 1920, "9x16"}, Shape{1080, 2400, "9x20"},
                                           Shape{1440, 3120, "9x19_5"}, Shape{1440, 3200, "9x20_qhd"},
                                           Shape{1536, 2048, "3x4"}),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

}  // namespace
