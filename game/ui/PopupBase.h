// PopupBase: what the main menu and every popup of the menus share.
//
// A popup is a plain layer placed over the current screen. It dims and blocks
// everything below it (the dimming layer), hangs its pictures and buttons on
// one popup picture, reacts to button touches through `BtListener` (touch
// release only) and to the back key through the back-key protocol, plays the
// click "sound/ogg/1.ogg" and removes itself when it is done.
//
// The back-key protocol. Each screen owns one level k of the data store's
// `backKeyEnable` flags (0 main menu ... 13 shop). Opening a layer clears the
// flags 0..k and sets k, disarming every layer below. A back-key press reaches
// every key listener, topmost first: a layer whose flag is clear only sets it
// again (the press belonged to a layer above, which has just closed); a layer
// whose flag is set clears 0..k-1 and runs its own back-key action. A button
// that closes a popup sets 0..k itself, re-arming the layers below at once.
//
// Ownership: popups are owned by the scene tree. Every listener of a popup runs
// with the popup retained, so an action may remove the popup and still finish.
//
// Sections: data/sound/host access; back-key flags; builders (dimming layer,
// buttons, labels, localized names); the PopupBase class.
#pragma once

#include <string>

#include "engine/core/director.h"
#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "engine/nodes/button.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"

class hDatahandler;
struct MatchSetup;

namespace popup {

// --- data, sound and host ----------------------------------------------------
hDatahandler& Data();
void Click();                          // "sound/ogg/1.ogg" as an effect
void Effect(const std::string& file);  // any effect (silent while effects are off)
void Host(int code, int value = 0);    // host message through hNetworkMessage
void SaveProfile();                    // SaveData(true)
// Battle opponents: green, blue and yellow in turn become computers named
// from the computer-name list (independent uniform draws, repeats possible).
void DrawBattleOpponents();
// Scene changes (immediate, no transition); nothing happens when creation fails.
// A match starts on `setup`; without one it plays the store's set-up again.
void ReplaceWithMatch(const MatchSetup& setup);
void ReplaceWithMatch();
void ReplaceWithMainMenu();
engine::Size Window();  // the visible size in design units

// --- back-key flags -------------------------------------------------------------
inline constexpr int kBackKeyFlags = 17;
void ClaimBackKeyLevel(int level);      // clear 0..level, then set level
void SetBackKeyFlags(int lastLevel);    // set 0..lastLevel
void ClearBackKeyFlags(int lastLevel);  // clear 0..lastLevel (nothing for -1)
bool BackKeyFlag(int level);
void SetBackKeyFlag(int level, bool on);

// --- builders ---------------------------------------------------------------
inline constexpr engine::Color3B kPressedGrey{166, 166, 166};
// The gold display "mainmenu/gold.webp" of the main menu and the match: its amount, right-aligned
// at 0.75 of the width, has the room from beside the coin (its edge at 0.21) to there.
inline constexpr float kGoldDisplayTextWidth = 0.52f;

// "a/b.webp" -> "a/b_kr.webp" for languageCode 1, "a/b_ja.webp" for 2, else as is.
std::string Localized(const std::string& file);
std::string LocalizedFor(const std::string& file, int languageCode);

// Places `node` on `parent` at (fx, fy) of the parent's content size.
void Place(engine::Node* node, engine::Node* parent, float fx, float fy, int z = 0);
// Places `node` on `parent` at (fx, fy) of the window.
void PlaceInWindow(engine::Node* node, engine::Node* parent, float fx, float fy, int z = 0);

// Adds a popup (or any node) to `parent` when it was made.
void AddTo(engine::Node* parent, engine::Node* child, int z, const std::string& name = "");

// A title text: system font "Helvetica" 40, white, centred in a 600 x 200 box; a translation
// too long for the box is drawn smaller to stay inside it.
engine::Label* TitleLabel(const std::string& text);
// A digit-picture amount: "num/num.webp", cells 26 x 33 from '0'.
engine::Label* DigitLabel(const std::string& text);
// A label in the system font "Helvetica" (white).
engine::Label* SystemLabel(const std::string& text, float size);
// A label in the font file "fonts/arial.ttf".
engine::Label* ArialLabel(const std::string& text, float size, engine::Color3B color = engine::Color3B::white());

// An image menu item showing `file` normal and pressed, the pressed copy tinted grey.
engine::MenuItemSprite* GreyItem(const std::string& file);
// A switch: a toggle item of two grey items, in a menu of its own placed on `parent`.
engine::MenuItemToggle* AddSwitch(engine::Node* parent, const std::string& onFile, const std::string& offFile, bool on,
                                  float fx, float fy, int tag, engine::MenuItem::Callback cb);

// What the dimming layer is made of: the menu, its full-window item and its black picture.
struct Dimming {
    engine::Menu* menu = nullptr;
    engine::MenuItemSprite* item = nullptr;
    engine::Sprite* black = nullptr;
};

}  // namespace popup

class PopupBase : public engine::Layer {
public:
    bool init() override;
    int BackKeyLevel() const { return backKeyLevel_; }

    // Button touch listener: every button of the popup reports here (all phases;
    // implementations act on ENDED only).
    virtual void BtListener(engine::Object* sender, engine::TouchEventType type) {
        (void)sender;
        (void)type;
    }

protected:
    // Steps 2 and 3 of every popup's initialisation: the keyboard listener
    // (bound to this layer, so it goes away with it) and the claim of `level`.
    void InitBackKey(int level);
    // Registers the keyboard listener only (the main menu claims level 0 itself).
    void AddKeyListener();

    // The key-release handler: back key only. Implements the protocol and then
    // calls BackKeyAction (flags 0..k-1 already cleared; the click is the action's).
    virtual void KeyReleased(engine::KeyCode code, engine::Event* event);
    virtual void BackKeyAction() {}

    // The dimming layer (black, opacity 200, covering the window) as the first child.
    popup::Dimming AddDimmingLayer(engine::MenuItem::Callback onTap = nullptr, int tag = engine::kTagInvalid);
    // The popup picture at (fx, fy) of the window.
    engine::Sprite* AddPopupPicture(const std::string& file, float fx, float fy);
    // A widget button: same picture pressed and not, pressed tinted grey, tag, BtListener.
    engine::Button* AddButton(engine::Node* parent, const std::string& file, float fx, float fy, int tag);
    engine::Button* MakeButton(const std::string& file, int tag);
    // Removes the popup from its parent.
    void Close();

    int backKeyLevel_ = -1;
};
