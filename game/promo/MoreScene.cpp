/*
 * Builds the cross-promotion panel from the pictures and twelve games that MoreManager hands over,
 * and turns presses into host messages or a return to the main menu. The manager must be ready
 * first: init copies its lists into the layer, and a refusal or a picture that does not load makes
 * init fail, so scene() has a null path its caller must expect. Each icon carries its slot number
 * as a tag, which leads a press back to the right package. The Back key listener lives from
 * onEnter to onExit, and Back, close and start share one way out.
 */
#include "game/promo/MoreScene.h"

#include <algorithm>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/data/hDatahandler.h"
#include "game/host/HostMessages.h"
#include "game/host/hNetworkMessage.h"
#include "game/sound/hSound.h"
#include "game/ui/SceneFlow.h"

// Entry 0 serves screenKind 0 and entry 1 everything else. Both grids must give the twelve cells
// of kPanelIcons, 2 * 6 and 4 * 3, because init uses the cell number as an index into m_icons.
const MoreScene::Layout MoreScene::kLayouts[2] = {
    {2, 6, 0.03f, 0.25f, 0.159f, 0.285f, 0.027f},   // wide
    {4, 3, 0.047f, 0.164f, 0.328f, 0.179f, 0.02f},  // tall
};

namespace {

const engine::Color3B kPressedTint{125, 147, 185};
// Out of 255, so an installed game's icon shows at about 29 percent.
constexpr uint8_t kInstalledOpacity = 75;

void Click() {
    hSound::getInstance()->Sound_Effect("sound/ogg/1.ogg");
}

// A picture that must exist for the panel to be built.
engine::Sprite* Picture(const std::string& path) {
    engine::Sprite* sprite = engine::Sprite::create(path);
    return sprite && sprite->getTexture() ? sprite : nullptr;
}

// A button of one picture whose pressed look is the same picture tinted.
engine::MenuItemSprite* TintedButton(const std::string& path, engine::MenuItem::Callback cb) {
    // Two sprites are needed because the tint belongs to the sprite; with a shared one the normal
    // look would be tinted too.
    engine::Sprite* normal = Picture(path);
    engine::Sprite* pressed = Picture(path);
    if (!normal || !pressed) return nullptr;
    pressed->setColor(kPressedTint);
    return engine::MenuItemSprite::create(normal, pressed, nullptr, std::move(cb));
}

}  // namespace

engine::Scene* MoreScene::scene() {
    MoreScene* layer = MoreScene::create();
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    const engine::Vec2 scale = hDatahandler::getInstance()->GetScreenScale();
    // Scales the whole panel to the screen; init undoes this for the background alone.
    layer->setScale(scale.x, scale.y);
    scene->addChild(layer);
    return scene;
}

MoreScene* MoreScene::create() {
    return engine::makeAutoreleased<MoreScene>();
}

bool MoreScene::init() {
    if (!engine::Layer::init()) return false;
    setName("morescene");
    MoreManager* manager = MoreManager::getInstance();
    // Fills the layer's own copies, so a later connect_cdn does not change a panel already built.
    if (!manager->getIconlist(m_icons, m_etc)) return false;
    const Layout& layout = kLayouts[manager->screenKind == 0 ? 0 : 1];

    const engine::Size win = engine::Director::instance().getWinSize();
    const float W = win.width, H = win.height;
    const engine::Vec2 screenScale = hDatahandler::getInstance()->GetScreenScale();

    engine::Sprite* bg = Picture(m_etc.path[MoreManager::ETC_BG]);
    if (!bg) return false;
    bg->setPosition(W / 2, H / 2);
    // Cancels the scale scene() puts on the layer: with a layer scale of 1.5 the background gets 1
    // / 1.5, and the product is 1.
    bg->setScale(1.0f / screenScale.x, 1.0f / screenScale.y);
    addChild(bg, 0, "morebg");
    const engine::Size bgSize = bg->getContentSize();
    // The smaller ratio makes the background's size fit both ways: a 1280 by 720 window and a 2048
    // by 1024 picture give min(0.625, 0.703) = 0.625. Plates and buttons use the same factor, so
    // they keep their proportion to each other.
    const float s = std::min(W / bgSize.width, H / bgSize.height);
    m_fit = s;

    for (int r = 0; r < layout.rows; ++r) {
        for (int c = 0; c < layout.columns; ++c) {
            // In the wide layout row 1, column 2 is 1 * 6 + 2 = 8.
            const int i = r * layout.columns + c;
            engine::Sprite* plate = Picture(m_etc.path[MoreManager::ETC_ICONBACK]);
            if (!plate) return false;
            const engine::Size pw = plate->getContentSize();
            plate->setScale(s);
            // The margins and steps are fractions of the window and place the plate's corner; half
            // the scaled size is added to reach its centre. A plate 200 wide at s = 0.5 moves by
            // 50.
            plate->setPosition(W * layout.leftMargin + c * W * layout.columnStep + s * pw.width / 2,
                               H * layout.firstRowBase + r * H * layout.rowStep + s * pw.height / 2);
            addChild(plate, 1);

            engine::MenuItemSprite* icon =
                TintedButton(m_icons[i].path, [this](engine::Object* sender) { menuItemsCallback(sender); });
            if (!icon) return false;
            // menuItemsCallback reads this tag back as the index into m_icons.
            icon->setTag(i);
            icon->setName("moreicon");
            icon->setAnchorPoint({0.5f, 1.0f});
            // In the plate's own unscaled units, since the icon hangs below the plate and takes
            // its scale from there. The anchor puts the icon's top centre on the plate's.
            icon->setPosition(pw.width / 2, pw.height);
            if (m_icons[i].state == 1) {  // installed
                // Both looks are dimmed, so a press does not flash at full strength. The item
                // stays enabled and still reports its package.
                icon->getNormalImage()->setOpacity(kInstalledOpacity);
                icon->getSelectedImage()->setOpacity(kInstalledOpacity);
                engine::Sprite* badge = Picture(m_etc.path[MoreManager::ETC_GOTIT]);
                if (!badge) return false;
                badge->setAnchorPoint({0.5f, 0.0f});
                badge->setPosition(icon->getContentSize().width / 2, 0);
                icon->addChild(badge, 1, "gotit");
            }
            engine::Menu* menu = engine::Menu::create({icon});
            // At the origin, so that the icon's position counts from the plate's corner.
            menu->setPosition(0, 0);
            plate->addChild(menu, 1);
        }
    }

    engine::MenuItemSprite* close =
        TintedButton(m_etc.path[MoreManager::ETC_X], [this](engine::Object* sender) { menuStartCallback(sender); });
    engine::MenuItemSprite* more =
        TintedButton(m_etc.path[MoreManager::ETC_MORE], [this](engine::Object* sender) { menuMoreCallback(sender); });
    engine::MenuItemSprite* start =
        TintedButton(m_etc.path[MoreManager::ETC_START], [this](engine::Object* sender) { menuStartCallback(sender); });
    if (!close || !more || !start) return false;

    close->setName("moreclose");
    close->setAnchorPoint({1.0f, 1.0f});
    close->setPosition(W, H);
    close->setScale(s);

    more->setName("moremore");
    more->setAnchorPoint({0.0f, 0.0f});
    more->setPosition(W * layout.leftMargin, H * layout.bottomHeight);
    more->setScale(s);

    start->setName("morestart");
    const engine::Size st = start->getContentSize();
    start->setAnchorPoint({0.5f, 0.5f});
    // Mirrors the left margin on the right, keeping the button's right edge W * leftMargin from
    // the window's edge. The anchor is the centre, so the pulse below grows evenly to all sides.
    start->setPosition(W - W * layout.leftMargin - s * st.width / 2, H * layout.bottomHeight + s * st.height / 2);
    start->setScale(s);
    // One pulse lasts 0.35 + 0.01 + 0.35 = 0.71 seconds and grows by 3 percent. Both targets
    // include s, because ScaleTo sets an absolute scale and plain 1.03 and 1 would lose the fit.
    start->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(0.35f, 1.03f * s), engine::DelayTime::create(0.01f),
                                  engine::ScaleTo::create(0.35f, s)})));

    engine::Menu* buttons = engine::Menu::create({close, more, start});
    buttons->setPosition(0, 0);
    addChild(buttons, 2);
    return true;
}

void MoreScene::onEnter() {
    engine::Layer::onEnter();
    // The test keeps a repeated onEnter from registering a second listener.
    if (!m_keyListener) {
        m_keyListener = engine::KeyListener::create();
        m_keyListener->onKeyReleased = [this](engine::KeyCode code, engine::Event*) {
            if (code != engine::KeyCode::Back) return;
            // Holds the layer until the callback returns, since leaving replaces the scene that
            // owns it.
            engine::RetainGuard<engine::Node> keep(this);
            menuStartCallback(this);
        };
        engine::Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(m_keyListener, this);
    }
    // Sent on entering and not from init, so a panel that is built but never shown tells the host
    // nothing.
    hNetworkMessage::JniMessage(HOST_LARGE_POPUP, 0);
    hNetworkMessage::JniMessage(HOST_DIALOG_GONE, 0);
}

void MoreScene::onExit() {
    // The listener's callback captures this layer, so it must not outlast the layer's time on
    // screen. Clearing the pointer lets the next onEnter register a new one.
    if (m_keyListener) {
        engine::Director::instance().eventDispatcher().removeEventListener(m_keyListener);
        m_keyListener = nullptr;
    }
    engine::Layer::onExit();
}

void MoreScene::menuItemsCallback(engine::Object* sender) {
    auto* item = static_cast<engine::Node*>(sender);
    const int slot = item->getTag();
    // Keeps a tag outside 0 to 11 from indexing past m_icons.
    if (slot < 0 || slot >= MoreManager::kPanelIcons) return;
    Click();
    hNetworkMessage::MoreGameCall(m_icons[slot].package);
}

void MoreScene::menuStartCallback(engine::Object*) {
    if (m_leaving) return;  // one fade; later presses during it do nothing
    // Set before the fade starts and not cleared here, as the scene is on its way out.
    m_leaving = true;
    Click();
    scenes::ReplaceWithFade(scenes::MainMenu(), kFadeSeconds);
}

// Does not touch m_leaving or change the scene: the panel stays up and each press sends the
// message again.
void MoreScene::menuMoreCallback(engine::Object*) {
    Click();
    hNetworkMessage::JniMessage(HOST_MORE_GAMES, 0);
}
