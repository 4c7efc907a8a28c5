// The real `zirk --headless` program: a script through standard input, its
// output, the screenshot it writes and its exit statuses.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/utf8.h"
#include "engine/services/file_utils.h"

#ifdef ZIRK_BINARY
namespace {

// What one run of the program leaves behind. The status stays -1 when the program did not exit by
// itself, for instance when a signal ended it, so a crash can never be taken for one of the
// expected statuses 0 and 2.
struct Result {
    int status = -1;
    std::vector<std::string> lines;
    std::string err;
};

// Runs the program with `script` on standard input.
Result runZirk(const std::string& script, const std::string& extraArgs = "") {
    const std::string dir = engine::FileUtils::instance().getWritablePath();
    const std::string scriptFile = dir + "script.txt", outFile = dir + "out.txt", errFile = dir + "err.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell opens it as standard input.
    std::ofstream(scriptFile) << script;
    // The shell splits `extraArgs`, so "--lang 99" arrives as two arguments. The paths stand in
    // single quotes and may hold spaces, but no single quote.
    const std::string cmd = std::string("'") + ZIRK_BINARY + "' --headless --writable '" + dir + "game' " + extraArgs +
                            " --script - < '" + scriptFile + "' > '" + outFile + "' 2> '" + errFile + "'";
    Result r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream out(outFile);
    for (std::string line; std::getline(out, line);) r.lines.push_back(line);
    std::stringstream e;
    // An empty error file sets the fail bit of `e`, as no character is copied, yet `str()` still
    // gives the empty string that a quiet run should have.
    e << std::ifstream(errFile).rdbuf();
    r.err = e.str();
    return r;
}

TEST(DriverProgram, PrintsTheTreeAndWritesAPortraitScreenshot) {
    const std::string png = engine::FileUtils::instance().getWritablePath() + "z.png";
    const Result r = runZirk("advance 1\ndump\nscreenshot " + png + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u);
    Json::Value tree;
    Json::CharReaderBuilder b;
    std::string errs;
    std::istringstream in(r.lines[0]);
    ASSERT_TRUE(Json::parseFromStream(b, in, &tree, &errs)) << errs;
    EXPECT_EQ(tree["type"].asString(), "Scene");
    EXPECT_TRUE(tree["tag"].isNull());
    EXPECT_GT(tree["children"].size(), 0u) << "the launch put its first screen up";
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_NE(s, nullptr) << png;
    EXPECT_EQ(s->w, 720);
    EXPECT_EQ(s->h, 1280);
    SDL_FreeSurface(s);
}

// The second case ends with 0 although an unknown command follows `quit`, since nothing after
// `quit` is run. The two bad options fail with an empty script, so the status comes from the
// command line alone.
TEST(DriverProgram, ExitStatuses) {
    struct Case {
        std::string script, args;
        int status;
    };
    const std::vector<Case> cases = {
        {"advance 1\n", "", 0},
        {"quit\nbogus\n", "", 0},
        {"advance 1\nbogus\n", "", 2},
        {"tap name=no-such-node\n", "", 2},
        {"dump picture=no-such-picture.webp\n", "", 2},
        {"", "--lang 99", 2},
        {"", "--no-such-option", 2},
    };
    for (const Case& c : cases) {
        const Result r = runZirk(c.script, c.args);
        EXPECT_EQ(r.status, c.status) << c.script << " " << c.args << "\n" << r.err;
        if (c.status == 2) {
            EXPECT_FALSE(r.err.empty());
        }
    }
}

// A profile whose identity holds bytes that are no UTF-8 (a flipped bit, a file
// from elsewhere): `data` still prints one line of valid JSON, the bytes escaped.
TEST(DriverProgram, DataEscapesBytesThatAreNoText) {
    // The same directory that `runZirk` passes as `--writable`, so the profile must be in place
    // before the program starts.
    const std::string game = engine::FileUtils::instance().getWritablePath() + "game/";
    ASSERT_TRUE(engine::FileUtils::instance().createDirectory(game));
    std::ofstream(game + "zirkdata.json", std::ios::binary | std::ios::trunc)
        << "{ \"currentgold\" : 77, \"shortuuid\" : \"AB\xff\xc3(\xe2\x82\xac\", \"uuid\" : \"\xed\xa0\x80\" }\n";
    const Result r = runZirk("data\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    const std::string& line = r.lines[0];
    // Walks the line one character at a time. A length of 0 marks bytes that are no UTF-8, and the
    // assertion also keeps the loop from standing still on them.
    for (size_t at = 0; at < line.size();) {
        const size_t n = engine::utf8SequenceLength(std::string_view(line).substr(at));
        ASSERT_GT(n, 0u) << "a byte that is no UTF-8 at " << at;
        at += n;
    }
    Json::Value data;
    Json::CharReaderBuilder b;
    b["strictRoot"] = true;
    std::string errs;
    std::istringstream in(line);
    ASSERT_TRUE(Json::parseFromStream(b, in, &data, &errs)) << errs;
    EXPECT_EQ(data["gold"].asInt(), 77);
    // The byte 0xFF becomes the four characters \xFF, and 0xC3 is escaped because "(" cannot
    // continue it. The three bytes of the euro sign form a whole character and pass unchanged.
    EXPECT_EQ(data["shortUuid"].asString(), "AB\\xFF\\xC3(\xe2\x82\xac") << "valid characters stay as they are";
}

}  // namespace
#endif
