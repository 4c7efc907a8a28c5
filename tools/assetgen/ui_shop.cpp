// The gold shop's pictures: the board, its title and heading, the six packs,
// and the digit pictures "num/num.webp" and "num/x.webp" used on buttons.
#include <string>

#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/ui_kit.h"

namespace assetgen {
namespace {

// "shop/shop_board.webp": 660 x 980; header band with a gold well on the right
// (the game writes the gold there, right-aligned at 0.94), a sub-heading band
// at 0.851 and six rows 0.132 of the height apart.
Canvas shopBoard() {
    Canvas c(660, 980);
    style::panel(c, {8, 8, 644, 964}, 92);
    c.fillRoundRect({330, 20, 310, 52}, 26, Paint::vertical(rgb(0x2E1C52), rgb(0x1C1035)));
    style::coin(c, 358, 46, 20);
    c.fillRoundRect({40, 118, 580, 56}, 28, Paint::vertical(rgb(0x4A2F7A), rgb(0x2B1B5A)));
    return c;
}

// A pack, 600 x 116: a coin pile growing with the pack on the left; the game
// writes "x amount" from 0.35 of the width (six digits end before 0.62) and the
// price centred at 0.81 in the green pill (0.647 to 0.973 of the width; a price
// wider than 0.29 of the width is drawn smaller).
Canvas pack(int index) {
    Canvas c(600, 116);
    style::withShadow(
        c,
        [&](Canvas& l) {
            l.fillRoundRect({6, 4, 588, 100}, 22, style::kPanelOutline);
            l.fillRoundRect({9, 7, 582, 94}, 19, Paint::vertical(rgb(0x5B3A8E), rgb(0x3A2466)));
            l.fillRoundRect({12, 10, 576, 36}, 16, rgba(0xFFFFFF, 0.08f));
        },
        3, 5);
    const int piles = 1 + index / 2, height = 2 + index % 2 + index / 2;
    // the piles stand inside the pack's edge, left of the "x amount"
    for (int p = 0; p < piles; ++p) ui::coinStack(c, 72 + p * 28.0f - (piles - 1) * 14.0f, 92, 22, height);
    if (index >= 4) style::goldStar(c, 130, 30, 12);
    // the price well
    c.fillRoundRect({388, 22, 196, 64}, 32, rgb(0x1B5E20));
    c.fillRoundRect({390, 24, 192, 60}, 30, Paint::vertical(rgb(0x66BB6A), rgb(0x2E7D32)));
    return c;
}

// "num/num.webp": the digits 0..9 in cells of 26 x 33, white with a dark edge.
Canvas digits(int cellW, int cellH, float size, Color top, Color bottom, Color edge) {
    Canvas c(cellW * 10, cellH);
    for (int d = 0; d < 10; ++d) {
        Canvas cell(cellW, cellH);
        TextStyle st = TextStyle::title(size);
        st.color = top;
        st.outline = edge;
        st.outlineWidth = std::max(2.0f, size / 10);
        st.shadow = false;
        st.shrinkToFit = false;
        cell.drawText(std::to_string(d), cell.bounds(), st);
        if (!(top.r == bottom.r && top.g == bottom.g && top.b == bottom.b)) {
            Canvas shade(cellW, cellH);
            shade.fillRect({0, cellH * 0.5f, float(cellW), cellH * 0.5f}, bottom.withAlpha(0.55f));
            Canvas mask = cell;
            shade.multiplyAlpha(mask);
            cell.draw(shade, 0, 0);
        }
        c.draw(cell, float(d * cellW), 0);
    }
    return c;
}

Canvas times() {
    Canvas c(24, 24);
    c.strokeLine({5, 5}, {19, 19}, 6, rgb(0x3E2A14));
    c.strokeLine({19, 5}, {5, 19}, 6, rgb(0x3E2A14));
    c.strokeLine({6, 6}, {18, 18}, 3, rgb(0xFFFFFF));
    c.strokeLine({18, 6}, {6, 18}, 3, rgb(0xFFFFFF));
    return c;
}

void makeShop(AssetWriter& out) {
    out.webp("shop/shop_board.webp", shopBoard());
    ui::localized(out, "shop/text_shop.webp", {"SHOP", "상점", "ショップ"},
                  [](const std::string& t) { return ui::wordPicture(t, 260, 72, 50); });
    ui::localized(out, "shop/text_gold.webp", {"BUY GOLD", "골드 구매", "ゴールド購入"},
                  [](const std::string& t) { return ui::wordPicture(t, 360, 54, 38, style::kGoldShine); });
    for (int i = 0; i < 6; ++i) out.webp("shop/gold" + std::to_string(i + 1) + ".webp", pack(i));
    out.webp("num/num.webp", digits(26, 33, 32, rgb(0xFFFFFF), rgb(0xFFE082), rgb(0x3E2A14)));
    out.webp("num/x.webp", times());
}

}  // namespace

ZIRK_ASSET_GROUP("ui-shop", makeShop);

}  // namespace assetgen
