// Pictures are decoded on worker threads before their screen is shown: the
// main menu's while the intro stands, a match's while its set-up popup does,
// the result popup's (and its texts) while the match runs. Once the workers have had the time
// a player gives them, showing the screen decodes nothing on the main thread,
// from the first frame of the first match of the process to its result.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "engine/backends/sdl/sdl_media.h"
#include "engine/core/director.h"
#include "engine/core/render.h"
#include "game/app/AppDelegate.h"
#include "platform/desktop/driver.h"

namespace zirk::driver {
namespace {

// `pictures-ready`: waits (wall time, up to 30 s) until no picture is queued
// or being decoded on the workers. `decodes`: prints the decoder's counts.
ZIRK_DRIVER_COMMAND("pictures-ready", [](const std::vector<std::string>&) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (engine::sdl::pictureDecodes().pending > 0) {
        if (std::chrono::steady_clock::now() > until) return CommandResult::fail("pictures still pending after 30 s");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return CommandResult{};
});
ZIRK_DRIVER_COMMAND("decodes", [](const std::vector<std::string>&) {
    const engine::sdl::PictureDecodes c = engine::sdl::pictureDecodes();
    return CommandResult::print(std::to_string(c.here) + " " + std::to_string(c.ahead));
});
// The same two for texts: `texts-ready` (the worker is done, its fonts handed
// over) and `texts` (rendered here, rendered ahead).
ZIRK_DRIVER_COMMAND("texts-ready", [](const std::vector<std::string>&) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (engine::sdl::textRenders().pending > 0 || engine::sdl::textRenders().working) {
        if (std::chrono::steady_clock::now() > until) return CommandResult::fail("texts still pending after 30 s");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return CommandResult{};
});
ZIRK_DRIVER_COMMAND("texts", [](const std::vector<std::string>&) {
    const engine::sdl::TextRenders c = engine::sdl::textRenders();
    return CommandResult::print(std::to_string(c.here) + " " + std::to_string(c.ahead));
});

TEST(PicturePrefetch, ScreensAfterTheirPrefetchDecodeNothingOnTheMainThread) {
    AppDelegate::getInstance().applicationDidFinishLaunching();
    engine::Director::instance().applyPendingScene();
    // Each `decodes` line follows a screen's arrival: main-thread decodes, worker decodes.
    // Seeded: a match of four computers takes longer than 900 s about one time in sixty.
    const std::string script = R"(
seed 1
decodes
pictures-ready
advance 4
decodes
tap picture=mainmenu/menu_computer.webp
decodes
pictures-ready
tap picture=setup/button_start.webp
advance 1
pictures-ready
tap picture=ingame/auto_off.webp
advance 900
decodes
match
tap picture=etc/button_no.webp
advance 1
dump picture=result/button_menu.webp
decodes
)";
    std::istringstream in(script);
    std::ostringstream out, err;
    ASSERT_EQ(runScript(in, out, err), 0) << err.str();
    std::istringstream lines(out.str());
    long here[5]{}, ahead[5]{};
    std::string matchState, result;
    for (int i = 0; i < 4; ++i) lines >> here[i] >> ahead[i];
    lines >> std::ws;
    std::getline(lines, matchState);
    std::getline(lines, result);
    lines >> here[4] >> ahead[4];

    EXPECT_EQ(here[1], here[0]) << "the main menu decoded pictures on the main thread";
    EXPECT_GT(ahead[1], ahead[0]) << "the main menu took no picture from the workers";
    // The set-up popup's own pictures are decoded when it opens (here[2]);
    // from there to the result, nothing.
    EXPECT_NE(matchState.find("\"gameOver\":true"), std::string::npos) << matchState;
    EXPECT_NE(result.find("button_menu"), std::string::npos) << result;
    EXPECT_EQ(here[3], here[2]) << "the match decoded pictures on the main thread";
    EXPECT_EQ(here[4], here[2]) << "the result popup decoded pictures on the main thread";
    EXPECT_GT(ahead[4], ahead[2] + 40) << "the match and the result took their pictures from the workers";
}

// The texts of a match that the set-up popup can tell (the players' names,
// the items' price) are rendered on the worker while the popup stands, and
// the result popup's (the standings' names, the review question) while the
// match runs: the frames that show them take them all ready.
TEST(PicturePrefetch, TheMatchAndItsResultTakeTheirTextsRenderedAhead) {
    AppDelegate::getInstance().applicationDidFinishLaunching();
    engine::Director::instance().applyPendingScene();
    const std::string script = R"(
seed 1
advance 4
dump
texts
tap picture=mainmenu/menu_computer.webp
texts-ready
tap picture=setup/button_start.webp
advance 1
dump
texts-ready
texts
tap picture=ingame/auto_off.webp
advance 900
match
dump
texts
)";
    std::istringstream in(script);
    std::ostringstream out, err;
    ASSERT_EQ(runScript(in, out, err), 0) << err.str();
    std::istringstream lines(out.str());
    long here[3]{}, ahead[3]{};
    std::string menuTree, matchTree, matchState, resultTree;
    std::getline(lines, menuTree);  // drawn: every label on screen is rendered
    lines >> here[0] >> ahead[0] >> std::ws;
    std::getline(lines, matchTree);
    lines >> here[1] >> ahead[1] >> std::ws;
    std::getline(lines, matchState);
    std::getline(lines, resultTree);
    lines >> here[2] >> ahead[2];
    EXPECT_NE(matchTree.find("COMPUTER3"), std::string::npos) << "the set-up popup's first choice is three computers";
    EXPECT_NE(matchState.find("\"gameOver\":true"), std::string::npos) << matchState;
    EXPECT_NE(resultTree.find("result/button_menu"), std::string::npos);
    EXPECT_NE(resultTree.find("etc/button_no"), std::string::npos) << "the review question stands over the result";
    // The match: four names and the items' price (the gold is the menu's text).
    EXPECT_EQ(ahead[1] - ahead[0], 5);
    EXPECT_EQ(here[1], here[0]) << "the match's first frame rendered texts itself";
    // The result: four names and the question; the one text rendered here is
    // the match's own gold, which shows the reward.
    EXPECT_EQ(ahead[2] - ahead[1], 5);
    EXPECT_EQ(here[2] - here[1], 1);
}

}  // namespace
}  // namespace zirk::driver
