// The match screen: layout (UISet), the tutorial pointer, the top-bar buttons
// and the back key.
//
// Layout positions are fractions of the parent's content size, origin at its
// bottom-left corner; elements are centred on their position unless an anchor
// is given.
#include <cstdio>

#include "engine/core/action.h"
#include "engine/services/file_utils.h"
#include "engine/services/random.h"
#include "game/data/Saturating.h"
#include "game/match/InGame.h"
#include "game/match/InGameInternal.h"
#include "game/ui/PausePopup.h"
#include "game/ui/ShopPopup.h"

using namespace ingame;

namespace {

struct Frac {
    float x, y;
};

// Turns a fraction into a point in the parent's own coordinates: {0.5, 0.25} in a 400 x 200 parent
// gives (200, 50). The parent must not be null and must already have its size.
engine::Vec2 At(engine::Node* parent, Frac f) {
    const engine::Size s = parent->getContentSize();
    return {f.x * s.width, f.y * s.height};
}

// A picture menu item whose selected picture is the same file tinted grey.
engine::MenuItemSprite* GreyPressedItem(const std::string& file, engine::MenuItem::Callback cb) {
    engine::Sprite* normal = engine::Sprite::create(file);
    // The tint belongs to a sprite, so the pressed state needs a second one; colouring a shared
    // sprite would grey the normal state too.
    engine::Sprite* pressed = engine::Sprite::create(file);
    pressed->setColor(kGrey);
    return engine::MenuItemSprite::create(normal, pressed, nullptr, std::move(cb));
}

// The texts of the board and the top bar: a player's name, the gold, an item's price.
engine::Label* NameLabel(const std::string& text) {
    engine::Label* label = engine::Label::createWithSystemFont(text, "Helvetica", 28);
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    label->enableBold();
    return label;
}
engine::Label* GoldLabel(int gold, const std::string& text) {
    // Six digits and more get the smaller font: 99999 is drawn at 28, 100000 at 25. ShowGold
    // switches to 25 at the same limit when the amount changes during play, so keep the two in
    // step.
    engine::Label* label = engine::Label::createWithSystemFont(text, "Helvetica", gold >= 100000 ? 25 : 28);
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    return label;
}
engine::Label* PriceLabel() {
    engine::Label* label = engine::Label::createWithTTF("1000", "fonts/arial.ttf", 20);
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    return label;
}

// Menu and item both start at the origin, so the caller moves just one of them afterwards. The top
// bar moves the item; the die and the pieces move the menu, whose position the turn code later
// reads or animates.
engine::Menu* OneItemMenu(engine::MenuItem* item) {
    engine::Menu* menu = engine::Menu::create({item});
    menu->setPosition(0, 0);
    item->setPosition(0, 0);
    return menu;
}

}  // namespace

// Builds labels with the same helpers UISet uses, so the text jobs match its fonts, sizes and bold
// setting. The labels serve only to produce their jobs and are not added to the screen. The names
// passed in are styled like the player's own.
std::vector<engine::TextJob> InGame::Texts(const std::vector<std::string>& names) {
    hDatahandler& dh = Data();
    const int gold = dh.GetGold();
    std::vector<engine::TextJob> texts = {NameLabel(dh.userName)->textJob(),
                                          GoldLabel(gold, dh.CreateNumToCommaStr(gold))->textJob(),
                                          PriceLabel()->textJob()};
    for (const std::string& name : names) texts.push_back(NameLabel(name)->textJob());
    return texts;
}

void InGame::UISet() {
    hDatahandler& dh = Data();
    if (!board::IsValidMapKind(mapKind)) {
        // A board that does not exist cannot be played: fall back to the basic one.
        mapKind = MAPKIND_BASIC;
        // Member and shared data are corrected together, and before isShort and the board picture
        // are derived from the kind, so everything below agrees on one board.
        dh.mapKind = MAPKIND_BASIC;
    }
    const int mode = dh.gameStyle.gameMode;
    const int players = dh.gameStyle.totalPlayer;
    const bool isShort = mapKind == MAPKIND_SHORT;
    const engine::Size vs = Dir().getVisibleSize();
    const auto& sc = dh.GetScreenScale();

    // --- frame and board ---
    engine::Sprite* back = engine::Sprite::create("mainmenu/bg.webp");
    back->setPosition(0.5f * vs.width, 0.5f * vs.height);
    // Scales by the inverse of the screen scale, so a scale of 1.25 gives 0.8. A zero scale falls
    // back to 1 rather than dividing by zero.
    back->setScale(sc.x != 0 ? 1.0f / sc.x : 1.0f, sc.y != 0 ? 1.0f / sc.y : 1.0f);
    addChild(back);
    mainBg = engine::Sprite::create("mainmenu/bg.webp");
    mainBg->setPosition(0.5f * vs.width, 0.5f * vs.height);
    addChild(mainBg);

    boardImage = engine::Sprite::create(board::BoardPicture(mapKind));
    boardImage->setPosition(At(mainBg, {0.5f, 0.53f}));
    mainBg->addChild(boardImage);
    // Boards with smaller cells need smaller pieces. AddShine multiplies this by 0.7 for its
    // markers, which gives 0.42 on the Parcheesi board.
    malScale = mapKind == MAPKIND_PARCHEESI ? 0.6f : isShort ? 1.0f : 0.8f;

    auto makeAuto = [&](int slot, Frac f) {
        engine::Button* bt = engine::Button::create("ingame/auto_off.webp", "ingame/auto_off.webp");
        if (bt->getRendererClicked()) bt->getRendererClicked()->setColor(kGrey);
        // Auto buttons share ItemBtListener with the item buttons, which carry tags 0 to 2; the
        // offset of 5 keeps the two groups apart.
        bt->setTag(5 + slot);
        bt->setPosition(At(boardImage, f));
        bt->addTouchEventListener([this](engine::Object* s, engine::TouchEventType t) { ItemBtListener(s, t); });
        engine::Sprite* circle = engine::Sprite::create("ingame/auto_circle.webp");
        circle->setName("autocircle");
        circle->setPosition(At(bt, {0.19f, 0.5f}));
        circle->setVisible(false);
        bt->addChild(circle);
        boardImage->addChild(bt);
        // Only slots built here are filled: outside offline mode that is red alone, so the other
        // entries are not set by this method.
        autoButtons[slot] = bt;
        return bt;
    };

    // --- red auto button ---
    makeAuto(COLOR_RED, isShort ? Frac{0.18f, 0.965f} : Frac{0.2f, 0.955f});

    // --- name labels ---
    static constexpr Frac kNameWide[4] = {{0.2f, 0.65f}, {0.8f, 0.65f}, {0.8f, 0.06f}, {0.2f, 0.06f}};
    static constexpr Frac kNameShort[4] = {{0.185f, 0.675f}, {0.815f, 0.675f}, {0.815f, 0.05f}, {0.185f, 0.05f}};
    // Kept by colour because the battle portraits below are attached to these labels.
    engine::Label* names[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int c = 0; c < 4; ++c) {
        const std::string text = c == COLOR_RED ? dh.userName : dh.gameStyle.nameArray[c];
        engine::Label* label = NameLabel(text);
        // a long name shrinks to the width of its yard's name plate (less the portrait's room in a battle)
        label->setMaxWidth((mode == GAMEMODE_BATTLE ? 0.22f : 0.28f) * boardImage->getContentSize().width);
        label->setPosition(At(boardImage, isShort ? kNameShort[c] : kNameWide[c]));
        // A label is made even for a colour that is not playing and is merely hidden, so names[c]
        // is never null when the portraits are added.
        label->setVisible(rules::IsColorInPlay(players, c));
        boardImage->addChild(label);
        names[c] = label;
    }

    // --- portraits (battle only) ---
    if (mode == GAMEMODE_BATTLE) {
        for (int c = 0; c < 4; ++c) {
            std::string file;
            if (c == COLOR_RED) {
                file = "small/" + dh.nation + ".png";
                // A nation without a picture file gets the neutral one instead of a failed load.
                if (engine::FileUtils::instance().fullPathForFilename(file).empty()) file = "small/none.png";
            } else {
                char buf[32];
                // The number is padded to two digits, so 7 becomes small/07.png. Each colour draws
                // on its own, so two opponents can show the same face.
                std::snprintf(buf, sizeof buf, "small/%02d.png", engine::randomInt(0, 14));
                file = buf;
            }
            engine::Sprite* face = engine::Sprite::create(file);
            const engine::Size ls = names[c]->getContentSize();
            // The face is a child of the label, so it follows the name. The negative x puts its
            // centre left of the text: a face 50 wide sits at -45.
            face->setPosition(-0.9f * face->getContentSize().width, 0.5f * ls.height);
            face->setScale(1.2f);
            names[c]->addChild(face);
        }
    }

    // --- other auto buttons (offline only) ---
    if (mode == GAMEMODE_OFFLINE) {
        // Seats fill in the order red and blue, then green, then yellow. With three players
        // green's button shows and yellow's stays hidden.
        makeAuto(COLOR_GREEN, isShort ? Frac{0.82f, 0.965f} : Frac{0.8f, 0.955f})->setVisible(players > 2);
        makeAuto(COLOR_BLUE, isShort ? Frac{0.82f, 0.34f} : Frac{0.8f, 0.37f});
        makeAuto(COLOR_YELLOW, isShort ? Frac{0.18f, 0.34f} : Frac{0.2f, 0.37f})->setVisible(players > 3);
    }

    // --- top bar ---
    const engine::Size bgs = mainBg->getContentSize();
    engine::Sprite* bar = engine::Sprite::create("mainmenu/bar_up.webp");
    // The centre lies half the bar's height below the top, which makes the bar flush with the
    // upper edge.
    bar->setPosition(0.5f * bgs.width, bgs.height - 0.5f * bar->getContentSize().height);
    mainBg->addChild(bar);
    if (mode == GAMEMODE_BATTLE) {
        engine::Sprite* trophy = engine::Sprite::create("ingame/win_trophy.webp");
        trophy->setPosition(At(bar, {0.05f, 0.25f}));
        bar->addChild(trophy);
        engine::Label* prize =
            engine::Label::createWithTTF(std::to_string(SaturatingMul(dh.gameCost, 2)), "fonts/arial.ttf", 32);
        prize->setTextColor(engine::Color4B(255, 255, 255, 255));
        // Anchored at its left edge, the prize grows to the right as its digits increase; the coin
        // is then placed from the finished text's width, so the text has to be set first.
        prize->setAnchorPoint(engine::Vec2(0, 0.5f));
        const engine::Size ts = trophy->getContentSize();
        prize->setPosition(1.1f * ts.width, 0.5f * ts.height);
        trophy->addChild(prize);
        engine::Sprite* coin = engine::Sprite::create("ingame/win_gold.webp");
        coin->setAnchorPoint(engine::Vec2(0, 0.5f));
        const engine::Size ps = prize->getContentSize();
        coin->setPosition(1.15f * ps.width, 0.5f * ps.height);
        prize->addChild(coin);
    }
    auto topCallback = [this](engine::Object* s) { MenuUICallback(s); };
    engine::MenuItemSprite* goldItem = GreyPressedItem("mainmenu/gold.webp", topCallback);
    // MenuUICallback serves both top-bar items and tells them apart by this code: 4 opens the
    // shop, 3 pauses or resumes.
    goldItem->setUserData(CodeToUserData(4));
    engine::Menu* goldMenu = OneItemMenu(goldItem);
    // Must follow OneItemMenu, which puts the item back at the origin.
    goldItem->setPosition(At(bar, {0.5f, 0.23f}));
    bar->addChild(goldMenu);
    const int gold = dh.GetGold();
    // Remembered so that ShowGold can compare against it and leave the label alone when the text
    // is the same.
    goldText = dh.CreateNumToCommaStr(gold);
    goldLabel = GoldLabel(gold, goldText);
    // Anchored at the right, so a longer amount grows leftwards; the maximum width keeps it within
    // the gold picture.
    goldLabel->setAnchorPoint(engine::Vec2(1, 0.5f));
    goldLabel->setMaxWidth(popup::kGoldDisplayTextWidth * goldItem->getContentSize().width);
    goldLabel->setPosition(At(goldItem, {0.75f, 0.5f}));
    goldItem->addChild(goldLabel);
    engine::MenuItemSprite* pauseItem = GreyPressedItem("ingame/button_pause.webp", topCallback);
    pauseItem->setUserData(CodeToUserData(3));
    engine::Menu* pauseMenu = OneItemMenu(pauseItem);
    const engine::Size bs = bar->getContentSize();
    // A centre 0.7 of the button's width from the edge leaves a gap of 0.2 of that width on the
    // right.
    pauseItem->setPosition(bs.width - 0.7f * pauseItem->getContentSize().width, 0.21f * bs.height);
    bar->addChild(pauseMenu);

    // --- turn panel ---
    turnUi = engine::Sprite::create("ingame/turn_ui.webp");
    turnUi->setPosition(0.5f * bgs.width, 0.5f * turnUi->getContentSize().height);
    mainBg->addChild(turnUi);
    const bool parcheesi = mapKind == MAPKIND_PARCHEESI;
    static const char* kPlates[4] = {"ingame/turn_red.webp", "ingame/turn_green.webp", "ingame/turn_blue.webp",
                                     "ingame/turn_yellow.webp"};
    // Indexed by colour. Parcheesi swaps the green and yellow places. SetTurnImage repeats these x
    // fractions to move turnCheck, so a change here has to be made there as well.
    const Frac platePos[4] = {
        {0.1f, 0.35f}, {parcheesi ? 0.9f : 0.27f, 0.35f}, {0.73f, 0.35f}, {parcheesi ? 0.27f : 0.9f, 0.35f}};
    // Added red, blue, green, yellow, as the plates were always built.
    for (int c : {COLOR_RED, COLOR_BLUE, COLOR_GREEN, COLOR_YELLOW}) {
        engine::Sprite* plate = engine::Sprite::create(kPlates[c]);
        plate->setPosition(At(turnUi, platePos[c]));
        turnUi->addChild(plate);
        turnPanels[c] = plate;
    }
    turnCheck = engine::Sprite::create("ingame/turn_check.webp");
    turnCheck->setPosition(At(turnUi, {0.1f, 0.35f}));
    // The higher z-order keeps the marker above the plates and above the throw animation, which
    // DiceCallback adds to this panel later.
    turnUi->addChild(turnCheck, 2);

    // --- item buttons ---
    static const char* kItems[3] = {"ingame/item1.webp", "ingame/item2.webp", "ingame/item3.webp"};
    for (int k = 0; k < 3; ++k) {
        engine::Button* bt = engine::Button::create(kItems[k], kItems[k]);
        if (bt->getRendererClicked()) bt->getRendererClicked()->setColor(kGrey);
        bt->setPressedActionEnabled(true);
        bt->setTag(k);
        // The three buttons stand at 0.25, 0.5 and 0.75 of the panel's width; a y above 1 places
        // them over its top edge.
        bt->setPosition(At(turnUi, {0.25f + 0.25f * k, 1.4f}));
        bt->addTouchEventListener([this](engine::Object* s, engine::TouchEventType t) { ItemBtListener(s, t); });
        engine::Label* price = PriceLabel();
        price->setPosition(At(bt, {0.56f, 0.34f}));
        // Only the third button's price is looked up by name: SetTutorialImage changes it to FREE
        // and DiceCallback restores 1000.
        if (k == 2) price->setName("price");
        bt->addChild(price);
        turnUi->addChild(bt);
        itemButtons[k] = bt;
    }

    // --- die ---
    engine::Sprite* dn = engine::Sprite::create("ingame/dice1.webp");
    engine::Sprite* ds = engine::Sprite::create("ingame/dice1.webp");
    // A tap passes the item as sender, and DiceCallback ignores it on a computer's turn; the
    // program's own throws pass null to get through.
    diceButton = engine::MenuItemSprite::create(dn, ds, nullptr, [this](engine::Object* s) { DiceCallback(s); });
    diceButton->setTag(30);
    diceMenu = OneItemMenu(diceButton);
    // The menu is moved, not the item, because SetTurnImage makes the menu jump around this same
    // point and DiceCallback hides it during a throw.
    diceMenu->setPosition(At(turnUi, {0.5f, 0.48f}));
    turnUi->addChild(diceMenu);

    // --- yard places and pieces ---
    const engine::Size bsz = boardImage->getContentSize();
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) {
            const board::Point y = board::YardPlace(mapKind, c, i, bsz.width, bsz.height);
            mal[c][i].yardPos = engine::Vec2(y.x, y.y);
        }
    // Pieces are added number by number across the colours, all at z-order 10. StackPieces later
    // regroups them by colour at 40 to 50, still under the move markers at 200.
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 4; ++c) {
            stMal& m = mal[c][i];
            engine::Sprite* normal = engine::Sprite::create(MalPicture(c, 1));
            engine::Sprite* selected = engine::Sprite::create(MalPicture(c, 1));
            m.menuItem = engine::MenuItemSprite::create(normal, selected, nullptr,
                                                        [this](engine::Object* s) { MalCallback(s); });
            // Colour and piece number share one value: piece 3 of colour 2 is 23, so dividing by
            // 10 gives the colour and the remainder the piece. This holds while both stay below
            // 10.
            m.menuItem->setTag(c * 10 + i);
            m.menuItem->setUserData(CodeToUserData(c * 10 + i));
            // Set on the item and on its menu, so that an opacity given to the menu reaches the
            // piece's picture.
            m.menuItem->setCascadeOpacityEnabled(true);
            m.menu = OneItemMenu(m.menuItem);
            m.menu->setCascadeOpacityEnabled(true);
            m.menu->setPosition(m.yardPos);
            boardImage->addChild(m.menu, 10);
            m.color = c;
            m.moveCount = 0;
            ShowPiece(c, i);  // in the yard, a stack of one
            // Comes after ShowPiece so that the number of players has the last word on visibility.
            // Pieces of absent colours still exist, only hidden.
            m.menu->setVisible(rules::IsColorInPlay(players, c));
        }
    }

    if (mode == GAMEMODE_VSCOM && dh.isTutorial <= 7) {
        // A tutorial broken off partway, say at step 3, starts over from 0. DiceCallback sets 10
        // when it ends, which is above 7, so a finished one is not shown again. This comes last
        // because the pointer needs the finished layout.
        dh.isTutorial = 0;
        SetTutorialImage(101);
    }
}

// Places the pointer by fractions of the visible area, as it hangs on the screen itself and not on
// the board. An unlisted kind still creates one, at the lower left corner.
void InGame::SetTutorialImage(int kind) {
    const engine::Size vs = Dir().getVisibleSize();
    Frac f{0, 0};
    switch (kind) {
        case 101:
            f = {0.57f, 0.02f};
            break;
        case 102:
            f = {0.31f, 0.62f};
            break;
        case 103:
            f = {0.84f, 0.12f};
            if (itemButtons[2])
                if (auto* price = dynamic_cast<engine::Label*>(itemButtons[2]->getChildByName("price")))
                    price->setString("FREE");
            break;
        default:
            break;
    }
    // Never two pointers at once.
    while (engine::Node* old = getChildByName(kFingerName)) old->removeFromParent();
    engine::Sprite* finger = engine::Sprite::create("etc/tutorial.webp");
    // DiceCallback finds the pointer by this name, removes it at the next throw and advances the
    // tutorial step.
    finger->setName(kFingerName);
    finger->setPosition(f.x * vs.width, f.y * vs.height);
    addChild(finger, 11);
    // One pulse lasts half a second, growing to 1.2 and back to 1, and repeats until the pointer
    // is removed.
    finger->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(0.25f, 1.2f), engine::ScaleTo::create(0.25f, 1.0f)})));
}

void InGame::MenuUICallback(engine::Object* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item) return;
    hDatahandler& dh = Data();
    switch (UserDataToCode(item->getUserData())) {
        case 4:
            PlayEffect("sound/ogg/1.ogg");
            dh.shopOpenKind = 1000;
            if (ShopPopup* shop = ShopPopup::create()) {
                // PauseOnRequest checks for this name, so a pause request does not open the pause
                // popup over the shop.
                shop->setName("shoppopup");
                addChild(shop, 100);
            }
            break;
        case 3:
            // While the director is paused the same button resumes play and leaves at once, so no
            // second popup is opened.
            if (Dir().isPaused()) {
                PlayEffect("sound/ogg/1.ogg");
                Dir().resume();
                break;
            }
            // The bound is inclusive: the match's own entry is enabled too, as in PauseOnRequest.
            for (int i = 0; i <= BACKKEY_MATCH; ++i) dh.backKeyEnable[i] = true;
            PlayEffect("sound/ogg/1.ogg");
            OpenPausePopup();
            break;
        default:
            break;
    }
}

void InGame::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::Back) return;
    hDatahandler& dh = Data();
    // A disabled match entry swallows one press and re-enables itself, so the following press is
    // the one that opens the popup.
    if (!dh.backKeyEnable[BACKKEY_MATCH]) {
        dh.backKeyEnable[BACKKEY_MATCH] = true;
        return;
    }
    // Stops short of BACKKEY_MATCH, so only the lower entries are cleared and the match's own
    // stays enabled. The pause button, by contrast, enables them all.
    for (int i = 0; i < BACKKEY_MATCH; ++i) dh.backKeyEnable[i] = false;
    PlayEffect("sound/ogg/1.ogg");
    OpenPausePopup();
}
