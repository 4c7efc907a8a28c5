// The game's own screens at rest ask for no frames: the main menu once it is
// up, and the match screen while it waits for a person's throw, between the
// die's jumps. Per-frame updates (gold labels, pause requests) keep running.
#include <gtest/gtest.h>

#include "engine/backends/headless/headless.h"
#include "engine/core/director.h"
#include "engine/services/file_utils.h"
#include "game/data/hDatahandler.h"
#include "game/match/InGame.h"
#include "game/ui/MainMenuScene.h"

namespace {

class ScreensAtRest : public ::testing::Test {
protected:
    static int FramesDrawn(int frames) {
        engine::Director& d = engine::Director::instance();
        int drawn = 0;
        for (int i = 0; i < frames; ++i) {
            engine::headless::stepFrame();
            if (d.needsRedraw()) {
                ++drawn;
                d.buildDrawList(queue());
            }
        }
        return drawn;
    }
    static engine::RenderQueue& queue() {
        static engine::RenderQueue q;
        return q;
    }
};

TEST_F(ScreensAtRest, MainMenuDrawsNothingOnceUp) {
    engine::Director::instance().runWithScene(MainMenuScene::CreateScene());
    FramesDrawn(5 * 60);  // whatever opens the menu has played out
    EXPECT_EQ(FramesDrawn(10 * 60), 0);

    // The gold changes (a purchase arrives): the label shows it in one frame.
    hDatahandler::getInstance()->SetGold(hDatahandler::getInstance()->GetGold() + 500);
    EXPECT_GE(FramesDrawn(2), 1);
    EXPECT_EQ(FramesDrawn(60), 0);
}

TEST_F(ScreensAtRest, MatchWaitingForAThrowDrawsOnlyTheDieJumps) {
    hDatahandler& dh = *hDatahandler::getInstance();
    dh.gameStyle.gameMode = GAMEMODE_VSCOM;
    dh.gameStyle.totalPlayer = 2;
    dh.gameStyle.isUser = {true, false, false, false};
    dh.mapKind = MAPKIND_BASIC;
    dh.aiLevel = 11;
    dh.isTutorial = 50;
    dh.isLoadGame = false;
    engine::Director::instance().runWithScene(InGame::CreateScene());
    FramesDrawn(3 * 60);  // the turn opened for red, the person
    ASSERT_EQ(InGame::Running()->turnKind, TURN_RED_DICE);
    // The die jumps for 0.5 s of every 4.5 s; the rest of the time nothing moves.
    const int drawn = FramesDrawn(9 * 60);
    EXPECT_GT(drawn, 0);
    EXPECT_LE(drawn, 2 * 31 + 4);
    EXPECT_EQ(InGame::Running()->turnKind, TURN_RED_DICE) << "nobody threw";
}

}  // namespace
