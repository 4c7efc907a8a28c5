/*
 * Supplies the shared helpers of the menu screens and the base layer their popups derive from. The
 * free functions reach the data store, sound and host, change scenes, keep the back-key flags and
 * build labels and switches. PopupBase ties them together: its key listener and buttons forward to
 * the virtual BackKeyAction and BtListener of the derived popup. The flags live in the data store
 * and are shared by all layers, so a popup has to claim its level when it opens and re-arm the
 * lower ones when a button closes it.
 */
#include "game/ui/PopupBase.h"

#include "engine/core/object.h"
#include "game/data/hDatahandler.h"
#include "game/host/hNetworkMessage.h"
#include "game/match/MatchSetup.h"
#include "game/sound/hSound.h"
#include "game/ui/SceneFlow.h"

namespace popup {

hDatahandler& Data() {
    return *hDatahandler::getInstance();
}

void Click() {
    Effect("sound/ogg/1.ogg");
}

void Effect(const std::string& file) {
    hSound::getInstance()->Sound_Effect(file);
}

void Host(int code, int value) {
    hNetworkMessage::getInstance()->JniMessage(code, value);
}

void SaveProfile() {
    Data().SaveData(true);
}

void DrawBattleOpponents() {
    auto& data = Data();
    // Cost and computer level are taken over from the stored set-up, while the names come from
    // fresh draws. The result goes back to the store, where ReplaceWithMatch() without arguments
    // picks it up.
    const MatchSetup s = StoredMatchSetup(data);
    StoreMatchSetup(BattleSetup(s, s.gameCost, s.aiLevel, [&data] { return data.RandomNpcName(); }), data);
}

void ReplaceWithMatch(const MatchSetup& setup) {
    scenes::Replace(scenes::Match(setup));
}

void ReplaceWithMatch() {
    ReplaceWithMatch(StoredMatchSetup(Data()));
}

void ReplaceWithMainMenu() {
    scenes::Replace(scenes::MainMenu());
}

engine::Size Window() {
    return engine::Director::instance().getVisibleSize();
}

void ClaimBackKeyLevel(int level) {
    // The order matters, because the clearing includes the level itself. Claiming level 3 turns
    // flags 0 to 3 off and then 3 on; flags above 3 keep their values.
    ClearBackKeyFlags(level);
    SetBackKeyFlag(level, true);
}

void SetBackKeyFlags(int lastLevel) {
    // Both bounds are needed: -1 runs no step at all, and a level above 16 stops at the last flag.
    for (int i = 0; i <= lastLevel && i < kBackKeyFlags; ++i) Data().backKeyEnable[i] = true;
}

void ClearBackKeyFlags(int lastLevel) {
    for (int i = 0; i <= lastLevel && i < kBackKeyFlags; ++i) Data().backKeyEnable[i] = false;
}

bool BackKeyFlag(int level) {
    // A level outside the range reads as clear. A layer still at its initial level -1 therefore
    // never gets from KeyReleased to BackKeyAction.
    return level >= 0 && level < kBackKeyFlags && Data().backKeyEnable[level];
}

void SetBackKeyFlag(int level, bool on) {
    if (level >= 0 && level < kBackKeyFlags) Data().backKeyEnable[level] = on;
}

std::string LocalizedFor(const std::string& file, int languageCode) {
    const char* suffix = languageCode == 1 ? "_kr" : languageCode == 2 ? "_ja" : nullptr;
    if (!suffix) return file;
    // The last dot counts, so "a.b.webp" becomes "a.b_kr.webp" for code 1; a name without a dot
    // gets the suffix at its end.
    const auto dot = file.rfind('.');
    if (dot == std::string::npos) return file + suffix;
    return file.substr(0, dot) + suffix + file.substr(dot);
}

std::string Localized(const std::string& file) {
    return LocalizedFor(file, Data().languageCode);
}

void Place(engine::Node* node, engine::Node* parent, float fx, float fy, int z) {
    // A node that could not be created is skipped, so callers may pass the result of a create call
    // straight in.
    if (!node || !parent) return;
    const engine::Size s = parent->getContentSize();
    node->setPosition(fx * s.width, fy * s.height);
    parent->addChild(node, z);
}

void PlaceInWindow(engine::Node* node, engine::Node* parent, float fx, float fy, int z) {
    if (!node || !parent) return;
    const engine::Size w = Window();
    node->setPosition(fx * w.width, fy * w.height);
    parent->addChild(node, z);
}

void AddTo(engine::Node* parent, engine::Node* child, int z, const std::string& name) {
    if (!parent || !child) return;
    if (!name.empty()) child->setName(name);
    parent->addChild(child, z);
}

engine::Label* TitleLabel(const std::string& text) {
    auto* label = engine::Label::createWithSystemFont(text, "Helvetica", 40, engine::Size(600, 200),
                                                      engine::TextHAlign::Center, engine::TextVAlign::Center);
    if (!label) return nullptr;
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    label->setMaxSize(600, 200);
    return label;
}

engine::Label* DigitLabel(const std::string& text) {
    auto* label = engine::Label::createWithCharMap("num/num.webp", 26, 33, '0');
    if (label) label->setString(text);
    return label;
}

engine::Label* SystemLabel(const std::string& text, float size) {
    auto* label = engine::Label::createWithSystemFont(text, "Helvetica", size);
    if (label) label->setTextColor(engine::Color4B(255, 255, 255, 255));
    return label;
}

engine::Label* ArialLabel(const std::string& text, float size, engine::Color3B color) {
    auto* label = engine::Label::createWithTTF(text, "fonts/arial.ttf", size);
    if (label) label->setTextColor(engine::Color4B(color.r, color.g, color.b, 255));
    return label;
}

engine::MenuItemSprite* GreyItem(const std::string& file) {
    auto* normal = engine::Sprite::create(file);
    // Two separate sprites are needed, since the tint must colour the pressed state and leave the
    // normal one as it is.
    auto* pressed = engine::Sprite::create(file);
    if (!normal || !pressed) return nullptr;
    pressed->setColor(kPressedGrey);
    return engine::MenuItemSprite::create(normal, pressed);
}

engine::MenuItemToggle* AddSwitch(engine::Node* parent, const std::string& onFile, const std::string& offFile, bool on,
                                  float fx, float fy, int tag, engine::MenuItem::Callback cb) {
    // The order of the items fixes the meaning of the index: 0 is on, 1 is off. The initial
    // selection below relies on it.
    auto* toggle = engine::MenuItemToggle::createWithCallback(std::move(cb), {GreyItem(onFile), GreyItem(offFile)});
    if (!toggle) return nullptr;
    toggle->setSelectedIndex(on ? 0 : 1);
    toggle->setTag(tag);
    auto* menu = engine::Menu::create({toggle});
    if (!menu) return toggle;
    const engine::Size s = parent->getContentSize();
    // The menu carries the position and the toggle sits at its origin; placing both would add the
    // offset twice.
    menu->setPosition(fx * s.width, fy * s.height);
    toggle->setPosition(0, 0);
    parent->addChild(menu);
    return toggle;
}

}  // namespace popup

bool PopupBase::init() {
    // Claims no back-key level. A derived init calls this first and InitBackKey afterwards.
    return engine::Layer::init();
}

void PopupBase::AddKeyListener() {
    auto* listener = engine::KeyListener::create();
    listener->onKeyReleased = [this](engine::KeyCode code, engine::Event* event) {
        engine::RetainGuard<engine::Node> keep(this);
        KeyReleased(code, event);
    };
    engine::Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

void PopupBase::InitBackKey(int level) {
    AddKeyListener();
    backKeyLevel_ = level;
    popup::ClaimBackKeyLevel(level);
}

void PopupBase::KeyReleased(engine::KeyCode code, engine::Event* event) {
    (void)event;
    if (code != engine::KeyCode::Back) return;
    // Example with a level 3 popup over the main menu: the first press finds flag 3 set and closes
    // the popup. The same press then finds flag 0 clear at the menu and sets it, so the second
    // press is the first one the menu acts on.
    if (!popup::BackKeyFlag(backKeyLevel_)) {
        popup::SetBackKeyFlag(backKeyLevel_, true);
        return;
    }
    // Done before the action, so that a lower layer reached by this same press finds its flag
    // clear and does not act too. At level 0 the argument is -1 and nothing is cleared.
    popup::ClearBackKeyFlags(backKeyLevel_ - 1);
    BackKeyAction();
}

popup::Dimming PopupBase::AddDimmingLayer(engine::MenuItem::Callback onTap, int tag) {
    popup::Dimming d;
    const engine::Size w = popup::Window();
    d.black = engine::Sprite::create();
    // The sprite has no picture, so the rectangle alone gives it its size; popups that hang
    // elements on it use that size for their fractions.
    d.black->setTextureRect(engine::Rect(0, 0, w.width, w.height));
    d.black->setColor(engine::Color3B::black());
    d.black->setOpacity(200);
    d.item = engine::MenuItemSprite::create(d.black);
    if (onTap) {
        d.item->setCallback([this, cb = std::move(onTap)](engine::Object* sender) {
            engine::RetainGuard<engine::Node> keep(this);
            cb(sender);
        });
    }
    d.item->setTag(tag);
    const auto& scale = popup::Data().GetScreenScale();
    // The inverse scale cancels a parent scaled by the same factors: 0.8 on the layer times 1.25
    // here gives 1, and the black covers the window again. The test avoids a division by zero.
    if (scale.x != 0 && scale.y != 0) d.item->setScale(1.0f / scale.x, 1.0f / scale.y);
    d.menu = engine::Menu::create({d.item});
    d.item->setPosition(0, 0);
    d.menu->setPosition(0.5f * w.width, 0.5f * w.height);
    addChild(d.menu);
    return d;
}

engine::Sprite* PopupBase::AddPopupPicture(const std::string& file, float fx, float fy) {
    auto* picture = engine::Sprite::create(file);
    popup::PlaceInWindow(picture, this, fx, fy);
    return picture;
}

engine::Button* PopupBase::MakeButton(const std::string& file, int tag) {
    auto* button = engine::Button::create(file, file);
    if (!button) return nullptr;
    if (auto* pressed = button->getRendererClicked()) pressed->setColor(popup::kPressedGrey);
    button->setTag(tag);
    button->addTouchEventListener([this](engine::Object* sender, engine::TouchEventType type) {
        // BtListener may remove the popup, which would otherwise be destroyed in the middle of its
        // own callback.
        engine::RetainGuard<engine::Node> keep(this);
        BtListener(sender, type);
    });
    return button;
}

engine::Button* PopupBase::AddButton(engine::Node* parent, const std::string& file, float fx, float fy, int tag) {
    auto* button = MakeButton(file, tag);
    popup::Place(button, parent, fx, fy);
    return button;
}

void PopupBase::Close() {
    // Leaves the back-key flags alone; a button handler sets them before it calls this.
    removeFromParent();
}
