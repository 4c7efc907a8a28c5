// Sprite and ColorRect.
#include "engine/nodes/sprite.h"

#include <cassert>

#include "engine/core/director.h"

namespace engine {

Sprite* Sprite::create() {
    return makeAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    return makeAutoreleasedBy<Sprite>([&](Sprite& s) { return s.initWithFile(file); });
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    if (!init()) return false;
    setTexture(file);
    return true;  // a missing picture leaves an empty sprite
}

Sprite::~Sprite() = default;

namespace {
Rect fullRect(const Texture* t) {
    return t ? Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())) : Rect();
}
}  // namespace

void Sprite::setTexture(const std::string& file) {
    // With no name file_ ends up empty, so draw() does not take the picture for missing and paints
    // a solid rectangle once setTextureRect() has given it a size.
    if (file.empty()) {
        setTexture(file, nullptr);
        return;
    }
    TextureCache& cache = TextureCache::instance();
    // The picture it already shows, whole, from an unchanged cache: nothing to look up or draw anew.
    if (texture_ && lookedUpAt_ == cache.generation() && file == texture_->key() && rect_ == fullRect(texture_)) return;
    setTexture(file, cache.get(file));
    // Set after the call above, which resets it to kNotLookedUp. A missing file leaves it reset,
    // so asking for that file again goes back to the cache.
    if (texture_) lookedUpAt_ = cache.generation();
}

void Sprite::setTexture(const std::string& file, Texture* t) {
    // A texture is named by its key: the file is then not copied, and the
    // same texture is the same picture.
    assert(!t || t->key() == file);
    lookedUpAt_ = kNotLookedUp;
    const Rect full = fullRect(t);
    // The rectangle is compared too: after setTextureRect() has cropped the picture, setting the
    // same texture must bring back the whole of it. Without a texture, the names alone tell two
    // missing files apart.
    if (t == texture_ && full == rect_ && (t || file == file_)) return;  // the same picture: nothing to draw anew
    texture_.reset(t);
    if (t)
        file_.clear();
    else
        file_ = file;
    rect_ = full;
    setContentSize(rect_.size);
    markVisualChange();
}

void Sprite::showFrame(const std::string& file, Texture* texture) {
    if (texture)
        setTexture(file, texture);
    else
        setTexture(file);
}

void Sprite::setTextureRect(const Rect& rect) {
    // The content size can be set apart from the rectangle, so the call ends early only if both
    // already match.
    if (rect == rect_ && rect.size == contentSize_) return;
    rect_ = rect;
    setContentSize(rect.size);
    markVisualChange();
}

void Sprite::draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) {
    if (!texture_ && !file_.empty()) return;  // the picture is missing
    if (contentSize_.width <= 0 || contentSize_.height <= 0) return;
    DrawCommand c;
    c.texture = texture_;
    c.source = rect_;
    c.size = contentSize_;
    c.world = world;
    // Multiplied on the right, the mirroring happens inside the sprite's own rectangle, before the
    // world transform: x becomes width - x, so with a width of 100 a point at 30 goes to 70 and
    // the sprite keeps its place.
    if (flipX_) c.world = c.world * Affine{-1, 0, 0, 1, contentSize_.width, 0};
    if (flipY_) c.world = c.world * Affine{1, 0, 0, -1, 0, contentSize_.height};
    c.color = Color4B(color.r, color.g, color.b, opacity);
    c.node = this;
    queue.push(c);
}

ColorRect* ColorRect::create(const Color4B& color, float width, float height) {
    return makeAutoreleased<ColorRect>(color, width, height);
}

ColorRect* ColorRect::create(const Color4B& color) {
    // The visible size is read once, here; the rectangle does not follow later changes of it.
    const Size s = Director::instance().getVisibleSize();
    return create(color, s.width, s.height);
}

bool ColorRect::init(const Color4B& color, float width, float height) {
    if (!Node::init()) return false;
    // Colour and alpha go into the node's own fields, but draw() paints with the colour and
    // opacity passed to it and does not read these.
    color_ = Color3B(color.r, color.g, color.b);
    opacity_ = color.a;
    setContentSize(Size(width, height));
    return true;
}

void ColorRect::draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) {
    if (contentSize_.width <= 0 || contentSize_.height <= 0) return;
    DrawCommand c;
    c.size = contentSize_;
    c.world = world;
    c.color = Color4B(color.r, color.g, color.b, opacity);
    c.node = this;
    queue.push(c);
}

}  // namespace engine
