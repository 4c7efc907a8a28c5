// The result popup's pictures: title, reward chest, glows, words, the big
// digits, rank boxes and medals, player and computer icons, its buttons and
// the reward-video buttons of the
// main menu and of the result popup (in the sixteen interface languages).
#include <string>

#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/ui_kit.h"

namespace assetgen {
namespace {

using style::ButtonKind;

// "result/reward.webp": a chest full of gold, 300 x 260, the chest in the middle
// 150 x 120. The game hangs the reward word past the picture's right edge and
// the amount under the word's left edge: the width keeps an amount of four big
// digits clear of the chest, the height lifts word and amount into the popup's
// dark well, clear of the first rank box with four players.
Canvas rewardChest() {
    Canvas chest(150, 120);
    Canvas& c = chest;
    style::withShadow(
        c,
        [](Canvas& l) {
            l.fillRoundRect({14, 44, 122, 66}, 12, rgb(0x5D3A12));
            l.fillRoundRect({18, 48, 114, 58}, 10, Paint::vertical(rgb(0xA66A2C), rgb(0x7A4B1E)));
            l.fillRect({18, 68, 114, 8}, style::kGoldDark);
            for (int i = 0; i < 7; ++i)
                l.fillCircle(30 + i * 15.0f, 44 - (i % 2) * 6.0f, 13, Paint::vertical(style::kGoldShine, style::kGold));
            l.fillCircle(75, 26, 16, Paint::vertical(style::kGoldShine, style::kGold));
            style::coin(l, 52, 30, 14);
            style::coin(l, 100, 32, 14);
            l.fillRoundRect({66, 62, 18, 24}, 4, style::kGold);
            l.fillCircle(75, 72, 4, rgb(0x5D3A12));
        },
        3, 5);
    Canvas out(300, 260);
    out.draw(chest, 75, 70);
    return out;
}

// Light rays around the reward: `rays` wedges, 320 x 320.
Canvas glow(int rays, float spread) {
    Canvas c(320, 320);
    const float cx = 160, cy = 160, pi = 3.14159265f;
    for (int i = 0; i < rays; ++i) {
        const float a = 2 * pi * i / rays, w = spread * pi / rays;
        c.fillPolygon({{cx, cy},
                       {cx + 158 * std::sin(a - w), cy - 158 * std::cos(a - w)},
                       {cx + 158 * std::sin(a + w), cy - 158 * std::cos(a + w)}},
                      rgba(0xFFE082, 0.9f));
    }
    Canvas fade(320, 320);
    fade.fillCircle(cx, cy, 160, rgba(0xFFFFFF, 1));
    c.multiplyAlpha(fade.blurred(24));
    c.fillCircle(cx, cy, 70, rgba(0xFFF59D, 0.6f));
    return c.blurred(1.5f);
}

// A rank row, 480 x 80: the rank medal hangs on its left edge, the name is
// right-aligned at 0.95, the icon sits at 0.17; the winner's check mark at 1.1
// of the width stays inside the 660-wide popup.
Canvas textBox() {
    Canvas c(480, 80);
    style::withShadow(
        c,
        [](Canvas& l) {
            l.fillRoundRect({4, 3, 472, 70}, 20, style::kPanelOutline);
            l.fillRoundRect({7, 6, 466, 64}, 17, Paint::vertical(rgb(0x5B3A8E), rgb(0x3A2466)));
            l.fillRoundRect({10, 9, 460, 24}, 12, rgba(0xFFFFFF, 0.07f));
        },
        2, 4);
    return c;
}

// "result/button_share.webp", 100 x 84: the button is the left 70 x 70 of it; the
// game places the picture's centre 0.4 of its width inside the popup's right edge,
// so the button stands inside the popup, clear of the retry button.
Canvas shareButton() {
    Canvas c(100, 84);
    c.draw(ui::iconButton(74, 74, ButtonKind::Team2, [](Canvas& l, Rect b) { ui::iconShare(l, b); }), 5, 5);
    return c;
}

Canvas medal(int rank) {
    static const uint32_t kBody[4] = {0xFFC107, 0xCFD8DC, 0xD88A4A, 0x90A4AE};
    static const uint32_t kEdge[4] = {0x8E5A12, 0x607D8B, 0x7A3E12, 0x455A64};
    Canvas c(76, 76);
    style::withShadow(
        c,
        [&](Canvas& l) {
            l.fillPolygon(star(38, 37, 34, 27, 12), rgb(kEdge[rank - 1]));
            l.fillCircle(38, 37, 28, rgb(kEdge[rank - 1]));
            l.fillCircle(38, 37, 25, Paint::vertical(rgb(kBody[rank - 1]).lighter(0.35f), rgb(kBody[rank - 1])));
        },
        2, 3);
    TextStyle st = TextStyle::title(36);
    st.outline = rgb(kEdge[rank - 1]).darker(0.3f);
    c.drawText(std::to_string(rank), Rect::centered(38, 37, 40, 40), st);
    return c;
}

Canvas personIcon(Color body, Color edge, bool robot) {
    Canvas c(60, 60);
    c.fillCircle(30, 30, 27, edge);
    c.fillCircle(30, 30, 24, Paint::vertical(body.lighter(0.2f), body));
    if (robot)
        ui::iconRobot(c, Rect::centered(30, 30, 34, 34), rgb(0xFFFFFF), edge);
    else
        ui::iconPerson(c, Rect::centered(30, 31, 34, 34), rgb(0xFFFFFF));
    return c;
}

// The reward-video button with a film frame and a coin, text in one language.
Canvas rewardVideo(int w, int h, const std::string& text) {
    Canvas c(w, h);
    const Rect r{4, 3, float(w - 8), float(h - 12)};
    style::button(c, r, ButtonKind::Team1);
    const float s = r.h * 0.7f;
    const Rect film = Rect::centered(r.x + r.h * 0.6f, r.cy(), s * 1.15f, s * 0.85f);
    c.fillRoundRect(film, 8, rgb(0xFFFFFF));
    ui::iconPlay(c, film.inset(s * 0.14f), rgb(0x2E7D32));
    // the words and the amount apart: the Thai and Devanagari fonts have no digits
    TextStyle st = TextStyle::title(r.h * 0.34f);
    c.drawText(text, {film.right() + 10, r.y + 6, r.right() - film.right() - 118, r.h - 12}, st);
    TextStyle amount = TextStyle::title(r.h * 0.42f);
    amount.color = style::kGoldShine;
    c.drawText("+300", {r.right() - 104, r.y + 6, 92, r.h - 12}, amount);
    return c;
}

// The reward-video texts by the picture's language suffix.
struct VideoText {
    const char* suffix;
    const char* text;
};
const VideoText kVideoTexts[16] = {
    {"en", "WATCH A VIDEO"},  {"ko", "동영상 보고"},    {"ja", "動画を見て"},        {"zh-hant", "觀看影片"},
    {"es", "VER UN VIDEO"},   {"ru", "СМОТРЕТЬ ВИДЕО"}, {"pt-br", "ASSISTIR VÍDEO"}, {"de", "VIDEO ANSEHEN"},
    {"fr", "VOIR UNE VIDÉO"}, {"zh-hans", "观看视频"},  {"it", "GUARDA UN VIDEO"},   {"th", "ดูวิดีโอ"},
    {"id", "TONTON VIDEO"},   {"vi", "XEM VIDEO"},      {"hi", "वीडियो देखें"},         {"tr", "VİDEO İZLE"},
};

void makeResult(AssetWriter& out) {
    ui::localized(out, "result/text_result.webp", {"RESULT", "결과", "結果"},
                  [](const std::string& t) { return ui::wordPicture(t, 360, 76, 54); });
    out.webp("result/reward.webp", rewardChest());
    out.webp("result/shine1.webp", glow(12, 0.45f));
    out.webp("result/shine2.webp", glow(18, 0.3f));
    out.webp("result/text_reward.webp", ui::wordPicture("REWARD", 150, 30, 26, style::kGoldShine));
    out.webp("result/text_gold.webp", ui::wordPicture("GOLD", 110, 44, 32, style::kGoldShine));
    {
        // the big amount digits: 48 x 65 cells from '0'
        Canvas c(480, 65);
        for (int d = 0; d < 10; ++d) {
            Canvas cell(48, 65);
            TextStyle st = TextStyle::title(54);
            st.color = style::kGoldShine;
            st.outline = rgb(0x6B3F00);
            st.outlineWidth = 5;
            st.shrinkToFit = false;
            cell.drawText(std::to_string(d), cell.bounds(), st);
            c.draw(cell, float(d * 48), 0);
        }
        out.webp("result/num_result.webp", c);
    }
    out.webp("result/textbox.webp", textBox());
    for (int r = 1; r <= 4; ++r) out.webp("result/rank" + std::to_string(r) + ".webp", medal(r));
    out.webp("result/player_w.webp", personIcon(rgb(0x1E88E5), rgb(0x0D3C78), false));
    out.webp("result/player_y.webp", personIcon(rgb(0xFFB300), rgb(0x8E5A12), false));
    out.webp("result/com_w.webp", personIcon(rgb(0x78909C), rgb(0x37474F), true));
    {
        Canvas c(52, 52);
        c.fillCircle(26, 26, 22, rgb(0x1B5E20));
        c.fillCircle(26, 26, 19, Paint::vertical(rgb(0x66BB6A), rgb(0x2E7D32)));
        ui::iconCheck(c, Rect::centered(26, 26, 28, 28));
        out.webp("result/check.webp", c);
    }
    out.webp("result/button_menu.webp",
             ui::iconButton(180, 90, ButtonKind::Team1, [](Canvas& c, Rect b) { ui::iconHome(c, b); }));
    out.webp("result/button_retry.webp",
             ui::iconButton(180, 90, ButtonKind::Positive, [](Canvas& c, Rect b) { ui::iconRetry(c, b); }));
    out.webp("result/button_share.webp", shareButton());

    for (const VideoText& v : kVideoTexts)
        out.webp(std::string("ad_reward/ad_reward_result_") + v.suffix + ".webp", rewardVideo(460, 110, v.text));
    {
        Canvas c(150, 64);
        const Rect r{3, 3, 144, 52};
        style::button(c, r, ButtonKind::Team1);
        c.fillRoundRect({12, 14, 38, 30}, 6, rgb(0xFFFFFF));
        ui::iconPlay(c, {18, 16, 26, 26}, rgb(0x2E7D32));
        TextStyle st = TextStyle::title(26);
        c.drawText("+300", {52, 8, 90, 42}, st);
        out.webp("ad_reward/ad_reward_main.webp", c);
    }
}

}  // namespace

ZIRK_ASSET_GROUP("ui-result", makeResult);

}  // namespace assetgen
