// SkeletonAnimation: frame clips read from a small JSON description and an atlas page list.
#include "engine/nodes/skeleton.h"

#include <json/json.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "engine/services/file_utils.h"

namespace engine {

namespace {

// Blank and comment lines take no number: the lines "a", "# note", "b" give page 0 = a and page 1
// = b. Trimming the carriage return lets files with Windows line ends work.
std::vector<std::string> atlasPages(const std::string& text) {
    std::vector<std::string> pages;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        const auto last = line.find_last_not_of(" \t\r");
        pages.push_back(line.substr(first, last - first + 1));
    }
    return pages;
}

float number(const Json::Value& v, const char* key, float fallback) {
    const Json::Value& m = v[key];
    return m.isNumeric() ? m.asFloat() : fallback;
}

}  // namespace

// Descriptions already read, by the bytes of both files and the scale: a clip
// shown again (the result popup after every match) is not parsed again, and a
// file that changes is read afresh.
struct SkeletonAnimation::Parsed {
    std::vector<Clip> clips;
    Size size;
    bool valid = false;
};

// The result is a reference into a static cache that a later call may clear, so a caller must copy
// what it keeps before parsing again. The cache has no lock, so calls must not overlap between
// threads.
const SkeletonAnimation::Parsed& SkeletonAnimation::parse(const std::string& jsonText, const std::string& atlasText,
                                                          float scale) {
    static std::map<std::string, Parsed> cache;
    std::string key = std::to_string(scale);
    key += '\0';
    key += atlasText;
    key += '\0';
    key += jsonText;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (cache.size() >= 32) cache.clear();  // a handful of clips in a game; never grows without bound
    // The entry exists before parsing starts, so a broken description is remembered too and comes
    // back with valid still false.
    Parsed& out = cache[key];

    const std::vector<std::string> pages = atlasPages(atlasText);
    Json::Value root;
    Json::Reader reader;
    if (!reader.parse(jsonText, root, false) || !root.isObject()) return out;
    out.valid = true;
    const Json::Value& anims = root["animations"];
    if (anims.isObject()) {
        for (const std::string& name : anims.getMemberNames()) {
            const Json::Value& list = anims[name];
            if (!list.isArray()) continue;
            Clip clip;
            clip.name = name;
            for (const Json::Value& f : list) {
                if (!f.isObject() || !f["page"].isIntegral()) continue;
                const Json::Value::Int64 page = f["page"].asInt64();
                // Checked while still signed: a negative page cast to size_t would become a huge
                // index.
                if (page < 0 || page >= static_cast<Json::Value::Int64>(pages.size())) continue;
                Frame frame;
                frame.picture = pages[static_cast<size_t>(page)];
                frame.x = number(f, "x", 0) * scale;
                frame.y = number(f, "y", 0) * scale;
                frame.scale = number(f, "scale", 1) * scale;
                frame.opacity = std::clamp(number(f, "opacity", 255), 0.0f, 255.0f);
                frame.ticks = std::max<Ticks>(secondsToTicks(number(f, "seconds", 0.1f)), 0);
                // If every frame lasted zero ticks, the loop in update() would never end on a
                // looping clip.
                if (frame.ticks <= 0) frame.ticks = kTicksPerFrame;
                clip.frames.push_back(std::move(frame));
            }
            // Clips without a usable frame are dropped, so init(), show() and update() can take
            // the first frame without checking that there is one.
            if (!clip.frames.empty()) out.clips.push_back(std::move(clip));
        }
    }
    out.size = Size(number(root, "width", 0) * scale, number(root, "height", 0) * scale);
    return out;
}

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& json, const std::string& atlas,
                                                         float scale) {
    return makeAutoreleased<SkeletonAnimation>(json, atlas, scale);
}

bool SkeletonAnimation::init(const std::string& json, const std::string& atlas, float scale) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    jsonFile_ = json;
    scale_ = scale > 0 ? scale : 1.0f;
    sprite_ = Sprite::create();
    if (!sprite_) return false;
    addChild(sprite_);

    std::string jsonText, atlasText;
    // From here on a failure still returns true: the node stays without clips, and setAnimation()
    // then finds nothing to play.
    if (!FileUtils::instance().readFile(json, jsonText, 4u << 20)) return true;
    FileUtils::instance().readFile(atlas, atlasText, 1u << 20);  // no atlas: no pages, no frames
    const Parsed& parsed = parse(jsonText, atlasText, scale_);
    if (!parsed.valid) return true;
    // Copied out of the cache because clip_ points into clips_ and must outlast a cache clear. For
    // the same reason clips_ must not change while clip_ is set.
    clips_ = parsed.clips;

    Size size = parsed.size;
    // When either side is missing, both come from the first frame's picture. That frame's scale
    // already includes scale_: a picture 200 wide with a frame scale of 1.5 and scale_ 2 gives
    // 600.
    if ((size.width <= 0 || size.height <= 0) && !clips_.empty()) {
        if (Texture* t = TextureCache::instance().get(clips_.front().frames.front().picture)) {
            size = Size(t->size().width * clips_.front().frames.front().scale,
                        t->size().height * clips_.front().frames.front().scale);
        }
    }
    setContentSize(size);
    sprite_->setPosition(size.width / 2, size.height / 2);
    return true;
}

bool SkeletonAnimation::hasAnimation(const std::string& name) const {
    for (const Clip& c : clips_)
        if (c.name == name) return true;
    return false;
}

// Starts from the first frame even if the same clip is playing, and shows it at once instead of
// waiting for update(). An unknown name leaves the current clip running.
void SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    (void)track;  // one track is all the game plays
    for (const Clip& c : clips_) {
        if (c.name != name) continue;
        clip_ = &c;
        current_ = name;
        loop_ = loop;
        frame_ = 0;
        time_ = 0;
        show(0);
        // Needed on each start, as a clip that ended without looping has unscheduled itself.
        scheduleUpdate();
        return;
    }
}

void SkeletonAnimation::update(float dt) {
    if (!clip_) return;
    time_ += secondsToTicks(dt);
    const size_t count = clip_->frames.size();
    size_t frame = frame_;
    // Takes off each frame's own ticks and keeps the rest, so one long step may pass several
    // frames: with frames of 6000 ticks, 13000 ticks from the start of frame 0 reach frame 2 with
    // 1000 left. Just the frame reached is shown, not those passed.
    while (time_ >= clip_->frames[frame].ticks) {
        time_ -= clip_->frames[frame].ticks;
        if (frame + 1 < count) {
            ++frame;
        } else if (loop_) {
            frame = 0;
        } else {
            time_ = 0;
            unscheduleUpdate();
            break;
        }
    }
    if (frame != frame_) show(frame);
}

void SkeletonAnimation::show(size_t frame) {
    frame_ = frame;
    const Frame& f = clip_->frames[frame];
    if (sprite_->getFile() != f.picture) sprite_->setTexture(f.picture);
    sprite_->setPosition(contentSize_.width / 2 + f.x, contentSize_.height / 2 + f.y);
    sprite_->setScale(f.scale);
    sprite_->setOpacity(static_cast<uint8_t>(f.opacity));
}

}  // namespace engine
