// The host side of the desktop program:
//   - which host answers the library: `--host desktop` (the window's default)
//     or `--host record`, the recording host (the headless default);
//   - the driver command `host NAME ARGS...`, which delivers one host callback
//     by its exported name without the "Java_com_quovant_zirk_Zirk_" (or
//     "Java_com_quovant_utils_MoreManager_") prefix, as the host would:
//       host doneIntMessage 122 3 0 0     (a kind may also be one letter: w, z)
//       host doneInappList "a||c"
//       host doneIsConnect true
//       host doneGooPlayMessage g
#include <charconv>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "game/host/HostCallbacks.h"
#include "platform/desktop/desktop_host.h"
#include "platform/desktop/driver.h"

namespace {

using zirk::driver::CommandResult;
using Words = std::vector<std::string>;  // the callback's arguments

// Only a string that is a number from end to end passes: "12x" stops before its end, while " 3"
// and "+3" do not parse at all. A value too large for int fails through ec. After "12x" out
// already holds 12, so callers must not use it on false.
bool toInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// A kind is its character code ("119") or the character itself ("w").
bool toKind(const std::string& s, int& out) {
    // A lone digit is left to toInt, so "7" means kind 7 and not its character code 55, while "w"
    // gives 119.
    if (s.size() == 1 && !(s[0] >= '0' && s[0] <= '9')) {
        // Going through unsigned char keeps a byte above 127 from turning negative where char is
        // signed.
        out = static_cast<unsigned char>(s[0]);
        return true;
    }
    return toInt(s, out);
}

// The return value says whether the word was understood; the flag itself goes to out. The comma
// operator sets out first and then yields true, so "false" returns true with out false. Other
// spellings, such as "True", leave out untouched.
bool toBool(const std::string& s, bool& out) {
    if (s == "true" || s == "1") return out = true, true;
    if (s == "false" || s == "0") return out = false, true;
    return false;
}

// The `host` command checks the argument count against minArgs and maxArgs before it calls
// deliver. A deliver function may therefore read its first minArgs words unchecked, but must test
// the size before reading an optional one.
struct Callback {
    const char* usage;
    size_t minArgs, maxArgs;
    std::function<bool(const Words&)> deliver;  // false: bad arguments
};

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. Its keys are the bare callback names, because the `host` command strips the prefix
// before looking one up.
const std::map<std::string, Callback>& callbacks() {
    using namespace zirk::host;
    static const std::map<std::string, Callback> table = {
        {"doneInappList",
         {"doneInappList TEXT", 0, 1,
          [](const Words& a) {
              // With no argument the callback still runs, with an empty text.
              doneInappList(a.empty() ? std::string() : a[0]);
              return true;
          }}},
        {"doneRecvRewardAD",
         {"doneRecvRewardAD", 0, 0,
          [](const Words&) {
              doneRecvRewardAD();
              return true;
          }}},
        {"doneRecvRewardADReward",
         {"doneRecvRewardADReward", 0, 0,
          [](const Words&) {
              doneRecvRewardADReward();
              return true;
          }}},
        {"doneIntMessage",
         {"doneIntMessage KIND VALUE [N N]", 2, 4,
          [](const Words& a) {
              // Coordinates left out stay 0: "doneIntMessage z 5" delivers (122, 5, 0, 0).
              int kind = 0, value = 0, x = 0, y = 0;
              // Every argument is parsed before the callback is called, so a bad last number
              // delivers nothing rather than half a message.
              if (!toKind(a[0], kind) || !toInt(a[1], value)) return false;
              if (a.size() > 2 && !toInt(a[2], x)) return false;
              if (a.size() > 3 && !toInt(a[3], y)) return false;
              doneIntMessage(kind, value, x, y);
              return true;
          }}},
        {"doneIsConnect",
         {"doneIsConnect true|false", 1, 1,
          [](const Words& a) {
              bool on = false;
              if (!toBool(a[0], on)) return false;
              doneIsConnect(on);
              return true;
          }}},
        {"doneGooglePlayerId",
         {"doneGooglePlayerId [ID]", 0, 1,
          [](const Words& a) {
              doneGooglePlayerId(a.empty() ? std::string() : a[0]);
              return true;
          }}},
        {"doneAppPause",
         {"doneAppPause", 0, 0,
          [](const Words&) {
              doneAppPause();
              return true;
          }}},
        {"doneGooglePlayNation",
         {"doneGooglePlayNation CODE", 1, 1,
          [](const Words& a) {
              doneGooglePlayNation(a[0]);
              return true;
          }}},
        {"doneLanguageCode",
         {"doneLanguageCode INDEX", 1, 1,
          [](const Words& a) {
              int index = 0;
              if (!toInt(a[0], index)) return false;
              doneLanguageCode(index);
              return true;
          }}},
        {"doneVerCode",
         {"doneVerCode CODE NAME", 2, 2,
          [](const Words& a) {
              int code = 0;
              if (!toInt(a[0], code)) return false;
              doneVerCode(code, a[1]);
              return true;
          }}},
        {"doneGooPlayMessage",
         {"doneGooPlayMessage BYTES", 0, 1,
          [](const Words& a) {
              doneGooPlayMessage(a.empty() ? std::string() : a[0]);
              return true;
          }}},
        {"NativeMoreSet",
         {"NativeMoreSet OSKEY IMAGETYPE COUNTRY APPID URL SCREEN NOFIRSTSHOW", 7, 7,
          [](const Words& a) {
              int screen = 0, noFirst = 0;
              if (!toInt(a[5], screen) || !toInt(a[6], noFirst)) return false;
              // "-" stands for a Java null.
              auto opt = [](const std::string& s) { return s == "-" ? std::nullopt : std::optional<std::string>(s); };
              // Only "-" becomes null; an empty argument is passed on as an empty string.
              NativeMoreSet(opt(a[0]), opt(a[1]), opt(a[2]), opt(a[3]), opt(a[4]), screen, noFirst);
              return true;
          }}},
        {"NativeInstallPackage",
         {"NativeInstallPackage PACKAGE", 1, 1,
          [](const Words& a) {
              NativeInstallPackage(a[0]);
              return true;
          }}},
    };
    return table;
}

}  // namespace

ZIRK_DRIVER_COMMAND("host", [](const std::vector<std::string>& args) {
    if (args.size() < 2)
        return CommandResult::fail("usage: host CALLBACK ARGS... (e.g. host doneIntMessage 122 3 0 0)");
    // The prefix is stripped from a copy, so the error below can quote the name as it was typed.
    std::string name = args[1];
    for (const char* prefix : {"Java_com_quovant_zirk_Zirk_", "Java_com_quovant_utils_MoreManager_"}) {
        // rfind with position 0 can match only at the start, so the prefix is left alone elsewhere
        // in the name.
        if (name.rfind(prefix, 0) == 0) name = name.substr(std::string(prefix).size());
    }
    const auto& table = callbacks();
    auto it = table.find(name);
    if (it == table.end()) return CommandResult::fail("host: no callback named '" + args[1] + "'");
    // args[0] is the command and args[1] the callback, so "host doneIntMessage 122 3 0 0" leaves
    // four words.
    const Words words(args.begin() + 2, args.end());
    const Callback& cb = it->second;
    // The order matters: the count is tested first, and the short circuit keeps deliver from
    // indexing words that are not there. A wrong count and an unreadable value both answer with
    // the callback's usage.
    if (words.size() < cb.minArgs || words.size() > cb.maxArgs || !cb.deliver(words))
        return CommandResult::fail(std::string("usage: host ") + cb.usage);
    // A scene change the callback asked for is applied now, so the next command sees the new
    // scene.
    engine::Director::instance().applyPendingScene();
    return CommandResult{};
});

ZIRK_LAUNCH_HOOK([](const zirk::driver::LaunchOptions& options) {
    // The window always has the desktop host; headless runs keep the recorder unless asked.
    const std::string host = options.host.value_or(options.headless ? "record" : "desktop");
    if (host == "record") return;
    if (host != "desktop") {
        std::cerr << "zirk: --host takes 'desktop' or 'record', not '" << host << "'" << std::endl;
        // An unknown host name ends the program with status 2 before any desktop host is created.
        std::exit(2);
    }
    zirk::desktop::DesktopHostConfig config;
    config.language = options.lang;
    config.country = options.country;
    // A headless run with `--host desktop` gets the desktop host too, but with openPages off.
    config.openPages = !options.headless;
    auto desktop = std::make_unique<zirk::desktop::DesktopHost>(std::move(config));
    desktop->install();
    // Ownership passes on here and leaves the local pointer null, so install() has to come first.
    zirk::desktop::setActiveDesktopHost(std::move(desktop));
});
