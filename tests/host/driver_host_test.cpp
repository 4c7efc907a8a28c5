// The driver's `host` command and `--host desktop`, through the real program
// (for the launch path) and in process (for the command's errors).
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/services/file_utils.h"
#include "platform/desktop/driver.h"

namespace {

// Feeds scripts to the driver and judges it by exit status, output and error text. Argument errors
// run in process through runScript, while launch options need the built program, which RunZirk
// starts in a folder of its own and whose output lines pass through Parse as one JSON value each.
// Malformed output is reported as a test failure but still returns a value, so the caller carries
// on. The cases using the program are compiled only when ZIRK_BINARY is defined.
Json::Value Parse(const std::string& line) {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string errs;
    std::istringstream in(line);
    EXPECT_TRUE(Json::parseFromStream(b, in, &v, &errs)) << errs << "\n" << line;
    return v;
}

// Each line is a script of its own, so one refusal cannot hide the next. Status 2 must come with a
// message on the error stream and an empty output, which shows that nothing was printed before the
// refusal.
TEST(DriverHostCommand, RefusesUnknownCallbacksAndBadArguments) {
    for (const char* line :
         {"host", "host doneNothing", "host doneIntMessage 122", "host doneIntMessage 122 x",
          "host doneIsConnect maybe", "host doneLanguageCode one", "host doneAppPause now", "host doneVerCode 3"}) {
        std::istringstream in(std::string(line) + "\n");
        std::ostringstream out, err;
        EXPECT_EQ(zirk::driver::runScript(in, out, err), 2) << line;
        EXPECT_FALSE(err.str().empty()) << line;
        EXPECT_EQ(out.str(), "") << line;
    }
}

#ifdef ZIRK_BINARY
// The status stays -1 unless the program ends by itself, so a crash differs from every exit code.
struct ProgramRun {
    int status = -1;
    std::vector<Json::Value> lines;
    std::string err;
};

// The paths are quoted for the shell, but args is inserted bare so that it can hold several
// options. The name picks the folder, so runs that should not share a saved game need different
// names.
ProgramRun RunZirk(const std::string& name, const std::string& args, const std::string& script) {
    const std::string dir = engine::FileUtils::instance().getWritablePath() + name + "/";
    engine::FileUtils::instance().createDirectory(dir);
    // The temporary stream closes at the end of this statement, so the script is completely
    // written before the shell opens it as standard input.
    std::ofstream(dir + "script.txt") << script;
    const std::string cmd = std::string("'") + ZIRK_BINARY + "' --headless --writable '" + dir + "game' " + args +
                            " --script - < '" + dir + "script.txt' > '" + dir + "out.txt' 2> '" + dir + "err.txt'";
    ProgramRun r;
    const int raw = std::system(cmd.c_str());
    // The raw value from system is a wait status, not an exit code, and has to be unpacked; an end
    // by signal has no exit code and becomes -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream out(dir + "out.txt");
    for (std::string line; std::getline(out, line);) r.lines.push_back(Parse(line));
    std::stringstream e;
    // An empty error file puts no characters into the stream, which sets its fail bit but leaves
    // the text empty as wanted.
    e << std::ifstream(dir + "err.txt").rdbuf();
    r.err = e.str();
    return r;
}

TEST(DriverHostCommand, DeliversCallbacksByTheirExportedNames) {
    const ProgramRun r = RunZirk("record", "",
                                 "hostlog\n"  // what the launch sent
                                 "data\n"
                                 "host doneIntMessage 122 5 0 0\n"
                                 "data\n"
                                 "host Java_com_quovant_zirk_Zirk_doneLanguageCode 1\n"
                                 "host doneIntMessage w -1\n"
                                 "host doneGooglePlayNation KR\n"
                                 "data\n"
                                 "hostlog\n"
                                 "host doneIsConnect true\n"
                                 "host doneGooPlayMessage g\n"
                                 "data\n"
                                 "hostlog\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Only data and hostlog print a line, four and three times in this script; host commands print
    // nothing. The indices below count those lines: 0, 4 and 6 are logs, the others are data.
    ASSERT_EQ(r.lines.size(), 7u);
    const int gold = r.lines[1]["gold"].asInt();
    // Kind 122 is the code of the letter z, so this is the purchase of product 5 with its 150000.
    // The failed reward later in the script is written with the letter w and adds nothing.
    EXPECT_EQ(r.lines[2]["gold"].asInt(), gold + 150000);
    EXPECT_EQ(r.lines[3]["languageCode"].asInt(), 1);
    EXPECT_EQ(r.lines[3]["nation"].asString(), "KR");
    EXPECT_EQ(r.lines[3]["gold"].asInt(), gold + 150000);
    // The first hostlog already took the launch messages, so the failed reward's toast is the
    // single call left here.
    ASSERT_EQ(r.lines[4]["calls"].size(), 1u) << "signed out: the purchase is not uploaded";
    const Json::Value& toast = r.lines[4]["calls"][0];
    EXPECT_EQ(toast["method"].asString(), "doMsgToast");
    EXPECT_EQ(toast["args"][0].asString(), "Fail");
    EXPECT_TRUE(r.lines[5]["isSignIn"].asBool());
    ASSERT_EQ(r.lines[6]["calls"].size(), 1u);
    const Json::Value& load = r.lines[6]["calls"][0];
    EXPECT_EQ(load["method"].asString(), "doSavedGame_Load");
    EXPECT_EQ(load["args"][0].asString(), "quovantZirkData");
    EXPECT_EQ(load["args"][1].asString(), r.lines[5]["writablePath"].asString() + "zirkdata.json");
}

TEST(DriverHostCommand, HostDesktopAnswersInsteadOfTheRecorder) {
    const ProgramRun desktop = RunZirk("desktop", "--host desktop --lang 2 --country DE", "advance 0.1\ndata\n");
    ASSERT_EQ(desktop.status, 0) << desktop.err;
    // The advance command gives the host time to deliver its start answers and prints nothing, so
    // data makes the only line.
    ASSERT_EQ(desktop.lines.size(), 1u);
    EXPECT_TRUE(desktop.lines[0]["isRewardAdReady"].asBool());
    EXPECT_EQ(desktop.lines[0]["nation"].asString(), "DE");
    EXPECT_EQ(desktop.lines[0]["languageCode"].asInt(), 2);
    EXPECT_EQ(RunZirk("desktop2", "--host desktop", "hostlog\n").status, 2) << "nothing is recorded";
    const ProgramRun unknown = RunZirk("unknown", "--host nonsense", "data\n");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("--host"), std::string::npos) << unknown.err;
    EXPECT_TRUE(unknown.lines.empty());

    // The same script without the option is the counterpart: time passes, but readiness and nation
    // keep their initial values.
    const ProgramRun recorded = RunZirk("default", "", "advance 0.1\ndata\n");
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    EXPECT_FALSE(recorded.lines[0]["isRewardAdReady"].asBool()) << "the recorder answers nothing";
    EXPECT_EQ(recorded.lines[0]["nation"].asString(), "none");
}
#endif

}  // namespace
