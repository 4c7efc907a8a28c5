// Putting a saved match back on the board from the data store's staging fields:
// the rules make the position a match can go on from, and it is shown.
#include "game/match/InGame.h"
#include "game/match/InGameInternal.h"
#include "game/match/SavedMatch.h"

using namespace ingame;

void InGame::SavedGameSetting() {
    hDatahandler& dh = Data();
    if (!dh.isLoadGame) return;
    const int G = Goal();
    position = rules::ResumedPosition(StagedPosition(dh), G, TotalPlayer());
    // Shown piece number by piece number: a shared cell's display is bound
    // again as each of its pieces arrives, and last with all of them.
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 4; ++c) ShowPiece(c, i);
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
                if (!WithinAPixel(rec.cellPos, at) || GetDistance(rec.cellPos, at) > 0.001f) continue;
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
    dh.isLoadGame = false;
}
