// Scene: the root of a tree the director runs. Layer: a plain full-screen
// container without colour or touch handling of its own (popups derive from it).
// Both cover the visible design size, ignore their anchor for position and
// scale about their centre.
#pragma once

#include "engine/core/node.h"

namespace engine {

class Scene : public Node {
public:
    [[nodiscard]] static Scene* create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }
};

class Layer : public Node {
public:
    [[nodiscard]] static Layer* create();
    bool init() override;
    const char* typeName() const override { return "Layer"; }
};

}  // namespace engine
