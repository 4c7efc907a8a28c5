// MoreScene: the cross-promotion panel, twelve of the maker's other games as
// tappable icons on a full-screen background.
//
// The panel is built from MoreManager::getIconlist (pictures already on disk
// and validated), in the wide (2 x 6) or the tall (4 x 3) layout of
// MoreManager::screenKind. An icon asks the host to open that game's store
// page ("doGameCall"); "more" sends host message 117; start, close and the
// back key fade back to the main menu over 0.5 s. Installed games are drawn
// at opacity 75 under the got-it badge.
//
// Ownership: the scene tree owns the layer and every node; the layer keeps its
// own copy of the games it shows. On entering the screen it sends host
// messages 81 then 83 and listens for the back key until it leaves.
#pragma once

#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "game/promo/MoreManager.h"

class MoreScene : public engine::Layer {
public:
    // Layout constants by screen kind (0 wide, 1 tall), fractions of the window.
    struct Layout {
        int rows, columns;
        float leftMargin, firstRowBase, columnStep, rowStep, bottomHeight;
    };
    static const Layout kLayouts[2];
    static constexpr float kFadeSeconds = 0.5f;

    // A scene holding one MoreScene scaled by the data store's screenScale;
    // null when the panel cannot be built (not ready, or a picture does not load).
    [[nodiscard]] static engine::Scene* scene();
    [[nodiscard]] static MoreScene* create();
    bool init() override;
    const char* typeName() const override { return "MoreScene"; }
    void onEnter() override;
    void onExit() override;

    void menuItemsCallback(engine::Object* sender);  // a game icon: "doGameCall" with its package id
    void menuStartCallback(engine::Object* sender);  // start and close: back to the main menu
    void menuMoreCallback(engine::Object* sender);   // host message 117

    // The games shown, slot i = row * columns + column (row 0 at the bottom).
    const _IconInfo& shownGame(int slot) const { return m_icons[slot]; }
    float fitScale() const { return m_fit; }

private:
    _IconInfo m_icons[MoreManager::kPanelIcons];
    _MoreEtcImgInfo m_etc;
    float m_fit = 1;
    engine::KeyListener* m_keyListener = nullptr;
    bool m_leaving = false;
};
