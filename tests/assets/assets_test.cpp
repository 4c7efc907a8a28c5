// Checks the generated asset folder against the game: every file the game's
// sources name exists (printf patterns expanded over the ranges the code
// uses, localized pictures in their "_kr" and "_ja" variants), pictures have
// the sizes their layouts need, the boards' squares sit under the cell
// centres of the match's own tables, and every sound decodes with headroom.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/match/BoardRoads.h"

namespace fs = std::filesystem;

namespace {

fs::path assetsDir() {
    const char* d = std::getenv("ZIRK_ASSETS_DIR");
    return d ? fs::path(d) : fs::path();
}

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// ---------------------------------------------------------------------------
// Scanning sources for asset names

struct AssetRef {
    std::string name;   // as written, possibly a printf pattern
    std::string where;  // file:line
    bool localized = false;
};

const std::regex kAssetName(R"(^[A-Za-z0-9_%./-]+\.(webp|png|ogg|ttf|ttc|json|atlas|csv|xml|plist)$)");

// String literals of one line, with their start offsets.
std::vector<std::pair<size_t, std::string>> literals(const std::string& line) {
    std::vector<std::pair<size_t, std::string>> out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/') break;  // comment
        if (line[i] == '\'') {                                                   // skip character literals such as '"'
            size_t j = i + 1;
            while (j < line.size() && line[j] != '\'') j += line[j] == '\\' ? 2 : 1;
            i = j;
            continue;
        }
        if (line[i] != '"') continue;
        size_t j = i + 1;
        std::string s;
        while (j < line.size() && line[j] != '"') {
            if (line[j] == '\\' && j + 1 < line.size()) ++j;
            s += line[j++];
        }
        out.emplace_back(i, s);
        i = j;
    }
    return out;
}

// Ranges [open, close) of the argument lists of Localized(...) / LocalizedFor(...).
std::vector<std::pair<size_t, size_t>> localizedSpans(const std::string& line) {
    std::vector<std::pair<size_t, size_t>> spans;
    static const std::regex call(R"(\bLocalized(For)?\()");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), call); it != std::sregex_iterator(); ++it) {
        size_t open = size_t(it->position() + it->length());
        int depth = 1;
        size_t k = open;
        bool inString = false;
        for (; k < line.size() && depth > 0; ++k) {
            char ch = line[k];
            if (inString) {
                if (ch == '\\')
                    ++k;
                else if (ch == '"')
                    inString = false;
            } else if (ch == '"')
                inString = true;
            else if (ch == '(')
                ++depth;
            else if (ch == ')')
                --depth;
        }
        spans.emplace_back(open, k);
    }
    return spans;
}

// Every asset name in the C++ sources under root. A literal counts as an
// asset when it has a folder and an asset extension (the profile and saved
// match files live in the writable folder and have none; URLs are skipped).
// It is localized when it stands inside Localized(...), or is returned by a
// function whose result is passed straight to Localized(...).
std::vector<AssetRef> scanSources(const fs::path& root) {
    std::vector<std::pair<fs::path, std::vector<std::string>>> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::vector<std::string> lines;
        std::stringstream ss(readFile(e.path()));
        for (std::string l; std::getline(ss, l);) lines.push_back(l);
        files.emplace_back(e.path(), lines);
    }
    std::set<std::string> localizedFns;  // Localized(Name()) indirections
    static const std::regex indirect(R"(\bLocalized(For)?\(\s*([A-Za-z_][A-Za-z0-9_]*)\(\))");
    for (const auto& [path, lines] : files)
        for (const std::string& l : lines)
            for (auto it = std::sregex_iterator(l.begin(), l.end(), indirect); it != std::sregex_iterator(); ++it)
                localizedFns.insert((*it)[2]);
    std::vector<AssetRef> refs;
    for (const auto& [path, lines] : files)
        for (size_t n = 0; n < lines.size(); ++n) {
            const std::string& l = lines[n];
            auto spans = localizedSpans(l);
            bool returnsLocalized = false;
            for (const std::string& fn : localizedFns)
                if (std::regex_search(l, std::regex("\\b" + fn + R"(\(\)[^;]*\breturn\b)"))) returnsLocalized = true;
            for (const auto& [pos, s] : literals(l)) {
                if (s.find('/') == std::string::npos || s.find("://") != std::string::npos) continue;
                if (!std::regex_match(s, kAssetName)) continue;
                AssetRef r{s, fs::relative(path, root).string() + ":" + std::to_string(n + 1), returnsLocalized};
                for (const auto& [a, b] : spans)
                    if (pos >= a && pos < b) r.localized = true;
                refs.push_back(r);
            }
        }
    return refs;
}

// ---------------------------------------------------------------------------
// Expanding printf patterns over the values the code fills in

std::vector<std::string> expandInts(const std::string& pattern, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) {
        char buf[256];
        std::snprintf(buf, sizeof buf, pattern.c_str(), i);
        out.push_back(buf);
    }
    return out;
}

std::vector<std::string> pieceNames() {
    std::vector<std::string> out;
    for (const char* c : {"red", "green", "blue", "yellow"})
        for (int n = 1; n <= 4; ++n) out.push_back(std::string("ingame/object_") + c + std::to_string(n) + ".webp");
    return out;
}

// Known patterns and what the code fills in. "small/%s.png" takes the
// player's country code from the host at run time; the game falls back to
// "small/none.png", which must exist.
const std::map<std::string, std::function<std::vector<std::string>()>> kPatterns = {
    {"ingame/dice%d.webp", [] { return expandInts("ingame/dice%d.webp", 1, 6); }},
    {"ingame/diceani%02d.webp", [] { return expandInts("ingame/diceani%02d.webp", 0, 11); }},
    {"small/%02d.png", [] { return expandInts("small/%02d.png", 0, 14); }},
    {"ingame/object_%s%d.webp", pieceNames},
    {"ingame/object_red%d.webp", [] { return expandInts("ingame/object_red%d.webp", 1, 4); }},
    {"ingame/object_green%d.webp", [] { return expandInts("ingame/object_green%d.webp", 1, 4); }},
    {"ingame/object_blue%d.webp", [] { return expandInts("ingame/object_blue%d.webp", 1, 4); }},
    {"ingame/object_yellow%d.webp", [] { return expandInts("ingame/object_yellow%d.webp", 1, 4); }},
    {"small/%s.png", [] { return std::vector<std::string>{"small/none.png"}; }},
};

std::string withSuffix(const std::string& name, const std::string& suffix) {
    size_t dot = name.rfind('.');
    return name.substr(0, dot) + suffix + name.substr(dot);
}

// Names a reference demands. An unknown %d pattern demands that some value
// in 0..20 exists; an unknown %s pattern cannot be expanded and is reported.
struct Demand {
    std::vector<std::string> all;  // each must exist
    std::vector<std::string> any;  // at least one must exist
    std::string problem;
};

Demand demandsOf(const AssetRef& r) {
    Demand d;
    if (r.name.find('%') == std::string::npos) {
        d.all.push_back(r.name);
    } else if (auto it = kPatterns.find(r.name); it != kPatterns.end()) {
        d.all = it->second();
    } else if (r.name.find("%s") == std::string::npos) {
        d.any = expandInts(r.name, 0, 20);
    } else {
        d.problem = "pattern " + r.name + " has no known expansion (add it to kPatterns)";
    }
    if (r.localized) {
        std::vector<std::string> base = d.all;
        for (const std::string& n : base) {
            d.all.push_back(withSuffix(n, "_kr"));
            d.all.push_back(withSuffix(n, "_ja"));
        }
    }
    return d;
}

// ---------------------------------------------------------------------------
// Pictures and sounds

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(float x, float y) const {  // x, y in picture pixels, y down
        int ix = std::clamp(int(x), 0, w - 1), iy = std::clamp(int(y), 0, h - 1);
        return &rgba[(size_t(iy) * w + ix) * 4];
    }
};

bool pictureSize(const fs::path& p, int& w, int& h) {
    std::string data = readFile(p);
    if (p.extension() == ".webp")
        return WebPGetInfo(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &w, &h) != 0;
    if (data.size() < 24 || data.compare(1, 3, "PNG") != 0) return false;
    auto be = [&](size_t o) {
        return int(uint8_t(data[o]) << 24 | uint8_t(data[o + 1]) << 16 | uint8_t(data[o + 2]) << 8 |
                   uint8_t(data[o + 3]));
    };
    w = be(16);
    h = be(20);
    return true;
}

Image decodeWebp(const fs::path& p) {
    std::string data = readFile(p);
    Image img;
    uint8_t* px = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &img.w, &img.h);
    if (px) {
        img.rgba.assign(px, px + size_t(img.w) * img.h * 4);
        WebPFree(px);
    }
    return img;
}

struct Decoded {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    std::vector<float> samples;  // first channel
};

Decoded decodeOgg(const fs::path& p) {
    Decoded d;
    OggVorbis_File vf;
    if (ov_fopen(p.c_str(), &vf) != 0) return d;
    vorbis_info* vi = ov_info(&vf, -1);
    d.channels = vi->channels;
    d.rate = vi->rate;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return d;
        }
        if (n == 0) break;
        d.samples.insert(d.samples.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    d.ok = true;
    return d;
}

class Assets : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = assetsDir();
        ASSERT_FALSE(dir_.empty()) << "ZIRK_ASSETS_DIR is not set";
        ASSERT_TRUE(fs::is_directory(dir_)) << dir_;
    }
    fs::path dir_;
};

// ---------------------------------------------------------------------------
// The checker itself, on a small fixture: a fault here would make the
// existence check below pass without looking.

TEST(AssetScanner, FindsNamesPatternsAndLocalizedPictures) {
    fs::path root = fs::temp_directory_path() / ("zirk-scan-" + std::to_string(::getpid()));
    fs::create_directories(root / "ui");
    std::ofstream(root / "ui/A.cpp")
        << "// \"commented/out.webp\"\n"
           "Place(Sprite::create(Localized(\"a/title.webp\")), Sprite::create(\"a/plain.webp\"));\n"
           "Localized(on ? \"a/on.webp\" : \"a/off.webp\");\n"
           "Save(\"zirkdata.json\"); Get(\"http://x/y.png\"); Play(\"sound/ogg/%d.ogg\");\n"
           "Localized(TitleFile());\n";
    std::ofstream(root / "ui/A.h") << "std::string TitleFile() const override { return \"setup/text_x.webp\"; }\n";
    std::map<std::string, bool> got;
    for (const AssetRef& r : scanSources(root)) got[r.name] = r.localized;
    fs::remove_all(root);
    std::map<std::string, bool> want = {{"a/title.webp", true},      {"a/plain.webp", false},
                                        {"a/on.webp", true},         {"a/off.webp", true},
                                        {"sound/ogg/%d.ogg", false}, {"setup/text_x.webp", true}};
    EXPECT_EQ(got, want);

    Demand pieces = demandsOf({"ingame/object_%s%d.webp", "", false});
    EXPECT_EQ(pieces.all.size(), 16u);
    EXPECT_NE(std::find(pieces.all.begin(), pieces.all.end(), "ingame/object_yellow4.webp"), pieces.all.end());
    Demand title = demandsOf({"a/title.webp", "", true});
    EXPECT_EQ(title.all, (std::vector<std::string>{"a/title.webp", "a/title_kr.webp", "a/title_ja.webp"}));
    EXPECT_FALSE(demandsOf({"x/%s_%s.webp", "", false}).problem.empty());
}

// ---------------------------------------------------------------------------
// Every name the game uses exists

TEST_F(Assets, EveryAssetTheGameNamesExists) {
    std::vector<AssetRef> refs = scanSources(fs::path(ZIRK_SOURCE_DIR) / "game");
    ASSERT_GT(refs.size(), 20u) << "the scan found almost no asset names; is ZIRK_SOURCE_DIR right?";
    std::vector<std::string> missing;
    for (const AssetRef& r : refs) {
        Demand d = demandsOf(r);
        if (!d.problem.empty()) missing.push_back(d.problem + " at " + r.where);
        for (const std::string& n : d.all)
            if (!fs::is_regular_file(dir_ / n)) missing.push_back(n + " (named at " + r.where + ")");
        if (!d.any.empty() && std::none_of(d.any.begin(), d.any.end(),
                                           [&](const std::string& n) { return fs::is_regular_file(dir_ / n); }))
            missing.push_back("no file for pattern " + r.name + " at " + r.where);
    }
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    std::string list;
    for (const std::string& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing:" << list;
}

TEST_F(Assets, AtlasPagesExist) {
    int atlases = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
        if (e.path().extension() != ".atlas") continue;
        ++atlases;
        std::stringstream ss(readFile(e.path()));
        int pages = 0;
        for (std::string l; std::getline(ss, l);) {
            if (l.empty() || l[0] == '#') continue;
            ++pages;
            EXPECT_TRUE(fs::is_regular_file(dir_ / l)) << l << " listed in " << e.path();
        }
        EXPECT_GT(pages, 0) << e.path();
    }
    EXPECT_GT(atlases, 0);
}

// ---------------------------------------------------------------------------
// Sizes the layouts need

TEST_F(Assets, PicturesHaveTheSizesTheirLayoutsNeed) {
    struct Want {
        std::string path;
        int w, h;  // exact; h = 0 checks the width only
    };
    std::vector<Want> wants = {
        {"ingame/board_zirk.webp", 705, 719},
        {"ingame/board_short.webp", 703, 717},
        {"ingame/board_parcheesi.webp", 701, 713},
        {"ingame/turn_ui.webp", 720, 0},
    };
    for (const std::string& p : pieceNames()) wants.push_back({p, 58, 58});
    for (int v = 1; v <= 6; ++v) wants.push_back({"ingame/dice" + std::to_string(v) + ".webp", 96, 96});
    for (const Want& w : wants) {
        int pw = 0, ph = 0;
        ASSERT_TRUE(pictureSize(dir_ / w.path, pw, ph)) << w.path << " does not decode";
        EXPECT_EQ(pw, w.w) << w.path;
        if (w.h) {
            EXPECT_EQ(ph, w.h) << w.path;
        }
    }
    // The turn panel must leave room for the item buttons above it (they
    // stand at 1.4 x its height) under the board.
    int tw = 0, th = 0;
    ASSERT_TRUE(pictureSize(dir_ / "ingame/turn_ui.webp", tw, th));
    EXPECT_GE(th, 140);
    EXPECT_LE(th, 200);
}

// ---------------------------------------------------------------------------
// Board pictures agree with the board tables

enum class Hue { Red, Green, Blue, Yellow, White, Other };

Hue hueOf(const uint8_t* p) {
    int r = p[0], g = p[1], b = p[2];
    if (r > 225 && g > 225 && b > 215) return Hue::White;
    if (r > g + 50 && r > b + 50 && !(g > b + 60)) return Hue::Red;
    if (r > b + 60 && g > b + 60 && std::abs(r - g) < 70) return Hue::Yellow;
    if (g > r + 15 && g > b + 5) return Hue::Green;
    if (b > r + 40 && b > g - 10) return Hue::Blue;
    return Hue::Other;
}

const Hue kTeamHue[4] = {Hue::Red, Hue::Green, Hue::Blue, Hue::Yellow};

TEST_F(Assets, BoardSquaresSitUnderTheMatchCellCentres) {
    for (int kind : {MAPKIND_BASIC, MAPKIND_PARCHEESI, MAPKIND_SHORT}) {
        SCOPED_TRACE(board::BoardPicture(kind));
        Image img = decodeWebp(dir_ / board::BoardPicture(kind));
        ASSERT_GT(img.w, 0);
        const board::BoardTables t = board::BuildBoardTables(kind, float(img.w), float(img.h));
        // A point a third of the way from a cell's centre to its left neighbour's
        // lies inside the cell's square but clear of its mark or star.
        auto probe = [&](int cellIndex) {
            const stPosition& p = t.roadCells[size_t(cellIndex)];
            board::GridCell g = board::CellOf(kind, cellIndex);
            float left = g.column > 0 ? board::CellX(kind, float(img.w), g.column - 1) : -p.x;
            return img.at(p.x - (p.x - left) * 0.36f, float(img.h) - p.y);
        };
        std::set<int> homeOrStart, goals;
        for (int color = 0; color < 4; ++color) {
            const std::vector<int>& road = t.colorRoad[size_t(color)];
            homeOrStart.insert(road[1]);
            goals.insert(road.back());
            for (size_t k = 1; k + 1 < road.size(); ++k) {
                const int cell = road[k];
                const uint8_t* px = probe(cell);
                if (k == 1 || t.roadCells[size_t(cell)].isHomeColumn) {
                    homeOrStart.insert(cell);
                    EXPECT_EQ(hueOf(px), kTeamHue[color]) << "colour " << color << " road entry " << k;
                }
            }
            // the yard seats lie in the colour's yard
            for (int i = 0; i < 4; ++i) {
                board::Point y = board::YardPlace(kind, color, i, float(img.w), float(img.h));
                EXPECT_EQ(hueOf(img.at(y.x, float(img.h) - y.y)), kTeamHue[color]) << "yard " << color << "/" << i;
            }
            // off the shared centre, each goal shows its own colour
            if (kind != MAPKIND_SHORT) {
                const stPosition& gp = t.roadCells[size_t(road.back())];
                EXPECT_EQ(hueOf(img.at(gp.x, float(img.h) - gp.y)), kTeamHue[color]) << "goal of colour " << color;
            }
        }
        for (board::GridCell g : board::TrackCycle(kind)) {
            int cell = board::CellIndex(kind, g);
            if (homeOrStart.count(cell) || goals.count(cell)) continue;
            EXPECT_EQ(hueOf(probe(cell)), Hue::White) << "track cell (" << g.column << ", " << g.row << ")";
        }
        // and a cell no road uses is not drawn as a track square
        EXPECT_NE(
            hueOf(img.at(board::CellX(kind, float(img.w), 0), float(img.h) - board::CellY(kind, float(img.h), 0))),
            Hue::White);
    }
}

// ---------------------------------------------------------------------------
// Sounds

TEST_F(Assets, EverySoundDecodesAsMono44kWithHeadroom) {
    const float kMinus3dB = 0.7079f;
    for (int n = 1; n <= 10; ++n) {
        fs::path p = dir_ / ("sound/ogg/" + std::to_string(n) + ".ogg");
        SCOPED_TRACE(p.string());
        Decoded d = decodeOgg(p);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.channels, 1);
        EXPECT_EQ(d.rate, 44100);
        ASSERT_GT(d.samples.size(), 44100u / 20);  // at least 50 ms
        float peak = 0;
        for (float s : d.samples) peak = std::max(peak, std::fabs(s));
        EXPECT_LT(peak, kMinus3dB);
        EXPECT_GT(peak, 0.1f) << "nearly silent";
    }
}

TEST_F(Assets, MenuTuneLoopsWithoutAClick) {
    Decoded d = decodeOgg(dir_ / "sound/ogg/9.ogg");
    ASSERT_TRUE(d.ok);
    double seconds = double(d.samples.size()) / 44100;
    EXPECT_GE(seconds, 8.0);
    EXPECT_LE(seconds, 16.0);
    // The jump from the last sample back to the first must be no larger than
    // the steps the tune itself takes.
    std::vector<float> steps;
    for (size_t i = 1; i < d.samples.size(); ++i) steps.push_back(std::fabs(d.samples[i] - d.samples[i - 1]));
    std::sort(steps.begin(), steps.end());
    float p99 = steps[steps.size() * 99 / 100];
    float seam = std::fabs(d.samples.front() - d.samples.back());
    EXPECT_LE(seam, p99) << "seam " << seam << ", 99th percentile step " << p99;
    // nor may the tune fade to silence at either end (a gap in the loop)
    auto rms = [&](size_t from, size_t n) {
        double s = 0;
        for (size_t i = from; i < from + n; ++i) s += double(d.samples[i]) * d.samples[i];
        return std::sqrt(s / double(n));
    };
    EXPECT_GT(rms(0, 4410), 0.01);
    EXPECT_GT(rms(d.samples.size() - 4410, 4410), 0.01);
}

// ---------------------------------------------------------------------------
// Data and fonts

TEST_F(Assets, NamesFileSuitsTheNamesReader) {
    // The reader ends a name at CR, skips LF and drops what follows the last CR.
    std::string b = readFile(dir_ / "npc/Zirknamedb.csv");
    ASSERT_GE(b.size(), 2u);
    EXPECT_NE(b.substr(0, 3), "\xEF\xBB\xBF") << "a byte-order mark would become part of the first name";
    EXPECT_EQ(b.substr(b.size() - 2), "\r\n") << "the last name needs its line end";
    std::vector<std::string> names;
    std::string cur;
    for (char ch : b) {
        if (ch == '\n') continue;
        if (ch == '\r') {
            names.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    EXPECT_GE(names.size(), 60u);
    EXPECT_EQ(std::count(b.begin(), b.end(), '\r'), std::count(b.begin(), b.end(), '\n')) << "every line ends in CR LF";
    EXPECT_TRUE(
        std::none_of(names.begin(), names.end(), [](const std::string& n) { return n.empty() || n.size() > 16; }));
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) {
        return std::any_of(n.begin(), n.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    })) << "some names carry letters beyond ASCII";
}

TEST_F(Assets, FontsAreRealFontFiles) {
    for (const char* f : {"fonts/arial.ttf", "fonts/LiberationSans-Regular.ttf", "fonts/LiberationSans-Bold.ttf",
                          "fonts/NotoSans-Regular.ttf", "fonts/NotoSans-Bold.ttf", "fonts/NotoSansThai-Regular.ttf",
                          "fonts/NotoSansDevanagari-Regular.ttf", "fonts/wqy-microhei.ttc"}) {
        std::string data = readFile(dir_ / f);
        ASSERT_GT(data.size(), 1000u) << f;
        std::string tag = data.substr(0, 4);
        EXPECT_TRUE(tag == std::string("\0\1\0\0", 4) || tag == "ttcf" || tag == "OTTO" || tag == "true") << f;
    }
}

}  // namespace
