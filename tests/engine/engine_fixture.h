// Shared fixture of the engine tests: a running scene (every singleton is
// fresh at the start of a case: tests/support/singletons.h), and helpers for
// solid test nodes and test pictures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless/headless.h"
#include "engine/core/director.h"
#include "engine/nodes/sprite.h"

namespace enginetest {

using namespace engine;

// A node that reports its destruction.
class Tracked : public Node {
public:
    static Tracked* create(bool* freed) {
        auto* n = makeAutoreleased<Tracked>();
        n->freed_ = freed;
        *freed = false;
        return n;
    }
    ~Tracked() override {
        if (freed_) *freed_ = true;
    }
    bool* freed_ = nullptr;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::instance().runWithScene(scene);
    }

    // A solid square whose lower-left corner sits at (x, y) of its parent.
    static ColorRect* box(Node* parent, float x, float y, float size, int z = 0) {
        ColorRect* r = ColorRect::create(Color4B(255, 255, 255, 255), size, size);
        r->setPosition(x, y);
        parent->addChild(r, z);
        return r;
    }

    // Registers a plain picture in the texture cache under `name`.
    static void picture(const std::string& name, int w, int h) {
        Image image;
        image.width = w;
        image.height = h;
        image.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
        TextureCache::instance().add(name, std::move(image));
    }

    static std::vector<const void*> drawnNodes() {
        RenderQueue q;
        Director::instance().buildDrawList(q);
        std::vector<const void*> out;
        for (const DrawCommand& c : q.commands) out.push_back(c.node);
        return out;
    }

    Scene* scene = nullptr;
};

}  // namespace enginetest
