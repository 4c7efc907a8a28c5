// Node: the element of the scene tree.
//
// A node has a position in its parent's coordinates (origin at the parent's
// bottom-left corner, y up), an anchor point given as a fraction of its own
// content size (the point that sits at its position and about which it scales
// and rotates), scale, rotation (degrees, clockwise), opacity 0..255, a tint
// colour, visibility, a local z-order, a tag, a name and user data.
//
// Ownership: a parent retains its children; removing a child releases it and,
// with cleanup, stops its actions, scheduled callbacks and listeners.
//
// Drawing order: children are sorted by local z-order, ties by the order in
// which they were added (or last re-ordered). Children with z < 0 are drawn
// before the parent, the rest after it.
//
// A node is "running" while it is part of the running scene: only running
// nodes receive scheduled callbacks, actions and input.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/geometry.h"
#include "engine/core/object.h"

namespace engine {

class Action;
class RenderQueue;
class Scene;
class Texture;

inline constexpr int kTagInvalid = -1;

class Node : public Object {
public:
    [[nodiscard]] static Node* create();
    virtual bool init();
    ~Node() override;

    // --- kind, for dumps and selectors ---------------------------------------
    virtual const char* typeName() const { return "Node"; }
    virtual std::string pictureFile() const { return {}; }  // file shown, if any
    // Frame animation (Animate): whether this node shows one picture that
    // frames may replace (a sprite), and showing one (a null texture: looked
    // up by file). Other nodes ignore frames.
    virtual bool showsFrames() const { return false; }
    virtual void showFrame(const std::string& file, Texture* texture) {}
    virtual std::string displayText() const { return {}; }  // a label's text, if any
    virtual bool hasText() const { return false; }
    // True for nodes that take touches themselves (buttons, menu items, nodes with a touch listener).
    virtual bool isTouchTarget() const;

    // --- geometry -------------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
    // When set, the node's origin (not its anchor point) sits at its position;
    // the anchor point remains the pivot of scale and rotation (scenes, layers, menus).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& s);
    // Virtual so that nodes whose size is computed lazily (labels) bring it up to date.
    virtual const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // --- look -----------------------------------------------------------------
    virtual void setVisible(bool v);
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return color_; }
    // Whether this node's opacity / colour multiply into its children's (off by default).
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    uint8_t getDisplayedOpacity() const;  // opacity after the cascade of the ancestors
    Color3B getDisplayedColor() const;

    // --- identity -------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // --- tree -----------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    Scene* getScene() const;  // the scene this node is in, or null

    // Also moves the node after its equal-z siblings, even when z is unchanged.
    void setLocalZOrder(int z) {
        localZ_ = z;
        arrival_ = ++arrivalCounter_;
        if (parent_) parent_->sortDirty_ = true;
        ++treeGeneration_;
        markVisualChange();
    }
    int getLocalZOrder() const { return localZ_; }
    void reorderChild(Node* child, int localZOrder) {
        if (child) child->setLocalZOrder(localZOrder);
    }
    // Children in drawing order (stable by z-order, then arrival).
    const std::vector<Node*>& sortedChildren() const;

    // --- life cycle -----------------------------------------------------------
    bool isRunning() const { return running_; }
    virtual void onEnter();  // called when the node joins the running scene; pass on to super
    virtual void onExit();   // called when it leaves it; pass on to super
    // Stops actions, scheduled callbacks and listeners of this node (not of its children).
    virtual void cleanup();

    // --- scheduling (runs only while the node is running and the engine is not paused) ---
    void scheduleUpdate();  // calls update(dt) every frame
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // True when update() called now would change nothing, and what it reads
    // is not changed by actions moving, turning or fading nodes: a jump over
    // quiet frames may then call it once instead of twice.
    virtual bool updateIsIdle() const { return false; }
    // Calls fn once after `delay` seconds (0: in the next frame).
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    // Calls fn every `interval` seconds (0 = every frame), `repeat` + 1 times
    // (kRepeatForever for ever), the first time after `delay` seconds (with a
    // delay of 0: after the first interval). Scheduling a key again replaces it,
    // also from inside its own callback. fn receives the seconds since it was
    // last due (the frame's dt for every-frame callbacks).
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay, const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, const std::string& key) {
        schedule(std::move(fn), interval, kRepeatForever, 0.0f, key);
    }
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- actions --------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- transforms -------------------------------------------------------------
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;  // into the scene's (design) coordinates
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(const Vec2& local) const { return nodeToWorldTransform().apply(local); }
    Rect getBoundingBox() const;       // content rectangle in the parent's coordinates
    Rect getWorldBoundingBox() const;  // content rectangle in world coordinates (axis-aligned)

    // --- drawing ----------------------------------------------------------------
    // Appends this node and its visible children to the queue in drawing order.
    virtual void visit(RenderQueue& queue, const Affine& parentWorld, uint8_t parentOpacity, Color3B parentColor);
    // Draws this node itself (not its children); `world` maps content space to design space.
    virtual void draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color);

    // Bumped whenever any parent/child link or z-order changes (cached orders compare it).
    static uint64_t treeGeneration() { return treeGeneration_; }
    // Position in the running scene's drawing order, assigned by the event dispatcher.
    int drawOrder() const { return drawOrder_; }
    // True when this node is part of the running scene and it and every
    // ancestor are visible: only then can a change of it be seen.
    bool isShownOnScreen() const;

protected:
    Node();
    friend class Scene;
    template <class T, class Init>
    friend T* makeAutoreleasedBy(Init&& init);
    friend class EventDispatcher;
    friend class Director;
    friend class ActionManager;
    void cleanupTree();  // cleanup() on this node and every descendant
    void setRunningRecursive(bool entering);
    void markSortDirty() { sortDirty_ = true; }
    // Tells the director the next frame must be drawn, when a change of this
    // node can be seen (isShownOnScreen); changes off screen cost no frame.
    // Once the frame is to be drawn anyway, nothing more is asked.
    void markVisualChange() const {
        if (!frameDirty_ && isShownOnScreen()) frameDirty_ = true;
    }

    Vec2 position_;
    Vec2 anchor_{0.0f, 0.0f};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    int tag_ = kTagInvalid;
    std::string name_;
    void* userData_ = nullptr;
    int localZ_ = 0;
    uint64_t arrival_ = 0;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    mutable std::vector<Node*> sorted_;
    mutable bool sortDirty_ = true;
    bool running_ = false;
    mutable Affine transform_;
    mutable bool transformDirty_ = true;
    int drawOrder_ = -1;
    // Set once an action or a listener was ever bound to this node: nodes that
    // never had one (most pictures) skip the managers' scans when they come and go.
    bool mayHaveActions_ = false, mayHaveListeners_ = false;
    // The same for scheduled callbacks (a node's own go through its schedule* methods).
    bool mayHaveSchedules_ = false;
    unsigned actionCount_ = 0;  // live actions the action manager holds for this node
    static inline uint64_t treeGeneration_ = 1;
    // The director's "the next frame must be drawn" (Director::needsRedraw),
    // kept here so that every setter reads it without a call.
    static inline bool frameDirty_ = true;
    static inline uint64_t arrivalCounter_ = 0;
};

}  // namespace engine
