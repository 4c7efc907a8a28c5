// style.h - the house style of Zirk's pictures: palette, and the shapes every
// screen shares (backgrounds, panels, buttons, colour marks, coins, stars).
// Rects are in canvas pixels (top-left origin). Use these instead of picking
// new colours so all screens stay one game.
#pragma once

#include <string>

#include "tools/assetgen/canvas.h"

namespace assetgen::style {

// Team colours, by the game's colour index: 0 red, 1 green, 2 blue, 3 yellow.
struct TeamColors {
    Color base, light, dark;
};
TeamColors team(int colorIndex);
const char* teamName(int colorIndex);  // "red", "green", "blue", "yellow"

inline const Color kBgTop = rgb(0x2B1B5A), kBgBottom = rgb(0x5B2C83);
inline const Color kPanelBody = rgb(0xFFF8E7), kPanelOutline = rgb(0x7A4B1E), kPanelHeader = rgb(0xF2D7A6);
inline const Color kPositiveTop = rgb(0xFFB300), kPositiveBottom = rgb(0xFF8F00);
inline const Color kNegativeTop = rgb(0x90A4AE), kNegativeBottom = rgb(0x607D8B);
inline const Color kGold = rgb(0xFFC107), kGoldShine = rgb(0xFFE082), kGoldDark = rgb(0xB26A00);
inline const Color kTextOnDark = rgb(0xFFFFFF), kTextOnLight = rgb(0x3E2A14);
inline const Color kFelt = rgb(0x2E7D5B);
inline const Color kShadow = {0.08f, 0.03f, 0.12f, 0.45f};

// Corner radius of the house shape: 14 % of the shorter side.
float radius(Rect r);

// The dark purple gradient with its faint diagonal pattern, over the whole canvas.
void background(Canvas& c);

// Draws whatever `paint` draws onto a scratch layer the size of c, then
// composites it onto c with a soft drop shadow below.
void withShadow(Canvas& c, const std::function<void(Canvas& layer)>& paint, float dy = 5, float blur = 8,
                Color shadow = kShadow);

// Popup panel: cream body, brown outline, optional header band of headerH px.
void panel(Canvas& c, Rect r, float headerH = 0);

enum class ButtonKind { Positive, Negative, Team0, Team1, Team2, Team3, Gold };
// Rounded button with gradient, outline, glossy top and shadow; label in
// white bold with a dark outline (empty label = none). `labelSize` 0 = fit.
void button(Canvas& c, Rect r, ButtonKind kind, const std::string& label = "", float labelSize = 0);

// The colour-blind mark of a colour, centred at (cx, cy), `size` across:
// red ring, green triangle, blue square, yellow diamond.
void mark(Canvas& c, int colorIndex, float cx, float cy, float size, Color col = rgb(0xFFFFFF));

// A gold coin of radius r with a rim, shine and an embossed star.
void coin(Canvas& c, float cx, float cy, float r);
// A gold five-point star with outline.
void goldStar(Canvas& c, float cx, float cy, float r);

// Canvas cropped to the box of its visible pixels (padding kept around it).
Rect alphaBounds(const Canvas& c);
Canvas crop(const Canvas& c, Rect r);

}  // namespace assetgen::style
