// ScrollView: a clipped, vertically dragged window onto its inner container.
#include "engine/nodes/scroll_view.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/core/render.h"

namespace engine {

ScrollView* ScrollView::create() {
    return makeAutoreleased<ScrollView>();
}

bool ScrollView::init() {
    if (!Node::init()) return false;
    inner_ = Node::create();
    if (!inner_) return false;
    // The base version is named because the addChild overrides here send children into inner_;
    // through them the container would be added to itself.
    Node::addChild(inner_, 0);

    listener_.reset(TouchListener::create());
    if (!listener_) return false;
    listener_->setSwallowTouches(true);
    // A touch counts when it lands in the view's rectangle, edges included, and also inside every
    // scroll view further up the tree.
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        const Vec2 p = convertToNodeSpace(t->getLocation());
        return p.x >= 0 && p.y >= 0 && p.x <= contentSize_.width && p.y <= contentSize_.height &&
               insideScrollClips(this, t->getLocation());
    };
    // Both points are converted, so at a view scale of 2 a finger moving 20 world units scrolls by
    // 10.
    listener_->onTouchMoved = [this](Touch* t, Event*) {
        // Drag in the view's own coordinates (the view may be scaled).
        const float dy = convertToNodeSpace(t->getLocation()).y - convertToNodeSpace(t->getPreviousLocation()).y;
        scrollBy(dy);
    };
    Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

ScrollView::~ScrollView() = default;

void ScrollView::onEnter() {
    Node::onEnter();
}

// The container is made at least as large as the view: in a 200 by 300 view, asking for 150 by 500
// gives 200 by 500. Each call also returns the scroll to the top.
void ScrollView::setInnerContainerSize(const Size& s) {
    inner_->setContentSize(Size(std::max(s.width, contentSize_.width), std::max(s.height, contentSize_.height)));
    scrollToTop();
}

Size ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

void ScrollView::addChild(Node* child) {
    inner_->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder) {
    inner_->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    inner_->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}

void ScrollView::setContentSize(const Size& s) {
    Node::setContentSize(s);
    // inner_ is null until init() creates it, so an earlier size change must not reach it. Later
    // changes also lose the scroll position, through setInnerContainerSize().
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::scrollToTop() {
    // Lines up the top edges: a view 300 high over content 500 high puts the container at y =
    // -200, while y = 0 shows the bottom.
    inner_->setPosition(0, contentSize_.height - inner_->getContentSize().height);
}

void ScrollView::scrollToBottom() {
    inner_->setPosition(0, 0);
}

void ScrollView::scrollBy(float dy) {
    inner_->setPosition(0, inner_->getPositionY() + dy);
    clamp();
}

float ScrollView::scrollOffset() const {
    return inner_->getPositionY() - (contentSize_.height - inner_->getContentSize().height);
}

void ScrollView::clamp() {
    // The min keeps the lower bound from rising above 0, since std::clamp needs low <= high.
    const float lowest = std::min(0.0f, contentSize_.height - inner_->getContentSize().height);
    inner_->setPosition(0, std::clamp(inner_->getPositionY(), lowest, 0.0f));
}

void ScrollView::visit(RenderQueue& queue, const Affine& parentWorld, uint8_t parentOpacity, Color3B parentColor) {
    if (!visible_) return;
    const Affine world = parentWorld * nodeToParentTransform();
    const Vec2 a = world.apply({0, 0}), b = world.apply({contentSize_.width, contentSize_.height});
    // Min and abs keep the sides positive when a negative scale swaps the corners. The clip must
    // surround the visit of the children, and the early return comes before the push so that
    // pushes and pops stay paired.
    queue.pushClip(Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)));
    Node::visit(queue, parentWorld, parentOpacity, parentColor);
    queue.popClip();
}

bool insideScrollClips(const Node* node, const Vec2& world) {
    // Starts at the parent, so the node's own rectangle is not tested; a null node passes.
    for (const Node* p = node ? node->getParent() : nullptr; p; p = p->getParent()) {
        if (auto* view = dynamic_cast<const ScrollView*>(p)) {
            const Vec2 q = view->convertToNodeSpace(world);
            const Size& s = view->getContentSize();
            if (q.x < 0 || q.y < 0 || q.x > s.width || q.y > s.height) return false;
        }
    }
    return true;
}

}  // namespace engine
