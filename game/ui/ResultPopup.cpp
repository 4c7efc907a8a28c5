/*
 * Shows the standings of a finished match, pays its reward and leads on to the main menu or a
 * rematch. init builds the panel, then pays, reports to the host, deletes the match's save file
 * and saves the profile. The panel and the payment work out the gold separately from the same
 * rules, so a change to one has to be made in the other. Ranks and names come from the data store
 * and are cleared on the way out. Leaving is delayed by 0.4 seconds, and leaving_ blocks a second
 * exit during that time.
 */
#include "game/ui/ResultPopup.h"

#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/object.h"
#include "engine/nodes/skeleton.h"
#include "game/data/Saturating.h"
#include "game/data/hDatahandler.h"
#include "game/host/HostMessages.h"
#include "game/ui/ReviewPopup.h"
#include "game/ui/ShopPopup.h"

using popup::Data;

namespace {
constexpr int kLevel = BACKKEY_RESULT;
constexpr int TAG_MENU = 1;
constexpr int TAG_RETRY = 2;
constexpr int TAG_SHARE = 3;
constexpr int TAG_REWARD = 4;

bool RedFirst() {
    // Valid only until ClearStandings resets the ranks, so the reward has to be shown and paid
    // before that.
    return Data().teamRank[0] == TEAM_RED;
}

// Gold against the computer: (red first, otherwise) by player count.
bool VsComReward(int players, int& win, int& loss) {
    switch (players) {
        case 2:
            win = 150;
            loss = 50;
            return true;
        case 3:
            win = 300;
            loss = 100;
            return true;
        case 4:
            win = 500;
            loss = 150;
            return true;
        default:
            // win and loss keep the caller's values here, so the return value has to be tested
            // before they are used.
            return false;
    }
}

// A player's name in the standings, and the fee a battle's retry costs.
engine::Label* NameLabel(const std::string& name) {
    // The standings and Texts() share this helper, so a change of font size reaches both the drawn
    // names and the jobs prepared ahead.
    return popup::SystemLabel(name, 35);
}
engine::Label* FeeLabel(int cost) {
    return popup::SystemLabel("- " + std::to_string(cost), 30);
}

const std::vector<float>& BoxRows(int players) {
    // Heights as fractions of the popup picture, first place on top. The number of entries decides
    // how many boxes are drawn; any other player count yields an empty list and no boxes.
    static const std::vector<float> two{0.52f, 0.37f}, three{0.56f, 0.43f, 0.30f}, four{0.63f, 0.52f, 0.41f, 0.30f},
        none{};
    switch (players) {
        case 2:
            return two;
        case 3:
            return three;
        case 4:
            return four;
        default:
            return none;
    }
}
}  // namespace

ResultPopup* ResultPopup::create() {
    return engine::makeAutoreleased<ResultPopup>();
}

std::vector<std::string> ResultPopup::Pictures() {
    // The language is read at the time of the call. The list has to follow what UISet loads: a
    // picture left out is merely not prepared ahead.
    std::vector<std::string> files = {
        popup::Localized("result/text_result.webp"),
        "setup/setup_popup.webp",
        "result/reward.webp",
        "result/shine1.webp",
        "result/shine2.webp",
        "result/text_reward.webp",
        "result/num_result.webp",
        "result/text_gold.webp",
        "result/textbox.webp",
        "result/player_w.webp",
        "result/player_y.webp",
        "result/com_w.webp",
        "result/check.webp",
        "result/button_menu.webp",
        "result/button_retry.webp",
        "result/button_share.webp",
        "ingame/gold_re.webp",
        std::string("ad_reward/ad_reward_result_") + RewardPictureSuffix(Data().languageCode) + ".webp",
        "etc/popup.webp",
        "etc/button_yes.webp",
        "etc/button_no.webp",
    };
    // All four rank pictures are listed, even when fewer players take part.
    for (int rank = 1; rank <= 4; ++rank) files.push_back("result/rank" + std::to_string(rank) + ".webp");
    for (int frame = 0; frame <= 7; ++frame) files.push_back("spine/reward_" + std::to_string(frame) + ".webp");
    return files;
}

std::vector<engine::TextJob> ResultPopup::Texts() {
    const auto& data = Data();
    const auto& style = data.gameStyle;
    std::vector<engine::TextJob> texts;
    // The standings show every colour in play, in an order only the end knows.
    for (int c = 0; c < 4; ++c)
        if (rules::IsColorInPlay(style.totalPlayer, c))
            if (engine::Label* name = NameLabel(style.nameArray[c])) texts.push_back(name->textJob());
    if (style.gameMode == GAMEMODE_BATTLE)
        if (engine::Label* fee = FeeLabel(data.gameCost)) texts.push_back(fee->textJob());
    // With a stored score of at most 1 the texts of the review popup are prepared as well. They
    // are moved out of a temporary list that nobody else uses.
    if (data.GetReviewScore() <= 1)
        for (engine::TextJob& text : ReviewPopup::Texts()) texts.push_back(std::move(text));
    return texts;
}

bool ResultPopup::init() {
    if (!PopupBase::init()) return false;
    InitBackKey(kLevel);
    // UISet only displays the amount; the gold itself is added once, by PayReward.
    UISet();
    PayReward();
    // Has to follow PayReward, because it reports the win and play counters raised there.
    CheckLeaderBoardAndAchieve();
    auto& data = Data();
    data.DeleteIngameSaveFile(data.gameStyle.gameMode);
    // Saved last, so the new gold and counters are in the profile even if the player leaves the
    // game on this screen.
    data.SaveData(true);
    return true;
}

const char* ResultPopup::RewardPictureSuffix(int languageCode) {
    static const char* const kSuffix[16] = {"en", "ko",      "ja", "zh-hant", "es", "ru", "pt-br", "de",
                                            "fr", "zh-hans", "it", "th",      "id", "vi", "hi",    "tr"};
    // The code is the index into the table: 3 gives "zh-hant" and 9 gives "zh-hans". Code 0,
    // negative codes and codes from 16 up fall back to "en".
    return languageCode >= 1 && languageCode < 16 ? kSuffix[languageCode] : "en";
}

void ResultPopup::UISet() {
    auto& data = Data();
    const auto& style = data.gameStyle;
    const int mode = style.gameMode;
    const bool offline = mode == 101;
    const bool redFirst = RedFirst();
    const engine::Size win = popup::Window();

    const popup::Dimming dim = AddDimmingLayer();
    popupPicture_ = engine::Sprite::create("setup/setup_popup.webp");
    // For a window 1280 high the centre lies at 0.55 * 1150 = 632.5.
    popupPicture_->setPosition(0.5f * win.width, 0.55f * (win.height - 130));
    dim.black->addChild(popupPicture_);
    auto* picture = popupPicture_;
    const engine::Size ps = picture->getContentSize();

    popup::Place(engine::Sprite::create(popup::Localized("result/text_result.webp")), picture, 0.5f, 0.932f);

    // The doubling stops at the limit of the type instead of overflowing. A cost of 500 gives a
    // prize of 1000.
    const int prize = SaturatingMul(data.gameCost, 2);
    // The amount stands to the right of the reward picture, so a longer one needs the picture
    // further left. A won battle at cost 4999 shows 9998 and stays at 0.35; cost 5000 shows 10000
    // and moves to 0.31. Offline there is no amount, and the picture is centred.
    float rewardX = 0.35f;
    if (offline)
        rewardX = 0.5f;
    else if (mode == 102 && redFirst && prize >= 9999)
        rewardX = 0.31f;
    auto* reward = engine::Sprite::create("result/reward.webp");
    popup::Place(reward, picture, rewardX, 0.78f, 1);

    if (offline || redFirst) {
        const float glowX = offline ? 0.5f : 0.35f;
        // Both glows have drawing order 0 and so lie beneath the reward picture at order 1,
        // although they are added later. They turn in opposite directions, one round in 5 and in 8
        // seconds.
        auto* glow1 = engine::Sprite::create("result/shine1.webp");
        glow1->setOpacity(80);
        popup::Place(glow1, picture, glowX, 0.78f);
        glow1->runAction(engine::RepeatForever::create(engine::RotateBy::create(5.0f, 360.0f)));
        auto* glow2 = engine::Sprite::create("result/shine2.webp");
        glow2->setOpacity(50);
        popup::Place(glow2, picture, glowX, 0.78f);
        glow2->runAction(engine::RepeatForever::create(engine::RotateBy::create(8.0f, -360.0f)));
    }

    auto* rewardText = engine::Sprite::create("result/text_reward.webp");
    const engine::Size rs = reward->getContentSize();
    // From here the elements form a chain: the text hangs on the reward picture, the amount on the
    // text, the gold word on the amount. Moving rewardX moves them all together.
    rewardText->setPosition(rs.width + 0.6f * rewardText->getContentSize().width, 0.7f * rs.height);
    reward->addChild(rewardText);

    amount_ = engine::Label::createWithCharMap("result/num_result.webp", 48, 65, '0');
    // Gives the label a size to measure for the position below; the real amount follows further
    // down.
    amount_->setString("1000");
    amount_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    amount_->setMaxWidth(4 * 48);  // four digits at full size; a longer amount draws smaller digits
    amount_->setPosition(0, -1.1f * amount_->getContentSizeNow().height);
    rewardText->addChild(amount_);
    goldWord_ = engine::Sprite::create("result/text_gold.webp");
    amount_->addChild(goldWord_);
    PlaceGoldWord();

    if (offline) {
        rewardText->setVisible(false);
        amount_->setVisible(false);
        goldWord_->setVisible(false);
    } else {
        // The text stays empty when VsComReward knows no amount for the player count, and the
        // label then keeps its earlier string. With three players the computer match shows 300 if
        // red came first and 100 otherwise; a lost battle shows 0.
        std::string text;
        int winGold = 0, lossGold = 0;
        if (mode == 102)
            text = redFirst ? std::to_string(prize) : "0";
        else if (VsComReward(style.totalPlayer, winGold, lossGold))
            text = std::to_string(redFirst ? winGold : lossGold);
        if (!text.empty()) {
            amount_->setString(text);
            // The new text has another width, so the gold word has to be placed again.
            PlaceGoldWord();
        }
    }

    const auto& rows = BoxRows(style.totalPlayer);
    // m counts places, not colours: it selects the rank picture, the name and, in IconImgSet, the
    // team code of the same place.
    for (size_t m = 0; m < rows.size(); ++m) {
        auto* box = engine::Sprite::create("result/textbox.webp");
        popup::Place(box, picture, 0.5f, rows[m]);
        const engine::Size bs = box->getContentSize();
        auto* rank = engine::Sprite::create("result/rank" + std::to_string(m + 1) + ".webp");
        rank->setPosition(0, 0.5f * bs.height);
        box->addChild(rank);
        auto* name = NameLabel(style.rankNameArray[m]);
        // Anchored at its right end, so names of any length line up at 0.95 of the box and grow to
        // the left.
        name->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        name->setMaxWidth(0.68f * bs.width);  // from beside the icon at 0.17 to the right end at 0.95
        popup::Place(name, box, 0.95f, 0.5f);
        IconImgSet(box, static_cast<int>(m));
    }

    AddButton(picture, "result/button_menu.webp", 0.27f, 0.115f, TAG_MENU);
    auto* retry = AddButton(picture, "result/button_retry.webp", 0.73f, 0.115f, TAG_RETRY);
    if (mode == 102 && retry) {
        auto* fee = engine::Sprite::create("ingame/gold_re.webp");
        // Anchored at the bottom centre, so the height of 1.05 puts the fee just above the retry
        // button.
        fee->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        fee->setScale(0.8f);
        popup::Place(fee, retry, 0.5f, 1.05f);
        popup::Place(FeeLabel(data.gameCost), fee, 0.6f, 0.51f);
    }
    if (auto* share = MakeButton("result/button_share.webp", TAG_SHARE)) {
        share->setPosition(ps.width - 0.4f * share->getContentSize().width, 0.115f * ps.height);
        picture->addChild(share);
    }

    rewardAdButton_ = MakeButton(
        std::string("ad_reward/ad_reward_result_") + RewardPictureSuffix(data.languageCode) + ".webp", TAG_REWARD);
    if (rewardAdButton_) {
        // Hangs on the full-window item and not on the popup picture, so the fractions refer to
        // the window.
        popup::Place(rewardAdButton_, dim.item, 0.5f, 0.07f);
        if (auto* normal = rewardAdButton_->getRendererNormal()) {
            if (auto* spin =
                    engine::SkeletonAnimation::createWithJsonFile("spine/reward.json", "spine/reward.atlas", 1.0f)) {
                spin->setAnimation(0, "animation", true);
                spin->setPosition(249, 79);
                // DisableRewardAd hides the first child of this renderer. Another child sorted
                // before the animation would be hidden in its place.
                normal->addChild(spin, 10);
            }
        }
    }
    // Has to come after the button is made, since DisableRewardAd does nothing without one.
    if (!data.isRewardAdReady) DisableRewardAd();
}

void ResultPopup::PlaceGoldWord() {
    // Uses the current size of the amount, so it has to run after each change of the text. The
    // word's centre lies 0.6 of its width past the amount, which leaves a gap of a tenth.
    const engine::Size as = amount_->getContentSizeNow();
    const engine::Size gs = goldWord_->getContentSize();
    goldWord_->setPosition(as.width + 0.6f * gs.width, 0.5f * gs.height);
}

void ResultPopup::DisableRewardAd() {
    if (!rewardAdButton_) return;
    rewardAdButton_->setEnabled(false);
    auto* normal = rewardAdButton_->getRendererNormal();
    // The list is empty when the animation could not be created; the button is then just disabled.
    if (normal && !normal->getChildren().empty()) normal->getChildren().front()->setVisible(false);
}

void ResultPopup::IconImgSet(engine::Node* box, int m) {
    const auto& data = Data();
    const auto& style = data.gameStyle;
    const int code = data.teamRank[m];
    const bool vsCom = style.gameMode == GAMEMODE_VSCOM;
    auto icon = [box](const std::string& file, float fx) { popup::Place(engine::Sprite::create(file), box, fx, 0.5f); };
    int colour = -1;
    switch (code) {
        case TEAM_RED:
            // Offline, red gets the same icon as the other people. In the other modes red is
            // marked with its own icon and a check just outside the right edge of the box, at 1.1.
            if (style.gameMode == GAMEMODE_OFFLINE) {
                icon("result/player_w.webp", 0.17f);
            } else {
                icon("result/player_y.webp", 0.17f);
                icon("result/check.webp", 1.1f);
            }
            return;
        case TEAM_GREEN:
            colour = 1;
            break;
        case TEAM_BLUE:
            colour = 2;
            break;
        case TEAM_YELLOW:
            colour = 3;
            break;
        default:
            // A code that is none of the four teams, such as a cleared rank, draws no icon.
            return;
    }
    // The computer icon appears only in a match against the computer, for a colour that is no
    // user. Battle opponents get the player icon whatever isUser says.
    icon(style.isUser[colour] || !vsCom ? "result/player_w.webp" : "result/com_w.webp", 0.17f);
}

void ResultPopup::PayReward() {
    auto& data = Data();
    const auto& style = data.gameStyle;
    const bool redFirst = RedFirst();
    switch (style.gameMode) {
        case 102:
            if (redFirst) {
                popup::Effect("sound/ogg/5.ogg");
                // With 1200 gold and a cost of 500, a win leads to 2200. As a retry takes the cost
                // in advance, the net gain of a won rematch is one cost.
                data.SetGold(SaturatingAdd(data.GetGold(), SaturatingMul(data.gameCost, 2)));
                data.battleWinCount = SaturatingAdd(data.battleWinCount, 1);
            } else {
                popup::Effect("sound/ogg/6.ogg");
            }
            // Counts won and lost battles alike, while the win counter rises in the branch above
            // only.
            data.battlePlayCount = SaturatingAdd(data.battlePlayCount, 1);
            break;
        case 100: {
            data.vsComPlayCount = SaturatingAdd(data.vsComPlayCount, 1);
            int win = 0, loss = 0;
            // Leaves the switch for an unlisted player count: the match has been counted, but
            // there is no sound, gold or win.
            if (!VsComReward(style.totalPlayer, win, loss)) break;
            popup::Effect(redFirst ? "sound/ogg/5.ogg" : "sound/ogg/6.ogg");
            // Gold is paid after a defeat too: with four players 500 if red came first, otherwise
            // 150.
            data.SetGold(SaturatingAdd(data.GetGold(), redFirst ? win : loss));
            if (redFirst) data.vsComWinCount = SaturatingAdd(data.vsComWinCount, 1);
            break;
        }
        case 101:
            popup::Effect("sound/ogg/5.ogg");
            data.offlinePlayCount = SaturatingAdd(data.offlinePlayCount, 1);
            break;
        default:
            break;
    }
}

void ResultPopup::CheckLeaderBoardAndAchieve() {
    const auto& data = Data();
    auto achieve = [](int wins, int first, int second) {
        // Ranges instead of exact numbers, so the message is repeated with later results. The
        // values 10 to 20 send the first achievement, 100 to 120 the second, and 21 to 99 send
        // nothing.
        if (wins >= 10 && wins <= 20)
            popup::Host(HOST_ACHIEVEMENT, first);
        else if (wins >= 100 && wins <= 120)
            popup::Host(HOST_ACHIEVEMENT, second);
    };
    switch (data.gameStyle.gameMode) {
        case 102:
            popup::Host(HOST_BATTLE_SCORE, data.battleWinCount);
            achieve(data.battleWinCount, 5, 6);
            break;
        case 100:
            achieve(data.vsComWinCount, 1, 2);
            break;
        case 101:
            // Offline matches have no win counter, so the number of matches played is used
            // instead.
            achieve(data.offlinePlayCount, 3, 4);
            break;
        default:
            break;
    }
}

void ResultPopup::ClearStandings() {
    auto& data = Data();
    for (int i = 0; i < 4; ++i) {
        // Both arrays belong to the shared data store, so the next match starts without the old
        // places and names.
        data.teamRank[i] = 0;
        data.gameStyle.rankNameArray[i] = "";
    }
}

void ResultPopup::ResultBtListener(engine::Object* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) return;
    auto& data = Data();
    switch (static_cast<engine::Node*>(sender)->getTag()) {
        case TAG_MENU:
            // A second touch during the delay would schedule another scene change and send the
            // host messages again.
            if (leaving_) return;
            popup::SetBackKeyFlags(kLevel);
            data.DeleteIngameSaveFile(data.gameStyle.gameMode);
            popup::Click();
            popup::Host(HOST_LARGE_POPUP);
            popup::Host(HOST_MATCH_LEFT);
            ClearStandings();
            leaving_ = true;
            scheduleOnce([this](float dt) { ReplaceToMainMenu(dt); }, 0.4f, "ReplaceToMainMenu");
            break;
        case TAG_RETRY:
            if (leaving_) return;
            popup::Click();
            data.DeleteIngameSaveFile(data.gameStyle.gameMode);
            // Gold equal to the cost is enough: 500 at a cost of 500 leaves 0. With less, the shop
            // opens above this panel; the standings stay and leaving_ remains false, so retry can
            // be pressed again after a purchase.
            if (data.GetGold() < data.gameCost) {
                popup::Host(HOST_LARGE_POPUP);
                data.shopOpenKind = 1000;
                popup::AddTo(getParent(), ShopPopup::create(), getLocalZOrder() + 1);
                return;
            }
            data.SetGold(SaturatingSub(data.GetGold(), data.gameCost));
            // The fee is saved before the delay, so leaving the game in between does not give it
            // back.
            data.SaveData(true);
            // Has to happen before the scene change, because ReplaceToInGame starts from the
            // stored set-up and would otherwise bring back the old opponents.
            if (data.gameStyle.gameMode == GAMEMODE_BATTLE) popup::DrawBattleOpponents();
            ClearStandings();
            popup::Host(HOST_LARGE_POPUP);
            popup::Host(HOST_MATCH_LEFT);
            leaving_ = true;
            scheduleOnce([this](float dt) { ReplaceToInGame(dt); }, 0.4f, "ReplaceToInGame");
            break;
        case TAG_SHARE:
            popup::Click();
            popup::Host(HOST_SHARE);
            break;
        case TAG_REWARD:
            popup::Click();
            // The flag and the button are switched off before the host is asked, so one ready
            // video cannot be requested twice from this panel.
            data.isRewardAdReady = false;
            DisableRewardAd();
            popup::Host(HOST_REWARD_VIDEO);
            break;
        default:
            break;
    }
}

void ResultPopup::BackKeyAction() {
    // The same exit as the menu button, guarded by the same flag. The save file was already
    // deleted in init, and the lower back-key flags are left to the protocol in KeyReleased.
    if (leaving_) return;
    popup::Click();
    popup::Host(HOST_LARGE_POPUP);
    popup::Host(HOST_MATCH_LEFT);
    ClearStandings();
    leaving_ = true;
    scheduleOnce([this](float dt) { ReplaceToMainMenu(dt); }, 0.4f, "ReplaceToMainMenu");
}

void ResultPopup::ReplaceToMainMenu(float dt) {
    (void)dt;
    popup::ReplaceWithMainMenu();
}

void ResultPopup::ReplaceToInGame(float dt) {
    (void)dt;
    // Without an argument the match is built from the stored set-up, including the battle
    // opponents drawn by the retry button.
    popup::ReplaceWithMatch();
}
