// What the scene tree hands to a renderer: a flat list of textured (or solid)
// quads in design coordinates, in drawing order, with optional clip rectangles.
// The core never rasterises; the SDL backend does (on a window or in software
// for screenshots).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/object.h"

namespace engine {

// Decoded picture pixels, owned by a Texture. Straight (not premultiplied) RGBA, rows top to bottom.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// A picture known by file (or a generated key, e.g. a label's text). Pixels are
// decoded once; a renderer may attach its own handle through `rendererData`.
// A picture decoded from a file (`sourcePath`) may let its pixels go once a
// renderer holds its own copy (uploaded()); image() then decodes the file again
// should another renderer ask. Width and height stay known either way.
class Texture : public Object {
public:
    Texture(std::string key, std::shared_ptr<Image> image, std::string sourcePath = {});
    ~Texture() override;
    const std::string& key() const { return key_; }
    // A number no other texture of this process had: it tells a texture from
    // one made later at the same address.
    uint64_t serial() const { return serial_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The pixels, decoded again when they were let go; null when there are none.
    const Image* image() const;
    bool hasPixels() const { return image_ != nullptr; }
    // A renderer made its own copy of the pixels: a picture from a file lets
    // its pixels go unless the texture cache keeps them (see TextureCache).
    void uploaded();
    Size size() const { return Size(static_cast<float>(width()), static_cast<float>(height())); }

    // Renderer-owned handle (e.g. an SDL_Texture) and its destructor.
    void* rendererData = nullptr;
    void (*rendererFree)(void*) = nullptr;

private:
    std::string key_;
    std::string sourcePath_;
    mutable std::shared_ptr<Image> image_;
    int width_ = 0, height_ = 0;
    uint64_t serial_ = 0;
};

// Decodes a picture file (a full path) into pixels; installed by the backend.
using ImageDecoder = bool (*)(const std::string& fullPath, Image& out);
void setImageDecoder(ImageDecoder decoder);
// Turns a picture's file name into a full path (through the file utilities'
// search paths); installed with the decoder by the backend. An empty answer:
// no such file.
using PictureLocator = std::string (*)(const std::string& file);
void setPictureLocator(PictureLocator locator);
// Starts decoding picture files (full paths) off the calling thread, so that
// the decoder hands them out ready when they are asked for; installed by a
// backend that can (none: prefetching does nothing).
using ImagePrefetcher = void (*)(const std::vector<std::string>& fullPaths);
void setImagePrefetcher(ImagePrefetcher prefetcher);

struct TextJob;

// Pictures by file name, resolved through FileUtils' search paths. Keeps every
// texture it loaded until purge().
class TextureCache {
public:
    static TextureCache& instance();
    // Null when the file is missing or cannot be decoded.
    Texture* get(const std::string& file);
    // The pictures a screen about to be shown will ask for: those not loaded
    // yet are decoded ahead on worker threads, and get() then only takes them.
    // Files that are missing are left out; a wrong guess costs only the decode.
    void prefetch(const std::vector<std::string>& files);
    // Registers pixels under a key (labels, generated pictures).
    Texture* add(const std::string& key, Image image);
    void remove(const std::string& key);
    void purge();
    // Back to the state of a new process: every picture and text let go
    // (purge) and pixels kept after upload again. The generation only grows,
    // so that nobody mistakes a new picture for one looked up before.
    void reset();
    size_t count() const { return textures_.size(); }
    // Changes whenever a picture is replaced or dropped (add, remove, purge):
    // whoever keeps textures it looked up looks them up again then.
    uint64_t generation() const { return generation_; }
    // Rendered texts (labels), shared by every label that shows the same text in
    // the same style and kept a while after the last one went, so that screens
    // built again (popups, the menu after a match) do not render them again.
    // Least recently used first out once over kTextBytes; a text some label
    // still shows always stays. The cache holds one reference of its own.
    static constexpr size_t kTextBytes = 8u << 20;
    Texture* findText(const std::string& key);
    void addText(const std::string& key, Texture* texture);
    // The texts a screen about to be shown will draw: those not rendered yet
    // are rendered ahead off the main thread (when the installed renderer can),
    // and their labels then only take the pictures.
    void prefetchTexts(const std::vector<TextJob>& texts);
    size_t textCount() const { return texts_.size(); }
    // Whether pictures keep their decoded pixels after a renderer has its own
    // copy (on by default: headless runs and screenshots read them; the window
    // turns it off, which halves the memory the pictures take).
    void setKeepPixelsAfterUpload(bool keep) { keepPixels_ = keep; }
    bool keepsPixelsAfterUpload() const { return keepPixels_; }

private:
    struct Text {
        Retained<Texture> texture;
        size_t bytes;
        uint64_t lastUse;
    };
    void trimTexts();
    std::unordered_map<std::string, Retained<Texture>> textures_;
    std::unordered_map<std::string, Text> texts_;
    size_t textBytes_ = 0;
    uint64_t textClock_ = 0;
    uint64_t generation_ = 0;
    bool keepPixels_ = true;
};

struct DrawCommand {
    Texture* texture = nullptr;  // null: a solid rectangle of `color`
    Rect source;                 // in texture pixels (origin top-left); ignored when solid
    Size size;                   // the quad's size in the node's content space
    Vec2 offset;                 // the quad's lower-left corner in the node's content space
    Affine world;                // content space -> design space (y up)
    Color4B color;               // tint and opacity
    int clip = -1;               // index into RenderQueue::clips, or -1
    const void* node = nullptr;  // the node that emitted it (for tests and dumps)
};

class RenderQueue {
public:
    void clear() {
        commands.clear();
        clips.clear();
        clipStack_.clear();
    }
    void push(const DrawCommand& c) {
        commands.push_back(c);
        commands.back().clip = clipStack_.empty() ? -1 : clipStack_.back();
    }
    // Clip rectangles in design coordinates, nested by intersection.
    void pushClip(const Rect& worldRect);
    void popClip() {
        if (!clipStack_.empty()) clipStack_.pop_back();
    }

    std::vector<DrawCommand> commands;
    std::vector<Rect> clips;

private:
    std::vector<int> clipStack_;
};

// Text rasterisation, installed by the backend (SDL_ttf). Labels ask it for a
// texture of their text; its size is the label's content size.
enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// Every field is part of the key under which labels share a rendered text
// (textKey): a field added here must be added there too.
struct TextStyle {
    std::string font;  // system font name ("Helvetica") or a font file ("fonts/arial.ttf")
    bool fontIsFile = false;
    float size = 24;
    Color4B color{255, 255, 255, 255};
    bool bold = false;
    int outline = 0;  // outline width in pixels, 0 for none
    Color4B outlineColor{0, 0, 0, 255};
    Size dimensions;  // 0 width = one line as wide as needed; 0 height = as tall as needed
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
};

// A text a screen about to be shown will draw, as its label hands it to the renderer.
struct TextJob {
    TextStyle style;
    std::string text;
};

class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    virtual bool render(const TextStyle& style, const std::string& utf8, Image& out) = 0;
    // Starts rendering texts off the calling thread, so that render() hands
    // them out ready when they are asked for. A renderer that cannot ignores it.
    virtual void prefetch(const std::vector<TextJob>& texts) { (void)texts; }
    // Forgets the texts prefetched and not yet asked for, and waits for any
    // rendering still under way off the calling thread.
    virtual void dropPrefetched() {}
};
void setTextRenderer(TextRenderer* renderer);
TextRenderer* textRenderer();

// Everything a rendered text depends on (the renderer, the style, the text):
// the key under which labels share it (TextureCache::findText).
std::string textKey(const TextRenderer* renderer, const TextStyle& style, const std::string& text);

}  // namespace engine
