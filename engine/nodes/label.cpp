// Label: lazily rendered text, or cells of a character map.
#include "engine/nodes/label.h"

namespace engine {

// Keeps a text with its style and turns it into a picture only when someone asks for its size or
// draws it. The setters store a value, set stale_ and ask for a new frame; getContentSize,
// getFitScale and draw call refresh when stale_ is set. refresh finds or renders the texture and
// passes the sizes to fitContent, which sets the content size and fit_. draw then places the
// texture, or one cell for each byte of a character map, using that same fit_.
Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float size, const Size& dimensions,
                                   TextHAlign h, TextVAlign v) {
    Label* l = makeAutoreleased<Label>();
    if (!l) return nullptr;
    l->text_ = text;
    l->style_.font = font;
    l->style_.fontIsFile = false;
    l->style_.size = size;
    l->style_.dimensions = dimensions;
    l->style_.hAlign = h;
    l->style_.vAlign = v;
    return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float size, const Size& dimensions,
                            TextHAlign h, TextVAlign v) {
    Label* l = createWithSystemFont(text, fontFile, size, dimensions, h, v);
    // Setting this after creation is early enough, because nothing has been rendered yet.
    if (l) l->style_.fontIsFile = true;
    return l;
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startChar) {
    Label* l = makeAutoreleased<Label>();
    if (!l) return nullptr;
    l->charMapFile_ = charMapFile;
    // A negative cell size becomes 0, which gives an empty content size on that axis and makes
    // draw skip the label.
    l->itemW_ = std::max(itemWidth, 0);
    l->itemH_ = std::max(itemHeight, 0);
    l->startChar_ = startChar;
    return l;
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

Label::~Label() = default;

void Label::setString(const std::string& text) {
    // An unchanged text returns early, which saves a fresh render and a frame; the other setters
    // do the same.
    if (text == text_) return;
    text_ = text;
    stale_ = true;
    markVisualChange();
}

void Label::setTextColor(const Color4B& c) {
    if (c == style_.color) return;
    style_.color = c;
    stale_ = true;
    markVisualChange();
}

void Label::setSystemFontSize(float size) {
    if (size == style_.size) return;
    style_.size = size;
    stale_ = true;
    markVisualChange();
}

void Label::setDimensions(float width, float height) {
    // Negative values become 0, and refresh takes 0 as "use the rendered size" on that axis.
    const Size d(std::max(width, 0.0f), std::max(height, 0.0f));
    if (d == style_.dimensions) return;
    style_.dimensions = d;
    stale_ = true;
    markVisualChange();
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
    if (h == style_.hAlign && v == style_.vAlign) return;
    style_.hAlign = h;
    style_.vAlign = v;
    stale_ = true;
    markVisualChange();
}

void Label::enableOutline(const Color4B& c, int width) {
    // The width is compared as it would be stored, so a negative width counts as 0 and does not
    // look like a change.
    if (std::max(width, 0) == style_.outline && c == style_.outlineColor) return;
    style_.outline = std::max(width, 0);
    style_.outlineColor = c;
    stale_ = true;
    markVisualChange();
}

void Label::enableBold() {
    if (style_.bold) return;
    style_.bold = true;
    stale_ = true;
    markVisualChange();
}

void Label::setMaxSize(float width, float height) {
    const Size m(std::max(width, 0.0f), std::max(height, 0.0f));
    if (m == maxSize_) return;
    maxSize_ = m;
    stale_ = true;
    markVisualChange();
}

float Label::getFitScale() const {
    if (stale_) const_cast<Label*>(this)->refresh();
    return fit_;
}

const Size& Label::getContentSize() const {
    // The size is a cached result, so a const caller may trigger the render; the cast lets refresh
    // update the cache.
    if (stale_) const_cast<Label*>(this)->refresh();
    return contentSize_;
}

const Size& Label::getContentSizeNow() {
    return getContentSize();
}

std::string Label::textKey(const TextRenderer* renderer) const {
    return engine::textKey(renderer, style_, text_);
}

// Without a largest size the content size is the natural one (the text, or the fixed box even
// when the text overflows it). With one, it is everything drawn (the box and any overflow),
// shrunk uniformly until it lies within the largest size; the factor is kept for drawing.
void Label::fitContent(const Size& natural, const Size& drawn) {
    fit_ = 1.0f;
    if (maxSize_.width <= 0 && maxSize_.height <= 0) {
        Node::setContentSize(natural);
        return;
    }
    if (maxSize_.width > 0 && drawn.width > maxSize_.width) fit_ = maxSize_.width / drawn.width;
    // The height is tested after the width's shrink. For 200 x 50 drawn and a largest size of 100
    // x 20, the width gives 0.5, the height would still be 25, so the factor drops to 20 / 50 =
    // 0.4 and the result is 80 x 20.
    if (maxSize_.height > 0 && drawn.height * fit_ > maxSize_.height)
        fit_ = std::min(fit_, maxSize_.height / drawn.height);
    Node::setContentSize(Size(drawn.width * fit_, drawn.height * fit_));
}

void Label::refresh() {
    // Cleared before the work, so that a size query made during it does not start refresh again.
    // It also means a failed render is not retried until a setter marks the label stale.
    stale_ = false;
    texture_.reset();
    if (isCharMap()) {
        texture_.reset(TextureCache::instance().get(charMapFile_));
        // Counts bytes, not characters: 5 bytes with 16 x 20 cells give 80 x 20. The picture's own
        // size plays no part.
        const Size cells(static_cast<float>(text_.size()) * static_cast<float>(itemW_), static_cast<float>(itemH_));
        fitContent(cells, cells);
        return;
    }
    TextRenderer* renderer = textRenderer();
    Size size = style_.dimensions;
    if (!text_.empty() && renderer) {
        // The key is built from renderer, style and text, so labels that agree in these can share
        // one texture.
        const std::string key = textKey(renderer);
        if (Texture* cached = TextureCache::instance().findText(key)) {
            texture_.reset(cached);
        } else {
            Image image;
            // The buffer must hold four bytes for each pixel, 8000 for a 100 x 20 picture. The
            // cast makes the product size_t, so large pictures do not overflow int.
            const bool ok = renderer->render(style_, text_, image) && image.width > 0 && image.height > 0 &&
                            image.rgba.size() >= static_cast<size_t>(image.width) * image.height * 4;
            if (ok) {
                texture_ =
                    Retained<Texture>::adopt(new Texture("label:" + text_, std::make_shared<Image>(std::move(image))));
                TextureCache::instance().addText(key, texture_);
            }
        }
    }
    if (texture_) {
        // A fixed dimension wins over the picture's. With dimensions 200 x 0 and a 240 x 30
        // picture, size becomes 200 x 30 while drawn, below, becomes 240 x 30.
        if (size.width <= 0) size.width = static_cast<float>(texture_->width());
        if (size.height <= 0) size.height = static_cast<float>(texture_->height());
    }
    const Size drawn = texture_ ? Size(std::max(size.width, static_cast<float>(texture_->width())),
                                       std::max(size.height, static_cast<float>(texture_->height())))
                                : size;
    fitContent(size, drawn);
}

void Label::draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) {
    if (stale_) refresh();
    // An empty text or a failed render leaves no texture, and there is nothing to queue.
    if (!texture_) return;
    DrawCommand c;
    c.texture = texture_;
    c.world = world;
    c.color = Color4B(color.r, color.g, color.b, opacity);
    c.node = this;
    if (isCharMap()) {
        if (itemW_ <= 0 || itemH_ <= 0) return;
        const int cols = std::max(texture_->width() / itemW_, 1);
        const int rows = std::max(texture_->height() / itemH_, 1);
        c.size = Size(static_cast<float>(itemW_) * fit_, static_cast<float>(itemH_) * fit_);
        for (size_t i = 0; i < text_.size(); ++i) {
            // The unsigned cast keeps bytes above 127 from turning negative where char is signed.
            const int index = static_cast<unsigned char>(text_[i]) - startChar_;
            // A byte without a cell draws nothing but keeps its place, since the offset below uses
            // i. With 10 columns, index 12 is column 2 of row 1.
            if (index < 0 || index >= cols * rows) continue;
            c.source = Rect(static_cast<float>((index % cols) * itemW_), static_cast<float>((index / cols) * itemH_),
                            static_cast<float>(itemW_), static_cast<float>(itemH_));
            c.offset = Vec2(static_cast<float>(i) * c.size.width, 0);
            queue.push(c);
        }
        return;
    }
    const Size pic(texture_->size().width * fit_, texture_->size().height * fit_);
    c.source = Rect(0, 0, texture_->size().width, texture_->size().height);
    c.size = pic;
    // Negative when the picture overflows a fixed box: a centred 140 wide picture in a 100 wide
    // box starts at -20 and sticks out equally on both sides.
    const float spareW = contentSize_.width - pic.width, spareH = contentSize_.height - pic.height;
    c.offset.x = style_.hAlign == TextHAlign::Left ? 0 : style_.hAlign == TextHAlign::Center ? spareW / 2 : spareW;
    c.offset.y = style_.vAlign == TextVAlign::Bottom ? 0 : style_.vAlign == TextVAlign::Center ? spareH / 2 : spareH;
    queue.push(c);
}

}  // namespace engine
