/*
 * Builds the terms agreement and turns touches into two ticks. The constructor loads the texts,
 * init lays out both panels and records each check box with its type in a map, and onEnter
 * connects the touch and key listeners that onExit removes. A touch is matched against that map
 * when it begins, the box found stays held while the finger moves, and a release inside it flips
 * its tick. Each flip ends in checkAgree, which stores the progress and leaves the scene once both
 * ticks are set.
 */
#include "game/consent/AgreeScene.h"

#include "engine/core/director.h"
#include "engine/nodes/label.h"
#include "engine/nodes/nine_slice.h"
#include "engine/nodes/scroll_view.h"
#include "engine/nodes/sprite.h"
#include "game/consent/FirstGDPRScene.h"
#include "game/consent/GdprManager.h"
#include "game/ui/SceneFlow.h"

namespace {

constexpr const char* kPanelFile = "res/agree/popup.png";
constexpr const char* kBoxFile = "res/agree/notice_check_00.png";
constexpr const char* kMarkFile = "res/agree/notice_check_01.png";
constexpr float kPanelWidth = 720, kPanelHeight = 540;
// The text area is the panel less the inset on both sides: 720 - 2 x 13 = 694 and 540 - 2 x 13 =
// 514.
constexpr float kTextWidth = 694, kTextHeight = 514, kTextInset = 13;
constexpr float kTextSize = 20;
constexpr uint8_t kPressedOpacity = 100;

}  // namespace

// Loaded in the constructor so that the dictionary is filled before init reads it through
// addPanel.
AgreeScene::AgreeScene() : agreeDict(engine::PlistReader::dictionaryFromFile(kAgreeFile)) {}

AgreeScene::~AgreeScene() = default;

engine::Scene* AgreeScene::createScene() {
    return scenes::SceneWith(AgreeScene::create());
}

AgreeScene* AgreeScene::create() {
    return engine::makeAutoreleased<AgreeScene>();
}

bool AgreeScene::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size win = engine::Director::instance().getVisibleSize();
    const engine::Vec2 scale = scenes::ScreenScale();

    auto* back = engine::ColorRect::create(engine::Color4B(40, 40, 40, 255), 720, 1280);
    back->setAnchorPoint({0.5f, 0.5f});
    back->setPosition(win.width / 2, win.height / 2);
    back->setScale(1.0f / scale.x, 1.0f / scale.y);
    addChild(back);

    // With a window 1280 high this panel is centred at 1010 and spans 740 to 1280, its box at 690;
    // the lower panel spans 100 to 640, its box at 50.
    engine::NineSlice* terms = addPanel("agree_content_", kTermsParagraphs, win.height / 2 + 370);
    termsBox = addCheckBox(terms, &termsMark);
    engine::NineSlice* user = addPanel("user_content_", kUserParagraphs, 370);
    userBox = addCheckBox(user, &userMark);

    touchObjectMap[termsBox] = kTypeTerms;
    touchObjectMap[userBox] = kTypeUser;
    return true;
}

engine::NineSlice* AgreeScene::addPanel(const std::string& prefix, int count, float centreY) {
    const engine::Size win = engine::Director::instance().getVisibleSize();
    auto* panel = engine::NineSlice::create(kPanelFile);
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setContentSize({kPanelWidth, kPanelHeight});
    panel->setPosition(win.width / 2, centreY);
    addChild(panel);

    auto* scroll = engine::ScrollView::create();
    scroll->setAnchorPoint({0, 0});
    scroll->setContentSize({kTextWidth, kTextHeight});
    scroll->setPosition(kTextInset, kTextInset);
    panel->addChild(scroll);

    // The last paragraph goes in first, at the bottom; the first ends at the top.
    auto* content = engine::Layer::create();
    float height = 0;
    for (int i = count - 1; i >= 0; --i) {
        auto it = agreeDict.find(prefix + std::to_string(i));
        const std::string text = it != agreeDict.end() ? it->second : std::string();
        auto* label = engine::Label::createWithSystemFont(text, "Helvetica", kTextSize, {kTextWidth, 0},
                                                          engine::TextHAlign::Left, engine::TextVAlign::Top);
        label->setTextColor(engine::Color4B(0, 0, 0, 255));
        label->setAnchorPoint({0.5f, 0});
        label->setPosition(kTextWidth / 2, height);
        // Each label stands on the total height of those below it: heights 30, 50 and 20, from the
        // last paragraph up, give positions 0, 30 and 80 and a content height of 100.
        height += label->getContentSizeNow().height;
        content->addChild(label);
    }
    content->setContentSize({kTextWidth, height});
    content->setPosition(0, 0);
    scroll->addChild(content);
    scroll->setInnerContainerSize({kTextWidth, height});
    scroll->scrollToTop();
    return panel;
}

engine::Sprite* AgreeScene::addCheckBox(engine::NineSlice* panel, engine::Sprite** mark) {
    const engine::Rect frame = panel->getBoundingBox();
    auto* box = engine::Sprite::create(kBoxFile);
    // The panel's bounding box is in this layer's space, where the check box is added too; 360 is
    // half the panel width, so the box is centred 50 below the panel.
    box->setPosition(frame.minX() + 360, frame.minY() - 50);
    addChild(box, 10);
    *mark = engine::Sprite::create(kMarkFile);
    (*mark)->setPosition(50, 35);
    (*mark)->setVisible(false);
    box->addChild(*mark);
    return box;
}

void AgreeScene::onEnter() {
    engine::Layer::onEnter();
    auto& events = engine::Director::instance().eventDispatcher();

    touchListener_ = engine::TouchListener::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    touchListener_->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    touchListener_->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    events.addEventListenerWithSceneGraphPriority(touchListener_, this);

    keyListener_ = engine::KeyListener::create();
    keyListener_->onKeyReleased = [this](engine::KeyCode c, engine::Event* e) { onKeyReleased(c, e); };
    events.addEventListenerWithSceneGraphPriority(keyListener_, this);
}

void AgreeScene::onExit() {
    auto& events = engine::Director::instance().eventDispatcher();
    if (touchListener_) events.removeEventListener(touchListener_);
    if (keyListener_) events.removeEventListener(keyListener_);
    touchListener_ = nullptr;
    keyListener_ = nullptr;
    engine::Layer::onExit();
}

// Boxes are compared by getBoundingBox, which is in the layer's own space; SceneWith scales the
// layer, so the raw touch location would be off whenever that scale is not 1.
engine::Vec2 AgreeScene::touchPoint(engine::Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

void AgreeScene::setTouchObjectOpacity(engine::Node* node, uint8_t opacity) {
    // Depends on touchObjectType, so a handler has to restore the opacity before it sets the type
    // back to kTypeNone.
    if (!node || touchObjectType < kTypeTerms) return;
    node->setOpacity(opacity);
    for (engine::Node* child : node->getChildren()) child->setOpacity(opacity);
}

bool AgreeScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 p = touchPoint(touch);
    for (const auto& [box, type] : touchObjectMap) {
        if (!box->getBoundingBox().contains(p)) continue;
        // Where boxes overlap, the one with the higher z order wins; at equal order the first one
        // found is kept.
        if (!touchObject) {
            touchObject = box;
            touchObjectType = type;
        } else if (touchObject != box && touchObject->getLocalZOrder() < box->getLocalZOrder()) {
            setTouchObjectOpacity(touchObject, 255);
            touchObject = box;
            touchObjectType = type;
        }
    }
    if (touchObject) setTouchObjectOpacity(touchObject, kPressedOpacity);
    return true;  // the scene takes every touch
}

void AgreeScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!touchObject) return;
    const bool inside = touchObject->getBoundingBox().contains(touchPoint(touch));
    setTouchObjectOpacity(touchObject, inside ? kPressedOpacity : 255);
}

void AgreeScene::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!touchObject) return;
    engine::Node* box = touchObject;
    setTouchObjectOpacity(box, 255);
    const int type = touchObjectType;
    // Let go before the inside test, so a release outside the box also clears the press; box and
    // type live on as local copies.
    touchObject = nullptr;
    touchObjectType = kTypeNone;
    if (!box->getBoundingBox().contains(touchPoint(touch))) return;

    if (type == kTypeUser) {
        isCheckUser = !isCheckUser;
        userMark->setVisible(isCheckUser);
    } else if (type == kTypeTerms) {
        isCheckTerms = !isCheckTerms;
        termsMark->setVisible(isCheckTerms);
    }
    // Unticking comes through here as well and stops at the first test in checkAgree.
    checkAgree();
}

// A cancelled touch lets the box go, as a release outside it would: the box
// must not stay pressed and block the other one.
void AgreeScene::onTouchCancelled(engine::Touch*, engine::Event*) {
    if (!touchObject) return;
    setTouchObjectOpacity(touchObject, 255);
    touchObject = nullptr;
    touchObjectType = kTypeNone;
}

void AgreeScene::onKeyReleased(engine::KeyCode code, engine::Event*) {
    if (code != engine::KeyCode::Back) return;
    engine::Director::instance().end();
}

void AgreeScene::checkAgree() {
    if (!isCheckTerms || !isCheckUser) return;
    // Stored before the scene changes, so if the program ends during the next scene, the next
    // launch no longer starts with the terms.
    scenes::SetAppFirst(1);
    if (GdprManager::getInstance()->isShowGdpr)
        scenes::Replace(FirstGDPRScene::createScene());
    else
        scenes::Replace(scenes::Intro());
}
