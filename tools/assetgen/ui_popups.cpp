// Pictures shared by the yes/no popups and the pause and option popups:
// "etc/" (popup body, close, yes, no, more), "pause/" and "option/".
#include <string>

#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/ui_kit.h"

namespace assetgen {
namespace {

using style::ButtonKind;

// "etc/popup.webp": 640 x 420, room for a 600 x 200 title box and two buttons at 0.23.
Canvas popupBody() {
    Canvas c(640, 420);
    style::panel(c, {8, 8, 624, 404}, 0);
    // a dark title well: the white question text is drawn over it by the game
    c.fillRoundRect({14, 28, 612, 204}, 24, Paint::vertical(rgb(0x4A2F7A), rgb(0x2B1B5A)));
    c.strokeRoundRect({14, 28, 612, 204}, 24, 3, style::kPanelOutline.withAlpha(0.6f));
    return c;
}

// A switch picture, 128 x 128: on in the house colours, off greyed with a slash.
Canvas switchPicture(bool on, const std::function<void(Canvas&, Rect)>& icon) {
    Canvas c(128, 128);
    const ButtonKind kind = on ? ButtonKind::Team1 : ButtonKind::Negative;
    Canvas b = ui::iconButton(128, 128, kind, icon);
    c.draw(b, 0, 0);
    if (!on) {
        c.strokeLine({30, 30}, {96, 92}, 12, rgb(0x8E1B1B));
        c.strokeLine({30, 30}, {96, 92}, 7, rgb(0xE53935));
    }
    return c;
}

// "option/option_popup.webp": 600 x 820 with a gear emblem in its header. The
// GDPR button's place (0.14 of the height, 440 x 108) holds the four colours'
// pieces, covered by the button where it is shown.
Canvas optionPopup() {
    Canvas c(600, 820);
    style::panel(c, {8, 30, 584, 782}, 0);
    style::withShadow(c, [](Canvas& l) {
        l.fillCircle(300, 44, 42, style::kPanelOutline);
        l.fillCircle(300, 44, 38, Paint::vertical(style::kGoldShine, style::kGold));
        ui::iconGear(l, Rect::centered(300, 44, 56, 56), rgb(0x7A4B1E));
    });
    const float y = 820 * (1 - 0.14f);
    c.fillRect({110, y - 1, 380, 2}, style::kPanelOutline.withAlpha(0.25f));
    for (int i = 0; i < 4; ++i) {
        const auto t = style::team(i);
        const float cx = 210 + i * 60.0f;
        style::withShadow(
            c,
            [&](Canvas& l) {
                l.fillCircle(cx, y, 24, t.dark);
                l.fillCircle(cx, y, 21, Paint::vertical(t.base.lighter(0.25f), t.base.darker(0.05f)));
                style::mark(l, i, cx, y, 16);
            },
            2, 3);
    }
    return c;
}

// "option/reward.webp": the coupon button, its word in the upper part and a dark
// strip below for the short id the game writes at (0.6, 0.25) in grey.
Canvas couponButton(const std::string& text) {
    Canvas c(440, 108);
    const Rect r{4, 3, 432, 96};
    style::button(c, r, ButtonKind::Positive);
    const float s = r.h * 0.7f;
    style::coin(c, r.x + r.h * 0.22f + s / 2, r.cy(), s * 0.45f);
    c.fillRoundRect(Rect::centered(440 * 0.6f, 108 * 0.75f, 236, 26), 13, rgba(0x24153F, 0.82f));
    TextStyle st = TextStyle::title(36);
    c.drawText(text, {r.x + r.h * 1.0f, r.y + 6, r.w - r.h * 1.2f, 50}, st);
    return c;
}

Canvas wideButton(ButtonKind kind, const std::string& text, const std::function<void(Canvas&, Rect)>& icon) {
    return ui::labelButton(440, 108, kind, text, icon, 40);
}

void makePopups(AssetWriter& out) {
    out.webp("etc/popup.webp", popupBody());
    out.webp("etc/button_close.webp",
             ui::iconButton(76, 76, ButtonKind::Team0, [](Canvas& c, Rect b) { ui::iconCross(c, b); }));
    // 176 wide: at 0.17 and 0.83 of the app-exit popup they still stand on its panel
    out.webp("etc/button_yes.webp",
             ui::iconButton(176, 96, ButtonKind::Positive, [](Canvas& c, Rect b) { ui::iconCheck(c, b); }));
    out.webp("etc/button_no.webp",
             ui::iconButton(176, 96, ButtonKind::Negative, [](Canvas& c, Rect b) { ui::iconCross(c, b); }));
    out.webp("etc/button_more.webp",
             ui::iconButton(150, 96, ButtonKind::Team2, [](Canvas& c, Rect b) { ui::iconGrid(c, b); }));

    ui::localized(out, "pause/continue.webp", {"CONTINUE", "계속하기", "つづける"}, [](const std::string& t) {
        return wideButton(ButtonKind::Positive, t, [](Canvas& c, Rect b) { ui::iconPlay(c, b); });
    });
    ui::localized(out, "pause/retry.webp", {"RESTART", "다시 하기", "やり直す"}, [](const std::string& t) {
        return wideButton(ButtonKind::Team2, t, [](Canvas& c, Rect b) { ui::iconRetry(c, b); });
    });
    ui::localized(out, "pause/menu.webp", {"MAIN MENU", "메인 메뉴", "メインメニュー"}, [](const std::string& t) {
        return wideButton(ButtonKind::Team1, t, [](Canvas& c, Rect b) { ui::iconHome(c, b); });
    });

    auto note = [](Canvas& c, Rect b) { ui::iconNote(c, b); };
    auto speaker = [](Canvas& c, Rect b) { ui::iconSpeaker(c, b); };
    out.webp("option/bgm_on.webp", switchPicture(true, note));
    out.webp("option/bgm_off.webp", switchPicture(false, note));
    out.webp("option/effect_on.webp", switchPicture(true, speaker));
    out.webp("option/effect_off.webp", switchPicture(false, speaker));
    out.webp("option/option_popup.webp", optionPopup());
    ui::localized(out, "option/reward.webp", {"COUPON", "쿠폰", "クーポン"}, couponButton);
    ui::localized(out, "option/help.webp", {"HELP", "도움말", "ヘルプ"}, [](const std::string& t) {
        return wideButton(ButtonKind::Team2, t, [](Canvas& c, Rect b) {
            TextStyle st = TextStyle::title(b.h * 0.9f);
            c.drawText("?", b, st);
        });
    });
    ui::localized(out, "option/review.webp", {"RATE US", "평가하기", "レビュー"}, [](const std::string& t) {
        return wideButton(ButtonKind::Team1, t,
                          [](Canvas& c, Rect b) { style::goldStar(c, b.cx(), b.cy(), b.w * 0.48f); });
    });
}

}  // namespace

ZIRK_ASSET_GROUP("ui-popups", makePopups);

}  // namespace assetgen
