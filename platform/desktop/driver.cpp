// The headless driver's machinery: command and launch-hook registries, the
// script reader, the command line, and the two ways to start the program
// (headless with a script, or the window).
#include "platform/desktop/driver.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "engine/backends/headless/headless.h"
#include "engine/backends/sdl/sdl_app.h"
#include "engine/backends/sdl/sdl_media.h"
#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/services/file_utils.h"
#include "engine/services/random.h"
#include "game/app/AppDelegate.h"
#include "game/ui/SceneFlow.h"

namespace zirk::driver {

// Starts the desktop game from its command line and, when headless, drives it with a script of
// one-line commands. desktopMain() parses the options and takes one of two routes; both pass
// through prepareLaunch(), which must finish before the game launches. runScript() splits each
// line into words and looks up the first in the command table. That table and the hook list are
// filled through the references returned here; both are built on first use and never destroyed, so
// they can be used during static initialisation and at exit.
std::map<std::string, Command>& commands() {
    static auto* table = new std::map<std::string, Command>();
    return *table;
}

std::vector<LaunchHook>& launchHooks() {
    static auto* hooks = new std::vector<LaunchHook>();
    return *hooks;
}

void runLaunchHooks(const LaunchOptions& options) {
    // Hooks run in the order they were added, and empty ones are skipped. A hook must not add
    // another while this loop runs, since growing the vector would invalidate the iteration.
    for (const LaunchHook& hook : launchHooks())
        if (hook) hook(options);
}

namespace {
// Written by prepareLaunch(); until then launchOptions() returns the defaults.
LaunchOptions& currentOptions() {
    static LaunchOptions options;
    return options;
}
}  // namespace

const LaunchOptions& launchOptions() {
    return currentOptions();
}

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    // inWord is kept apart from word.empty() so that "" yields an empty word. Quotes join with
    // what touches them: a"b c"d is the single word ab cd.
    bool inWord = false, inQuotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            if (c == '"') {
                inQuotes = false;
            } else if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                word.push_back(line[++i]);
            } else {
                word.push_back(c);
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '#' && !inWord) {
            // '#' starts a comment only where a word could begin, so a#b remains one word.
            break;
        } else if (c == '"') {
            inQuotes = true;
            inWord = true;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    // Ends the last word of the line. An unclosed quote also ends here, with what it has gathered,
    // and is not reported as an error.
    if (inWord) words.push_back(word);
    return words;
}

std::string jsonQuote(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 2);
    out.push_back('"');
    for (const char ch : s) {
        // Without this cast, bytes from 0x80 up could be negative and pass the test for control
        // characters below. With it, UTF-8 text goes through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out.push_back(ch);
                }
        }
    }
    out.push_back('"');
    return out;
}

// Stops at the first failure. Returns 0 when the input ends or a command quits, 2 for an unknown
// or failed command or a value out of range, and 1 for any other exception.
int runScript(std::istream& in, std::ostream& out, std::ostream& err) {
    std::string line;
    long lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the numbers in messages match the
        // script as an editor shows it.
        ++lineNo;
        const std::vector<std::string> words = splitWords(line);
        if (words.empty()) continue;
        auto it = commands().find(words[0]);
        if (it == commands().end()) {
            err << "zirk: line " << lineNo << ": unknown command '" << words[0] << "'" << std::endl;
            return 2;
        }
        CommandResult result;
        try {
            result = it->second(words);
        } catch (const std::out_of_range& e) {
            // A rigged value outside the range the game drew from.
            err << "zirk: line " << lineNo << ": " << words[0] << ": value out of range: " << e.what() << std::endl;
            // This handler has to precede the next one: out_of_range derives from std::exception
            // and would otherwise be reported as unexpected, with status 1.
            return 2;
        } catch (const std::exception& e) {
            err << "zirk: line " << lineNo << ": " << words[0] << ": unexpected error: " << e.what() << std::endl;
            return 1;
        }
        // Objects made during the command and never kept go now, as at the end of a frame.
        engine::AutoreleasePool::instance().drain();
        // A script may look at the saved files as soon as a command is done:
        // what the game saved during it is on the disk first.
        engine::FileUtils::instance().flushWrites();
        // Tested after the drain and the flush, so a command that reports failure still has its
        // saves on the disk.
        if (!result.ok) {
            err << "zirk: line " << lineNo << ": " << words[0] << ": " << result.error << std::endl;
            return 2;
        }
        // Flushed line by line, so a program reading through a pipe gets each result before it
        // sends the next command.
        if (!result.json.empty()) out << result.json << '\n' << std::flush;
        // Comes after the output, so a command that quits still has its result printed.
        if (result.quit || engine::Director::instance().hasEnded()) return 0;
    }
    return 0;
}

// --- command line -------------------------------------------------------------

namespace {

const char* kUsage =
    "usage: zirk [--headless] [--writable DIR] [--seed N] [--lang N] [--country CC] [--host NAME]\n"
    "            [--gdpr-host NAME] [--promo-url URL] [--script FILE|-]\n"
    "Without --headless the game opens its window. With it, the script's commands drive the game\n"
    "(one per line; '-' reads standard input).\n";

template <class T>
bool parseNumber(const std::string& s, T& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    // p == e demands that the whole text was used, so "12x" fails. from_chars() takes no leading
    // space or '+', reports overflow through ec, and accepts a minus sign only for signed types.
    return ec == std::errc() && p == e && !s.empty();
}

}  // namespace

bool parseCommandLine(int argc, char** argv, LaunchOptions& out, std::string& error) {
    out = LaunchOptions{};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            // Advances the loop's own index, so the value is not read again as an option. Whatever
            // follows is taken, even if it looks like an option itself.
            v = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--script") {
            if (!value(v)) return false;
            out.script = v;
            out.headless = true;  // a script only runs headless
        } else if (arg == "--writable") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--writable needs a folder";
                return false;
            }
            out.writable = v;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            uint32_t seed = 0;
            // The range comes from the type: 4294967296 overflows uint32_t and "-1" is no unsigned
            // number, so both are refused.
            if (!parseNumber(v, seed)) {
                error = "--seed needs a number from 0 to 4294967295, not '" + v + "'";
                return false;
            }
            out.seed = seed;
        } else if (arg == "--lang") {
            if (!value(v)) return false;
            int lang = 0;
            if (!parseNumber(v, lang) || lang < 0 || lang > 15) {
                error = "--lang needs a language index from 0 to 15, not '" + v + "'";
                return false;
            }
            out.lang = lang;
        } else if (arg == "--country") {
            if (!value(v)) return false;
            out.country = v;
        } else if (arg == "--host") {
            if (!value(v)) return false;
            out.host = v;
        } else if (arg == "--gdpr-host") {
            if (!value(v)) return false;
            out.gdprHost = v;
        } else if (arg == "--promo-url") {
            if (!value(v)) return false;
            out.promoUrl = v;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    // Covers --headless without a script as well as an empty script name; both read standard
    // input.
    if (out.headless && out.script.empty()) out.script = "-";
    return true;
}

// What every way of starting shares: files, randomness, the hooks.
void prepareLaunch(const LaunchOptions& options) {
    // Stored first, so that the hooks and whatever they call can already use launchOptions().
    currentOptions() = options;
    if (!options.writable.empty()) {
        std::string dir = options.writable;
        if (dir.back() != '/') dir.push_back('/');
        engine::FileUtils::instance().createDirectory(dir);
        engine::FileUtils::instance().setWritablePath(dir);
    }
    // Tests whether a seed was given, not its value, so --seed 0 counts as a seed.
    if (options.seed) engine::Random::instance().seed(*options.seed);
    // The window's start-up saves (the profile rewritten as it is read) go to
    // the disk from the writing thread, not between the start and the first frame.
    if (!options.headless) engine::FileUtils::instance().setWriteBehind(true);
    // Hooks come last, when the writable folder and the random numbers are ready for them.
    runLaunchHooks(options);
}

int runHeadless(const LaunchOptions& options) {
    // Declared at function level because in may point to it until runScript() returns.
    std::ifstream file;
    std::istream* in = &std::cin;
    if (options.script != "-") {
        file.open(options.script);
        // Checked before the engine is set up, so an unreadable script ends with status 2 and no
        // game started.
        if (!file) {
            std::cerr << "zirk: cannot read the script '" << options.script << "'" << std::endl;
            return 2;
        }
        in = &file;
    }
    // The order matters: the headless backend first, then files and hooks, then the launch. The
    // pending scene is applied by hand because no frame has run yet and the first command should
    // find it in place.
    engine::headless::install({.media = engine::sdl::headlessMedia()});
    prepareLaunch(options);
    AppDelegate::getInstance().applicationDidFinishLaunching();
    engine::Director::instance().applyPendingScene();
    engine::AutoreleasePool::instance().drain();
    const int status = runScript(*in, std::cout, std::cerr);
    std::cout.flush();
    return status;
}

int desktopMain(int argc, char** argv) {
    LaunchOptions options;
    std::string error;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Searched for before parsing, so help is shown with status 0 even beside a wrong option.
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
    }
    if (!parseCommandLine(argc, argv, options, error)) {
        std::cerr << "zirk: " << error << "\n" << kUsage;
        return 2;
    }
    // Also true when only --script was given, as the parser sets headless for it.
    if (options.headless) return runHeadless(options);

    prepareLaunch(options);
    return engine::sdl::runWindowed(gameWindowHooks());
}

engine::sdl::WindowHooks gameWindowHooks() {
    engine::sdl::WindowHooks hooks;
    hooks.designSize = engine::Size(AppDelegate::kDesignWidth, AppDelegate::kDesignHeight);
    // The hooks call getInstance() when they run, not while this structure is being filled.
    hooks.launch = [] { AppDelegate::getInstance().applicationDidFinishLaunching(); };
    hooks.firstPictures = [] { return scenes::FirstScreenPictures(); };
    hooks.enterBackground = [] { AppDelegate::getInstance().applicationDidEnterBackground(); };
    hooks.enterForeground = [] { AppDelegate::getInstance().applicationWillEnterForeground(); };
    hooks.screenSizeChanged = [](int w, int h) { AppDelegate::getInstance().applicationScreenSizeChanged(w, h); };
    return hooks;
}

}  // namespace zirk::driver
