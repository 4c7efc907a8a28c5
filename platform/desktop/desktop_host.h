// The desktop host: plays the Android activity's part for the desktop game.
//
// It answers the library's host messages through the engine's VM bridge (a
// HandlerVmBackend for the classes com/quovant/zirk/NetworkJNI and
// com/quovant/utils/GdprManager) and delivers its answers through the same
// callbacks the JNI glue uses (game/host/HostCallbacks.h):
//   - purchases (50, n) succeed at once as test purchases, without payment (a
//     toast says so); the product texts are the prices a store would show in
//     the player's country ("US$ 0.99", "1,49 €", "¥160", "₹ 89.00"), so the
//     shop is seen with the texts it gets on a phone;
//   - a reward video (85) "plays" for two seconds, then pays and is ready again;
//   - sign-in (104) toggles: signing in reports the state, then "g"; the cloud
//     copy of the profile is a folder beside the writable directory, copied
//     over the profile before "u" is sent; a cloud save copies the other way;
//   - pages (101, 102, 106, 111, 117, and for 114 "share" the store page)
//     open with xdg-open when it is there and pages are enabled (the window),
//     else a toast says where they are;
//   - achievements (122), leaderboards (301, 302) are kept and shown on 107, 108;
//   - toasts show for two seconds over the running scene (a label node named
//     "hosttoast" at the top of the scene);
//   - 303 and the screen messages 80..84 are only logged.
// Answers never run inside the message that caused them: they are queued and
// delivered by frame(), which the director calls after every step whether the
// engine is paused or not (the shop pauses the engine and a purchase must still
// arrive), as a real host's answers arrive through the engine thread's event
// queue. Time is the director's clock, which runs on while the engine is paused.
//
// Lifetime: one host per program, installed before the game launches and kept
// until it ends; uninstall() (or the destructor) takes it off the bridge.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/services/vm_bridge.h"

namespace zirk::desktop {

struct DesktopHostConfig {
    std::optional<int> language;         // else from the locale (LC_ALL, LC_MESSAGES, LANG)
    std::optional<std::string> country;  // else the locale's territory, else none
    std::string cloudDir;                // empty: "<writable dir without its last '/'>-cloud/"
    bool openPages = false;              // run xdg-open for pages (the window; never headless)
    // Opens a page; true when it was handed to a browser. Default: xdg-open.
    std::function<bool(const std::string& url)> openUrl;
};

class DesktopHost {
public:
    explicit DesktopHost(DesktopHostConfig config = {});
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Puts the host on the VM bridge, delivers the language at once (the game
    // reads it when it starts) and queues the other start answers: version,
    // nation, product texts, a ready reward video.
    void install();
    void uninstall();

    // Delivers the answers that are due and updates the toasts. install()
    // registers it as a step observer of the director.
    void frame();

    // --- state, for the window and the tests ---------------------------------------
    bool signedIn() const { return signedIn_; }
    bool videoPlaying() const { return videoPlaying_; }
    const std::string& cloudDir() const { return cloudDir_; }
    std::string cloudFile() const;            // the cloud copy of the profile
    std::vector<std::string> toasts() const;  // texts on screen now, oldest first
    const std::vector<std::string>& log() const { return log_; }
    const std::vector<std::string>& openedPages() const { return opened_; }
    size_t pendingAnswers() const { return queue_.size(); }
    int language() const { return language_; }
    const std::string& country() const { return country_; }

    static constexpr double kVideoSeconds = 2.0;
    static constexpr double kToastSeconds = 2.0;

private:
    struct Answer {
        engine::Ticks due;
        uint64_t order;
        std::function<void()> fn;
    };
    struct Toast {
        std::string text;
        engine::Ticks until;
    };

    void later(double seconds, std::function<void()> fn);
    void toast(const std::string& text);
    void note(const std::string& line);
    void openPage(const std::string& what, const std::string& url);
    void showToasts();

    std::string onJniMessage(const engine::VmCall& call);
    std::string onStringMessage(const engine::VmCall& call);
    std::string onSavedGameSave(const engine::VmCall& call);
    std::string onSavedGameLoad(const engine::VmCall& call);
    bool isProfilePath(const std::string& path) const;

    DesktopHostConfig config_;
    std::shared_ptr<engine::HandlerVmBackend> backend_;
    bool installed_ = false;
    int stepObserver_ = 0;
    int language_ = 0;
    std::string country_;
    std::string cloudDir_;
    bool signedIn_ = false;
    bool videoPlaying_ = false;
    std::vector<Answer> queue_;
    uint64_t nextOrder_ = 0;
    std::vector<Toast> toasts_;
    std::vector<std::string> log_;
    std::vector<std::string> opened_;
    std::set<int> achievements_;
    std::map<int, int> leaderboards_;  // code -> best value
};

// The six product texts "p0|...|p5" a store shows for the packs in `country` (an ISO
// 3166 code, any case): its currency, its price tiers and its way of writing them;
// US dollars for a country without a table of its own.
std::string productTextsFor(const std::string& country);

// Language index 0..15 for a locale name such as "ko_KR.UTF-8" or "zh_TW"; 0 when unknown.
int languageForLocale(const std::string& locale);
// The territory of a locale name ("de_AT.UTF-8" -> "AT"), or "".
std::string countryForLocale(const std::string& locale);
// Runs xdg-open with the URL as its one argument (no shell), detached, its output
// away from ours. False when xdg-open is not on PATH or the URL is not http(s).
bool openWithXdgOpen(const std::string& url);

// The host installed for the running program (null when the recording host is in use).
DesktopHost* activeDesktopHost();
void setActiveDesktopHost(std::unique_ptr<DesktopHost> host);

}  // namespace zirk::desktop
