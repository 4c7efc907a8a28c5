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

// "option/option_popup.webp": 600 x 820 with a gear emblem in its header.
Canvas optionPopup() {
    Canvas c(600, 820);
    style::panel(c, {8, 30, 584, 782}, 0);
    style::withShadow(c, [](Canvas& l) {
        l.fillCircle(300, 44, 42, style::kPanelOutline);
        l.fillCircle(300, 44, 38, Paint::vertical(style::kGoldShine, style::kGold));
        ui::iconGear(l, Rect::centered(300, 44, 56, 56), rgb(0x7A4B1E));
    });
    return c;
}

Canvas wideButton(ButtonKind kind, const std::string& text, const std::function<void(Canvas&, Rect)>& icon) {
    return ui::labelButton(440, 108, kind, text, icon, 40);
}

void makePopups(AssetWriter& out) {
    out.webp("etc/popup.webp", popupBody());
    out.webp("etc/button_close.webp",
             ui::iconButton(76, 76, ButtonKind::Team0, [](Canvas& c, Rect b) { ui::iconCross(c, b); }));
    out.webp("etc/button_yes.webp",
             ui::iconButton(220, 96, ButtonKind::Positive, [](Canvas& c, Rect b) { ui::iconCheck(c, b); }));
    out.webp("etc/button_no.webp",
             ui::iconButton(220, 96, ButtonKind::Negative, [](Canvas& c, Rect b) { ui::iconCross(c, b); }));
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
    ui::localized(out, "option/reward.webp", {"COUPON", "쿠폰", "クーポン"}, [](const std::string& t) {
        return wideButton(ButtonKind::Positive, t,
                          [](Canvas& c, Rect b) { style::coin(c, b.cx(), b.cy(), b.w * 0.45f); });
    });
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
