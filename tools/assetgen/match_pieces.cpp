// The match's pieces: "ingame/object_<colour><n>.webp", n = pieces stacked on the cell.
#include <string>

#include "tools/assetgen/assetgen.h"

namespace assetgen {
namespace {

constexpr int kPieceSize = 58;

// A round token seen from above: dark rim, gradient body, gloss, the colour's
// white mark; a count badge when several pieces share the cell.
Canvas piece(int color, int count) {
    style::TeamColors t = style::team(color);
    Canvas c(kPieceSize, kPieceSize);
    const float cx = 29, cy = 27.5f, r = 24;
    style::withShadow(
        c,
        [&](Canvas& l) {
            // the stack shows as rims below the top token
            for (int k = std::min(count, 4) - 1; k >= 1; --k)
                l.fillCircle(cx, cy + 2.2f * k, r, t.dark.darker(0.1f * k));
            l.fillCircle(cx, cy, r, t.dark);
            l.fillCircle(cx, cy, r - 2.5f, Paint::vertical(t.base.lighter(0.25f), t.base.darker(0.08f)));
            l.fillRing(cx, cy, r - 6, r - 8, t.dark.withAlpha(0.35f));
            // gloss
            l.fillEllipse(cx, cy - 11, 15, 7.5f, rgba(0xFFFFFF, 0.35f));
            Color markShadow = t.dark.withAlpha(0.55f);
            style::mark(l, color, cx, cy + 1.2f, 20, markShadow);
            style::mark(l, color, cx, cy, 20);
        },
        2.5f, 3.5f);
    if (count > 1) {
        const float bx = 45.5f, by = 12.5f, br = 11.5f;
        c.fillCircle(bx, by + 1, br, rgba(0x000000, 0.3f));
        c.fillCircle(bx, by, br, t.dark);
        c.fillCircle(bx, by, br - 2, rgb(0xFFFFFF));
        TextStyle st = TextStyle::dark(18);
        st.color = t.dark.darker(0.2f);
        c.drawText(std::to_string(count), Rect::centered(bx, by, 14, 14), st);
    }
    return c;
}

void makePieces(AssetWriter& out) {
    for (int color = 0; color < 4; ++color)
        for (int n = 1; n <= 4; ++n)
            out.webp("ingame/object_" + std::string(style::teamName(color)) + std::to_string(n) + ".webp",
                     piece(color, n));
}

}  // namespace

ZIRK_ASSET_GROUP("match-pieces", makePieces);

}  // namespace assetgen
