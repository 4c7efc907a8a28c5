// Button: a widget with a normal, a pressed and a disabled picture.
//
// It takes the touches that begin inside it (swallowing them) while enabled,
// visible and running. Its listener hears BEGAN, MOVED, ENDED (released
// inside) and CANCELED (released outside); while pressed it shows the pressed
// picture (the normal one when it has none) and, with the press action
// enabled, zooms by its zoom scale. Disabled, it shows the disabled picture,
// or without one the normal picture dimmed (darker and partly transparent),
// and ignores touches.
#pragma once

#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/node.h"
#include "engine/nodes/sprite.h"

namespace engine {

enum class TouchEventType : int { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };

class Button : public Node {
public:
    using Callback = std::function<void(Object* sender, TouchEventType type)>;

    [[nodiscard]] static Button* create(const std::string& normal, const std::string& pressed = "",
                                        const std::string& disabled = "");
    using Node::init;  // the plain one stays visible beside this one
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);
    ~Button() override;
    const char* typeName() const override { return "Button"; }
    std::string pictureFile() const override { return normalFile_; }
    bool isTouchTarget() const override { return true; }
    void onEnter() override;

    void loadTextures(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
    Sprite* getRendererNormal() const { return normal_; }
    Sprite* getRendererClicked() const { return pressed_; }
    Sprite* getRendererDisabled() const { return disabled_; }

    void addTouchEventListener(Callback cb) { callback_ = std::move(cb); }
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return highlighted_; }
    void setPressedActionEnabled(bool on) { zoomOnPress_ = on; }
    void setZoomScale(float s) { zoomScale_ = s; }
    void setSwallowTouches(bool on);
    bool hitTest(const Vec2& world) const;

    // How the normal picture is dimmed when the button is disabled and has no disabled picture.
    static constexpr Color3B kDimmedTint{130, 130, 130};
    static constexpr uint8_t kDimmedOpacity = 170;

protected:
    void updateLook();
    void fire(TouchEventType type);
    bool hasPressed_ = false, hasDisabled_ = false;
    Sprite* normal_ = nullptr;
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    std::string normalFile_;
    Callback callback_;
    Retained<TouchListener> listener_;
    bool enabled_ = true, highlighted_ = false, zoomOnPress_ = false;
    float zoomScale_ = 0.1f;
};

}  // namespace engine
