// Sprite: a picture from a file (resolved through the search paths), or no
// picture at all: then it draws its texture rectangle as a solid rectangle of
// its colour (white unless tinted). Centred on its position by default.
// A missing file gives a sprite of size 0 that draws nothing (the game goes on).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/node.h"
#include "engine/core/render.h"

namespace engine {

class Sprite : public Node {
public:
    [[nodiscard]] static Sprite* create();  // no picture
    [[nodiscard]] static Sprite* create(const std::string& file);
    bool init() override;
    bool initWithFile(const std::string& file);
    ~Sprite() override;
    const char* typeName() const override { return "Sprite"; }
    std::string pictureFile() const override { return getFile(); }
    bool showsFrames() const override { return true; }
    void showFrame(const std::string& file, Texture* texture) override;

    // Shows another picture; the content size and texture rectangle follow it.
    void setTexture(const std::string& file);
    // The same with the picture already looked up: the texture cache's
    // texture of `file` (whose key is `file`), or null when the file is missing.
    void setTexture(const std::string& file, Texture* texture);
    Texture* getTexture() const { return texture_; }
    // The file shown: the texture's own key while there is a texture (no copy
    // of the name is kept then), the file asked for when it is missing.
    const std::string& getFile() const { return texture_ ? texture_->key() : file_; }
    // The part of the picture shown (pixels, origin top-left); sets the content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    void setFlippedX(bool f) {
        if (f == flipX_) return;
        flipX_ = f;
        markVisualChange();
    }
    void setFlippedY(bool f) {
        if (f == flipY_) return;
        flipY_ = f;
        markVisualChange();
    }

    void draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) override;

protected:
    Retained<Texture> texture_;
    // The texture cache's generation when texture_ was looked up by file_
    // (kNotLookedUp otherwise): until the cache changes, showing file_ again
    // needs no lookup.
    static constexpr uint64_t kNotLookedUp = ~uint64_t{0};
    uint64_t lookedUpAt_ = kNotLookedUp;
    std::string file_;  // the file asked for, kept only while no texture shows it (see getFile)
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
};

// A plain colour rectangle (bottom-left anchored, like a layer).
class ColorRect : public Node {
public:
    [[nodiscard]] static ColorRect* create(const Color4B& color, float width, float height);
    [[nodiscard]] static ColorRect* create(const Color4B& color);  // the visible size
    using Node::init;                                              // the plain one stays visible beside this one
    bool init(const Color4B& color, float width, float height);
    const char* typeName() const override { return "ColorRect"; }
    void draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) override;
};

}  // namespace engine
