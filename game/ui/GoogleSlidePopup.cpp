/*
 * Runs the side panel as a small state machine: SLIDE_IN until the entry move ends, SLIDE_SHOWN
 * while it rests, SLIDE_OUT until the exit move ends and the popup closes. SlideAppear and
 * SlideDisAppear are called by the moves' closing actions, so the state follows the animation. The
 * buttons only send host messages; the sign button's look is corrected by update(), which polls
 * the stored sign-in state.
 */
#include "game/ui/GoogleSlidePopup.h"

#include "engine/core/action.h"
#include "engine/core/object.h"
#include "game/data/hDatahandler.h"
#include "game/host/HostMessages.h"

using popup::Data;

namespace {
constexpr int kLevel = BACKKEY_SIGN_IN_SLIDE;
constexpr int TAG_ACHIEVE = 0;
constexpr int TAG_LEADER = 1;
constexpr int TAG_SIGN_IN = 2;
constexpr int TAG_SIGN_OUT = 3;
constexpr int TAG_DARK = 100;
constexpr float kSlideSeconds = 0.3f;
}  // namespace

GoogleSlidePopup* GoogleSlidePopup::create() {
    return engine::makeAutoreleased<GoogleSlidePopup>();
}

bool GoogleSlidePopup::init() {
    if (!PopupBase::init()) return false;
    InitBackKey(kLevel);
    UISet();
    state_ = SLIDE_IN;
    scheduleUpdate();
    return true;
}

void GoogleSlidePopup::UISet() {
    // A tap on the dark area goes to MenuCallback, not BtListener, and TAG_DARK matches no case
    // there.
    AddDimmingLayer([this](engine::Object* sender) { MenuCallback(sender); }, TAG_DARK);

    auto* panel = engine::Sprite::create("mainmenu/slide.webp");
    // The panel picture is wrapped in a menu item, and the buttons are added to that picture, so
    // moving the one menu moves them all.
    slideItem_ = engine::MenuItemSprite::create(panel);
    slideMenu_ = engine::Menu::create({slideItem_});
    slideItem_->setPosition(0, 0);
    const engine::Size w = popup::Window();
    const engine::Size ps = slideItem_->getContentSize();
    // Starts just outside the right edge. With a window 720 wide and a panel 400 wide the centre
    // is at 920, so the left edge is at 720; the move by -400 brings the centre to 520 and the
    // right edge to 720.
    slideMenu_->setPosition(w.width + 0.5f * ps.width, 0.5f * ps.height);
    addChild(slideMenu_);
    slideMenu_->runAction(engine::Sequence::create({
        engine::MoveBy::create(kSlideSeconds, engine::Vec2(-ps.width, 0)),
        engine::CallFunc::create([this] { SlideAppear(); }),
    }));

    AddButton(panel, popup::Localized("mainmenu/slide_achieve.webp"), 0.5f, 0.75f, TAG_ACHIEVE);
    AddButton(panel, popup::Localized("mainmenu/slide_leader.webp"), 0.5f, 0.63f, TAG_LEADER);
    const bool signedIn = Data().GetIsSignIn();
    // The tag records which of the two pictures the button carries; update() relies on picture and
    // tag being changed together.
    signButton_ =
        AddButton(panel, popup::Localized(signedIn ? "mainmenu/slide_signout.webp" : "mainmenu/slide_signin.webp"),
                  0.5f, 0.15f, signedIn ? TAG_SIGN_OUT : TAG_SIGN_IN);
}

void GoogleSlidePopup::update(float dt) {
    (void)dt;
    if (!signButton_) return;
    const bool signedIn = Data().GetIsSignIn();
    // The pictures are reloaded only when the stored state and the tag disagree. Once they agree,
    // the last branch returns, so an ordinary frame costs only the comparison.
    if (signedIn && signButton_->getTag() == TAG_SIGN_IN) {
        const std::string file = popup::Localized("mainmenu/slide_signout.webp");
        signButton_->loadTextures(file, file);
        signButton_->setTag(TAG_SIGN_OUT);
    } else if (!signedIn && signButton_->getTag() == TAG_SIGN_OUT) {
        const std::string file = popup::Localized("mainmenu/slide_signin.webp");
        signButton_->loadTextures(file, file);
        signButton_->setTag(TAG_SIGN_IN);
    } else {
        return;
    }
    // Both button states use the same file, so the grey tint alone marks the pressed one. It is
    // applied again because loadTextures has just replaced the pictures.
    if (auto* pressed = signButton_->getRendererClicked()) pressed->setColor(popup::kPressedGrey);
}

void GoogleSlidePopup::BtListener(engine::Object* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) return;
    switch (static_cast<engine::Node*>(sender)->getTag()) {
        case TAG_ACHIEVE:
            popup::Click();
            popup::Host(HOST_ACHIEVEMENTS);
            break;
        case TAG_LEADER:
            popup::Click();
            popup::Host(HOST_LEADERBOARDS);
            break;
        // Both tags send the same message. The button does not change here but in update(), once
        // the stored state has changed.
        case TAG_SIGN_IN:
        case TAG_SIGN_OUT:
            popup::Click();
            popup::Host(HOST_SIGN_IN_OUT);
            break;
        default:
            break;
    }
}

void GoogleSlidePopup::MenuCallback(engine::Object* sender) {
    (void)sender;
    // Refuses taps during either move. The moves are relative, so a second one started over the
    // first would add its distance to it and end in a second Close().
    if (state_ != SLIDE_SHOWN) return;
    popup::Click();
    popup::SetBackKeyFlags(kLevel);
    SlideOut();
}

void GoogleSlidePopup::BackKeyAction() {
    popup::Click();
    // A press while the panel is moving gets the click sound but no second move.
    if (state_ == SLIDE_SHOWN) SlideOut();
}

void GoogleSlidePopup::SlideOut() {
    // Set before the move starts, so later taps and back-key presses are refused for the whole 0.3
    // s.
    state_ = SLIDE_OUT;
    const float width = slideItem_->getContentSize().width;
    slideMenu_->runAction(engine::Sequence::create({
        engine::MoveBy::create(kSlideSeconds, engine::Vec2(width, 0)),
        engine::CallFunc::create([this] { SlideDisAppear(); }),
    }));
}

void GoogleSlidePopup::SlideAppear() {
    state_ = SLIDE_SHOWN;
}

void GoogleSlidePopup::SlideDisAppear() {
    // Close() may drop the last reference to this popup while its own callback is still running;
    // the guard keeps it alive until the function returns.
    engine::RetainGuard<engine::Node> keep(this);
    Close();
}
