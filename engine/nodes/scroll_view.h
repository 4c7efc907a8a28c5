// ScrollView: a clipped window (its content size) onto a larger inner
// container that the player drags. Children added to the view go into the
// inner container. Starts scrolled to the top of the inner container.
// Vertical only, as the game needs; the inner container is clamped to the view.
#pragma once

#include "engine/core/event.h"
#include "engine/core/node.h"

namespace engine {

class ScrollView : public Node {
public:
    [[nodiscard]] static ScrollView* create();
    bool init() override;
    ~ScrollView() override;
    const char* typeName() const override { return "ScrollView"; }
    bool isTouchTarget() const override { return true; }
    void onEnter() override;

    void setInnerContainerSize(const Size& s);
    Size getInnerContainerSize() const;
    Node* getInnerContainer() const { return inner_; }
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void setContentSize(const Size& s) override;

    void scrollToTop();
    void scrollToBottom();
    void scrollBy(float dy);     // positive moves the content up
    float scrollOffset() const;  // 0 at the top

    void visit(RenderQueue& queue, const Affine& parentWorld, uint8_t parentOpacity, Color3B parentColor) override;

private:
    void clamp();
    Node* inner_ = nullptr;
    Retained<TouchListener> listener_;
};

// False when `world` lies outside the view of a scroll view that contains
// `node`: parts of its content scrolled out of sight take no touches.
bool insideScrollClips(const Node* node, const Vec2& world);

}  // namespace engine
