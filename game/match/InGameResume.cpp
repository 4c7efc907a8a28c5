// Putting a saved match back on the board from the data store's staging fields.
#include <algorithm>

#include "game/match/InGame.h"
#include "game/match/InGameInternal.h"
#include "game/match/SavedMatch.h"

using namespace ingame;

void InGame::SavedGameSetting() {
    hDatahandler& dh = Data();
    if (!dh.isLoadGame) return;
    const int G = Goal();
    const int players = TotalPlayer();
    const rules::MatchPosition saved = PositionOf(dh.SavedGameOfStore());
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 4; ++c) {
            stMal& m = mal[c][i];
            // Values no save of ours can hold (a damaged file) are clamped into range;
            // an absent colour keeps its pieces in the yard.
            m.roadIndex = rules::IsColorInPlay(players, c) ? std::clamp(saved.road[c][i], 0, G) : 0;
            m.overlap = std::clamp(saved.overlap[c][i], 0, 4);
            SetMalPicture(m, m.overlap);
        }
        for (int c = 0; c < 4; ++c) {
            stMal& m = mal[c][i];
            if (m.roadIndex == 0 || !m.menu) continue;
            const stPosition& cell = roadCells[CellOf(m)];
            m.menu->setPosition(cell.x, cell.y);
            if (m.menuItem) m.menuItem->setScale(malScale);
        }
        for (int c = 0; c < 4; ++c) {
            stMal& m = mal[c][i];
            if (m.roadIndex == G || m.roadIndex == 0) continue;
            const int cell = CellOf(m);
            const engine::Vec2 at(roadCells[cell].x, roadCells[cell].y);
            for (stOverlapImg& rec : overlapImgs) {
                if (GetDistance(rec.cellPos, at) > 0.001f) continue;
                for (engine::Sprite* img : rec.malImg) {
                    if (!img) continue;
                    img->stopAllActions();
                    img->setVisible(false);
                }
                rec.isUse = false;
            }
            MalOverlapAction(cell);
        }
        if (mapKind == MAPKIND_SHORT) {
            for (int c = 0; c < 4; ++c) {
                stMal& m = mal[c][i];
                if (m.roadIndex != G || !m.menu) continue;
                m.menu->setEnabled(false);
                m.menu->setVisible(false);
                ShowFinishedInYard(m, false);
            }
        }
    }
    // Only a throw phase of a colour in play can open a turn.
    int turn = saved.turnKind;
    if (!rules::IsTurnKind(turn)) turn = 0;
    int color = rules::ColorOfTurn(turn);
    if (!rules::IsColorInPlay(players, color)) color = 0;
    turnKind = static_cast<e_TurnKind>(rules::TurnKindOf(color, 0));
    dh.isLoadGame = false;
}
