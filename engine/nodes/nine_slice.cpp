// NineSlice: nine quads of one picture, corners unscaled.
#include "engine/nodes/nine_slice.h"

#include <algorithm>

namespace engine {

NineSlice* NineSlice::create(const std::string& file, Insets caps) {
    return makeAutoreleased<NineSlice>(file, caps);
}

bool NineSlice::init(const std::string& file, Insets caps) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    file_ = file;
    caps_ = caps;
    // A picture that is not found still gives a working node: the content size is left as it was
    // and draw() returns at once.
    texture_.reset(TextureCache::instance().get(file));
    if (texture_) setContentSize(texture_->size());
    return true;
}

NineSlice::~NineSlice() = default;

void NineSlice::draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) {
    if (!texture_) return;
    const float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    const float W = contentSize_.width, H = contentSize_.height;
    if (W <= 0 || H <= 0) return;
    // A negative inset stands for a third of the picture, so a width of 90 gives 30; other values
    // are held between 0 and the whole width or height.
    auto cap = [](float v, float whole) { return std::clamp(v < 0 ? whole / 3 : v, 0.0f, whole); };
    float l = cap(caps_.left, w), r = cap(caps_.right, w), t = cap(caps_.top, h), b = cap(caps_.bottom, h);
    // Caps that overlap in the picture shrink in proportion: 80 and 40 on a width of 100 become
    // about 66.7 and 33.3.
    if (l + r > w) {
        const float k = w / (l + r);
        l *= k;
        r *= k;
    }
    if (t + b > h) {
        const float k = h / (t + b);
        t *= k;
        b *= k;
    }
    // Corners keep their size unless the node is smaller than both corners together.
    float dl = l, dr = r, dt = t, db = b;
    // The drawn corners shrink apart from the source ones: a node 40 wide with two caps of 30
    // draws each whole cap squeezed to 20.
    if (dl + dr > W) {
        const float k = W / (dl + dr);
        dl *= k;
        dr *= k;
    }
    if (dt + db > H) {
        const float k = H / (dt + db);
        dt *= k;
        db *= k;
    }

    const float sx[4] = {0, l, w - r, w};
    const float dx[4] = {0, dl, W - dr, W};
    const float sy[4] = {0, t, h - b, h};    // source rows, top down
    // These values fall from top to bottom, so a quad's height is dy[row] - dy[row + 1] and its
    // lower edge is dy[row + 1].
    const float dy[4] = {H, H - dt, db, 0};  // matching destination rows, y up

    DrawCommand c;
    c.texture = texture_;
    c.world = world;
    c.color = Color4B(color.r, color.g, color.b, opacity);
    c.node = this;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
            const float qw = dx[col + 1] - dx[col], qh = dy[row] - dy[row + 1];
            if (sw <= 0 || sh <= 0 || qw <= 0 || qh <= 0) continue;
            c.source = Rect(sx[col], sy[row], sw, sh);
            c.offset = Vec2(dx[col], dy[row + 1]);
            c.size = Size(qw, qh);
            queue.push(c);
        }
    }
}

}  // namespace engine
