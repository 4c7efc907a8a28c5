// SkeletonAnimation: a light stand-in for a skeletal animation player.
//
// It reads a ".json" description and an ".atlas" page list and plays a clip
// of the pictures they name: each clip is a list of frames, each frame one
// picture with an offset, scale and opacity, shown for a fixed time. The
// picture of the current frame is drawn by a child sprite centred on the
// node. A missing or broken file gives an empty node (the game goes on).
//
// File formats (the asset generator writes them, e.g. "spine/reward.json"
// with "spine/reward.atlas"):
//
// The atlas is plain text, one picture file per line (names resolved through
// the search paths like any picture, e.g. "spine/reward_0.webp"); empty lines
// and lines starting with '#' are skipped. The pictures are the pages of the
// atlas, numbered from 0 in the order of the file.
//
// The description is a JSON object:
//   {
//     "width": 240, "height": 160,       content size of the node in points
//                                        (optional; default: the first frame's picture)
//     "animations": {                    clips by name, e.g. "animation"
//       "animation": [                   frames in playing order
//         { "page": 0, "x": 0, "y": 0, "scale": 1.0, "opacity": 255, "seconds": 0.1 },
//         { "page": 1, "x": 0, "y": 4, "scale": 1.05, "opacity": 255, "seconds": 0.1 }
//       ]
//     }
//   }
// page: index of a picture in the atlas (required; a frame with a bad page is skipped).
// x, y: offset of the picture's centre from the node's centre, points, y up (default 0).
// scale: scale of the picture (default 1). opacity: 0..255 (default 255).
// seconds: how long the frame is shown (default 0.1; values <= 0 become 1/60).
// The scale given to createWithJsonFile multiplies sizes, offsets and frame scales.
//
// Timing runs in engine ticks on the per-frame update, so a clip looks the
// same whether the clock is stepped frame by frame or jumped ahead.
#pragma once

#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/node.h"
#include "engine/nodes/sprite.h"

namespace engine {

class SkeletonAnimation : public Node {
public:
    [[nodiscard]] static SkeletonAnimation* createWithJsonFile(const std::string& json, const std::string& atlas,
                                                               float scale = 1.0f);
    using Node::init;  // the plain one stays visible beside this one
    bool init(const std::string& json, const std::string& atlas, float scale);
    const char* typeName() const override { return "SkeletonAnimation"; }
    std::string pictureFile() const override { return jsonFile_; }
    // Starts animation `name` on a track; unknown names do nothing. A clip that
    // does not loop stops on its last frame.
    void setAnimation(int track, const std::string& name, bool loop);
    const std::string& currentAnimation() const { return current_; }
    bool hasAnimation(const std::string& name) const;
    size_t currentFrame() const { return frame_; }
    void update(float dt) override;

private:
    struct Frame {
        std::string picture;
        float x = 0, y = 0, scale = 1, opacity = 255;
        Ticks ticks = 6000;
    };
    struct Clip {
        std::string name;
        std::vector<Frame> frames;
    };
    struct Parsed;
    static const Parsed& parse(const std::string& jsonText, const std::string& atlasText, float scale);
    void show(size_t frame);
    std::string jsonFile_;
    std::vector<Clip> clips_;
    const Clip* clip_ = nullptr;
    std::string current_;
    bool loop_ = false;
    size_t frame_ = 0;
    Ticks time_ = 0;
    float scale_ = 1;
    Sprite* sprite_ = nullptr;
};

}  // namespace engine
