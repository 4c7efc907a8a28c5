// SkeletonAnimation: a light stand-in for a skeletal animation player.
// It reads a ".json" description and an ".atlas" page list (formats written
// by the asset generator) and plays a looped animation of the pictures they
// name: each animation is a list of frames, each frame a picture with an
// offset, scale and opacity, shown for a fixed time.
#pragma once

#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/nodes/sprite.h"

namespace engine {

class SkeletonAnimation : public Node {
public:
    static SkeletonAnimation* createWithJsonFile(const std::string& json, const std::string& atlas, float scale = 1.0f);
    bool init(const std::string& json, const std::string& atlas, float scale);
    const char* typeName() const override { return "SkeletonAnimation"; }
    std::string pictureFile() const override { return jsonFile_; }
    // Starts animation `name` on a track; unknown names do nothing.
    void setAnimation(int track, const std::string& name, bool loop);
    const std::string& currentAnimation() const { return current_; }
    void update(float dt) override;

private:
    struct Frame { std::string picture; float x = 0, y = 0, scale = 1, opacity = 255, seconds = 0.1f; };
    struct Clip { std::string name; std::vector<Frame> frames; };
    void show(size_t frame);
    std::string jsonFile_;
    std::vector<Clip> clips_;
    const Clip* clip_ = nullptr;
    std::string current_;
    bool loop_ = false;
    size_t frame_ = 0;
    float time_ = 0;
    Sprite* sprite_ = nullptr;
};

}  // namespace engine
