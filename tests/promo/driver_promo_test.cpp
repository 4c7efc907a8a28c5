// The real program, headless: --promo-url asks for the list at start, and
// `settle` makes a script wait for every answer, so what follows is the same
// on every run however slow the network is.
#include <cstdio>
#include <sstream>

#include "tests/promo/promo_fixture.h"

using namespace promo_test;

namespace {

#ifdef ZIRK_PROGRAM
// Runs the program with `args`, feeding `script`; its standard output, line by line.
std::vector<std::string> RunProgram(const std::string& args, const std::string& script, int& status) {
    // popen in read mode gives no pipe to the program's input, so the script travels in a file.
    const std::string scriptFile = engine::FileUtils::instance().getWritablePath() + "script.zirk";
    EXPECT_TRUE(engine::FileUtils::instance().writeFileAtomic(scriptFile, script));
    // A shell runs this line, hence the single quotes around the path.
    const std::string cmd = std::string(ZIRK_PROGRAM) + " --headless " + args + " --script '" + scriptFile + "'";
    std::vector<std::string> lines;
    FILE* out = ::popen(cmd.c_str(), "r");
    // If the program cannot be started, status keeps the caller's value and the list is empty.
    if (!out) return lines;
    std::string all;
    char buf[4096];
    // Reads to the end of the output before pclose; closing the pipe earlier could cut the program
    // off while it still writes.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) all.append(buf, n);
    // This is a wait status, not the bare exit code; 0 means a normal exit with code 0.
    status = ::pclose(out);
    std::istringstream in(all);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

Json::Value Parse(const std::string& line) {
    Json::Value v;
    EXPECT_TRUE(Json::Reader().parse(line, v)) << line;
    return v;
}

TEST_F(PromoTest, ProgramAsksAtStartAndSettleWaitsForEveryAnswer) {
    serveDocument(serveSampleSet());
    // Pictures already on disk are not requested, so the count of 20 below needs a folder without
    // any.
    const std::string player = dir + "player/";
    const std::string args = "--writable '" + player + "' --country US --promo-url " + server.url("/doc.json");
    int status = -1;
    // Eight commands give five lines of output: promo, settle, promo, dump and the last settle
    // print one each, while advance and tap print nothing. The indexes into lines below follow
    // that order.
    const auto lines = RunProgram(args,
                                  "promo\nsettle\npromo\nadvance 3.2\ntap picture=down_more.webp\nadvance 0.1\n"
                                  "dump name=morescene\nsettle 0.5\n",
                                  status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_FALSE(Parse(lines[0])["isReady"].asBool()) << "no answer is handed over before settle";
    const Json::Value settled = Parse(lines[1]);
    EXPECT_TRUE(settled["settled"].asBool());
    EXPECT_EQ(settled["outstanding"].asInt(), 0);
    EXPECT_EQ(settled["requests"].asInt(), 20) << "the document, six decorations and thirteen icons";
    const Json::Value promo = Parse(lines[2]);
    EXPECT_TRUE(promo["isReady"].asBool());
    EXPECT_EQ(promo["countryCode"].asString(), "US");
    EXPECT_EQ(promo["games"].size(), 13u);
    EXPECT_EQ(promo["games"][0]["path"].asString(),
              player + "promo/" + MoreManager::pictureFileName(cdn("icon01") + ".webp", ".webp"));
    EXPECT_EQ(Parse(lines[3])["name"].asString(), "morescene") << "the main menu's button opened the panel";
    EXPECT_TRUE(Parse(lines[4])["settled"].asBool()) << "nothing left in flight";
    // Neither opening the panel nor the second settle asks for the document again.
    EXPECT_EQ(server.hits("/doc.json"), 1);
}

// The command takes a number, as in "settle 0.5" above; a word must make the program fail, not
// count as zero.
TEST_F(PromoTest, SettleRefusesABadTime) {
    int status = -1;
    RunProgram("--writable '" + dir + "player/'", "settle soon\n", status);
    EXPECT_NE(status, 0);
}
#endif

}  // namespace
