// ResultPopup: closes every match. Shows the ranking, pays the gold reward,
// counts the match in the statistics, reports leaderboards and achievements,
// deletes the saved match and saves the profile, all while it is being made.
// Its buttons lead back to the main menu, replay the same set-up (paying the
// fee again), share the game and play a reward video. Added by the match's
// GameEnd to the match scene; back-key level 11. It lives on the frozen match
// scene until one of its scheduled scene changes (0.4 s after a button).
#pragma once

#include <string>
#include <vector>

#include "game/ui/PopupBase.h"

class ResultPopup : public PopupBase {
public:
    [[nodiscard]] static ResultPopup* create();
    // The pictures the popup and the review question before it show (decoded
    // ahead while the match runs).
    static std::vector<std::string> Pictures();
    // The texts they draw, as far as the match knows them (rendered ahead too).
    static std::vector<engine::TextJob> Texts();
    bool init() override;
    void UISet();
    void CheckLeaderBoardAndAchieve();
    void ResultBtListener(engine::Object* sender, engine::TouchEventType type);
    void BtListener(engine::Object* sender, engine::TouchEventType type) override { ResultBtListener(sender, type); }
    void IconImgSet(engine::Node* box, int m);
    void ReplaceToMainMenu(float dt);
    void ReplaceToInGame(float dt);

    engine::Sprite* PopupPicture() const { return popupPicture_; }
    engine::Button* RewardAdButton() const { return rewardAdButton_; }
    bool IsLeaving() const { return leaving_; }

    // The language suffix of the reward-video picture ("en" for the languages without one).
    static const char* RewardPictureSuffix(int languageCode);

protected:
    void BackKeyAction() override;

private:
    void PayReward();
    void ClearStandings();
    void PlaceGoldWord();
    void DisableRewardAd();

    engine::Sprite* popupPicture_ = nullptr;
    engine::Button* rewardAdButton_ = nullptr;
    engine::Label* amount_ = nullptr;
    engine::Sprite* goldWord_ = nullptr;
    bool leaving_ = false;  // a scene change is scheduled: the buttons that leave or pay are done
};
