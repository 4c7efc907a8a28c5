// Button: three pictures and the touch phases of a widget.
#include "engine/nodes/button.h"

#include "engine/core/director.h"
#include "engine/nodes/scroll_view.h"

namespace engine {

// Shows one of three child sprites for a touchable widget and turns raw touches into calls of one
// callback. init builds the sprites, loads the pictures and registers a touch listener whose
// handlers set highlighted_, call updateLook and finish with fire. updateLook derives visibility,
// tint and zoom from enabled_, highlighted_ and the picture flags, so code that changes one of
// these must call it afterwards. The sprites have to exist before loadTextures runs.
Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    return makeAutoreleased<Button>(normal, pressed, disabled);
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    normal_ = Sprite::create();
    pressed_ = Sprite::create();
    disabled_ = Sprite::create();
    if (!normal_ || !pressed_ || !disabled_) return false;
    Node::addChild(normal_);
    Node::addChild(pressed_);
    Node::addChild(disabled_);
    loadTextures(normal, pressed, disabled);

    listener_.reset(TouchListener::create());
    if (!listener_) return false;
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        if (!enabled_ || !hitTest(t->getLocation())) return false;
        highlighted_ = true;
        updateLook();
        fire(TouchEventType::BEGAN);
        return true;
    };
    listener_->onTouchMoved = [this](Touch* t, Event*) {
        // A button disabled during the touch counts as left, so dragging cannot light it up again.
        const bool inside = enabled_ && hitTest(t->getLocation());
        if (inside != highlighted_) {
            highlighted_ = inside;
            updateLook();
        }
        fire(TouchEventType::MOVED);
    };
    listener_->onTouchEnded = [this](Touch* t, Event*) {
        const bool inside = enabled_ && hitTest(t->getLocation());
        highlighted_ = false;
        updateLook();
        // fire comes last because its guard ends with it: after a callback that removes the
        // button, this may be gone.
        fire(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
    };
    listener_->onTouchCancelled = [this](Touch*, Event*) {
        highlighted_ = false;
        updateLook();
        fire(TouchEventType::CANCELED);
    };
    Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

Button::~Button() = default;

void Button::onEnter() {
    Node::onEnter();
    // A press cut short by leaving the scene would otherwise still show here; no event is fired
    // for it.
    if (highlighted_) {
        highlighted_ = false;
        updateLook();
    }
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    normalFile_ = normal;
    normal_->setTexture(normal);
    hasPressed_ = !pressed.empty();
    pressed_->setTexture(pressed);
    hasDisabled_ = !disabled.empty();
    disabled_->setTexture(disabled);
    // The normal picture alone sets the size; at 100 x 40 all three are centred on (50, 20).
    const Size s = normal_->getContentSize();
    setContentSize(s);
    const Vec2 centre(s.width / 2, s.height / 2);
    normal_->setPosition(centre);
    pressed_->setPosition(centre);
    disabled_->setPosition(centre);
    updateLook();
}

void Button::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // The touch itself goes on: its later moves still fire MOVED, and its end fires CANCELED even
    // inside.
    if (!on) highlighted_ = false;
    updateLook();
}

void Button::setSwallowTouches(bool on) {
    if (listener_) listener_->setSwallowTouches(on);
}

bool Button::hitTest(const Vec2& world) const {
    const Vec2 p = convertToNodeSpace(world);
    const Size& s = getContentSize();
    // Edges count as inside. The zoom scales the sprites and not this node, so the touch area
    // stays the same while pressed.
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height && insideScrollClips(this, world);
}

void Button::updateLook() {
    Sprite* shown = normal_;
    if (!enabled_) {
        if (hasDisabled_) shown = disabled_;
    } else if (highlighted_ && hasPressed_) {
        shown = pressed_;
    }
    const bool dimmed = !enabled_ && !hasDisabled_;
    normal_->setColor(dimmed ? kDimmedTint : Color3B::white());
    normal_->setOpacity(dimmed ? kDimmedOpacity : 255);
    normal_->setVisible(shown == normal_);
    pressed_->setVisible(shown == pressed_);
    disabled_->setVisible(shown == disabled_);
    // With the default zoomScale_ of 0.1 a pressed picture is drawn at 1.1. A new zoom setting
    // shows at the next updateLook, since its setter only stores it.
    const float zoom = zoomOnPress_ && highlighted_ ? 1.0f + zoomScale_ : 1.0f;
    normal_->setScale(zoom);
    pressed_->setScale(zoom);  // each setter asks for a frame when it changes what is seen
}

void Button::fire(TouchEventType type) {
    if (!callback_) return;
    RetainGuard<Button> keep(this);  // the callback may remove the button
    Callback cb = callback_;         // ...or replace itself
    cb(this, type);
}

}  // namespace engine
