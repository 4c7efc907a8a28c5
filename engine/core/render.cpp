// Textures, the texture cache, clip rectangles and the installed media hooks.
#include "engine/core/render.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

namespace engine {

namespace {
// Hands out shared textures by key and flattens nested clip rectangles for the draw list. A
// picture lookup tries the cache, then asks the installed locator for a full path and the decoder
// for pixels; a success stays in the map, a failure is tried again next time. The pointers below
// start null and are filled by the setters, so lookups of uncached files give null until both
// locator and decoder are set. Rendered texts have a map of their own, bounded by bytes, while
// pictures stay until removed or purged.
ImageDecoder gDecoder = nullptr;
PictureLocator gLocator = nullptr;
ImagePrefetcher gPrefetcher = nullptr;
TextRenderer* gTextRenderer = nullptr;
}  // namespace

Texture::Texture(std::string key, std::shared_ptr<Image> image, std::string sourcePath)
    : key_(std::move(key)), sourcePath_(std::move(sourcePath)), image_(std::move(image)) {
    // Atomic, so textures made on different threads still get different numbers. The first is 1,
    // which leaves 0 as the value of no texture.
    static std::atomic<uint64_t> lastSerial{0};
    serial_ = ++lastSerial;
    if (image_) {
        // Copied out of the image because the size must outlive the pixels, which uploaded() may
        // drop.
        width_ = image_->width;
        height_ = image_->height;
    }
}

const Image* Texture::image() const {
    if (!image_ && !sourcePath_.empty() && gDecoder) {
        auto again = std::make_shared<Image>();
        // A file that changed size since the first decode is refused: width_ and height_ are
        // already in use elsewhere. The result is then null, and the next call tries again.
        if (gDecoder(sourcePath_, *again) && again->width == width_ && again->height == height_)
            image_ = std::move(again);
    }
    return image_.get();
}

void Texture::uploaded() {
    if (!sourcePath_.empty() && !TextureCache::instance().keepsPixelsAfterUpload()) image_.reset();
}

Texture::~Texture() {
    if (rendererData && rendererFree) rendererFree(rendererData);
}

void setImageDecoder(ImageDecoder decoder) {
    gDecoder = decoder;
}
void setImagePrefetcher(ImagePrefetcher prefetcher) {
    gPrefetcher = prefetcher;
}

void setPictureLocator(PictureLocator locator) {
    gLocator = locator;
}
// Only the pointer is kept and nothing here deletes it, so the renderer must stay alive while
// installed.
void setTextRenderer(TextRenderer* renderer) {
    gTextRenderer = renderer;
}
TextRenderer* textRenderer() {
    return gTextRenderer;
}

// Sizes are written to three decimals, so 24 and 24.0004 share a key. Font and text are appended
// outside the fixed buffer, so their length cannot cut the key short.
std::string textKey(const TextRenderer* renderer, const TextStyle& s, const std::string& text) {
    char head[256];
    std::snprintf(head, sizeof head, "%p|%d|%.3f|%02x%02x%02x%02x|%d|%d|%02x%02x%02x%02x|%.3fx%.3f|%d|%d|",
                  static_cast<const void*>(renderer), s.fontIsFile ? 1 : 0, s.size, s.color.r, s.color.g, s.color.b,
                  s.color.a, s.bold ? 1 : 0, s.outline, s.outlineColor.r, s.outlineColor.g, s.outlineColor.b,
                  s.outlineColor.a, s.dimensions.width, s.dimensions.height, static_cast<int>(s.hAlign),
                  static_cast<int>(s.vAlign));
    std::string key = head;
    key += s.font;
    // Keeps font and text apart: without it "ab" + "c" and "a" + "bc" would give the same key.
    key += '\n';
    key += text;
    return key;
}

TextureCache& TextureCache::instance() {
    // Allocated and not deleted, so textures let go during process exit still find a live cache.
    static TextureCache* cache = new TextureCache();
    return *cache;
}

Texture* TextureCache::get(const std::string& file) {
    if (file.empty()) return nullptr;
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    if (!gDecoder || !gLocator) return nullptr;
    const std::string full = gLocator(file);
    if (full.empty()) return nullptr;  // not cached: the file may appear later (downloads)
    auto image = std::make_shared<Image>();
    if (!gDecoder(full, *image) || image->width <= 0 || image->height <= 0) return nullptr;
    // The short name is the key; the full path goes along so that image() can decode again without
    // the locator.
    auto* t = new Texture(file, std::move(image), full);
    textures_.emplace(file, Retained<Texture>::adopt(t));
    return t;
}

void TextureCache::prefetch(const std::vector<std::string>& files) {
    if (!gPrefetcher || !gLocator) return;
    std::vector<std::string> paths;
    for (const std::string& file : files) {
        if (file.empty() || textures_.count(file)) continue;
        std::string full = gLocator(file);
        if (!full.empty()) paths.push_back(std::move(full));
    }
    if (!paths.empty()) gPrefetcher(paths);
}

Texture* TextureCache::add(const std::string& key, Image image) {
    // Must come first: emplace keeps an existing entry, so the new texture would be freed and the
    // returned pointer left dangling.
    remove(key);
    auto* t = new Texture(key, std::make_shared<Image>(std::move(image)));
    textures_.emplace(key, Retained<Texture>::adopt(t));
    return t;
}

void TextureCache::remove(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return;
    // Counted only when something really goes; removing an unknown key leaves the generation as it
    // was.
    ++generation_;
    const Retained<Texture> gone = std::move(it->second);  // let go once out of the map
    textures_.erase(it);
}

void TextureCache::purge() {
    ++generation_;
    // Let go once the maps are empty (a texture's end may reach the cache).
    const auto all = std::move(textures_);
    // A moved-from map is valid but its contents are unspecified; clear() makes it surely empty.
    textures_.clear();
    const auto texts = std::move(texts_);
    texts_.clear();
    textBytes_ = 0;
}

void TextureCache::reset() {
    if (TextRenderer* renderer = textRenderer()) renderer->dropPrefetched();
    purge();
    // Restarting the clock is fine only because purge() has left no text with an older, higher
    // stamp.
    textClock_ = 0;
    keepPixels_ = true;
}

Texture* TextureCache::findText(const std::string& key) {
    auto it = texts_.find(key);
    if (it == texts_.end()) return nullptr;
    it->second.lastUse = ++textClock_;
    return it->second.texture;
}

void TextureCache::addText(const std::string& key, Texture* texture) {
    if (!texture || texts_.count(key)) return;
    // Four bytes per RGBA pixel: a 200 x 50 text counts 40000 bytes, so about 209 of them fit in
    // kTextBytes.
    const size_t bytes = static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()) * 4;
    texts_.emplace(key, Text{Retained<Texture>(texture), bytes, ++textClock_});
    textBytes_ += bytes;
    trimTexts();
}

void TextureCache::prefetchTexts(const std::vector<TextJob>& texts) {
    TextRenderer* renderer = textRenderer();
    if (!renderer) return;
    std::vector<TextJob> wanted;
    for (const TextJob& job : texts)
        if (!job.text.empty() && !texts_.count(textKey(renderer, job.style, job.text))) wanted.push_back(job);
    if (!wanted.empty()) renderer->prefetch(wanted);
}

void TextureCache::trimTexts() {
    while (textBytes_ > kTextBytes) {
        auto oldest = texts_.end();
        for (auto it = texts_.begin(); it != texts_.end(); ++it)
            if (it->second.texture->referenceCount() == 1 &&
                (oldest == texts_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        if (oldest == texts_.end()) return;  // every text is on screen somewhere
        textBytes_ -= oldest->second.bytes;
        const Retained<Texture> gone = std::move(oldest->second.texture);  // let go once out of the map
        texts_.erase(oldest);
    }
}

void RenderQueue::pushClip(const Rect& worldRect) {
    Rect r = worldRect;
    if (!clipStack_.empty()) {
        const Rect& outer = clips[static_cast<size_t>(clipStack_.back())];
        const float x0 = std::max(r.minX(), outer.minX()), y0 = std::max(r.minY(), outer.minY());
        const float x1 = std::min(r.maxX(), outer.maxX()), y1 = std::min(r.maxY(), outer.maxY());
        // Rectangles that do not meet would give a negative size: outer x 0 to 10 and new x 20 to
        // 30 give 10 - 20, clamped to 0. The empty clip is still pushed, so each popClip() matches
        // its push.
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    // Popping leaves the rectangle in clips, since commands already queued refer to it by index.
    clips.push_back(r);
    clipStack_.push_back(static_cast<int>(clips.size()) - 1);
}

}  // namespace engine
