// The script reader, selectors, the command line and the exit statuses.
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <sstream>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/services/file_utils.h"
#include "engine/services/random.h"
#include "platform/desktop/driver.h"

namespace zirk::driver {
namespace {

// A command that draws one die value, as the game does.
ZIRK_DRIVER_COMMAND("testdraw", [](const std::vector<std::string>&) {
    // Draws through the engine's random source, so that `rig` and `seed` in a script govern the
    // value just as they do for the game.
    return CommandResult::print("{\"drawn\":" + std::to_string(engine::randomInt(1, 6)) + "}");
});
ZIRK_DRIVER_COMMAND("testfail",
                    [](const std::vector<std::string>&) { return CommandResult::fail("broken on purpose"); });

// Runs a script in the test process and gives back the status, with the printed lines in `out` and
// the messages in `err`. Both are overwritten on each call.
int run(const std::string& script, std::string& out, std::string& err) {
    std::istringstream in(script);
    std::ostringstream o, e;
    const int rc = runScript(in, o, e);
    out = o.str();
    err = e.str();
    return rc;
}

// `saves` prints the writing thread's counts: a failed save shows as failed and
// waiting until it is tried again and lands.
TEST(DriverScript, SavesPrintsTheBackgroundSaveCounts) {
    auto& files = engine::FileUtils::instance();
    const std::string path = files.getWritablePath() + "driver-saves.json";
    // Saves now go to the writing thread. The mode belongs to the shared instance, so it is
    // switched off again below and does not reach later tests.
    files.setWriteBehind(true);
    // Reads the counts through the `saves` command instead of `writeCounts`, so its printed JSON
    // is tested as well.
    const auto counts = [] {
        std::string out, err;
        EXPECT_EQ(run("saves\n", out, err), 0) << err;
        Json::Value v;
        EXPECT_TRUE(Json::Reader().parse(out, v)) << out;
        return v;
    };
    // The counts belong to the whole process and may already be above zero, so the checks on
    // failed and done saves compare with an earlier reading.
    const Json::Value before = counts();
    // Must be armed before `writeLater`, since the thread may start on the save at once.
    files.failNthWrite(1);
    files.writeLater(path, "x");
    // The first try fails (a flush would try again at once: wait for it instead).
    for (int i = 0; i < 10000 && files.writeCounts().failed == before["failed"].asInt(); ++i) usleep(1000);
    // The wait above gives up after 10000 sleeps of 1 ms, about ten seconds; if no failure was
    // counted by then, the next check reports it.
    const Json::Value failed = counts();
    EXPECT_EQ(failed["failed"].asInt(), before["failed"].asInt() + 1);
    EXPECT_EQ(failed["waiting"].asInt(), 1);
    files.flushWrites();  // tried again: it lands
    const Json::Value landed = counts();
    EXPECT_EQ(landed["waiting"].asInt(), 0);
    // Compared with the reading after the failure: only the try that lands adds to done.
    EXPECT_EQ(landed["done"].asInt(), failed["done"].asInt() + 1);
    files.setWriteBehind(false);

    std::string out, err;
    EXPECT_EQ(run("saves now\n", out, err), 2);
    EXPECT_FALSE(err.empty());
}

// The cases fix these rules: spaces and tabs separate words, and a trailing carriage return is
// dropped. A # begins a comment only at the start of a word and outside quotes, so a#b stays
// whole. Quotes may open in the middle of a word and are removed, and an empty pair still gives a
// word.
TEST(DriverScript, SplitsWords) {
    struct Case {
        std::string line;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {"advance 1", {"advance", "1"}},
        {"  touch\t360   640  ", {"touch", "360", "640"}},
        {"# a comment", {}},
        {"", {}},
        {"back # press back", {"back"}},
        {"tap text=\"Play now\"", {"tap", "text=Play now"}},
        {"tap \"text=a # b\"", {"tap", "text=a # b"}},
        {"tap name=x > tag=3", {"tap", "name=x", ">", "tag=3"}},
        {"say \"she said \\\"hi\\\"\"", {"say", "she said \"hi\""}},
        {"host \"\" x", {"host", "", "x"}},
        {"tap name=a#b", {"tap", "name=a#b"}},
        {"dump\r", {"dump"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitWords(c.line), c.words) << c.line;
}

TEST(DriverScript, ParsesSelectors) {
    std::vector<SelectorPart> chain;
    std::string error;
    ASSERT_TRUE(
        parseSelector({"name=pausepopup", ">", "tag=3", ">", "text=Yes no", ">", "picture=a/b.webp"}, chain, error));
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[0].key, SelectorPart::Key::Name);
    EXPECT_EQ(chain[0].value, "pausepopup");
    EXPECT_EQ(chain[1].key, SelectorPart::Key::Tag);
    EXPECT_EQ(chain[1].tag, 3);
    EXPECT_EQ(chain[2].key, SelectorPart::Key::Text);
    EXPECT_EQ(chain[2].value, "Yes no");
    EXPECT_EQ(chain[3].key, SelectorPart::Key::Picture);
    // The chain still holds the four parts from before. Finding the new tag at index 0 shows that
    // the parser starts afresh instead of appending.
    ASSERT_TRUE(parseSelector({"tag=-1"}, chain, error));
    EXPECT_EQ(chain[0].tag, -1);

    // Fails for no part at all, a ">" without a part on both sides, two parts without a ">"
    // between them, a tag that is no whole number, an unknown key and a word without "=".
    const std::vector<std::vector<std::string>> bad = {
        {},        {">"},       {"name=a", ">"}, {">", "name=a"}, {"name=a", "tag=1"}, {"name=a", ">", ">", "tag=1"},
        {"tag=x"}, {"tag=1.5"}, {"colour=red"},  {"plain"},
    };
    for (const auto& words : bad) {
        // Emptied first, so that a message left by the previous case cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(parseSelector(words, chain, error)) << testing::PrintToString(words);
        EXPECT_FALSE(error.empty());
    }
}

TEST(DriverScript, ParsesTheCommandLine) {
    auto parse = [](std::vector<std::string> args, LaunchOptions& o, std::string& error) {
        // The first argument stands for the program's own name, as in `main`. The pointers in
        // `argv` lead into the strings of `args`, so `args` must not change once they are taken.
        args.insert(args.begin(), "zirk");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        return parseCommandLine(static_cast<int>(argv.size()), argv.data(), o, error);
    };
    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(parse(
        {"--headless", "--writable", "/tmp/w", "--seed", "42", "--lang", "15", "--country", "DE", "--host", "desk",
         "--gdpr-host", "127.0.0.1:8080", "--promo-url", "http://127.0.0.1:1/more.json", "--script", "s.txt"},
        o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.writable, "/tmp/w");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.lang, 15);
    EXPECT_EQ(o.country, "DE");
    EXPECT_EQ(o.host, "desk");
    EXPECT_EQ(o.gdprHost, "127.0.0.1:8080");
    EXPECT_EQ(o.promoUrl, "http://127.0.0.1:1/more.json");
    EXPECT_EQ(o.script, "s.txt");

    // `o` still holds the values of the full command line, so this also shows that parsing resets
    // every option that is not given.
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.lang.has_value());
    EXPECT_FALSE(o.country.has_value());
    EXPECT_FALSE(o.seed.has_value());

    // Without `--script`, a headless run takes "-", standard input.
    ASSERT_TRUE(parse({"--headless"}, o, error));
    EXPECT_EQ(o.script, "-");

    // Language 15 was accepted above, so 16 is the first value too high. The seed 4294967296 is 2
    // to the power 32, one more than an unsigned 32-bit number holds.
    const std::vector<std::vector<std::string>> bad = {
        {"--lang", "16"}, {"--lang", "-1"},   {"--lang", "ko"}, {"--seed", "-3"}, {"--seed", "4294967296"},
        {"--seed"},       {"--writable", ""}, {"--script"},     {"--gdpr-host"},  {"--fullscreen"},
    };
    for (const auto& args : bad) {
        error.clear();
        EXPECT_FALSE(parse(args, o, error)) << testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
    }
}

// Puts up an empty scene, which gives `dump` a root to print while no selector for a named or
// tagged node can match.
class DriverRun : public testing::Test {
protected:
    void SetUp() override { engine::Director::instance().runWithScene(engine::Scene::create()); }
    std::string out, err;
};

TEST_F(DriverRun, PrintsOneLinePerPrintingCommandAndStopsAtQuit) {
    // Only `dump` prints here, and the third one stands after `quit`, so two lines are expected.
    // The comment and the blank line are skipped without an error.
    EXPECT_EQ(run("# start\nseed 7\n\nadvance 0.5\ndump\nback\ndump\nquit\ndump\n", out, err), 0) << err;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
    EXPECT_EQ(out.find("{\"type\":\"Scene\""), 0u);
    EXPECT_TRUE(err.empty());
}

TEST_F(DriverRun, FailuresExitWithStatusTwo) {
    struct Case {
        std::string script;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"advance 1\nfrobnicate 3\ndump\n", "unknown command 'frobnicate'"},
        {"tap name=nothing-here\n", "no visible, touchable node"},
        {"dump tag=12345\n", "no node matches"},
        {"tap colour=red\n", "unknown key"},
        {"touch 10\n", "usage"},
        {"advance -1\n", "usage"},
        {"advance soon\n", "usage"},
        {"rig 3 x\n", "not a whole number"},
        {"seed -1\n", "usage"},
        {"testfail\n", "broken on purpose"},
        // A rigged die value outside 1..6 is reported when the game draws it.
        {"rig 9\ntestdraw\n", "out of range"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.script, out, err), 2) << c.script;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.script << " -> " << err;
        EXPECT_EQ(out.find("{\"type\""), std::string::npos) << "nothing after the failing line runs: " << c.script;
        // The rig belongs to the shared random source. Values a failed script has not drawn would
        // otherwise be handed to the next case.
        engine::Random::instance().clearRig();
    }
}

TEST_F(DriverRun, RiggedAndSeededDrawsRepeat) {
    // Rigged values come out in the order given. Two draws use up both, so the seeded runs below
    // get none of them.
    ASSERT_EQ(run("rig 6 1\ntestdraw\ntestdraw\n", out, err), 0) << err;
    EXPECT_EQ(out, "{\"drawn\":6}\n{\"drawn\":1}\n");
    std::string first, second;
    ASSERT_EQ(run("seed 99\ntestdraw\ntestdraw\ntestdraw\n", first, err), 0);
    // Seeding again with the same number starts the sequence over, so three more draws repeat the
    // first three.
    ASSERT_EQ(run("seed 99\ntestdraw\ntestdraw\ntestdraw\n", second, err), 0);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace zirk::driver
