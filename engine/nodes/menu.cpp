// Menu, MenuItem, MenuItemSprite, MenuItemImage and MenuItemToggle.
#include "engine/nodes/menu.h"

#include "engine/core/director.h"
#include "engine/nodes/scroll_view.h"

namespace engine {

namespace {
// Lets a container pick one of its items by touch, show it as pressed and run its callback on
// release. The menu's listener finds the item with itemAt, holds it in selectedItem_ from touch
// begin to end, and calls selected, unselected and activate on it. Items answer these calls in
// their own way: a sprite item switches between child images, and a toggle forwards the pressed
// state to the sub-item it shows and moves to the next one when activated. Images and shown
// sub-items are children of their item, which takes its size from them.
void placeImage(Node* image) {
    image->setAnchorPoint({0, 0});
    image->setPosition(0, 0);
}
}  // namespace

// --- MenuItem ---------------------------------------------------------------------

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item or set another callback, so both the item and a copy of
    // the callback are kept until the call returns.
    RetainGuard<MenuItem> keep(this);
    Callback cb = callback_;
    cb(this);
}

// --- MenuItemSprite -----------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback cb) {
    return makeAutoreleased<MenuItemSprite>(normal, selected, disabled, std::move(cb));
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, Callback cb) {
    if (!MenuItem::init()) return false;
    callback_ = std::move(cb);
    // Null images are accepted: each setter then leaves its slot empty, and updateLook falls back
    // to the normal image.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

std::string MenuItemSprite::pictureFile() const {
    return normal_ ? normal_->pictureFile() : std::string();
}

void MenuItemSprite::setNormalImage(Node* n) {
    if (n == normal_) return;
    if (normal_) removeChild(normal_, true);
    normal_ = n;
    if (n) {
        addChild(n);
        placeImage(n);
        // The normal image alone sets the item's size, and with it the touch area; the other two
        // setters leave it as it is.
        setContentSize(n->getContentSize());
    }
    updateLook();
}

void MenuItemSprite::setSelectedImage(Node* n) {
    if (n == selected_img_) return;
    if (selected_img_) removeChild(selected_img_, true);
    selected_img_ = n;
    if (n) {
        addChild(n);
        placeImage(n);
    }
    updateLook();
}

void MenuItemSprite::setDisabledImage(Node* n) {
    if (n == disabled_) return;
    if (disabled_) removeChild(disabled_, true);
    disabled_ = n;
    if (n) {
        addChild(n);
        placeImage(n);
    }
    updateLook();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateLook();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateLook();
}

void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateLook();
}

void MenuItemSprite::updateLook() {
    Node* shown = normal_;
    if (!enabled_) {
        // Without a disabled image the normal one stays, with no dimming, even if the item is
        // selected.
        if (disabled_) shown = disabled_;
    } else if (selected_ && selected_img_) {
        shown = selected_img_;
    }
    if (normal_) normal_->setVisible(shown == normal_);
    if (selected_img_) selected_img_->setVisible(shown == selected_img_);
    if (disabled_) disabled_->setVisible(shown == disabled_);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback cb) {
    Sprite* n = Sprite::create(normal);
    // An empty name means no image, so the slot stays null instead of holding a sprite without a
    // picture.
    Sprite* s = selected.empty() ? nullptr : Sprite::create(selected);
    Sprite* d = disabled.empty() ? nullptr : Sprite::create(disabled);
    return makeAutoreleased<MenuItemImage>(n, s, d, std::move(cb));
}

// --- MenuItemToggle -------------------------------------------------------------------

MenuItemToggle* MenuItemToggle::createWithCallback(Callback cb, std::initializer_list<MenuItem*> items) {
    return makeAutoreleased<MenuItemToggle>(std::move(cb), std::vector<MenuItem*>(items));
}

bool MenuItemToggle::init(Callback cb, const std::vector<MenuItem*>& items) {
    if (!MenuItem::init()) return false;
    callback_ = std::move(cb);
    for (MenuItem* item : items) addSubItem(item);
    // addSubItem only stores an item; this call makes the first one a child and gives the toggle
    // its size.
    if (!items_.empty()) setSelectedIndex(0);
    return true;
}

MenuItemToggle::~MenuItemToggle() = default;

std::string MenuItemToggle::pictureFile() const {
    MenuItem* item = getSelectedItem();
    return item ? item->pictureFile() : std::string();
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    items_.emplace_back(item);
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    // An index past the end changes nothing, and this also covers a toggle without items.
    if (index >= items_.size()) return;
    // Removes without cleanup, because the sub-item stays in items_ and may be shown again.
    // Comparing items instead of positions keeps an item that is listed twice in place.
    for (MenuItem* item : items_)
        if (item->getParent() == this && item != items_[index].get()) removeChild(item, false);
    index_ = index;
    MenuItem* item = items_[index];
    if (item->getParent() != this) addChild(item);
    const Size s = item->getContentSize();
    setContentSize(s);
    // Items are anchored at their centre by MenuItem::init, so the middle of the toggle makes the
    // sub-item cover it.
    item->setPosition(s.width / 2, s.height / 2);  // the changes above ask for a frame themselves
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return items_.empty() ? nullptr : items_[index_].get();
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    RetainGuard<MenuItemToggle> keep(this);
    // Wraps round: with three items, index 2 goes to (2 + 1) % 3 = 0. The step comes before the
    // callback, which therefore reads the new index, and it happens even when no callback is set.
    if (!items_.empty()) setSelectedIndex((index_ + 1) % static_cast<unsigned>(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    // Goes to all sub-items, not just the shown one, so that the next one shown has the same
    // state.
    for (MenuItem* item : items_) item->setEnabled(on);
}

// --- Menu -----------------------------------------------------------------------------

Menu* Menu::create() {
    return createWithArray({});
}
Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}
Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return makeAutoreleased<Menu>(items);
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Node::init()) return false;
    // With this the menu's position marks its origin, although its anchor point is the centre.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getVisibleSize());
    for (MenuItem* item : items)
        if (item) addChild(item);

    listener_.reset(TouchListener::create());
    if (!listener_) return false;
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        // A held item blocks a second touch, so one menu follows one touch at a time. Of the
        // handlers only this one reads the menu's enabled_, so a touch already held runs on after
        // the menu is disabled.
        if (!enabled_ || selectedItem_) return false;
        MenuItem* item = itemAt(t->getLocation());
        if (!item) return false;
        selectedItem_.reset(item);
        item->selected();
        return true;
    };
    listener_->onTouchMoved = [this](Touch* t, Event*) {
        if (!selectedItem_) return;
        // itemAt skips disabled and hidden items, so a held item that becomes either loses its
        // pressed look at the next move.
        const bool on = itemAt(t->getLocation()) == selectedItem_;
        if (on != selectedItem_->isSelected()) {
            if (on)
                selectedItem_->selected();
            else
                selectedItem_->unselected();
        }
    };
    listener_->onTouchEnded = [this](Touch* t, Event*) {
        // Moved out before other code runs, so the menu no longer holds it if the callback leads
        // to a new touch; the local reference keeps the item alive.
        const Retained<MenuItem> item = std::move(selectedItem_);
        if (!item) return;
        RetainGuard<Menu> keep(this);
        // Must come before activate: a toggle passes this to the sub-item it shows, and activate
        // would already have switched to the next one.
        item->unselected();
        // The item may have left the menu while it was held, so its parent is checked as well as
        // the release point.
        if (item->getParent() == this && itemAt(t->getLocation()) == item) item->activate();
    };
    listener_->onTouchCancelled = [this](Touch*, Event*) {
        const Retained<MenuItem> item = std::move(selectedItem_);
        if (item) item->unselected();
    };
    Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

Menu::~Menu() = default;

void Menu::onEnter() {
    Node::onEnter();
}

MenuItem* Menu::itemAt(const Vec2& world) const {
    const std::vector<Node*>& kids = sortedChildren();
    // Walks the sorted children backwards, so where items overlap the one drawn last gets the
    // touch. Children that are not menu items are passed over.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Vec2 p = item->convertToNodeSpace(world);
        const Size& s = item->getContentSize();
        if (p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height && insideScrollClips(this, world)) return item;
    }
    return nullptr;
}

void Menu::alignItemsVertically(float padding) {
    // Starting at -padding cancels the one gap too many. Heights 40 and 60 with padding 5 give
    // 105, so the stack runs from 52.5 down to -52.5 and the centres lie at 32.5 and -22.5.
    float height = -padding;
    for (Node* c : children_) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : children_) {
        const float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (Node* c : children_) width += c->getContentSize().width * c->getScaleX() + padding;
    // Same method from left to right: widths 40 and 60 with padding 5 start at -52.5 and put the
    // centres at -32.5 and 22.5. The positions are centres, so they suit children anchored in the
    // middle.
    float x = -width / 2;
    for (Node* c : children_) {
        const float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace engine
