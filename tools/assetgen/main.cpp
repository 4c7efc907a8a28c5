// assetgen --out DIR --src DIR [--only g1,g2] [--list] [--jobs N]
//          [--sheet FILE.png [--sheet-only PREFIX] [--sheet-zoom]]
//   or   assetgen --convert PICTURE OUT.png
//   or   assetgen --out DIR --preview NAME OUT.png   (a screen composed from DIR)
//   or   assetgen --chart DATA OUT.png                (the strength report's chart, see chart.cpp)
//   or   assetgen --contact OUT.png TITLE LIST   (screenshots side by side; LIST has
//        one "FILE<TAB>CAPTION" a line; a missing FILE leaves a marked empty cell)
// Runs every registered asset group (in parallel) into DIR.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/chart.h"

using namespace assetgen;

namespace {

// Collects the .webp and .png names from writtenPaths() that start with prefix (an empty prefix
// matches every one), decodes each back from outDir and draws it in a captioned grid. main calls
// this after the workers are joined and only when no group failed, so the files are complete by
// then. A picture that fails to decode throws out of here, and main turns that into exit code 1.
void writeSheet(const std::filesystem::path& outDir, const std::string& file, const std::string& prefix, bool zoom) {
    std::vector<std::string> pics;
    for (const std::string& p : writtenPaths())
        if ((p.ends_with(".webp") || p.ends_with(".png")) && p.starts_with(prefix)) pics.push_back(p);
    const int cellW = 200, cellH = 210, cols = 8;
    // Rounds up to whole rows: 17 pictures give (17 + 7) / 8 = 3. With no picture the sheet is
    // still one empty row high.
    int rows = std::max(1, int(pics.size() + cols - 1) / cols);
    // Caps the sheet's height near 8000 pixels: 8000 / 210 = 38 rows, so at most 304 pictures are
    // drawn and the loop below stops there.
    rows = std::min(rows, 8000 / cellH);
    Canvas sheet(cellW * cols, cellH * rows);
    sheet.fillVertical(rgb(0x2B1B5A), rgb(0x5B2C83));
    for (size_t i = 0; i < pics.size() && int(i) < rows * cols; ++i) {
        Canvas pic = decodeImageFile(outDir / pics[i]);
        float x = float(i % cols) * cellW, y = float(i / cols) * cellH;
        // The smaller ratio makes the whole picture fit the 180 x 170 box with its proportions
        // kept: 1000 x 500 gives min(0.18, 0.34) = 0.18, so 180 x 90.
        float k = std::min(180.0f / pic.width(), 170.0f / pic.height());
        // Without zoom small pictures keep their real size; with it a 40 x 40 icon grows by 4.25
        // to 170 x 170.
        if (!zoom) k = std::min(k, 1.0f);
        float w = pic.width() * k, h = pic.height() * k;
        // a chequer behind shows transparency
        sheet.fillRect({x + 10, y + 5, 180, 170}, rgba(0xFFFFFF, 0.06f));
        sheet.drawScaled(pic, {x + 10 + (180 - w) / 2, y + 5 + (170 - h) / 2, w, h});
        TextStyle st;
        st.font = Font::Regular;
        st.size = 13;
        // Drops the first folder only. For a path without a slash, npos + 1 wraps to 0 and the
        // whole name stays.
        std::string name = pics[i].substr(pics[i].find('/') + 1);
        sheet.drawText(name + " " + std::to_string(pic.width()) + "x" + std::to_string(pic.height()),
                       {x + 2, y + 178, cellW - 4.0f, 28}, st);
    }
    AssetWriter(std::filesystem::path(file).parent_path(), {})
        .bytes(std::filesystem::path(file).filename().string(), encodePng(sheet));
}

// A contact sheet of screenshots: a title band, then the pictures at 0.4 of their size
// in rows of eight, each with its caption below.
int writeContactSheet(const std::string& file, const std::string& title, const std::string& listFile) {
    struct Shot {
        std::string path, caption;
    };
    std::vector<Shot> shots;
    {
        FILE* f = std::fopen(listFile.c_str(), "r");
        if (!f) {
            std::fprintf(stderr, "assetgen: contact: cannot read %s\n", listFile.c_str());
            return 1;
        }
        char line[4096];
        while (std::fgets(line, sizeof line, f)) {
            std::string s = line;
            while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
            if (s.empty()) continue;
            const size_t tab = s.find('\t');
            // Only the first tab splits the line, so a caption may contain further tabs. A line
            // without a tab serves as both path and caption.
            shots.push_back({s.substr(0, tab), tab == std::string::npos ? s : s.substr(tab + 1)});
        }
        std::fclose(f);
    }
    constexpr int kCols = 8, kPicW = 288, kPicH = 512, kPad = 12, kCaption = 34, kTitle = 76;
    const int rows = std::max(1, int(shots.size() + kCols - 1) / kCols);
    // The padding is counted on both sides across but once down, as the caption strip separates
    // the rows: a cell is 312 x 558, and two rows give a sheet of 2496 x 1192.
    const int cellW = kPicW + 2 * kPad, cellH = kPicH + kCaption + kPad;
    Canvas sheet(cellW * kCols, kTitle + cellH * rows);
    sheet.fillRect({0, 0, float(sheet.width()), float(sheet.height())}, rgb(0x1A1030));
    TextStyle head;
    head.font = Font::Bold;
    head.size = 40;
    head.align = Align::Left;
    sheet.drawText(title, {float(kPad), 10, float(sheet.width() - 2 * kPad), kTitle - 20.0f}, head);
    TextStyle cap;
    cap.font = Font::Regular;
    cap.size = 20;
    for (size_t i = 0; i < shots.size(); ++i) {
        // The shot at index 9 falls in column 1, row 1: x = 312 + 12 = 324, y = 76 + 558 = 634.
        const float x = float(int(i) % kCols * cellW + kPad), y = float(kTitle + int(i) / kCols * cellH);
        const Rect place{x, y, float(kPicW), float(kPicH)};
        bool drawn = false;
        if (std::filesystem::exists(shots[i].path)) {
            // The exception is dropped on purpose of the fallback: drawn stays false unless both
            // decoding and drawing finish, so a damaged file ends up in the same marked cell as a
            // missing one.
            try {
                sheet.drawScaled(decodeImageFile(shots[i].path), place);
                drawn = true;
            } catch (const std::exception&) {
            }
        }
        if (!drawn) {
            sheet.fillRect(place, rgb(0x3A2466));
            sheet.drawText("(not reached)", place, cap);
        }
        sheet.drawText(shots[i].caption, {x, y + kPicH + 2, float(kPicW), float(kCaption - 4)}, cap);
    }
    const std::vector<uint8_t> png = encodePng(sheet);
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f || std::fwrite(png.data(), 1, png.size(), f) != png.size()) {
        if (f) std::fclose(f);
        std::fprintf(stderr, "assetgen: contact: cannot write %s\n", file.c_str());
        return 1;
    }
    std::fclose(f);
    return 0;
}

}  // namespace

// Parses all options first, then runs the first mode that applies: chart, convert, preview, list,
// and last the asset groups. Exit code 2 means a bad command line or an unknown name, 1 means the
// work itself failed.
int main(int argc, char** argv) {
    // Handled ahead of the option loop, which doesn't know --contact: with any other number of
    // arguments it ends in the usage message. The codecs are loaded here because this path returns
    // before the later IMG_Init.
    if (argc == 5 && std::string(argv[1]) == "--contact") {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);
        return writeContactSheet(argv[2], argv[3], argv[4]);
    }
    std::string out, src, only, sheet, sheetOnly, convertIn, convertOut, previewName, previewOut, chartIn, chartOut;
    bool list = false, zoom = false;
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1. --jobs
    // has the same floor, so 0 or a non-number gives one thread.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures i by reference, so taking a value also moves the option loop past it. The value
        // is taken as it stands, even if it begins with dashes.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out")
            out = next();
        else if (a == "--src")
            src = next();
        else if (a == "--only")
            only = next();
        else if (a == "--sheet")
            sheet = next();
        else if (a == "--sheet-only")
            sheetOnly = next();
        else if (a == "--jobs")
            jobs = unsigned(std::max(1, std::atoi(next().c_str())));
        else if (a == "--list")
            list = true;
        else if (a == "--preview") {
            // Two separate statements keep the order of the values fixed: the name first, then the
            // output file.
            previewName = next();
            previewOut = next();
        } else if (a == "--chart") {
            chartIn = next();
            chartOut = next();
        } else if (a == "--convert") {
            convertIn = next();
            convertOut = next();
        } else if (a == "--sheet-zoom")
            zoom = true;
        else {
            std::fprintf(stderr,
                         "usage: assetgen --out DIR --src DIR [--only g1,g2] [--list] [--jobs N] "
                         "[--sheet FILE.png [--sheet-only PREFIX] [--sheet-zoom]]\n");
            return 2;
        }
    }
    if (!chartIn.empty()) {  // --chart DATA OUT.png
        try {
            std::vector<uint8_t> png = encodePng(drawChart(chartIn));
            FILE* f = std::fopen(chartOut.c_str(), "wb");
            // The close is part of the test, since buffered bytes may fail to reach the disk only
            // then.
            if (!f || std::fwrite(png.data(), 1, png.size(), f) != png.size() || std::fclose(f) != 0) return 1;
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: %s\n", e.what());
            return 1;
        }
    }
    if (!convertIn.empty()) {  // --convert IN OUT.png: decode a picture for viewing
        try {
            Canvas c = decodeImageFile(convertIn);
            std::vector<uint8_t> png = encodePng(c);
            FILE* f = std::fopen(convertOut.c_str(), "wb");
            if (!f || std::fwrite(png.data(), 1, png.size(), f) != png.size()) return 1;
            std::fclose(f);
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: %s\n", e.what());
            return 1;
        }
    }
    if (!previewName.empty()) {  // --preview NAME OUT.png: compose a screen from DIR's files
        for (const auto& [name, fn] : registeredPreviews())
            if (name == previewName) {
                try {
                    Canvas c = fn(out);
                    std::vector<uint8_t> png = encodePng(c);
                    FILE* f = std::fopen(previewOut.c_str(), "wb");
                    if (!f || std::fwrite(png.data(), 1, png.size(), f) != png.size()) return 1;
                    std::fclose(f);
                    return 0;
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "assetgen: preview: %s\n", e.what());
                    return 1;
                }
            }
        std::fprintf(stderr, "assetgen: no preview named %s\n", previewName.c_str());
        return 2;
    }
    std::vector<AssetGroup> todo = registeredGroups();
    // Sorting makes the --list output and the order in which workers take groups independent of
    // registration order.
    std::sort(todo.begin(), todo.end(), [](const AssetGroup& a, const AssetGroup& b) { return a.name < b.name; });
    // Answered before the check for --out and --src, so --list works without them.
    if (list) {
        for (const AssetGroup& g : todo) std::printf("%s\n", g.name.c_str());
        return 0;
    }
    if (out.empty() || src.empty()) {
        std::fprintf(stderr, "assetgen: --out and --src are required\n");
        return 2;
    }
    if (!only.empty()) {
        // A set, so a group named twice counts once and the size comparison below still holds.
        std::set<std::string> want;
        std::stringstream ss(only);
        for (std::string g; std::getline(ss, g, ',');) want.insert(g);
        std::erase_if(todo, [&](const AssetGroup& g) { return !want.count(g.name); });
        // Each wanted name must have matched one group: "fonts,nosuch" leaves 1 group against 2
        // names and is refused. This relies on group names being unique.
        if (todo.size() != want.size()) {
            std::fprintf(stderr, "assetgen: unknown group in --only %s (see --list)\n", only.c_str());
            return 2;
        }
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);  // load codecs once, before the threads start

    auto t0 = std::chrono::steady_clock::now();
    std::atomic<size_t> nextGroup{0};
    std::mutex errMutex;
    std::vector<std::string> errors;
    auto worker = [&]() {
        for (size_t i; (i = nextGroup++) < todo.size();) {
            // An exception leaving a thread's function would end the whole process. Caught here,
            // it becomes one error line and the worker goes on with the next group.
            try {
                AssetWriter w(out, src);
                todo[i].fn(w);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(errMutex);
                errors.push_back(todo[i].name + ": " + e.what());
            }
        }
    };
    std::vector<std::thread> threads;
    // No more threads than groups: 8 jobs with 3 groups start 3.
    for (unsigned t = 0; t < std::min<size_t>(jobs, todo.size()); ++t) threads.emplace_back(worker);
    // Must come before errors is read, as the code below reads it without the mutex.
    for (std::thread& t : threads) t.join();
    for (const std::string& e : errors) std::fprintf(stderr, "assetgen: %s\n", e.c_str());
    // One failed group fails the run and skips the sheet, but files already written by other
    // groups stay in place.
    if (!errors.empty()) return 1;

    if (!sheet.empty()) {
        try {
            writeSheet(out, sheet, sheetOnly, zoom);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: sheet: %s\n", e.what());
            return 1;
        }
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("assetgen: %zu groups, %zu files in %.2f s\n", todo.size(), writtenPaths().size(), secs);
    IMG_Quit();
    return 0;
}
