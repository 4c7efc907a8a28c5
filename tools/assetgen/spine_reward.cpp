// The reward animation over the result popup's reward-video button: twinkling
// sparkles, written as the frame pictures, the atlas listing them and the
// clip description ("spine/reward.atlas", "spine/reward.json") that the
// engine's skeletal-animation stand-in plays.
#include <string>

#include "tools/assetgen/assetgen.h"

namespace assetgen {
namespace {

constexpr int kFrames = 8;

// A four-pointed glint of radius r.
void glint(Canvas& c, float x, float y, float r, float alpha) {
    if (alpha <= 0.01f || r < 1) return;
    Canvas g(c.width(), c.height());
    g.fillPolygon(star(x, y, r, r * 0.22f, 4), rgba(0xFFFFFF, alpha));
    g.fillCircle(x, y, r * 0.28f, rgba(0xFFF8E1, alpha));
    Canvas halo(c.width(), c.height());
    halo.fillCircle(x, y, r * 0.7f, rgba(0xFFE082, alpha * 0.6f));
    c.draw(halo.blurred(r * 0.5f), 0, 0);
    c.draw(g, 0, 0);
}

void makeReward(AssetWriter& out) {
    // three glints, each twinkling on its own phase
    struct G {
        float x, y, r, phase;
    };
    const G glints[] = {{28, 30, 15, 0.0f}, {66, 18, 11, 0.35f}, {98, 34, 13, 0.7f}};
    std::string atlas = "# pages of the reward sparkle\n";
    std::string frames;
    for (int i = 0; i < kFrames; ++i) {
        Canvas c(128, 56);
        for (const G& g : glints) {
            float t = std::fmod(float(i) / kFrames + g.phase, 1.0f);
            float k = std::sin(t * 3.14159265f);  // grows and fades over the cycle
            glint(c, g.x, g.y, g.r * (0.35f + 0.65f * k), k);
        }
        std::string page = "spine/reward_" + std::to_string(i) + ".webp";
        out.webp(page, c);
        atlas += page + "\n";
        frames += std::string(i ? ",\n" : "") + "      { \"page\": " + std::to_string(i) +
                  ", \"x\": 0, \"y\": 0, \"scale\": 1.0, \"opacity\": 255, \"seconds\": 0.09 }";
    }
    out.text("spine/reward.atlas", atlas);
    out.text("spine/reward.json",
             "{\n  \"width\": 128,\n  \"height\": 56,\n  \"animations\": {\n    \"animation\": [\n" + frames +
                 "\n    ]\n  }\n}\n");
}

}  // namespace

ZIRK_ASSET_GROUP("spine-reward", makeReward);

}  // namespace assetgen
