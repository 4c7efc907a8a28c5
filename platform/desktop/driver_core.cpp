// The driver's core commands: time, touches, node taps, the back key, rigged
// and seeded randomness, scene dumps, screenshots and quitting. Commands that
// belong to a subsystem (data, match, host, ...) live next to its code.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>

#include "engine/backends/headless/headless.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/nodes/button.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/services/random.h"
#include "platform/desktop/driver.h"

namespace zirk::driver {

namespace {

// Accepts s only when the whole of it is one finite number. from_chars stops at the first
// character it can't use, so "12px" parses as 12 but fails on p == e. It also reads "inf" and
// "nan", which isfinite turns away. Neither leading spaces nor a leading '+' are taken. out may
// already be overwritten when the result is false, so callers must check the result first.
bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && std::isfinite(out);
}

bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && std::isfinite(out);
}

// T sets the accepted range: a value that doesn't fit gives an error code instead of wrapping, and
// an unsigned T refuses a minus sign.
template <class T>
bool parseInt(const std::string& s, T& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    // from_chars doesn't accept a leading '+', so it is stepped over here. A lone "+" then leaves
    // nothing to parse and fails.
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}

// Numbers in dumps: at most two decimals, no trailing zeros, never "-0".
std::string num(float v) {
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(v)) return "null";
    char buf[48];
    // The largest float has 39 digits before the point. With sign, point, two decimals and the
    // terminator that makes 44 characters, so 48 are enough.
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // "%.2f" always writes a point, which stops the zero stripping: 100.00 becomes "100." and then
    // "100", while 12.50 ends as "12.5".
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A small negative such as -0.001 prints as "-0.00" and has been stripped to "-0" by now.
    if (s == "-0") s = "0";
    return s;
}

bool matchesPart(const engine::Node* node, const SelectorPart& part) {
    switch (part.key) {
        case SelectorPart::Key::Name:
            return node->getName() == part.value;
        case SelectorPart::Key::Tag:
            return node->getTag() == part.tag;
        case SelectorPart::Key::Text:
            return node->hasText() && node->displayText() == part.value;
        case SelectorPart::Key::Picture: {
            const std::string file = node->pictureFile();
            // Leaving early keeps a node without a picture from ever matching a picture part.
            if (file.empty()) return false;
            if (file == part.value) return true;
            // "board_zirk.webp" also finds "ingame/board_zirk.webp".
            return file.size() > part.value.size() && file[file.size() - part.value.size() - 1] == '/' &&
                   file.compare(file.size() - part.value.size(), part.value.size(), part.value) == 0;
        }
    }
    // Each case above returns, so this is reached only if key holds a value outside the enum.
    return false;
}

// The last part matches the node; the earlier ones match ancestors, in order.
bool matchesChain(const engine::Node* node, const std::vector<SelectorPart>& chain) {
    if (chain.empty() || !matchesPart(node, chain.back())) return false;
    // The cast comes before the subtraction because size() is unsigned. A one-part chain gives k =
    // -1, so the walk is skipped and the node alone decides.
    int k = static_cast<int>(chain.size()) - 2;
    // Each ancestor uses up at most one part, and ancestors that match nothing are passed over, so
    // '>' means any depth. Taking the nearest match is enough: it leaves the most ancestors for
    // the remaining parts. For "name=popup > tag=3", k starts at 0 and drops to -1 at the first
    // ancestor named popup.
    for (const engine::Node* a = node->getParent(); a && k >= 0; a = a->getParent())
        if (matchesPart(a, chain[k])) --k;
    return k < 0;
}

// Visits the tree in drawing order: children with a negative z, the node itself, then the other
// children. This relies on sortedChildren being ordered by z. tap and dump read the list from its
// end to find the topmost match, so the order must be kept.
void collect(engine::Node* node, const std::vector<SelectorPart>& chain, std::vector<engine::Node*>& out) {
    const auto& children = node->sortedChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collect(children[i], chain, out);
    if (matchesChain(node, chain)) out.push_back(node);
    for (; i < children.size(); ++i) collect(children[i], chain, out);
}

// Only buttons, menu items and menus are asked for their own state; other nodes report true. A
// disabled ancestor is not considered.
bool nodeEnabled(const engine::Node* node) {
    if (auto* b = dynamic_cast<const engine::Button*>(node)) return b->isEnabled();
    if (auto* m = dynamic_cast<const engine::MenuItem*>(node)) return m->isEnabled();
    if (auto* m = dynamic_cast<const engine::Menu*>(node)) return m->isEnabled();
    return true;
}

void dumpInto(engine::Node* node, std::string& out) {
    // The returned size is dropped; the call is there to bring the label's size up to date before
    // the box is read.
    if (auto* label = dynamic_cast<engine::Label*>(node)) label->getContentSizeNow();
    // x and y in the dump are the origin of this world box, not the node's position within its
    // parent.
    const engine::Rect box = node->getWorldBoundingBox();
    out += "{\"type\":";
    out += jsonQuote(node->typeName());
    out += ",\"name\":" + jsonQuote(node->getName());
    out += ",\"tag\":";
    out += node->getTag() == engine::kTagInvalid ? std::string("null") : std::to_string(node->getTag());
    out += ",\"visible\":";
    out += node->isVisible() ? "true" : "false";
    out += ",\"enabled\":";
    out += nodeEnabled(node) ? "true" : "false";
    out += ",\"x\":" + num(box.origin.x) + ",\"y\":" + num(box.origin.y);
    out += ",\"width\":" + num(box.size.width) + ",\"height\":" + num(box.size.height);
    out += ",\"z\":" + std::to_string(node->getLocalZOrder());
    out += ",\"opacity\":" + std::to_string(static_cast<int>(node->getOpacity()));
    const std::string picture = node->pictureFile();
    // picture and text are left out when the node has none, so a reader of the dump must allow for
    // missing keys.
    if (!picture.empty()) out += ",\"picture\":" + jsonQuote(picture);
    if (node->hasText()) out += ",\"text\":" + jsonQuote(node->displayText());
    out += ",\"children\":[";
    bool first = true;
    for (engine::Node* child : node->sortedChildren()) {
        if (!first) out.push_back(',');
        first = false;
        dumpInto(child, out);
    }
    out += "]}";
}

// n doesn't count the command name, hence n + 1. Callers look only at ok; the successful result is
// otherwise discarded.
CommandResult needArgs(const std::vector<std::string>& args, size_t n, const char* usage) {
    if (args.size() != n + 1) return CommandResult::fail(std::string("usage: ") + usage);
    return {};
}

// args[0] goes into the usage text, so the point commands share this function and each still
// reports its own name.
bool parsePoint(const std::vector<std::string>& args, engine::Vec2& p, std::string& error) {
    if (args.size() != 3 || !parseFloat(args[1], p.x) || !parseFloat(args[2], p.y)) {
        error = "usage: " + args[0] + " X Y (design coordinates, y up)";
        return false;
    }
    return true;
}

// Runs a point command (touch, press, move, release).
CommandResult pointCommand(const std::vector<std::string>& args, void (*fn)(engine::Vec2)) {
    engine::Vec2 p;
    std::string error;
    if (!parsePoint(args, p, error)) return CommandResult::fail(error);
    fn(p);
    return {};
}

// A command given without a selector yields no words, which parseSelector refuses as empty.
CommandResult selectorFrom(const std::vector<std::string>& args, std::vector<SelectorPart>& chain) {
    std::string error;
    const std::vector<std::string> words(args.begin() + 1, args.end());
    if (!parseSelector(words, chain, error)) return CommandResult::fail(error);
    return {};
}

std::string selectorText(const std::vector<std::string>& args) {
    std::string s;
    for (size_t i = 1; i < args.size(); ++i) s += (i > 1 ? " " : "") + args[i];
    return s;
}

}  // namespace

// expectPart switches between the two things a word may be: a part, or the '>' that joins parts.
// On failure out can hold the parts read so far, so it is usable only after true.
bool parseSelector(const std::vector<std::string>& words, std::vector<SelectorPart>& out, std::string& error) {
    out.clear();
    bool expectPart = true;
    for (const std::string& w : words) {
        // '>' counts only as a word of its own. "name=a>tag=3" is a single part whose name is
        // "a>tag=3".
        if (w == ">") {
            if (expectPart) {
                error = "selector: '>' needs a part on each side";
                return false;
            }
            expectPart = true;
            continue;
        }
        if (!expectPart) {
            error = "selector: parts are joined with ' > ' (got '" + w + "')";
            return false;
        }
        // The split is at the first '=', so a value may contain more of them: "text=a=b" looks for
        // "a=b".
        const size_t eq = w.find('=');
        if (eq == std::string::npos) {
            error = "selector: '" + w + "' is not name=N, tag=N, picture=FILE or text=T";
            return false;
        }
        const std::string key = w.substr(0, eq);
        SelectorPart part;
        part.value = w.substr(eq + 1);
        if (key == "name")
            part.key = SelectorPart::Key::Name;
        else if (key == "picture")
            part.key = SelectorPart::Key::Picture;
        else if (key == "text")
            part.key = SelectorPart::Key::Text;
        else if (key == "tag") {
            part.key = SelectorPart::Key::Tag;
            if (!parseInt(part.value, part.tag)) {
                error = "selector: tag=" + part.value + " is not a number";
                return false;
            }
        } else {
            error = "selector: unknown key '" + key + "' (name, tag, picture, text)";
            return false;
        }
        out.push_back(std::move(part));
        expectPart = false;
    }
    // expectPart is still true after a trailing '>', as in "name=popup >".
    if (out.empty() || expectPart) {
        error = "selector: empty or ends with '>'";
        return false;
    }
    return true;
}

// The scene itself can match too. No running scene or an empty selector gives an empty list, not
// an error.
std::vector<engine::Node*> matchNodes(const std::vector<SelectorPart>& selector) {
    std::vector<engine::Node*> out;
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene && !selector.empty()) collect(scene, selector, out);
    return out;
}

// One hidden ancestor hides the node. Opacity and position are not looked at, so a transparent or
// off-screen node can still count as visible.
bool isVisibleInTree(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool isTouchable(const engine::Node* node) {
    return node->isTouchTarget() || engine::Director::instance().eventDispatcher().hasListenersForTarget(node);
}

// With no node the result is the JSON value null, which is what dump prints when no scene is
// running.
std::string dumpNode(engine::Node* node) {
    if (!node) return "null";
    std::string out;
    dumpInto(node, out);
    return out;
}

namespace {

// The command registers itself during static initialization, before main. The handler is a macro
// argument, so a comma in its body must stand inside parentheses; braces alone don't protect it.
ZIRK_DRIVER_COMMAND("advance", [](const std::vector<std::string>& args) {
    double seconds = 0;
    if (args.size() != 2 || !parseDouble(args[1], seconds) || seconds < 0)
        return CommandResult::fail("usage: advance SECONDS (not negative)");
    engine::headless::advanceSeconds(seconds);
    return CommandResult{};
});

ZIRK_DRIVER_COMMAND("touch",
                    [](const std::vector<std::string>& args) { return pointCommand(args, &engine::headless::tap); });
// press, move and release send the phases of a touch separately, so a script can drag: "press 100
// 200", "move 150 200", "release 150 200".
ZIRK_DRIVER_COMMAND("press", [](const std::vector<std::string>& args) {
    return pointCommand(args, &engine::headless::touchBegan);
});
ZIRK_DRIVER_COMMAND("move", [](const std::vector<std::string>& args) {
    return pointCommand(args, &engine::headless::touchMoved);
});
ZIRK_DRIVER_COMMAND("release", [](const std::vector<std::string>& args) {
    return pointCommand(args, &engine::headless::touchEnded);
});

ZIRK_DRIVER_COMMAND("tap", [](const std::vector<std::string>& args) {
    std::vector<SelectorPart> chain;
    if (CommandResult r = selectorFrom(args, chain); !r.ok) return r;
    const std::vector<engine::Node*> found = matchNodes(chain);
    engine::Node* target = nullptr;
    // Read from the end so that the topmost usable match wins; hidden or untouchable ones above it
    // are skipped.
    for (auto it = found.rbegin(); it != found.rend() && !target; ++it)
        if (isVisibleInTree(*it) && isTouchable(*it)) target = *it;
    if (!target) {
        return CommandResult::fail(
            "no visible, touchable node matches '" + selectorText(args) + "'" +
            (found.empty() ? "" : " (" + std::to_string(found.size()) + " hidden or untouchable)"));
    }
    // The touch goes to the centre of the box as a point, not to the node directly. A box at (100,
    // 200) sized 80 by 40 is tapped at (140, 220).
    const engine::Rect box = target->getWorldBoundingBox();
    engine::headless::tap({box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2});
    return CommandResult{};
});

ZIRK_DRIVER_COMMAND("back", [](const std::vector<std::string>& args) {
    if (CommandResult r = needArgs(args, 0, "back"); !r.ok) return r;
    engine::headless::backKey();
    return CommandResult{};
});

ZIRK_DRIVER_COMMAND("rig", [](const std::vector<std::string>& args) {
    if (args.size() < 2) return CommandResult::fail("usage: rig V1 V2 ...");
    std::deque<int> values;
    // All words are parsed before the generator is touched, so one bad word leaves the randomness
    // as it was.
    for (size_t i = 1; i < args.size(); ++i) {
        int v = 0;
        if (!parseInt(args[i], v)) return CommandResult::fail("'" + args[i] + "' is not a whole number");
        values.push_back(v);
    }
    engine::Random::instance().rig(values);
    return CommandResult{};
});

ZIRK_DRIVER_COMMAND("seed", [](const std::vector<std::string>& args) {
    uint32_t s = 0;
    // parseInt works on uint32_t here, so both -1 and 4294967296 are refused.
    if (args.size() != 2 || !parseInt(args[1], s)) return CommandResult::fail("usage: seed N (0 to 4294967295)");
    engine::Random::instance().seed(s);
    return CommandResult{};
});

ZIRK_DRIVER_COMMAND("dump", [](const std::vector<std::string>& args) {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (args.size() == 1) return CommandResult::print(dumpNode(scene));
    std::vector<SelectorPart> chain;
    if (CommandResult r = selectorFrom(args, chain); !r.ok) return r;
    const std::vector<engine::Node*> found = matchNodes(chain);
    if (found.empty()) return CommandResult::fail("no node matches '" + selectorText(args) + "'");
    // The topmost visible match, else the topmost of all.
    engine::Node* pick = found.back();
    // Unlike tap, a hidden node can be dumped, but only if no match is visible. With matches A and
    // B visible and C hidden on top, B is chosen.
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if (isVisibleInTree(*it)) {
            pick = *it;
            break;
        }
    return CommandResult::print(dumpNode(pick));
});

ZIRK_DRIVER_COMMAND("screenshot", [](const std::vector<std::string>& args) {
    if (CommandResult r = needArgs(args, 1, "screenshot FILE.png"); !r.ok) return r;
    if (!engine::headless::screenshot(args[1])) return CommandResult::fail("cannot write '" + args[1] + "'");
    // The size is fixed text, not read from the image, so it must be changed along with the
    // screenshot size.
    return CommandResult::print("{\"screenshot\":" + jsonQuote(args[1]) + ",\"width\":720,\"height\":1280}");
});

// ok stays true, so ending this way is not reported as an error. Extra words are ignored.
ZIRK_DRIVER_COMMAND("quit", [](const std::vector<std::string>& args) {
    CommandResult r;
    r.quit = true;
    return r;
});

}  // namespace

}  // namespace zirk::driver
