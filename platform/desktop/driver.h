// The headless driver: reads one command per line and drives the real game.
//
// Each command that prints writes exactly one line of JSON on standard output
// and flushes it. Commands are registered by name from the files that own them
// (ZIRK_DRIVER_COMMAND below), so each subsystem adds its own dump command
// (`data`, `match`, `hostlog`, ...) next to its code.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace zirk::driver {

struct CommandResult {
    bool ok = true;          // false: the driver prints `error` on stderr and exits with status 2
    std::string json;        // one line of JSON to print, or empty for commands that print nothing
    std::string error;
    bool quit = false;
    static CommandResult fail(std::string message) { CommandResult r; r.ok = false; r.error = std::move(message); return r; }
    static CommandResult print(std::string json) { CommandResult r; r.json = std::move(json); return r; }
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

}  // namespace zirk::driver
