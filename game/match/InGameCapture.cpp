// Showing captures (the pieces a landing sent home, rules::Land) and the
// side-by-side display of cells held by several colours (a pool of
// stOverlapImg records kept for the whole match).
#include <algorithm>

#include "engine/core/action.h"
#include "game/match/InGame.h"
#include "game/match/InGameInternal.h"

using namespace ingame;

namespace {
constexpr const char* kImgNames[4] = {"red", "blue", "green", "yellow"};
}  // namespace

// Shows the captures of the landing the rules just settled: every piece they
// sent back goes to its yard.
bool InGame::MalOverlapCheck() {
    stMal* p = selectedMal;
    if (!p) return false;
    for (int k = 0; k < landing.captureCount; ++k) {
        const rules::PieceRef& q = landing.captured[k];
        GoHome(mal[q.color][q.piece]);
        ++capturesBy[p->color];
    }
    return landing.captureCount > 0;
}

void InGame::GoHome(stMal& m) {
    PlayEffect("sound/ogg/8.ogg");
    SetMalPicture(m, 1);
    ++captureCount;
    if (m.menu) m.menu->runAction(engine::JumpTo::create(0.5f, m.yardPos, 150, 1));
    if (m.menuItem) m.menuItem->runAction(engine::ScaleTo::create(0.5f, 1.0f));
}

void InGame::CallOverlapAction(stMal& m, bool arrived) {
    if (!m.menu) return;
    const engine::Vec2 here = m.menu->getPosition();
    for (stOverlapImg& rec : overlapImgs) {
        // A record not in use shows nothing (its pictures were hidden when it was let go).
        // One a pixel away on either axis is not here: no square root for it.
        if (!rec.isUse || !WithinAPixel(rec.cellPos, here) || GetDistance(rec.cellPos, here) > 0.001f) continue;
        for (engine::Sprite* img : rec.malImg) {
            if (!img) continue;
            img->stopAllActions();
            img->setVisible(false);
        }
        rec.isUse = false;
    }
    if (!arrived) return;
    // The cell it came to and the one it left (none when the walk began in
    // the yard), the pieces on both counted in one pass (showing the first
    // changes no piece).
    const int from = m.roadIndex - diceValue;
    const bool leftACell = from >= 1 && from < static_cast<int>(colorRoad[m.color].size());
    const int cells[2] = {CellOf(m), leftACell ? colorRoad[m.color][from] : kNoCell};
    int count[2][4] = {};
    bool any[2] = {false, false};
    CountOnCells(cells, count, any);
    for (int k = 0; k < 2; ++k)
        if (any[k] && cells[k] > 0 && cells[k] < static_cast<int>(roadCells.size())) ShowOverlap(cells[k], count[k]);
}

void InGame::CountOnCells(const int (&cells)[2], int (&count)[2][4], bool (&any)[2]) const {
    for (int c = 0; c < 4; ++c) {
        // CellOf for each piece of the colour, its road looked up once.
        const std::vector<int>& road = colorRoad[c];
        const int steps = static_cast<int>(road.size());
        for (int i = 0; i < 4; ++i) {
            const int r = mal[c][i].roadIndex;
            if (r == 0) continue;
            const int cell = r > 0 && r < steps ? road[r] : 0;
            for (int k = 0; k < 2; ++k)
                if (cell == cells[k]) {
                    ++count[k][c];
                    any[k] = true;
                }
        }
    }
}

void InGame::MalOverlapAction(int cell) {
    if (cell <= 0 || cell >= static_cast<int>(roadCells.size())) return;
    const int cells[2] = {cell, kNoCell};
    int count[2][4] = {};
    bool any[2] = {false, false};
    CountOnCells(cells, count, any);
    if (any[0]) ShowOverlap(cell, count[0]);
}

void InGame::ShowOverlap(int cell, const int (&count)[4]) {
    // A cell one colour holds shows no display: no record is bound to it.
    int colours = 0;
    for (int c = 0; c < 4; ++c) colours += count[c] > 0 ? 1 : 0;
    if (colours < 2) return;
    stOverlapImg* rec = nullptr;
    for (stOverlapImg& r : overlapImgs)
        if (!r.isUse) {
            rec = &r;
            break;
        }
    if (!rec) {
        stOverlapImg fresh;
        for (int k = 0; k < 4; ++k) {
            engine::Sprite* img = engine::Sprite::create(MalPicture(kOverlapSlotColor[k], 1));
            img->setScale(malScale);
            img->setVisible(false);
            img->setName(kImgNames[k]);
            if (boardImage) boardImage->addChild(img, 100);
            fresh.malImg[k] = img;
        }
        overlapImgs.push_back(fresh);
        rec = &overlapImgs.back();
    }
    rec->isUse = true;
    int kinds = 0;
    std::vector<engine::Sprite*>& shown = overlapShown;  // kept: no list made per landing
    shown.clear();
    for (int k = 0; k < 4; ++k) {
        const int c = kOverlapSlotColor[k];
        // The picture of the count (MalPicture's range), changed only when the number it shows is another.
        const int number = std::clamp(count[c], 1, 4);
        if (rec->malImg[k] && rec->malNumber[k] != number) {
            rec->malImg[k]->setTexture(MalPicture(c, number), MalTexture(c, number));
            rec->malNumber[k] = number;
        }
        if (count[c] > 0) {
            ++kinds;
            shown.push_back(rec->malImg[k]);
        }
    }
    const stPosition& pos = roadCells[cell];
    rec->cellPos = engine::Vec2(pos.x, pos.y);
    rec->cellIndex = cell;
    rec->kindCount = kinds;
    MalOverlapKind(kinds, shown, rec->cellPos);
}

void InGame::MalOverlapKind(int k, const std::vector<engine::Sprite*>& imgs, engine::Vec2 pos) {
    if (k <= 1) return;
    const std::vector<float>& xs = rules::SpreadOffsets(k);
    for (size_t i = 0; i < imgs.size() && i < xs.size(); ++i) {
        engine::Sprite* img = imgs[i];
        if (!img) continue;
        img->setVisible(true);
        img->setOpacity(255);
        img->setPosition(pos.x + xs[i], pos.y);
        img->setLocalZOrder(101 + static_cast<int>(i));
    }
}
