/*
 * Builds the main menu and sends each button either to a popup laid over it or to the host.
 * CreateScene makes the scaled layer, init() sets up the back key, the pictures and the music, and
 * from then on update() polls the data store each frame. Popups therefore need not report back:
 * gold they spend or add shows up in the label by itself. BtListener finds the action from the
 * button's tag alone.
 */
#include "game/ui/MainMenuScene.h"

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/data/hDatahandler.h"
#include "game/host/HostMessages.h"
#include "game/sound/hSound.h"
#include "game/ui/BattlePopup.h"
#include "game/ui/ExitPopup.h"
#include "game/ui/GoogleSlidePopup.h"
#include "game/ui/MoreGames.h"
#include "game/ui/OffLinePopup.h"
#include "game/ui/OptionPopup.h"
#include "game/ui/ShopPopup.h"
#include "game/ui/VSCOMPopup.h"

using popup::Data;

namespace {
// Given to AddButton in UISet and switched on in BtListener. The values may have gaps but must
// differ from one another.
enum Tag {
    TAG_VSCOM = 0,
    TAG_OFFLINE = 1,
    TAG_BATTLE = 2,
    TAG_SHOP = 3,
    TAG_MORE = 4,
    TAG_SHARE = 5,
    TAG_YOUTUBE = 6,
    TAG_FACEBOOK = 7,
    TAG_SLIDE = 9,
    TAG_GOLD = 10,
    TAG_OPTION = 11,
    TAG_EXIT = 12,
    TAG_REWARD = 15,
};
// Places popups above the menu's own pictures.
constexpr int kPopupZ = 100;
}  // namespace

engine::Scene* MainMenuScene::CreateScene() {
    auto* scene = engine::Scene::create();
    auto* layer = MainMenuScene::create();
    // Without a layer the caller still gets the scene, only empty; without a scene it gets null.
    if (!scene || !layer) return scene;
    const auto& scale = Data().GetScreenScale();
    layer->setScale(scale.x, scale.y);
    scene->addChild(layer);
    return scene;
}

MainMenuScene* MainMenuScene::create() {
    return engine::makeAutoreleased<MainMenuScene>();
}

// Names the same seventeen files that UISet loads, so a picture added there belongs here too. The
// last five depend on the language and are looked up through popup::Localized at the time of the
// call.
std::vector<std::string> MainMenuScene::Pictures() {
    std::vector<std::string> files = {
        "mainmenu/bg.webp",          "mainmenu/bar_up.webp",
        "mainmenu/gold.webp",        "ad_reward/ad_reward_main.webp",
        "mainmenu/button_back.webp", "mainmenu/button_option.webp",
        "mainmenu/bar_down.webp",    "mainmenu/down_more.webp",
        "mainmenu/down_share.webp",  "mainmenu/down_youtube.webp",
        "mainmenu/down_face.webp",   "mainmenu/down_gamecenter.webp",
    };
    for (const char* file : {"mainmenu/title.webp", "mainmenu/menu_computer.webp", "mainmenu/menu_offline.webp",
                             "mainmenu/menu_battle.webp", "mainmenu/menu_shop.webp"})
        files.push_back(popup::Localized(file));
    return files;
}

bool MainMenuScene::init() {
    if (!PopupBase::init()) return false;
    InitBackKey(BACKKEY_MAINMENU);  // level 0 has nothing below it: its flag is cleared and set again
    popup::Host(HOST_SCREEN_BACK);
    UISet();
    // Clears the in-game mark, since this menu also replaces a match that was left.
    Data().isInGame = false;
    // Has no effect when this tune is already playing, so coming from another menu screen does not
    // restart it.
    hSound::getInstance()->Sound_StartBg("sound/ogg/9.ogg");
    // Comes after UISet() because update() uses goldLabel_ without a null check.
    scheduleUpdate();
    return true;
}

// Places most items by fractions of their parent picture, so a bar carries its buttons along. Two
// copies of the background are used: one undoes the layer's scale, the other keeps it and serves
// as the frame for everything else.
void MainMenuScene::UISet() {
    auto& data = Data();
    const auto& scale = data.GetScreenScale();

    auto* background = engine::Sprite::create("mainmenu/bg.webp");
    // Cancels the scale CreateScene gives the layer: with 1.25 the sprite gets 0.8, and 1.25 x 0.8
    // is 1, so the picture is drawn at its own size. A scale of 0 is skipped to avoid dividing by
    // it.
    if (scale.x != 0 && scale.y != 0) background->setScale(1.0f / scale.x, 1.0f / scale.y);
    popup::PlaceInWindow(background, this, 0.5f, 0.5f);

    // This copy keeps the layer's scale. Bars, title and menu buttons hang under it, so they are
    // scaled together and stay in place relative to each other.
    auto* layout = engine::Sprite::create("mainmenu/bg.webp");
    popup::PlaceInWindow(layout, this, 0.5f, 0.5f);
    const engine::Size ls = layout->getContentSize();

    auto* topBar = engine::Sprite::create("mainmenu/bar_up.webp");
    // Half the bar's height below the top puts its upper edge on the frame's edge: with a frame
    // 1280 high and a bar 100 high, y is 1230. The bottom bar mirrors this with y at half its
    // height.
    topBar->setPosition(0.5f * ls.width, ls.height - 0.5f * topBar->getContentSize().height);
    layout->addChild(topBar);

    auto* goldButton = AddButton(topBar, "mainmenu/gold.webp", 0.68f, 0.23f, TAG_GOLD);
    rewardButton_ = AddButton(topBar, "ad_reward/ad_reward_main.webp", 0.33f, 0.21f, TAG_REWARD);
    AddButton(topBar, "mainmenu/button_back.webp", 0.06f, 0.21f, TAG_EXIT);
    AddButton(topBar, "mainmenu/button_option.webp", 0.94f, 0.21f, TAG_OPTION);

    const int gold = data.GetGold();
    // Six digits get the smaller type: 99999 is drawn at 28, 100000 at 25.
    goldLabel_ = popup::SystemLabel(data.CreateNumToCommaStr(gold), gold > 99999 ? 25 : 28);
    // Anchored at its right middle, so a longer amount grows to the left and its last digit stays
    // in place.
    goldLabel_->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    goldLabel_->setMaxWidth(popup::kGoldDisplayTextWidth * goldButton->getContentSize().width);
    popup::Place(goldLabel_, goldButton, 0.75f, 0.5f);

    popup::Place(engine::Sprite::create(popup::Localized("mainmenu/title.webp")), layout, 0.5f, 0.725f);

    auto* bottomBar = engine::Sprite::create("mainmenu/bar_down.webp");
    bottomBar->setPosition(0.5f * ls.width, 0.5f * bottomBar->getContentSize().height);
    layout->addChild(bottomBar);
    AddButton(bottomBar, "mainmenu/down_more.webp", 0.149f, 0.5f, TAG_MORE);
    AddButton(bottomBar, "mainmenu/down_share.webp", 0.384f, 0.5f, TAG_SHARE);
    auto* youtube = AddButton(bottomBar, "mainmenu/down_youtube.webp", 0.618f, 0.5f, TAG_YOUTUBE);
    auto* facebook = AddButton(bottomBar, "mainmenu/down_face.webp", 0.618f, 0.5f, TAG_FACEBOOK);
    AddButton(bottomBar, "mainmenu/down_gamecenter.webp", 0.851f, 0.5f, TAG_SLIDE);

    AddButton(layout, popup::Localized("mainmenu/menu_computer.webp"), 0.5f, 0.56f, TAG_VSCOM);
    AddButton(layout, popup::Localized("mainmenu/menu_offline.webp"), 0.5f, 0.43f, TAG_OFFLINE);
    AddButton(layout, popup::Localized("mainmenu/menu_battle.webp"), 0.5f, 0.3f, TAG_BATTLE);
    AddButton(layout, popup::Localized("mainmenu/menu_shop.webp"), 0.5f, 0.17f, TAG_SHOP);

    // The reward video can only be started when the host reported one ready before this build.
    if (!data.isRewardAdReady) rewardButton_->setEnabled(false);

    // YouTube and Facebook share one place; the next build shows the other one.
    const bool youtubeShown = data.GetIsYoutubeBt();
    youtube->setVisible(youtubeShown);
    facebook->setVisible(!youtubeShown);
    // Turns the choice over in the data store, not in this scene, because the next menu is a new
    // object.
    data.SetIsYoutubeBt(!youtubeShown);

    // Remembers what the label shows, so the first update() does nothing unless the gold has
    // changed in between.
    goldText_ = goldLabel_->getString();
}

void MainMenuScene::update(float dt) {
    (void)dt;
    auto& data = Data();
    const int gold = data.GetGold();
    const std::string text = data.CreateNumToCommaStr(gold);
    // The usual way out. It also skips the record test below, which is therefore made only in a
    // frame where the shown amount changes.
    if (text == goldText_) return;
    goldLabel_->setString(text);
    goldText_ = goldLabel_->getString();
    if (gold > 99999) goldLabel_->setSystemFontSize(25);
    // Reports rising records only. With maxGold at 12000, a change to 15000 stores 15000 and sends
    // it to the host; a later drop to 9000 sends nothing.
    if (gold > data.maxGold) {
        data.maxGold = gold;
        popup::Host(HOST_GOLD_SCORE, gold);
    }
}

void MainMenuScene::OpenShop() {
    // Must be set before ShopPopup::create(), so that the shop can read it while it is being
    // built. BattlePopup uses the same value.
    Data().shopOpenKind = 1000;
    popup::AddTo(this, ShopPopup::create(), kPopupZ);
}

void MainMenuScene::BtListener(engine::Object* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) return;
    auto* node = static_cast<engine::Node*>(sender);
    const int tag = node->getTag();
    switch (tag) {
        case TAG_VSCOM:
            popup::Click();
            popup::AddTo(this, VSCOMPopup::create(), kPopupZ);
            break;
        case TAG_OFFLINE:
            popup::Click();
            popup::AddTo(this, OffLinePopup::create(), kPopupZ);
            break;
        case TAG_BATTLE:
            popup::Click();
            popup::AddTo(this, BattlePopup::create(), kPopupZ);
            break;
        // The gold display in the top bar is a second way into the shop.
        case TAG_SHOP:
        case TAG_GOLD:
            popup::Click();
            OpenShop();
            break;
        case TAG_MORE:
            popup::Click();
            popup::OpenMoreGames();
            break;
        case TAG_SHARE:
            popup::Click();
            popup::Host(HOST_SHARE);
            break;
        case TAG_YOUTUBE:
            popup::Click();
            popup::Host(HOST_YOUTUBE);
            break;
        case TAG_FACEBOOK:
            popup::Click();
            popup::Host(HOST_FACEBOOK);
            break;
        case TAG_SLIDE:
            popup::Click();
            popup::AddTo(this, GoogleSlidePopup::create(), kPopupZ);
            break;
        case TAG_OPTION:
            popup::Click();
            popup::AddTo(this, OptionPopup::create(), kPopupZ);
            break;
        case TAG_EXIT:
            popup::Click();
            // Done before ExitPopup::create(), which runs InitBackKey for its own level.
            // BackKeyAction opens the same popup without this step.
            popup::SetBackKeyFlag(BACKKEY_MAINMENU, true);
            popup::AddTo(this, ExitPopup::create(), kPopupZ);
            break;
        case TAG_REWARD:
            popup::Click();
            // The button and the ready mark are both switched off before the host is asked. A
            // second tap then cannot request another video, and a menu built later starts with the
            // button disabled until the host reports a new one.
            if (rewardButton_) rewardButton_->setEnabled(false);
            Data().isRewardAdReady = false;
            popup::Host(HOST_REWARD_VIDEO);
            break;
        default:
            break;
    }
}

// Reached by the back key and not by a button; it asks the question first, so the key alone never
// ends the program.
void MainMenuScene::BackKeyAction() {
    popup::Click();
    popup::AddTo(this, ExitPopup::create(), kPopupZ);
}
