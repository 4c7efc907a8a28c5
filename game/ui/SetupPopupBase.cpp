/*
 * Lets the player choose a player count and a board, and starts the match. Mode, the title and
 * count pictures, the first count and the stored choices come through calls such as FirstCount and
 * StoredCount, so the same layout serves different set-ups. init draws the popup, has the match's
 * pictures and texts prepared ahead, and last puts the saved-match question on top if a saved
 * match can be read. A tap on a choice writes the stored value at once and moves a frame to it, so
 * closing the popup keeps what was chosen.
 */
#include "game/ui/SetupPopupBase.h"

#include "engine/core/render.h"
#include "game/data/Saturating.h"
#include "game/data/hDatahandler.h"
#include "game/ui/SavedGamePopup.h"
#include "game/ui/SceneFlow.h"

using popup::Data;

namespace {
constexpr int kLevel = BACKKEY_SETUP;
// Tags 0 to 2 are the count buttons and 3 to 5 the board buttons, so these two must stay outside
// that range.
constexpr int TAG_CLOSE = 6;
constexpr int TAG_START = 7;
constexpr float kColumnX[3] = {0.2f, 0.5f, 0.8f};
// Board buttons from left to right: the short board, the basic board, the Parcheesi board.
constexpr int kBoardOfButton[3] = {2, 0, 1};

// Finds the column of a stored board number by searching kBoardOfButton backwards: board 2 is
// button 0, so its frame goes to 0.2, and board 1 goes to 0.8. A number that no button has gets
// the fallback.
float BoardFrameX(int map, float fallback) {
    for (int i = 0; i < 3; ++i)
        if (kBoardOfButton[i] == map) return kColumnX[i];
    return fallback;
}
}  // namespace

bool SetupPopupBase::init() {
    if (!PopupBase::init()) return false;
    InitBackKey(kLevel);
    UISet();
    // The match's pictures are decoded, and the texts it will show rendered, while the player chooses.
    engine::TextureCache::instance().prefetch(scenes::MatchPictures());
    std::vector<std::string> names;
    // The count is not chosen yet, so the names for all three possible counts are collected.
    // Colour 0 is left out, as MatchTexts takes the names of the other players, and so are colours
    // not in play at that count.
    for (int count = FirstCount(); count < FirstCount() + 3; ++count) {
        const MatchSetup setup = SetupFor(count);
        for (int c = 1; c < 4; ++c)
            if (rules::IsColorInPlay(setup.totalPlayer, c)) names.push_back(setup.nameArray[c]);
    }
    engine::TextureCache::instance().prefetchTexts(scenes::MatchTexts(names));
    auto& data = Data();
    if (data.IsSavedGameExist(Mode())) {
        // Offer only a match that can be read back; what was read stays with the
        // prompt, apart from the store's set-up, until the player says yes.
        data.isLoadGame = false;
        stSavedGame saved;
        // When reading fails no question is shown, and the popup opens as if there were no saved
        // match.
        if (data.ReadSavedGame(Mode(), saved)) popup::AddTo(this, SavedGamePopup::create(saved), 10);
    }
    return true;
}

void SetupPopupBase::UISet() {
    AddDimmingLayer();
    popupPicture_ = AddPopupPicture("setup/setup_popup.webp", 0.5f, 0.44f);
    AddButton(popupPicture_, "etc/button_close.webp", 0.95f, 1.0f, TAG_CLOSE);
    popup::Place(engine::Sprite::create(popup::Localized(TitleFile())), popupPicture_, 0.5f, 0.935f);
    AddButton(popupPicture_, popup::Localized("setup/button_start.webp"), 0.5f, 0.11f, TAG_START);
    popup::Place(engine::Sprite::create("setup/partition.webp"), popupPicture_, 0.5f, 0.71f);
    popup::Place(engine::Sprite::create("setup/partition.webp"), popupPicture_, 0.5f, 0.36f);
    for (int i = 0; i < 3; ++i) AddButton(popupPicture_, CountFile(i), kColumnX[i], 0.71f, i);
    AddButton(popupPicture_, "setup/short45.webp", 0.2f, 0.36f, 3);
    AddButton(popupPicture_, "setup/zirk57.webp", 0.5f, 0.36f, 4);
    AddButton(popupPicture_, "setup/parcheesi72.webp", 0.8f, 0.36f, 5);

    playerFrame_ = engine::Sprite::create("setup/select_player.webp");
    popup::Place(playerFrame_, popupPicture_, 0.8f, 0.73f);
    playerCheck_ = engine::Sprite::create("setup/check.webp");
    // The check marks are placed on the frames and not on the picture, so moving a frame is enough
    // to mark another choice.
    popup::Place(playerCheck_, playerFrame_, 0.5f, 0.9f);
    boardFrame_ = engine::Sprite::create("setup/select_game.webp");
    popup::Place(boardFrame_, popupPicture_, 0.5f, 0.385f);
    boardCheck_ = engine::Sprite::create("setup/check.webp");
    popup::Place(boardCheck_, boardFrame_, 0.5f, 0.95f);

    // The stored count comes from the profile: any int. Only the three counts of the buttons show a frame.
    const long long countIndex = static_cast<long long>(StoredCount()) - FirstCount();
    if (countIndex >= 0 && countIndex < 3) MovePlayerFrame(kColumnX[countIndex]);
    MoveBoardFrame(BoardFrameX(StoredMap(), 0.5f));
}

void SetupPopupBase::MovePlayerFrame(float fx) {
    // Only x changes, and the height set in UISet stays. The fraction is of the picture's width:
    // 0.2 on a picture 600 wide gives 120.
    playerFrame_->setPositionX(fx * popupPicture_->getContentSize().width);
}

void SetupPopupBase::MoveBoardFrame(float fx) {
    boardFrame_->setPositionX(fx * popupPicture_->getContentSize().width);
}

void SetupPopupBase::BtListener(engine::Object* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) return;
    const int tag = static_cast<engine::Node*>(sender)->getTag();
    switch (tag) {
        case 0:
        case 1:
        case 2:
            popup::Click();
            StoredCount() = FirstCount() + tag;
            MovePlayerFrame(kColumnX[tag]);
            break;
        case 3:
        case 4:
        case 5:
            popup::Click();
            // The tag order must match kBoardOfButton: tag 3 is index 0, which stores board 2 and
            // moves the frame to 0.2.
            StoredMap() = kBoardOfButton[tag - 3];
            MoveBoardFrame(kColumnX[tag - 3]);
            break;
        case TAG_CLOSE:
            popup::SetBackKeyFlags(kLevel);
            popup::Click();
            Close();
            break;
        case TAG_START:
            popup::Click();
            StartMatch();
            break;
        default:
            break;
    }
}

void SetupPopupBase::BackKeyAction() {
    popup::Click();
    Close();
}
