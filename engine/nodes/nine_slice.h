// NineSlice: a picture stretched to any content size with its corners kept.
// Cap insets (pixels from each edge) default to a third of the picture.
#pragma once

#include <string>

#include "engine/nodes/sprite.h"

namespace engine {

struct Insets {
    float left = -1, top = -1, right = -1, bottom = -1;
};

class NineSlice : public Node {
public:
    [[nodiscard]] static NineSlice* create(const std::string& file, Insets caps = {});
    using Node::init;  // the plain one stays visible beside this one
    bool init(const std::string& file, Insets caps);
    ~NineSlice() override;
    const char* typeName() const override { return "NineSlice"; }
    std::string pictureFile() const override { return file_; }
    void draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) override;

private:
    Retained<Texture> texture_;
    std::string file_;
    Insets caps_;
};

}  // namespace engine
