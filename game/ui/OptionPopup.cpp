/*
 * Builds the options panel and turns touches on it into profile changes or requests to the host.
 * init registers the key listener and claims the back-key level before UISet creates the controls.
 * The two switches report to MenuCallBack, the plain buttons to BtListener, and both handlers tell
 * senders apart by tag. The popup holds no state: the switches flip flags in the shared data store
 * and save the profile at once.
 */
#include "game/ui/OptionPopup.h"

#include "engine/core/object.h"
#include "game/data/hDatahandler.h"
#include "game/host/HostMessages.h"
#include "game/host/hNetworkMessage.h"
#include "game/sound/hSound.h"
#include "game/ui/SceneFlow.h"

using popup::Data;

namespace {
constexpr int kLevel = BACKKEY_OPTION;
constexpr int TAG_MUSIC = 0;
constexpr int TAG_EFFECTS = 1;
constexpr int TAG_REWARD = 2;
constexpr int TAG_HELP = 3;
constexpr int TAG_REVIEW = 4;
constexpr int TAG_CLOSE = 6;
constexpr int TAG_GDPR = 7;
}  // namespace

OptionPopup* OptionPopup::create() {
    return engine::makeAutoreleased<OptionPopup>();
}

bool OptionPopup::init() {
    if (!PopupBase::init()) return false;
    InitBackKey(kLevel);
    UISet();
    return true;
}

void OptionPopup::UISet() {
    auto& data = Data();
    AddDimmingLayer();
    auto* picture = AddPopupPicture("option/option_popup.webp", 0.5f, 0.4f);
    AddButton(picture, "etc/button_close.webp", 0.95f, 1.02f, TAG_CLOSE);
    auto onSwitch = [this](engine::Object* sender) {
        // The switches do not go through MakeButton, so they need their own guard to keep the
        // popup alive until the handler returns.
        engine::RetainGuard<engine::Node> keep(this);
        MenuCallBack(sender);
    };
    popup::AddSwitch(picture, "option/bgm_on.webp", "option/bgm_off.webp", data.bgmSound, 0.33f, 0.86f, TAG_MUSIC,
                     onSwitch);
    popup::AddSwitch(picture, "option/effect_on.webp", "option/effect_off.webp", data.effectSound, 0.67f, 0.86f,
                     TAG_EFFECTS, onSwitch);
    auto* reward = AddButton(picture, popup::Localized("option/reward.webp"), 0.5f, 0.68f, TAG_REWARD);
    auto* id = popup::ArialLabel(data.shortUuid, 20, popup::kPressedGrey);
    id->setMaxWidth(0.5f * reward->getContentSize().width);
    popup::Place(id, reward, 0.6f, 0.25f);
    AddButton(picture, popup::Localized("option/help.webp"), 0.5f, 0.5f, TAG_HELP);
    AddButton(picture, popup::Localized("option/review.webp"), 0.5f, 0.32f, TAG_REVIEW);
    // Checked once, while the panel is built; a later change of consent shows when the popup is
    // opened again.
    if (scenes::GdprAgreed()) AddButton(picture, "gdpr/bt_option_gdpr.webp", 0.5f, 0.14f, TAG_GDPR);
    // dark on the light panel (a white version name would not be seen there)
    auto* version =
        popup::ArialLabel("v " + hNetworkMessage::getInstance()->verName, 25, engine::Color3B(0x3E, 0x2A, 0x14));
    version->setMaxSize(0.8f * picture->getContentSize().width, 0.05f * picture->getContentSize().height);
    popup::Place(version, picture, 0.5f, 0.03f);
}

void OptionPopup::MenuCallBack(engine::Object* sender) {
    auto& data = Data();
    switch (static_cast<engine::Node*>(sender)->getTag()) {
        case TAG_MUSIC:
            popup::Click();
            // The handler flips the stored flag and does not ask the toggle for its state. Picture
            // and flag agree because AddSwitch started the toggle from this same flag.
            if (data.bgmSound) {
                data.bgmSound = false;
                hSound::Sound_PauseBg();
            } else {
                data.bgmSound = true;
                hSound::getInstance()->Sound_StartBg("sound/ogg/9.ogg");
            }
            data.SaveData(true);
            break;
        case TAG_EFFECTS:
            data.effectSound = !data.effectSound;
            popup::Click();  // heard only when effects were switched on
            data.SaveData(true);
            break;
        default:
            break;
    }
}

void OptionPopup::BtListener(engine::Object* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) return;
    switch (static_cast<engine::Node*>(sender)->getTag()) {
        case TAG_REWARD:
            popup::Click();
            hNetworkMessage::getInstance()->SendStringMessage(120, Data().shortUuid);
            break;
        case TAG_HELP:
            popup::Click();
            popup::Host(HOST_HELP);
            break;
        case TAG_REVIEW:
            popup::Click();
            popup::Host(HOST_REVIEW_PAGE);
            break;
        case TAG_CLOSE:
            // Sets flags 0 to 3, so the main menu at level 0 acts on the very next back press
            // instead of spending it on re-arming itself.
            popup::SetBackKeyFlags(kLevel);
            popup::Click();
            Close();
            break;
        case TAG_GDPR:
            popup::Click();
            // Added as a child of this popup, so it leaves the scene tree together with it.
            popup::AddTo(this, scenes::GdprOptionsPopup(), 10);
            break;
        default:
            break;
    }
}

void OptionPopup::BackKeyAction() {
    // No flags are set here: KeyReleased has just cleared the lower ones, and the same press
    // re-arms the layers below when it reaches them.
    popup::Click();
    Close();
}
