// The set-up popups' pictures: the popup body, titles, start button,
// player-count and board choices, the two selection frames, the check mark and
// the four stake buttons.
#include <string>

#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/ui_kit.h"

namespace assetgen {
namespace {

using style::ButtonKind;

// "setup/setup_popup.webp": 660 x 780 with a header band for the title.
Canvas setupPopup() {
    Canvas c(660, 780);
    style::panel(c, {8, 8, 644, 760}, 96);
    // a dark well under the header, behind the white message of the battle popup
    // (and the reward line of the result popup); the choice tiles overlap its lower edge
    c.fillRoundRect({24, 90, 612, 144}, 26, Paint::vertical(rgb(0x4A2F7A), rgb(0x2B1B5A)));
    c.strokeRoundRect({24, 90, 612, 144}, 26, 3, style::kPanelOutline.withAlpha(0.5f));
    return c;
}

// A choice tile, 150 x 150: cream card with an outline; `draw` fills the middle.
Canvas choiceTile(const std::function<void(Canvas&)>& draw) {
    Canvas c(150, 150);
    style::withShadow(
        c,
        [&](Canvas& l) {
            l.fillRoundRect({8, 6, 134, 134}, 20, style::kPanelOutline);
            l.fillRoundRect({11, 9, 128, 128}, 17, Paint::vertical(rgb(0xFFFFFF), rgb(0xF2D7A6)));
            draw(l);
        },
        3, 5);
    return c;
}

// Heads in a row: `n` of them, computers or people in the colours of play.
Canvas countTile(int n, bool computers) {
    return choiceTile([=](Canvas& l) {
        // the row stays clear of the card's edges (11..139) with room to spare
        const float size = n == 1 ? 62 : n == 2 ? 48 : n == 3 ? 36 : 28;
        const float gap = size * 0.92f, x0 = 75 - gap * (n - 1) / 2;
        for (int i = 0; i < n; ++i) {
            // people: red, blue, green, yellow (the colours of 2, 3, 4 players); computers in blue
            static const int kPeople[4] = {0, 2, 1, 3};
            const auto t = style::team(computers ? 2 : kPeople[i]);
            const Rect b = Rect::centered(x0 + i * gap, 62, size, size);
            l.fillCircle(b.cx(), b.cy(), size * 0.56f, t.dark);
            l.fillCircle(b.cx(), b.cy(), size * 0.52f, Paint::vertical(t.base.lighter(0.2f), t.base));
            if (computers)
                ui::iconRobot(l, b.inset(size * 0.16f));
            else
                ui::iconPerson(l, b.inset(size * 0.16f));
        }
        TextStyle st = TextStyle::dark(30);
        l.drawText(std::to_string(n) + (computers ? " CPU" : " P"), {14, 100, 122, 34}, st);
    });
}

// A small board picture: a cross of cells in the four colours, with its steps.
Canvas boardTile(int grid, int steps) {
    return choiceTile([=](Canvas& l) {
        const Rect area = Rect::centered(75, 62, 88, 88);
        const float cell = area.w / grid;
        const int arm = grid / 2 - 1;  // yards are the corners
        for (int i = 0; i < 4; ++i) {
            const auto t = style::team(i);
            const float x = (i == 0 || i == 3) ? area.x : area.x + (grid - arm) * cell;
            const float y = (i < 2) ? area.y : area.y + (grid - arm) * cell;
            l.fillRoundRect({x, y, arm * cell, arm * cell}, cell, t.base);
        }
        for (int gx = 0; gx < grid; ++gx)
            for (int gy = 0; gy < grid; ++gy) {
                const bool inCross = (gx >= arm && gx < grid - arm) || (gy >= arm && gy < grid - arm);
                if (!inCross) continue;
                l.fillRect({area.x + gx * cell + 0.5f, area.y + gy * cell + 0.5f, cell - 1, cell - 1}, rgb(0xFFFFFF));
            }
        l.fillRect({area.cx() - cell * 1.5f, area.cy() - cell * 1.5f, cell * 3, cell * 3}, style::kGold);
        l.strokeRoundRect(area, 4, 2, style::kPanelOutline);
        TextStyle st = TextStyle::dark(30);
        l.drawText(std::to_string(steps), {14, 104, 122, 32}, st);
    });
}

// A selection frame: a bright gold frame with a soft glow around a choice tile;
// nothing is drawn over the card itself, which shows at full strength.
Canvas selectFrame() {
    Canvas c(176, 200);
    Canvas glow(176, 200);
    glow.strokeRoundRect({8, 32, 160, 160}, 24, 12, rgba(0xFFD54F, 0.9f));
    c.draw(glow.blurred(5), 0, 0);
    c.strokeRoundRect({8, 32, 160, 160}, 24, 8, rgb(0xFF8F00));
    c.strokeRoundRect({8, 32, 160, 160}, 24, 4, rgb(0xFFE082));
    c.strokeRoundRect({8, 32, 160, 160}, 24, 1.5f, rgb(0xFFFFFF));
    return c;
}

Canvas checkMark() {
    Canvas c(56, 56);
    style::withShadow(
        c,
        [](Canvas& l) {
            l.fillCircle(28, 26, 23, rgb(0x1B5E20));
            l.fillCircle(28, 26, 20, Paint::vertical(rgb(0x66BB6A), rgb(0x2E7D32)));
            ui::iconCheck(l, Rect::centered(28, 26, 30, 30));
        },
        2, 3);
    return c;
}

Canvas partition() {
    Canvas c(600, 8);
    for (int x = 0; x < 600; ++x) {
        const float t = std::min(x, 599 - x) / 80.0f;
        c.fillRect({float(x), 2, 1, 4}, style::kPanelOutline.withAlpha(std::min(1.0f, t) * 0.45f));
    }
    return c;
}

// A stake button, 540 x 108: a coin pile growing with the stake; the game
// writes the amount from 0.67 of the width.
Canvas stakeButton(int level) {
    Canvas c(540, 108);
    const Rect r{6, 4, 528, 92};
    style::button(c, r, level < 2 ? ButtonKind::Team2 : ButtonKind::Team0);
    for (int i = 0; i <= level; ++i) ui::coinStack(c, 60 + i * 34.0f, 84, 20, 2 + i);
    ui::iconTrophy(c, Rect::centered(250, 50, 60, 60));
    TextStyle st = TextStyle::title(34);
    c.drawText("x2", {282, 24, 50, 50}, st);
    c.fillRoundRect({350, 20, 170, 60}, 30, rgba(0x000000, 0.3f));
    return c;
}

void makeSetup(AssetWriter& out) {
    out.webp("setup/setup_popup.webp", setupPopup());
    auto titleWord = [](const std::string& t) { return ui::wordPicture(t, 440, 76, 50); };
    ui::localized(out, "setup/text_computer.webp", {"VS COMPUTER", "컴퓨터 대전", "コンピュータ対戦"}, titleWord);
    ui::localized(out, "setup/text_offline.webp", {"WITH FRIENDS", "친구와 대전", "友だちと対戦"}, titleWord);
    ui::localized(out, "setup/text_batting.webp", {"BATTLE", "배틀", "バトル"}, titleWord);
    ui::localized(out, "setup/button_start.webp", {"START", "시작", "スタート"}, [](const std::string& t) {
        return ui::labelButton(
            300, 100, ButtonKind::Positive, t, [](Canvas& c, Rect b) { ui::iconPlay(c, b); }, 44);
    });
    out.webp("setup/partition.webp", partition());
    for (int n = 1; n <= 3; ++n) out.webp("setup/computer" + std::to_string(n) + ".webp", countTile(n, true));
    for (int n = 2; n <= 4; ++n) out.webp("setup/players" + std::to_string(n) + ".webp", countTile(n, false));
    out.webp("setup/short45.webp", boardTile(11, 45));
    out.webp("setup/zirk57.webp", boardTile(15, 57));
    out.webp("setup/parcheesi72.webp", boardTile(19, 72));
    out.webp("setup/select_player.webp", selectFrame());
    out.webp("setup/select_game.webp", selectFrame());
    out.webp("setup/check.webp", checkMark());
    for (int i = 0; i < 4; ++i) out.webp("setup/betting" + std::to_string(i + 1) + ".webp", stakeButton(i));
}

}  // namespace

ZIRK_ASSET_GROUP("ui-setup", makeSetup);

}  // namespace assetgen
