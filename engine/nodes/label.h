// Label: text drawn with a system font, a font file, or a character map.
//
// System font and font file labels are rasterised by the backend's text
// renderer (the same one headless and windowed, so sizes agree); the content
// size is the rendered text's size, or the fixed dimensions when given.
// A character-map label draws each character as one cell of a picture whose
// cells are `itemWidth` x `itemHeight`, in code order starting at `startChar`,
// laid out left to right; its content size is (count x itemWidth, itemHeight).
//
// A label may be given the widest (and the tallest) it may be: a text whose
// size would exceed that is drawn scaled down uniformly until it fits, never
// scaled up. The content size is the fitted size, so the anchor point keeps
// its place and whatever is laid out against the label sees what is drawn.
#pragma once

#include <algorithm>
#include <string>

#include "engine/core/node.h"
#include "engine/core/render.h"

namespace engine {

class Label : public Node {
public:
    [[nodiscard]] static Label* createWithSystemFont(const std::string& text, const std::string& font, float size,
                                                     const Size& dimensions = Size(), TextHAlign h = TextHAlign::Left,
                                                     TextVAlign v = TextVAlign::Top);
    [[nodiscard]] static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size,
                                              const Size& dimensions = Size(), TextHAlign h = TextHAlign::Left,
                                              TextVAlign v = TextVAlign::Top);
    [[nodiscard]] static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                                  int startChar);
    bool init() override;
    ~Label() override;
    const char* typeName() const override { return "Label"; }
    std::string displayText() const override { return text_; }
    bool hasText() const override { return true; }
    std::string pictureFile() const override { return charMapFile_; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(const Color4B& c);
    void setSystemFontSize(float size);
    float getFontSize() const { return style_.size; }
    void setDimensions(float width, float height);
    void setWidth(float width) { setDimensions(width, style_.dimensions.height); }
    void setAlignment(TextHAlign h, TextVAlign v = TextVAlign::Top);
    void enableOutline(const Color4B& c, int width);
    void enableBold();
    const TextStyle& style() const { return style_; }
    // What the renderer is asked to draw for this label (see TextureCache::prefetchTexts).
    TextJob textJob() const { return TextJob{style_, text_}; }
    bool isCharMap() const { return !charMapFile_.empty(); }

    // The widest and the tallest the label may be drawn, in its own units; 0 is no limit.
    void setMaxSize(float width, float height);
    void setMaxWidth(float width) { setMaxSize(width, maxSize_.height); }
    const Size& getMaxSize() const { return maxSize_; }
    // The factor the text is drawn at to fit the largest size (1 when it fits as it is).
    float getFitScale() const;

    // The text is rendered lazily: asking for the content size renders it when stale.
    const Size& getContentSize() const override;
    const Size& getContentSizeNow();
    void draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) override;

protected:
    void refresh();
    void fitContent(const Size& natural, const Size& drawn);
    std::string textKey(const TextRenderer* renderer) const;
    std::string text_;
    TextStyle style_;
    std::string charMapFile_;
    int itemW_ = 0, itemH_ = 0, startChar_ = '0';
    Size maxSize_;
    float fit_ = 1.0f;
    Retained<Texture> texture_;  // the text picture or the character map
    bool stale_ = true;
};

}  // namespace engine
