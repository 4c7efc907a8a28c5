/*
 * Puts the review question on screen and turns the answer into a new review score. init raises the
 * score by one for each opening; yes sets it to 100 at once, while the no button and the back key
 * share Decline. Both answers close the popup first and save the profile last, touching none of
 * its members after Close.
 */
#include "game/ui/ReviewPopup.h"

#include "engine/core/object.h"
#include "game/data/hDatahandler.h"
#include "game/host/HostMessages.h"

using popup::Data;

namespace {
constexpr int kLevel = BACKKEY_REVIEW;
constexpr int TAG_YES = 0;
constexpr int TAG_NO = 1;
// Shared by Texts and UISet, so the text rendered ahead is the one the popup draws.
engine::Label* Question() {
    return popup::TitleLabel(Data().TransLanguage(TRANS_REVIEW));
}
}  // namespace

std::vector<engine::TextJob> ReviewPopup::Texts() {
    std::vector<engine::TextJob> texts;
    if (engine::Label* question = Question()) texts.push_back(question->textJob());
    return texts;
}

ReviewPopup* ReviewPopup::create() {
    return engine::makeAutoreleased<ReviewPopup>();
}

bool ReviewPopup::init() {
    if (!PopupBase::init()) return false;
    InitBackKey(kLevel);
    auto& data = Data();
    data.SetReviewScore(data.GetReviewScore() + 1);
    UISet();
    return true;
}

void ReviewPopup::UISet() {
    AddDimmingLayer();
    auto* picture = AddPopupPicture("etc/popup.webp", 0.5f, 0.4f);
    popup::Place(Question(), picture, 0.5f, 0.7f);
    AddButton(picture, "etc/button_yes.webp", 0.75f, 0.23f, TAG_YES);
    AddButton(picture, "etc/button_no.webp", 0.25f, 0.23f, TAG_NO);
}

void ReviewPopup::BtListener(engine::Object* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) return;
    switch (static_cast<engine::Node*>(sender)->getTag()) {
        case TAG_YES:
            popup::Click();
            Data().SetReviewScore(100);
            popup::Host(HOST_REVIEW_PAGE);
            Close();
            Data().SaveData(true);
            break;
        case TAG_NO:
            popup::SetBackKeyFlags(kLevel);
            popup::Click();
            Decline();
            break;
        default:
            break;
    }
}

void ReviewPopup::BackKeyAction() {
    popup::Click();
    Decline();
}

// The first "no" leaves the score at 1, so the question comes once more.
void ReviewPopup::Decline() {
    auto& data = Data();
    // The score already includes this opening. Starting from 0, the first opening makes it 1 and a
    // no keeps it; the second makes it 2, and a no then sets 100.
    if (data.GetReviewScore() > 1) data.SetReviewScore(100);
    Close();
    data.SaveData(true);
}
