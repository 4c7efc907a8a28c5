// The start-up and consent pictures: the intro splash, the terms agreement
// panel and check boxes, and the GDPR panels with their words drawn in; plus
// the terms text "res/agree/agree_k.xml", copied from assets-src after a check
// that it holds all 81 paragraphs.
//
// Sizes follow the layouts: the splash fills the 720 x 1280 design space; the
// check box is wide enough to tap, its tick sits at (50, 35) of the box; the
// GDPR board holds the title near its top, the text at 0.6 of its height, the
// learn-more link at (0.85, 0.43) and the buttons at 0.19 (one centred, or two
// at 0.26 and 0.74); the options popup's GDPR button matches its neighbours.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/ui_kit.h"

namespace assetgen {
namespace {

// --- text helpers ------------------------------------------------------------

// Breaks `text` into lines no wider than `width` (at spaces), joined with '\n'.
std::string wrap(const std::string& text, float width, const TextStyle& st) {
    std::istringstream words(text);
    std::string word, line, result;
    while (words >> word) {
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && measureText(candidate, st).x > width) {
            result += (result.empty() ? "" : "\n") + line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) result += (result.empty() ? "" : "\n") + line;
    return result;
}

// Paragraphs of wrapped text from the top of `box`, `gap` pixels apart.
void paragraphs(Canvas& c, const std::vector<std::string>& texts, Rect box, TextStyle st, float gap) {
    st.align = Align::Left;
    st.shrinkToFit = false;
    float y = box.y;
    for (const std::string& t : texts) {
        const std::string wrapped = wrap(t, box.w, st);
        const Point size = measureText(wrapped, st);
        c.drawText(wrapped, {box.x, y, box.w, size.y + 4}, st);
        y += size.y + gap;
    }
}

// --- the intro splash ----------------------------------------------------------

// The maker's emblem: a rounded die face whose four pips are the four colours.
void emblem(Canvas& c, float cx, float cy, float size) {
    const Rect r = Rect::centered(cx, cy, size, size);
    style::withShadow(
        c,
        [&](Canvas& l) {
            l.fillRoundRect(r, style::radius(r), Paint::vertical(rgb(0x4A2F86), style::kBgTop));
            l.strokeRoundRect(r.inset(3), style::radius(r) - 3, 4, rgba(0xFFFFFF, 0.25f));
            const float d = size * 0.24f, pip = size * 0.11f;
            const float px[4] = {cx - d, cx + d, cx + d, cx - d}, py[4] = {cy - d, cy - d, cy + d, cy + d};
            const int order[4] = {0, 1, 3, 2};  // red, green top; yellow, blue below
            for (int k = 0; k < 4; ++k) {
                style::TeamColors t = style::team(order[k]);
                l.fillCircle(px[k], py[k], pip + 2, t.dark);
                l.fillCircle(px[k], py[k], pip, Paint::vertical(t.light, t.base));
            }
            l.fillCircle(cx, cy, pip * 0.8f, rgb(0xFFFFFF));
        },
        8, 14);
}

Canvas splash() {
    Canvas c(720, 1280);
    c.clear(rgb(0xFFFFFF));
    c.fillShape([](float x, float y) { return std::hypot(x - 360, y - 560) - 330; }, {30, 230, 660, 660},
                rgba(0xF2D7A6, 0.25f));
    emblem(c, 360, 520, 230);
    TextStyle name = TextStyle::dark(92);
    name.color = style::kBgTop;
    c.drawText("QUOVANT", {60, 680, 600, 120}, name);
    TextStyle sub = TextStyle::dark(30);
    sub.font = Font::Regular;
    sub.color = rgb(0x7A6A8C);
    c.drawText("board games for everyone", {60, 790, 600, 50}, sub);
    c.fillRoundRect({300, 860, 120, 6}, 3, style::kPositiveTop);
    return c;
}

// --- the terms agreement --------------------------------------------------------

// A small white panel with a grey rim; stretched as a nine-slice (corners 20 px).
Canvas agreePanel() {
    Canvas c(60, 60);
    const Rect r{1, 1, 58, 58};
    c.fillRoundRect(r, 12, rgb(0xBDBDBD));
    c.fillRoundRect(r.inset(3), 10, rgb(0xFFFFFF));
    return c;
}

constexpr int kBoxW = 660, kBoxH = 70;

// The check box row: an empty square at (50, 35) and the words of agreement.
Canvas checkBox() {
    Canvas c(kBoxW, kBoxH);
    const Rect row{2, 4, kBoxW - 4.0f, kBoxH - 8.0f};
    c.fillRoundRect(row, 14, rgba(0xFFFFFF, 0.08f));
    c.strokeRoundRect(row, 14, 2, rgba(0xFFFFFF, 0.35f));
    const Rect square = Rect::centered(50, 35, 40, 40);
    c.fillRoundRect(square, 7, rgb(0xFFFFFF));
    c.strokeRoundRect(square, 7, 3, rgb(0x9E9E9E));
    TextStyle st = TextStyle::dark(28);
    st.color = rgb(0xFFFFFF);
    st.align = Align::Left;
    c.drawText("위 내용을 모두 읽었으며 이에 동의합니다", {90, 12, 540, 46}, st);
    return c;
}

// The tick drawn over the empty square (placed with its centre at (50, 35)).
Canvas checkMark() {
    Canvas c(48, 44);
    std::vector<Point> tick = {{6, 22}, {18, 34}, {42, 8}};
    c.strokeLine(tick[0], tick[1], 9, rgb(0x8E1B1B));
    c.strokeLine(tick[1], tick[2], 9, rgb(0x8E1B1B));
    c.strokeLine(tick[0], tick[1], 6, rgb(0xE53935));
    c.strokeLine(tick[1], tick[2], 6, rgb(0xE53935));
    return c;
}

// --- GDPR -----------------------------------------------------------------------

constexpr int kBoardW = 640, kBoardH = 860;

Canvas board() {
    Canvas c(kBoardW, kBoardH);
    style::panel(c, {12, 10, kBoardW - 24.0f, kBoardH - 26.0f}, 150);
    return c;
}

// The privacy shield: blue, with a gold star, filling the square `b`.
void shield(Canvas& c, Rect b) {
    const float u = b.w / 76;
    std::vector<Point> s = {{8, 10}, {38, 2}, {68, 10}, {64, 44}, {38, 74}, {12, 44}};
    for (Point& p : s) p = {b.x + p.x * u, b.y + p.y * u};
    style::withShadow(
        c,
        [&](Canvas& l) {
            l.fillPolygon(s, Paint::vertical(style::team(2).light, style::team(2).base));
            l.strokePolygon(s, 3 * u, style::team(2).dark);
            style::goldStar(l, b.x + 38 * u, b.y + 36 * u, 15 * u);
        },
        2, 3);
}

// A title on the header band: a shield badge and the word.
Canvas title(const std::string& word, bool withShield) {
    Canvas c(440, 80);
    float x = 0;
    if (withShield) {
        shield(c, {0, 0, 76, 76});
        x = 84;
    }
    TextStyle st = TextStyle::title(56);
    st.align = withShield ? Align::Left : Align::Center;
    c.drawText(word, {x, 4, 440 - x, 72}, st);
    return c;
}

Canvas content(const std::vector<std::string>& texts) {
    Canvas c(560, 260);
    paragraphs(c, texts, {4, 2, 552, 256}, TextStyle::dark(24), 12);
    return c;
}

Canvas learnMore() {
    Canvas c(164, 48);
    TextStyle st = TextStyle::dark(27);
    st.color = style::team(2).dark;
    const Rect ink = c.drawText("Learn more", {4, 2, 156, 40}, st);
    c.fillRect({ink.x, ink.bottom() + 1, ink.w, 3}, style::team(2).dark);
    return c;
}

Canvas button(float w, style::ButtonKind kind, const std::string& label) {
    Canvas c(int(w), 100);
    style::button(c, {6, 6, w - 12, 82}, kind, label, 40);
    return c;
}

// --- the terms file -------------------------------------------------------------

void checkTerms(const std::string& xml) {
    for (int i = 0; i <= 60; ++i)
        if (xml.find("<key>agree_content_" + std::to_string(i) + "</key>") == std::string::npos)
            throw std::runtime_error("agree/agree_k.xml lacks agree_content_" + std::to_string(i));
    for (int i = 0; i <= 19; ++i)
        if (xml.find("<key>user_content_" + std::to_string(i) + "</key>") == std::string::npos)
            throw std::runtime_error("agree/agree_k.xml lacks user_content_" + std::to_string(i));
}

void makeConsent(AssetWriter& out) {
    out.png("res/etc/CI_quovant720x1280.png", splash());

    std::ifstream f(out.srcPath("agree/agree_k.xml"), std::ios::binary);
    if (!f) throw std::runtime_error("missing assets-src/agree/agree_k.xml");
    std::stringstream xml;
    xml << f.rdbuf();
    checkTerms(xml.str());
    out.copySource("res/agree/agree_k.xml", "agree/agree_k.xml");
    out.png("res/agree/popup.png", agreePanel());
    out.png("res/agree/notice_check_00.png", checkBox());
    out.png("res/agree/notice_check_01.png", checkMark());

    out.webp("gdpr/board.webp", board());
    out.webp("gdpr/title_gdpr.webp", title("GDPR", true));
    out.webp("gdpr/title_notice.webp", title("NOTICE", false));
    out.webp("gdpr/content_gdpr.webp",
             content({"We care about your privacy. To run Zirk we process a few data: an installation id, "
                      "your device's language and country, your game records and, for ads and reward "
                      "videos, an advertising id.",
                      "Tap AGREE to accept. You can withdraw your consent at any time in the options; "
                      "the back key closes the game."}));
    out.webp("gdpr/content_notice.webp",
             content({"Without your consent Zirk cannot go on: the game closes now and asks you again at "
                      "its next start.",
                      "Do you want to withdraw your consent and close the game?"}));
    out.webp("gdpr/learnmore.webp", learnMore());
    out.webp("gdpr/bt_agree_a.webp", button(360, style::ButtonKind::Positive, "AGREE"));
    out.webp("gdpr/bt_agree_b.webp", button(270, style::ButtonKind::Positive, "AGREE"));
    out.webp("gdpr/bt_disagree.webp", button(270, style::ButtonKind::Negative, "DISAGREE"));
    out.webp("gdpr/bt_yes.webp", button(270, style::ButtonKind::Negative, "YES"));
    out.webp("gdpr/bt_no.webp", button(270, style::ButtonKind::Positive, "NO"));
    // The options popup's way in, sized like its other wide buttons.
    out.webp("gdpr/bt_option_gdpr.webp", ui::labelButton(440, 108, style::ButtonKind::Negative, "GDPR", shield, 40));
}

}  // namespace

ZIRK_ASSET_GROUP("consent", makeConsent);

}  // namespace assetgen
