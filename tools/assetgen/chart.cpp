// assetgen --chart DATA OUT.png: a bar chart of win shares by seat for
// docs/STRENGTH.md (tools/strength.py writes DATA). Tab-separated lines:
//   title  TEXT
//   note   TEXT
//   panel  TITLE  EVEN-SHARE                 (a column of rows)
//   row    LABEL  COLOR:SEAT:SHARE:LO:HI ... (the seats in play, the measured one first)
// Each row is a bar split into the seats' shares in their team colours, with
// the first seat's 95 % interval as a whisker and the even share as a line.
#include "tools/assetgen/chart.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/assetgen/assetgen.h"

namespace assetgen {

namespace {

// Turns a tab-separated data file into a finished chart canvas. drawChart first reads the whole
// file into panels holding rows of seats, because the canvas size depends on the number of panels
// and on the longest row list, then draws panel by panel from left to right. Rows attach to the
// panel read last, so a panel line has to come before its rows. Shares are fractions of 1, and
// bars, whiskers and even line all map them to pixels from the same left edge and bar width. A
// line that fits none of the known forms stops the run.
struct Seat {
    int color = 0;
    std::string label;
    float share = 0, lo = 0, hi = 0;
};
struct Row {
    std::string label;
    std::vector<Seat> seats;
};
struct Panel {
    std::string title;
    float even = 0;
    std::vector<Row> rows;
};

// An empty string gives no parts at all, and an empty part after a final separator is dropped:
// "a:b:" gives two parts, while "a::b" gives three with an empty middle.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, sep);) out.push_back(part);
    return out;
}

// The index found is later passed to style::team, so names and colours must share one order.
int ColorIndex(const std::string& name) {
    for (int i = 0; i < 4; ++i)
        if (name == style::teamName(i)) return i;
    throw std::runtime_error("chart: unknown colour " + name);
}

// Takes a fraction: 0.253 becomes "25.3 %".
std::string Percent(float share) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f %%", 100 * share);
    return buf;
}

}  // namespace

Canvas drawChart(const std::string& dataFile) {
    std::ifstream in(dataFile);
    if (!in) throw std::runtime_error("chart: cannot read " + dataFile);
    std::string title, note;
    std::vector<Panel> panels;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = Split(line, '\t');
        // Blank lines split into no parts and are skipped.
        if (f.empty()) continue;
        if (f[0] == "title" && f.size() >= 2) {
            title = f[1];
        } else if (f[0] == "note" && f.size() >= 2) {
            note = f[1];
        } else if (f[0] == "panel" && f.size() >= 3) {
            panels.push_back({f[1], std::stof(f[2]), {}});
        } else if (f[0] == "row" && f.size() >= 3 && !panels.empty()) {
            Row row{f[1], {}};
            for (size_t k = 2; k < f.size(); ++k) {
                const std::vector<std::string> s = Split(f[k], ':');
                // Exactly five parts are needed, so a seat label cannot contain a colon.
                if (s.size() != 5) throw std::runtime_error("chart: bad seat " + f[k]);
                row.seats.push_back({ColorIndex(s[0]), s[1], std::stof(s[2]), std::stof(s[3]), std::stof(s[4])});
            }
            panels.back().rows.push_back(row);
        } else {
            throw std::runtime_error("chart: bad line: " + line);
        }
    }
    // Also keeps panels.size() - 1 below from wrapping around in unsigned arithmetic.
    if (panels.empty()) throw std::runtime_error("chart: no panels in " + dataFile);

    size_t rows = 0;
    for (const Panel& p : panels) rows = std::max(rows, p.rows.size());
    const float panelW = 600, gap = 30, labelW = 120, valueW = 90, rowH = 50, barH = 32;
    const float top = 130, panelTitleH = 50, margin = 30;
    // Two panels give 60 + 1200 + 30 = 1290 pixels.
    const int width = int(margin * 2 + panels.size() * panelW + (panels.size() - 1) * gap);
    // The last 70 are 20 of padding inside the panel box and 50 below it; four rows give 130 + 50
    // + 200 + 70 = 450.
    const int height = int(top + panelTitleH + rows * rowH + 70);
    Canvas c(width, height);
    style::background(c);
    c.drawText(title, {margin, 22, float(width) - 2 * margin, 50}, TextStyle::title(36));
    TextStyle small;
    small.font = Font::Regular;
    small.size = 20;
    small.color = rgba(0xFFFFFF, 0.85f);
    c.drawText(note, {margin, 76, float(width) - 2 * margin, 34}, small);

    for (size_t k = 0; k < panels.size(); ++k) {
        const Panel& p = panels[k];
        const float x0 = margin + k * (panelW + gap);
        // The height uses the longest row list, so boxes line up even when a panel has fewer rows.
        const Rect box{x0, top, panelW, panelTitleH + rows * rowH + 20};
        c.fillRoundRect(box, 18, rgba(0x000000, 0.22f));
        c.drawText(p.title, {x0, top + 6, panelW, panelTitleH - 10}, TextStyle::title(28));
        // The bar is 600 - 120 - 90 - 16 = 374 pixels wide; the 16 leaves room for the gap before
        // the percentage.
        const float barX = x0 + labelW, barW = panelW - labelW - valueW - 16;
        for (size_t r = 0; r < p.rows.size(); ++r) {
            const Row& row = p.rows[r];
            const float y = top + panelTitleH + r * rowH + (rowH - barH) / 2;
            TextStyle label;
            label.size = 22;
            label.align = Align::Right;
            c.drawText(row.label, {x0 + 8, y, labelW - 18, barH}, label);
            // This pale track stays visible wherever the shares add up to less than 1.
            c.fillRoundRect({barX, y, barW, barH}, 6, rgba(0xFFFFFF, 0.12f));
            float x = barX;
            for (const Seat& s : row.seats) {
                const float w = std::max(0.0f, s.share) * barW;
                if (w <= 0) continue;
                const style::TeamColors t = style::team(s.color);
                c.fillRect({x, y, w, barH}, Paint::vertical(t.light, t.base, y, y + barH));
                c.strokeLine({x + w, y}, {x + w, y + barH}, 1.5f, rgba(0x000000, 0.35f));
                // Narrow segments go unlabelled: 34 of 374 pixels is a share of about 9 %.
                if (w >= 34) {
                    TextStyle seat;
                    seat.size = 18;
                    seat.outlineWidth = 2;
                    c.drawText(s.label, {x, y, w, barH}, seat);
                }
                x += w;
            }
            if (!row.seats.empty()) {  // the first seat's interval
                const Seat& s = row.seats.front();
                // Measuring from barX is right only for the first seat, whose segment starts
                // there; its share, and so its whisker, ends at barX + share * barW.
                const float cy = y + barH / 2, lo = barX + s.lo * barW, hi = barX + s.hi * barW;
                const Color ink = rgb(0x1A1030);
                c.strokeLine({lo, cy}, {hi, cy}, 3, ink);
                c.strokeLine({lo, cy - 9}, {lo, cy + 9}, 3, ink);
                c.strokeLine({hi, cy - 9}, {hi, cy + 9}, 3, ink);
                TextStyle value;
                value.size = 21;
                value.align = Align::Left;
                value.color = style::team(s.color).light;
                c.drawText(Percent(s.share), {barX + barW + 10, y, valueW, barH}, value);
            }
        }
        // Drawn after the rows so that the bars do not cover it; an even share of 0.25 lies 93.5
        // pixels into the bar.
        const float ex = barX + p.even * barW;
        // Uses this panel's own row count, so the line ends just past its last bar row.
        const float y0 = top + panelTitleH - 4, y1 = top + panelTitleH + p.rows.size() * rowH + 4;
        c.strokeLine({ex, y0}, {ex, y1}, 3, rgba(0xFFFFFF, 0.9f));
    }
    return c;
}

}  // namespace assetgen
