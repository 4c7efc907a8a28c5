// The end of a match: ranking into the data store and the result popup.
#include "game/match/InGame.h"
#include "game/match/InGameInternal.h"
#include "game/ui/ResultPopup.h"
#include "game/ui/ReviewPopup.h"

using namespace ingame;

void InGame::GameEnd() {
    if (gameOver) return;
    gameOver = true;
    if (diceMenu) diceMenu->stopAllActions();
    // Auto play ends with the match: the scene under the popups stands still.
    for (engine::Button* bt : autoButtons)
        if (engine::Node* circle = bt ? bt->getChildByName("autocircle") : nullptr) circle->stopAllActions();
    hDatahandler& dh = Data();
    const std::array<int, 4> ranked = rules::Standings(dh.gameStyle.gameMode, TotalPlayer(), position.road, Goal(),
                                                       position.teamRank, dh.gameStyle.isUser);
    finalRanking = ranked;
    for (int m = 0; m < 4; ++m) {
        dh.teamRank[m] = rules::TeamCode(ranked[m]);
        dh.gameStyle.rankNameArray[m] = dh.gameStyle.nameArray[ranked[m]];
    }
    dh.isInGame = false;
    if (ResultPopup* result = ResultPopup::create()) addChild(result, 1000);
    if (dh.GetReviewScore() <= 1)
        if (ReviewPopup* review = ReviewPopup::create()) addChild(review, 1001);
}
