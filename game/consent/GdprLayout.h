// The layout shared by the three GDPR screens: a panel "gdpr/board.webp" at the
// window centre, its title and text pictures, and its buttons. Positions are
// fractions (fx, fy) of the panel's width W and height H, in the panel's own
// coordinates; a title sits at (fx W, H - 1.4 x its own height).
#pragma once

#include <functional>
#include <string>

#include "engine/nodes/button.h"
#include "engine/nodes/sprite.h"

namespace gdpr {

inline constexpr const char* kBoard = "gdpr/board.webp";
inline constexpr const char* kTitleGdpr = "gdpr/title_gdpr.webp";
inline constexpr const char* kContentGdpr = "gdpr/content_gdpr.webp";
inline constexpr const char* kTitleNotice = "gdpr/title_notice.webp";
inline constexpr const char* kContentNotice = "gdpr/content_notice.webp";
inline constexpr const char* kLearnMore = "gdpr/learnmore.webp";
inline constexpr const char* kAgreeStart = "gdpr/bt_agree_a.webp";
inline constexpr const char* kAgreeOption = "gdpr/bt_agree_b.webp";
inline constexpr const char* kDisagree = "gdpr/bt_disagree.webp";
inline constexpr const char* kYes = "gdpr/bt_yes.webp";
inline constexpr const char* kNo = "gdpr/bt_no.webp";

// Button tags of the three screens.
enum e_GdprButton { GDPR_BT_LEARN_MORE = 1, GDPR_BT_AGREE, GDPR_BT_DISAGREE, GDPR_BT_YES, GDPR_BT_NO };

// The panel centred on the window, as a child of `parent`.
engine::Sprite* AddBoard(engine::Node* parent, int z = 0);
// The title at (fx W, H - 1.4 x title height) and the text at (0.5 W, 0.6 H).
void AddTexts(engine::Sprite* board, const std::string& title, float titleFx, const std::string& content);
// A button showing `file` normal and pressed (the pressed copy tinted grey) at (fx W, fy H).
engine::Button* AddButton(engine::Sprite* board, const std::string& file, float fx, float fy, int tag,
                          engine::Button::Callback listener);

}  // namespace gdpr
