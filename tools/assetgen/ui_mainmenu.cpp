// The main menu's pictures: background, top and bottom bars, gold display,
// title, the four mode buttons, the bottom-bar icons and the sign-in slide.
#include <string>

#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/ui_kit.h"

namespace assetgen {
namespace {

using style::ButtonKind;
using ui::Words;

// "mainmenu/bg.webp": the purple table with faint rings of colour.
Canvas background() {
    Canvas c(720, 1280);
    style::background(c);
    for (int i = 0; i < 4; ++i) {
        const auto t = style::team(i);
        const float cx = (i % 2 == 0) ? 90.0f : 630.0f, cy = i < 2 ? 330.0f : 1010.0f;
        c.fillRing(cx, cy, 190, 150, t.base.withAlpha(0.07f));
        c.fillCircle(cx, cy, 60, t.base.withAlpha(0.05f));
    }
    // a soft light in the middle, darker edges
    c.fillCircle(360, 640, 420, rgba(0xFFFFFF, 0.035f));
    c.fillRect({0, 0, 720, 60}, Paint::vertical(rgba(0x000000, 0.25f), rgba(0x000000, 0.0f)));
    c.fillRect({0, 1200, 720, 80}, Paint::vertical(rgba(0x000000, 0.0f), rgba(0x000000, 0.3f)));
    return c;
}

// A bar strip across the whole width: dark wood with a gold edge on `edgeTop` or below.
void barStrip(Canvas& c, Rect r, bool goldEdgeBelow) {
    c.fillRect(r, Paint::vertical(rgb(0x3A2466), rgb(0x24153F)));
    c.fillRect({r.x, r.y + 4, r.w, r.h * 0.35f}, rgba(0xFFFFFF, 0.05f));
    const float ey = goldEdgeBelow ? r.bottom() - 5 : r.y;
    c.fillRect({r.x, ey, r.w, 5}, Paint::vertical(style::kGoldShine, style::kGoldDark));
}

// "mainmenu/bar_up.webp": 720 x 220; the bar proper is the lower 100 px. The
// band above it lies behind the phone's status area: a calm header of the
// table's purple with faint stripes and the four colours' marks, edged below
// by a strip of the four colours.
Canvas barUp() {
    Canvas c(720, 220);
    Canvas band(720, 120);
    band.fillVertical(rgb(0x1A0F33), rgb(0x33205E));
    band.diagonalPattern(rgba(0xFFFFFF, 0.04f), 24, 7);
    for (int i = 0; i < 12; ++i) style::mark(band, i % 4, 30 + i * 60.0f, 58, 20, rgba(0xFFFFFF, 0.07f));
    band.fillRect({0, 0, 720, 30}, Paint::vertical(rgba(0x000000, 0.3f), rgba(0x000000, 0.0f)));
    c.draw(band, 0, 0);
    for (int i = 0; i < 4; ++i) {
        const auto t = style::team(i);
        c.fillRect({i * 180.0f, 110, 180, 10}, Paint::vertical(t.base.lighter(0.15f), t.dark));
    }
    barStrip(c, {0, 120, 720, 100}, true);
    return c;
}

Canvas barDown() {
    Canvas c(720, 120);
    barStrip(c, {0, 0, 720, 120}, false);
    for (int i = 1; i < 4; ++i) c.fillRect({i * 720.0f / 4 + 20 - 2, 24, 2, 72}, rgba(0xFFFFFF, 0.08f));
    return c;
}

// "mainmenu/gold.webp", 250 x 64: a dark pill with a coin (its edge at 0.21 of
// the width); the amount is drawn by the game, right-aligned at 0.75, in the room
// between; a green "+" past it says "buy".
Canvas goldDisplay() {
    Canvas c(250, 64);
    style::withShadow(
        c,
        [](Canvas& l) {
            l.fillRoundRect({4, 6, 242, 50}, 25, rgb(0x140A26));
            l.fillRoundRect({6, 8, 238, 46}, 23, Paint::vertical(rgb(0x2E1C52), rgb(0x1C1035)));
        },
        2, 3);
    style::coin(c, 30, 31, 22);
    c.fillCircle(220, 31, 17, rgb(0x1B5E20));
    c.fillCircle(220, 31, 15, Paint::vertical(rgb(0x66BB6A), rgb(0x2E7D32)));
    c.fillRect({212, 28.5f, 16, 5}, rgb(0xFFFFFF));
    c.fillRect({217.5f, 23, 5, 16}, rgb(0xFFFFFF));
    return c;
}

Canvas title(const std::string& subtitle) {
    Canvas c(620, 270);
    // four pieces of the four colours above the name
    for (int i = 0; i < 4; ++i) {
        const auto t = style::team(i);
        const float cx = 220 + i * 60.0f;
        style::withShadow(
            c,
            [&](Canvas& l) {
                l.fillCircle(cx, 34, 26, t.dark);
                l.fillCircle(cx, 34, 23, Paint::vertical(t.base.lighter(0.25f), t.base.darker(0.05f)));
                style::mark(l, i, cx, 34, 18);
            },
            3, 4);
    }
    TextStyle big = TextStyle::title(128);
    big.outlineWidth = 7;
    big.outline = rgb(0x2B1B5A);
    c.drawText("ZIRK", {0, 56, 620, 136}, big);
    // the subtitle ribbon
    style::withShadow(
        c,
        [](Canvas& l) {
            l.fillRoundRect({120, 198, 380, 60}, 30, rgb(0x8E5A12));
            l.fillRoundRect({123, 201, 374, 54}, 27, Paint::vertical(style::kGoldShine, style::kGold));
        },
        3, 4);
    TextStyle sub = TextStyle::title(34);
    sub.outline = rgb(0x6B3F00);
    sub.outlineWidth = 3;
    c.drawText(subtitle, {130, 202, 360, 52}, sub);
    return c;
}

// A mode button of the main menu, 520 x 140, with an icon disc on the left.
Canvas modeButton(ButtonKind kind, const std::string& text, const std::function<void(Canvas&, Rect)>& icon) {
    Canvas c(520, 140);
    const Rect r{6, 6, 508, 120};
    style::button(c, r, kind);
    const Rect disc = Rect::centered(72, r.cy(), 88, 88);
    c.fillCircle(disc.cx(), disc.cy(), 44, rgba(0x000000, 0.22f));
    c.fillCircle(disc.cx(), disc.cy(), 40, rgba(0xFFFFFF, 0.16f));
    icon(c, disc.inset(16));
    TextStyle st = TextStyle::title(50);
    st.outlineWidth = 4;
    c.drawText(text, {130, r.y + 10, 370, r.h - 24}, st);
    return c;
}

void swordsIcon(Canvas& c, Rect b) {
    const Color w = rgb(0xFFFFFF);
    c.strokeLine({b.x + b.w * 0.15f, b.y + b.h * 0.15f}, {b.x + b.w * 0.8f, b.y + b.h * 0.8f}, b.w * 0.11f, w);
    c.strokeLine({b.right() - b.w * 0.15f, b.y + b.h * 0.15f}, {b.x + b.w * 0.2f, b.y + b.h * 0.8f}, b.w * 0.11f, w);
    c.strokeLine({b.x + b.w * 0.6f, b.y + b.h * 0.88f}, {b.x + b.w * 0.9f, b.y + b.h * 0.58f}, b.w * 0.1f,
                 style::kGoldShine);
    c.strokeLine({b.x + b.w * 0.1f, b.y + b.h * 0.58f}, {b.x + b.w * 0.4f, b.y + b.h * 0.88f}, b.w * 0.1f,
                 style::kGoldShine);
}

void peopleIcon(Canvas& c, Rect b) {
    ui::iconPerson(c, {b.x - b.w * 0.12f, b.y + b.h * 0.12f, b.w * 0.7f, b.h * 0.8f}, rgba(0xFFFFFF, 0.75f));
    ui::iconPerson(c, {b.x + b.w * 0.38f, b.y + b.h * 0.05f, b.w * 0.74f, b.h * 0.9f});
}

void coinIcon(Canvas& c, Rect b) {
    style::coin(c, b.cx(), b.cy(), b.w * 0.5f);
}

// A bottom-bar tile, 100 x 100.
Canvas barTile(ButtonKind kind, const std::function<void(Canvas&, Rect)>& icon) {
    return ui::iconButton(100, 100, kind, icon);
}

// The video channel and the social page in the bar's own tile style: a red tile
// with a play mark, a blue one with an "f".
Canvas youtubeTile() {
    return barTile(ButtonKind::Team0, [](Canvas& c, Rect b) {
        c.fillRoundRect(Rect::centered(b.cx(), b.cy(), b.w, b.h * 0.72f), b.h * 0.18f, rgb(0xFFFFFF));
        c.fillPolygon({{b.cx() - b.w * 0.14f, b.cy() - b.h * 0.18f},
                       {b.cx() + b.w * 0.2f, b.cy()},
                       {b.cx() - b.w * 0.14f, b.cy() + b.h * 0.18f}},
                      rgb(0xD32F2F));
    });
}

Canvas facebookTile() {
    return barTile(ButtonKind::Team2, [](Canvas& c, Rect b) {
        TextStyle st = TextStyle::title(b.h * 1.15f);
        st.outlineWidth = 0;
        st.shadow = false;
        c.drawText("f", {b.x, b.y - b.h * 0.08f, b.w, b.h * 1.1f}, st);
    });
}

void controllerIcon(Canvas& c, Rect b) {
    const Color w = rgb(0xFFFFFF);
    c.fillRoundRect({b.x, b.y + b.h * 0.25f, b.w, b.h * 0.5f}, b.h * 0.24f, w);
    c.fillCircle(b.x + b.w * 0.2f, b.y + b.h * 0.7f, b.w * 0.16f, w);
    c.fillCircle(b.x + b.w * 0.8f, b.y + b.h * 0.7f, b.w * 0.16f, w);
    const Color d = rgb(0x1B5E20);
    c.fillRect({b.x + b.w * 0.15f, b.y + b.h * 0.46f, b.w * 0.22f, b.h * 0.07f}, d);
    c.fillRect({b.x + b.w * 0.225f, b.y + b.h * 0.385f, b.w * 0.07f, b.h * 0.22f}, d);
    c.fillCircle(b.x + b.w * 0.7f, b.y + b.h * 0.43f, b.w * 0.055f, d);
    c.fillCircle(b.x + b.w * 0.8f, b.y + b.h * 0.55f, b.w * 0.055f, d);
}

// "mainmenu/slide.webp": the sign-in panel, 300 x 700, resting on the bottom edge.
Canvas slidePanel() {
    Canvas c(300, 700);
    c.fillRoundRect({6, 6, 320, 700}, 34, rgb(0x140A26));
    c.fillRoundRect({10, 10, 320, 700}, 30, Paint::vertical(rgb(0x3A2466), rgb(0x24153F)));
    c.fillRoundRect({10, 10, 320, 60}, 30, rgba(0xFFFFFF, 0.06f));
    // the Play emblem between the top buttons and the sign button
    style::withShadow(c, [](Canvas& l) {
        l.fillCircle(150, 400, 70, rgb(0x1B5E20));
        l.fillCircle(150, 400, 65, Paint::vertical(rgb(0x66BB6A), rgb(0x2E7D32)));
    });
    controllerIcon(c, Rect::centered(150, 400, 84, 84));
    c.fillRect({40, 520, 220, 2}, rgba(0xFFFFFF, 0.12f));
    return c;
}

Canvas slideButton(ButtonKind kind, const std::string& text, const std::function<void(Canvas&, Rect)>& icon) {
    return ui::labelButton(250, 80, kind, text, icon, 26);
}

void makeMainMenu(AssetWriter& out) {
    out.webp("mainmenu/bg.webp", background());
    out.webp("mainmenu/bar_up.webp", barUp());
    out.webp("mainmenu/bar_down.webp", barDown());
    out.webp("mainmenu/gold.webp", goldDisplay());
    out.webp("mainmenu/button_back.webp",
             ui::iconButton(70, 70, ButtonKind::Negative, [](Canvas& c, Rect b) { ui::iconPower(c, b); }));
    out.webp("mainmenu/button_option.webp",
             ui::iconButton(70, 70, ButtonKind::Negative, [](Canvas& c, Rect b) { ui::iconGear(c, b); }));
    ui::localized(out, "mainmenu/title.webp", {"BOARD RACE", "보드 레이스", "ボードレース"}, title);
    ui::localized(out, "mainmenu/menu_computer.webp", {"VS COMPUTER", "컴퓨터 대전", "コンピュータ対戦"},
                  [](const std::string& t) {
                      return modeButton(ButtonKind::Team2, t, [](Canvas& c, Rect b) { ui::iconRobot(c, b); });
                  });
    ui::localized(out, "mainmenu/menu_offline.webp", {"WITH FRIENDS", "친구와 대전", "友だちと対戦"},
                  [](const std::string& t) { return modeButton(ButtonKind::Team1, t, peopleIcon); });
    ui::localized(out, "mainmenu/menu_battle.webp", {"BATTLE", "배틀", "バトル"},
                  [](const std::string& t) { return modeButton(ButtonKind::Team0, t, swordsIcon); });
    ui::localized(out, "mainmenu/menu_shop.webp", {"GOLD SHOP", "골드 상점", "ゴールドショップ"},
                  [](const std::string& t) { return modeButton(ButtonKind::Positive, t, coinIcon); });
    out.webp("mainmenu/down_more.webp", barTile(ButtonKind::Team2, [](Canvas& c, Rect b) { ui::iconGrid(c, b); }));
    out.webp("mainmenu/down_share.webp", barTile(ButtonKind::Team1, [](Canvas& c, Rect b) { ui::iconShare(c, b); }));
    out.webp("mainmenu/down_youtube.webp", youtubeTile());
    out.webp("mainmenu/down_face.webp", facebookTile());
    out.webp("mainmenu/down_gamecenter.webp", barTile(ButtonKind::Team1, controllerIcon));
    out.webp("mainmenu/slide.webp", slidePanel());
    ui::localized(out, "mainmenu/slide_achieve.webp", {"ACHIEVEMENTS", "업적", "実績"}, [](const std::string& t) {
        return slideButton(ButtonKind::Positive, t, [](Canvas& c, Rect b) { ui::iconTrophy(c, b, rgb(0xFFFFFF)); });
    });
    ui::localized(out, "mainmenu/slide_leader.webp", {"LEADERBOARDS", "순위표", "ランキング"},
                  [](const std::string& t) {
                      return slideButton(ButtonKind::Team2, t, [](Canvas& c, Rect b) {
                          const Color w = rgb(0xFFFFFF);
                          c.fillRect({b.x + b.w * 0.08f, b.y + b.h * 0.5f, b.w * 0.24f, b.h * 0.42f}, w);
                          c.fillRect({b.x + b.w * 0.38f, b.y + b.h * 0.18f, b.w * 0.24f, b.h * 0.74f}, w);
                          c.fillRect({b.x + b.w * 0.68f, b.y + b.h * 0.36f, b.w * 0.24f, b.h * 0.56f}, w);
                      });
                  });
    ui::localized(out, "mainmenu/slide_signin.webp", {"SIGN IN", "로그인", "ログイン"}, [](const std::string& t) {
        return slideButton(ButtonKind::Team1, t, [](Canvas& c, Rect b) { ui::iconPerson(c, b); });
    });
    ui::localized(out, "mainmenu/slide_signout.webp", {"SIGN OUT", "로그아웃", "ログアウト"}, [](const std::string& t) {
        return slideButton(ButtonKind::Negative, t, [](Canvas& c, Rect b) { ui::iconPower(c, b); });
    });
}

}  // namespace

ZIRK_ASSET_GROUP("ui-mainmenu", makeMainMenu);

}  // namespace assetgen
