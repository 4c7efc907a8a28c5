// Menu and menu items.
//
// A menu is a container whose origin sits at its position (it covers the
// visible size); its items are positioned relative to that origin. A touch
// that begins on an enabled, visible item is swallowed by the menu; released
// on the same item it activates it (the item's callback with the item as
// sender). An item without a callback still takes the touch.
// A toggle item holds sub-items and shows one at a time; activating it
// advances its index and then calls its callback.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/node.h"
#include "engine/nodes/sprite.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Object* sender)>;
    bool init() override;
    const char* typeName() const override { return "MenuItem"; }
    bool isTouchTarget() const override { return true; }
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool on) {
        if (on == enabled_) return;
        enabled_ = on;
        markVisualChange();
    }
    bool isEnabled() const { return enabled_; }
    Rect rect() const { return getBoundingBox(); }  // in the menu's coordinates

protected:
    Callback callback_;
    bool enabled_ = true, selected_ = false;
};

// An item showing one of three nodes (normal, selected, disabled).
class MenuItemSprite : public MenuItem {
public:
    [[nodiscard]] static MenuItemSprite* create(Node* normal, Node* selected = nullptr, Node* disabled = nullptr,
                                                Callback cb = nullptr);
    using MenuItem::init;  // the plain one stays visible beside this one
    bool init(Node* normal, Node* selected, Node* disabled, Callback cb);
    const char* typeName() const override { return "MenuItemSprite"; }
    std::string pictureFile() const override;
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_img_; }
    Node* getDisabledImage() const { return disabled_; }
    void setNormalImage(Node* n);
    void setSelectedImage(Node* n);
    void setDisabledImage(Node* n);
    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

protected:
    void updateLook();
    Node* normal_ = nullptr;
    Node* selected_img_ = nullptr;
    Node* disabled_ = nullptr;
};

// An item made from picture files.
class MenuItemImage : public MenuItemSprite {
public:
    [[nodiscard]] static MenuItemImage* create(const std::string& normal, const std::string& selected = "",
                                               const std::string& disabled = "", Callback cb = nullptr);
    const char* typeName() const override { return "MenuItemImage"; }
};

class MenuItemToggle : public MenuItem {
public:
    [[nodiscard]] static MenuItemToggle* createWithCallback(Callback cb, std::initializer_list<MenuItem*> items);
    using MenuItem::init;  // the plain one stays visible beside this one
    bool init(Callback cb, const std::vector<MenuItem*>& items);
    ~MenuItemToggle() override;
    const char* typeName() const override { return "MenuItemToggle"; }
    std::string pictureFile() const override;
    void addSubItem(MenuItem* item);
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const;
    const std::vector<Retained<MenuItem>>& getSubItems() const { return items_; }
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

private:
    std::vector<Retained<MenuItem>> items_;  // the shown one is also a child
    unsigned index_ = 0;
};

class Menu : public Node {
public:
    [[nodiscard]] static Menu* create();
    [[nodiscard]] static Menu* create(std::initializer_list<MenuItem*> items);
    [[nodiscard]] static Menu* createWithArray(const std::vector<MenuItem*>& items);
    using Node::init;  // the plain one stays visible beside this one
    bool init(const std::vector<MenuItem*>& items);
    ~Menu() override;
    const char* typeName() const override { return "Menu"; }
    void onEnter() override;
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);
    MenuItem* itemAt(const Vec2& world) const;

private:
    Retained<TouchListener> listener_;
    Retained<MenuItem> selectedItem_;  // the item a touch holds, until it ends
    bool enabled_ = true;
};

}  // namespace engine
