// The headless driver: reads one command per line and drives the real game.
//
// Each command that prints writes exactly one line of JSON on standard output
// and flushes it. Commands are registered by name from the files that own them
// (ZIRK_DRIVER_COMMAND below), so each subsystem adds its own dump command
// (`data`, `match`, `hostlog`, ...) next to its code.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/backends/sdl/sdl_app.h"

namespace engine {
class Node;
}

namespace zirk::driver {

struct CommandResult {
    bool ok = true;    // false: the driver prints `error` on stderr and exits with status 2
    std::string json;  // one line of JSON to print, or empty for commands that print nothing
    std::string error;
    bool quit = false;
    static CommandResult fail(std::string message) {
        CommandResult r;
        r.ok = false;
        r.error = std::move(message);
        return r;
    }
    static CommandResult print(std::string json) {
        CommandResult r;
        r.json = std::move(json);
        return r;
    }
};

// args[0] is the command name; the rest are its words (double quotes group words).
using Command = std::function<CommandResult(const std::vector<std::string>& args)>;

std::map<std::string, Command>& commands();

struct Registrar {
    Registrar(const char* name, Command fn) { commands()[name] = std::move(fn); }
};

#define ZIRK_DRIVER_CONCAT2(a, b) a##b
#define ZIRK_DRIVER_CONCAT(a, b) ZIRK_DRIVER_CONCAT2(a, b)
// ZIRK_DRIVER_COMMAND("data", [](const auto& args) { return CommandResult::print(...); });
#define ZIRK_DRIVER_COMMAND(name, fn) \
    static ::zirk::driver::Registrar ZIRK_DRIVER_CONCAT(zirkDriverCommand_, __LINE__)(name, fn)

// Splits a script line into words: spaces separate, double quotes group, '#' starts a comment.
std::vector<std::string> splitWords(const std::string& line);

// Runs a script until it ends or `quit`. Returns the process exit status (0, or 2 on an error).
int runScript(std::istream& in, std::ostream& out, std::ostream& err);

// JSON string escaping for the dump commands.
std::string jsonQuote(const std::string& s);

// --- launch options ---------------------------------------------------------

// What the command line asked for. The game-side options (language, country,
// host, promotion address) are applied by launch hooks in the files that own
// them; an option that was not given is empty.
struct LaunchOptions {
    bool headless = false;
    std::string script;                   // "-" = standard input
    std::string writable;                 // --writable (ZIRK_WRITABLE_DIR when empty is FileUtils' business)
    std::optional<uint32_t> seed;         // --seed
    std::optional<int> lang;              // --lang, a language index
    std::optional<std::string> country;   // --country, e.g. "KR", "DE"
    std::optional<std::string> host;      // --host NAME: who answers host messages ("record", "desktop")
    std::optional<std::string> gdprHost;  // --gdpr-host NAME: the GDPR information server
    std::optional<std::string> promoUrl;  // --promo-url URL
};

// The options of the running program (empty until the command line is parsed).
const LaunchOptions& launchOptions();

// Hooks run after the engine is set up and before the game launches, in
// registration order.
using LaunchHook = std::function<void(const LaunchOptions&)>;
std::vector<LaunchHook>& launchHooks();
struct LaunchHookRegistrar {
    explicit LaunchHookRegistrar(LaunchHook fn) { launchHooks().push_back(std::move(fn)); }
};
// ZIRK_LAUNCH_HOOK([](const zirk::driver::LaunchOptions& o) { if (o.lang) ...; });
#define ZIRK_LAUNCH_HOOK(fn) \
    static ::zirk::driver::LaunchHookRegistrar ZIRK_DRIVER_CONCAT(zirkLaunchHook_, __LINE__)(fn)
void runLaunchHooks(const LaunchOptions& options);
// The options' writable folder and seed set, then the launch hooks run.
void prepareLaunch(const LaunchOptions& options);

// Parses the command line (argv[0] is the program). False with a message on a bad option.
bool parseCommandLine(int argc, char** argv, LaunchOptions& out, std::string& error);

// Applies writable folder and seed, runs the hooks and launches the game
// headless (engine::headless) before running the script; returns the exit status.
int runHeadless(const LaunchOptions& options);
// The whole program: parse, then the window or the headless driver.
int desktopMain(int argc, char** argv);
// The game's launch and application operations, for the window.
engine::sdl::WindowHooks gameWindowHooks();

// --- scene queries (the core commands use them; other commands may too) -----

// A selector: `name=N`, `tag=N`, `picture=FILE`, `text=T`, chained with `>`
// for descendants ("name=popup > tag=3"). The words are those after the
// command name. False with a message when it cannot be parsed.
struct SelectorPart {
    enum class Key { Name, Tag, Picture, Text } key = Key::Name;
    std::string value;
    int tag = 0;
};
bool parseSelector(const std::vector<std::string>& words, std::vector<SelectorPart>& out, std::string& error);
// Every node of the running scene matching the selector, in drawing order (topmost last).
std::vector<engine::Node*> matchNodes(const std::vector<SelectorPart>& selector);
bool isVisibleInTree(const engine::Node* node);
// Takes touches itself or has a listener bound to it.
bool isTouchable(const engine::Node* node);
// The node and its subtree as one line of JSON.
std::string dumpNode(engine::Node* node);

}  // namespace zirk::driver
