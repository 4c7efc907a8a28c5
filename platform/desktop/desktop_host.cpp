// The desktop host. Sections: locale helpers; page opening; life cycle and
// the answer queue; toasts; message handlers.
#include "platform/desktop/desktop_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/services/file_utils.h"
#include "game/host/HostCallbacks.h"

namespace zirk::desktop {

namespace {

// Plays the phone's Java side on a desktop: calls the game sends over the VM bridge reach the
// handlers that install() registers, and replies go back through the zirk::host callbacks.
// Handlers reply by queueing closures with later(); frame(), run as a step observer of the
// director, delivers those that are due and then refreshes the toast box. The constructor settles
// language, country and cloud folder, which install() then announces. uninstall() undoes the
// registrations and drops undelivered replies. Cloud saves are file copies between the writable
// folder and the cloud folder, made only while signed in.
constexpr const char* kNetworkClass = "com/quovant/zirk/NetworkJNI";
constexpr const char* kGdprClass = "com/quovant/utils/GdprManager";
// showToasts() finds its box again by this name in whichever scene is running, so no node pointer
// has to be kept across scene changes.
constexpr const char* kToastName = "hosttoast";
// 1 << 30 is the largest power of two a 32-bit int holds, which puts the box above siblings with
// ordinary z values.
constexpr int kToastZ = 1 << 30;
constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.quovant.zirk";

#ifdef ZIRK_VERSION_CODE
constexpr int kVersionCode = ZIRK_VERSION_CODE;
#else
constexpr int kVersionCode = 1;
#endif
#ifdef ZIRK_VERSION_NAME
constexpr const char* kVersionName = ZIRK_VERSION_NAME;
#else
constexpr const char* kVersionName = "1.0.0-desktop";
#endif

// Never destroyed: the host must outlive everything that may still send it a
// message, and its destructor would reach for the director during exit.
DesktopHost*& activeSlot() {
    // Returned by reference, so setActiveDesktopHost() can replace the pointer itself.
    static DesktopHost* host = nullptr;
    return host;
}

// A missing argument or one of another type reads as 0, so a handler cannot tell it from a real 0.
int intArg(const engine::VmCall& call, size_t i) {
    if (i >= call.args.size()) return 0;
    if (auto p = std::get_if<int>(&call.args[i])) return *p;
    if (auto p = std::get_if<long long>(&call.args[i])) return static_cast<int>(*p);
    return 0;
}

// Empty for a missing argument or another type; isPlainName() refuses an empty string, so calls
// that need a name stop there.
std::string stringArg(const engine::VmCall& call, size_t i) {
    if (i >= call.args.size()) return {};
    if (auto p = std::get_if<std::string>(&call.args[i])) return *p;
    return {};
}

// Accepts 1 to 128 ASCII letters, digits, '_' and '.', with no leading dot and no "..". As '/' is
// refused, a name appended to a folder stays a single file in it. "com.quovant.zirk" passes;
// "a/b", ".save" and "a..b" do not.
bool isPlainName(const std::string& s) {
    if (s.empty() || s.size() > 128) return false;
    return std::all_of(s.begin(), s.end(),
                       [](unsigned char c) {
                           // Written as ranges because isalnum() depends on the C locale and could
                           // let other bytes through.
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                  c == '_' || c == '.';
                       }) &&
           s.find("..") == std::string::npos && s.front() != '.';
}

std::string localeName() {
    // The order is the POSIX one: LC_ALL overrides LC_MESSAGES, which overrides LANG. A variable
    // set to an empty string counts as unset.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return {};
}

// Tries the PATH entries from left to right and takes the first match; out is left untouched when
// the result is false.
bool findOnPath(const std::string& program, std::string& out) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    size_t start = 0;
    // With "<=" an entry that ends the string needs no special case. For "/bin" the search finds
    // no colon, min() turns that into 4, the entry is tested, and start becomes 5, which ends the
    // loop.
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        // A shell takes an empty PATH entry as the current directory; here it is passed over.
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + program;
            if (access(candidate.c_str(), X_OK) == 0) {
                out = candidate;
                return true;
            }
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

// --- locale helpers ----------------------------------------------------------------

int languageForLocale(const std::string& locale) {
    // Cuts at the first separator of either spelling: "ko_KR.UTF-8" gives "ko" and "zh-Hant" gives
    // "zh". A name without a separator, such as "C", stays whole and falls through to 0.
    std::string lang = locale.substr(0, locale.find_first_of("_.@-"));
    std::transform(lang.begin(), lang.end(), lang.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string territory = countryForLocale(locale);
    if (lang == "zh") {
        // Traditional script where it is the usual one, simplified elsewhere.
        const bool traditional =
            territory == "TW" || territory == "HK" || territory == "MO" || locale.find("Hant") != std::string::npos;
        // "zh_TW" gives 3, "zh_CN" and a bare "zh" give 9. "zh-Hant" has no underscore and so no
        // territory; only the search for "Hant" makes it 3.
        return traditional ? 3 : 9;
    }
    // Indices 3 and 9 are absent because Chinese has been settled above. An unlisted language ends
    // at 0, the same index as English.
    static const std::pair<const char*, int> table[] = {
        {"en", 0}, {"ko", 1},  {"ja", 2},  {"es", 4},  {"ru", 5},  {"pt", 6},  {"de", 7},
        {"fr", 8}, {"it", 10}, {"th", 11}, {"id", 12}, {"vi", 13}, {"hi", 14}, {"tr", 15},
    };
    for (const auto& [code, index] : table) {
        if (lang == code) return index;
    }
    return 0;
}

std::string countryForLocale(const std::string& locale) {
    const size_t us = locale.find('_');
    if (us == std::string::npos) return {};
    std::string t = locale.substr(us + 1, 2);
    // The length test must come first, since substr() may return fewer than two characters. The
    // letter tests turn down numeric regions: "es_419" gives no country. The casts are needed
    // because isalpha() is undefined for negative char values.
    if (t.size() != 2 || !std::isalpha(static_cast<unsigned char>(t[0])) ||
        !std::isalpha(static_cast<unsigned char>(t[1])))
        return {};
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::toupper(c); });
    return t;
}

// --- page opening --------------------------------------------------------------------

bool openWithXdgOpen(const std::string& url) {
    // rfind() with position 0 can match only at the start, so this is a prefix test. It also means
    // the argument never begins with '-', which xdg-open could take for an option.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    std::string program;
    // Looked up before forking, so that a missing xdg-open is reported to the caller; after the
    // fork a failure would go unseen.
    if (!findOnPath("xdg-open", program)) return false;
    // Twice forked, so the browser is nobody's child here and leaves no zombie.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        if (fork() == 0) {
            // A session of its own takes the browser off our controlling terminal, so Ctrl-C typed
            // there does not reach it.
            setsid();
            const int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, STDIN_FILENO);
                dup2(devnull, STDOUT_FILENO);  // standard output may be the driver's protocol
                // If a standard descriptor was closed in the parent, open() may have returned 0, 1
                // or 2. Closing that would take away a standard stream again, so only a higher
                // descriptor is closed.
                if (devnull > STDERR_FILENO) close(devnull);
            }
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            execv(program.c_str(), argv);
            // Reached only when execv() fails. _exit() skips exit handlers and does not flush the
            // stdio buffers copied from the parent, which would otherwise write pending output
            // twice.
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    // Waits for the middle process only, which ends right after its own fork, so the game is not
    // held up while the browser runs. A signal may interrupt the wait, hence the retry on EINTR.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // True means that the launch was handed off; whether execv() worked in the grandchild is not
    // known here.
    return true;
}

// --- life cycle and the answer queue --------------------------------------------------

// --- store prices ------------------------------------------------------------------------

namespace {

// One store's price list for the six packs, as its storefront writes them.
struct StorePrices {
    const char* countries;  // space-separated ISO codes
    // Six texts joined by '|', cheapest first, passed to the game as one string.
    const char* texts;
};

// The packs' tiers (US$ 0.99, 2.49, 4.99, 14.99, 24.99, 49.99) in each storefront's
// currency, rounded to its price points and written its way.
constexpr StorePrices kStorePrices[] = {
    {"US", "US$ 0.99|US$ 2.49|US$ 4.99|US$ 14.99|US$ 24.99|US$ 49.99"},
    {"DE AT FR IT ES NL BE FI IE PT GR SK SI LT LV EE LU MT CY HR", "1,49 €|2,99 €|5,49 €|16,99 €|27,99 €|54,99 €"},
    {"GB", "£0.99|£2.49|£4.99|£14.99|£24.99|£49.99"},
    {"JP", "¥160|¥400|¥800|¥2,400|¥4,000|¥8,000"},
    {"KR", "₩1,200|₩3,000|₩6,000|₩18,000|₩30,000|₩60,000"},
    {"IN", "₹ 89.00|₹ 219.00|₹ 429.00|₹ 1,299.00|₹ 2,199.00|₹ 4,299.00"},
    {"BR", "R$ 5,49|R$ 12,99|R$ 26,99|R$ 79,99|R$ 134,99|R$ 269,99"},
    {"RU", "99,00 ₽|249,00 ₽|499,00 ₽|1 490,00 ₽|2 490,00 ₽|4 990,00 ₽"},
    {"TW", "NT$30|NT$75|NT$150|NT$490|NT$790|NT$1,590"},
    {"TH", "฿35.00|฿89.00|฿179.00|฿529.00|฿890.00|฿1,790.00"},
    {"ID", "Rp 15.000|Rp 39.000|Rp 79.000|Rp 229.000|Rp 389.000|Rp 779.000"},
    {"VN", "22.000 ₫|59.000 ₫|119.000 ₫|349.000 ₫|599.000 ₫|1.199.000 ₫"},
    {"TR", "₺34,99|₺84,99|₺169,99|₺499,99|₺849,99|₺1.699,99"},
    {"MX", "MX$19.00|MX$49.00|MX$99.00|MX$299.00|MX$499.00|MX$999.00"},
    {"CH", "CHF 1.00|CHF 2.50|CHF 5.00|CHF 15.00|CHF 25.00|CHF 50.00"},
    {"PL", "4,99 zł|10,99 zł|21,99 zł|64,99 zł|109,99 zł|219,99 zł"},
};

}  // namespace

std::string productTextsFor(const std::string& country) {
    std::string code;
    for (char ch : country) code += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (code.size() == 2)
        for (const StorePrices& store : kStorePrices) {
            // The spaces around the list let its first and last codes match like the others: " DE
            // " and " HR " are both found in the padded euro list.
            const std::string list = std::string(" ") + store.countries + " ";
            if (list.find(" " + code + " ") != std::string::npos) return store.texts;
        }
    // The US row must stay first in the table, because an empty or unlisted country falls back to
    // it.
    return kStorePrices[0].texts;
}

// Values given in the config win over the locale. Nothing reaches the game from here; that starts
// with install(). Whichever way the cloud folder is chosen, it ends in '/', since the code below
// appends file names to it directly.
DesktopHost::DesktopHost(DesktopHostConfig config) : config_(std::move(config)) {
    const std::string locale = localeName();
    language_ = config_.language ? *config_.language : languageForLocale(locale);
    country_ = config_.country ? *config_.country : countryForLocale(locale);
    cloudDir_ = config_.cloudDir;
    if (cloudDir_.empty()) {
        // Dropping the trailing slashes makes the folder a sibling and not a child:
        // "/home/me/zirk/" becomes "/home/me/zirk-cloud/". The size test keeps a lone "/" from
        // being emptied.
        std::string w = engine::FileUtils::instance().getWritablePath();
        while (w.size() > 1 && w.back() == '/') w.pop_back();
        cloudDir_ = w + "-cloud/";
    } else if (cloudDir_.back() != '/') {
        cloudDir_.push_back('/');
    }
    // Filled in only when the caller gave none, so a caller can receive the URLs itself without
    // starting a browser.
    if (!config_.openUrl) config_.openUrl = openWithXdgOpen;
}

DesktopHost::~DesktopHost() {
    uninstall();
}

std::string DesktopHost::cloudFile() const {
    return cloudDir_ + "quovantZirkData";
}

void DesktopHost::install() {
    if (installed_) return;
    installed_ = true;
    // The handlers are all registered before setBackend() puts the backend on the bridge, so no
    // call meets a half-filled one. The lambdas hold this, so the host must be uninstalled before
    // it goes away, which the destructor sees to.
    backend_ = std::make_shared<engine::HandlerVmBackend>();
    auto& b = *backend_;
    b.on(kNetworkClass, "doJniMessage", [this](const engine::VmCall& c) { return onJniMessage(c); });
    b.on(kNetworkClass, "doStringMessage", [this](const engine::VmCall& c) { return onStringMessage(c); });
    b.on(kNetworkClass, "doMsgToast", [this](const engine::VmCall& c) {
        toast(stringArg(c, 0));
        return std::string();
    });
    b.on(kNetworkClass, "doGameCall", [this](const engine::VmCall& c) {
        const std::string id = stringArg(c, 0);
        // The id becomes part of a URL, so it must be a plain name; any other id is dropped
        // without a log line.
        if (isPlainName(id)) openPage("the store page of " + id, "https://play.google.com/store/apps/details?id=" + id);
        return std::string();
    });
    b.on(kNetworkClass, "doSavedGame_Save", [this](const engine::VmCall& c) { return onSavedGameSave(c); });
    b.on(kNetworkClass, "doSavedGame_Load", [this](const engine::VmCall& c) { return onSavedGameLoad(c); });
    // Answered directly as the return value, not through the queue; empty when no country is
    // known.
    b.on(kGdprClass, "gdpr_getCountry", [this](const engine::VmCall&) { return country_; });
    b.on(kGdprClass, "gdpr_openUrl", [this](const engine::VmCall& c) {
        openPage("the privacy page", stringArg(c, 0));
        return std::string();
    });
    engine::VmBridge::instance().setBackend(backend_);

    // The real host hands over the language before the library starts; the rest follows.
    zirk::host::doneLanguageCode(language_);
    // One closure keeps these calls in the order written and in the same frame. The nation is left
    // out when there is none, while the product list is sent either way, in US dollars if need be.
    later(0, [this] {
        zirk::host::doneVerCode(kVersionCode, kVersionName);
        if (!country_.empty()) zirk::host::doneGooglePlayNation(country_);
        zirk::host::doneInappList(productTextsFor(country_));
        zirk::host::doneRecvRewardAD();
    });
    stepObserver_ = engine::Director::instance().addStepObserver([this] { frame(); });
}

void DesktopHost::uninstall() {
    // A second call does nothing, so the destructor may follow an explicit uninstall().
    if (!installed_) return;
    installed_ = false;
    engine::Director::instance().removeStepObserver(stepObserver_);
    // Removes the empty timers made by later() and toast(), which name this host as their target.
    engine::Director::instance().scheduler().unscheduleAllForTarget(this);
    stepObserver_ = 0;
    auto& bridge = engine::VmBridge::instance();
    // Another backend may have been set since install(); only our own is taken off.
    if (bridge.backend() == backend_.get()) bridge.setBackend(nullptr);
    backend_.reset();
    // Pending answers may hold this, so they are discarded and not delivered.
    queue_.clear();
}

void DesktopHost::later(double seconds, std::function<void()> fn) {
    auto& director = engine::Director::instance();
    const engine::Ticks delay = engine::secondsToTicks(seconds);
    // Breaks ties between answers due at the same tick and makes the timer names unique. toast()
    // draws from the same counter; the gaps this leaves do no harm, as only the order counts.
    const uint64_t order = nextOrder_++;
    queue_.push_back({director.now() + delay, order, std::move(fn)});
    // An empty timer at the same moment, so that jumping to the next event
    // (the headless driver's fast mode) stops when the answer is due.
    if (delay > 0)
        director.scheduler().schedule(
            this, "answer" + std::to_string(order), [](float) {}, 0, 0, delay, false);
}

void DesktopHost::frame() {
    const engine::Ticks now = engine::Director::instance().now();
    // Only what was due when the frame began: answers queued by these run next frame.
    std::vector<Answer> due;
    // Due answers are moved out before any of them runs. An answer may call later(), and a
    // push_back() into queue_ during this walk could invalidate the iterator.
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    // The queue is in order of asking, not of time: a video's answer, due in two seconds, may
    // stand before one due at once. Sorting by due time and then by number delivers them by time,
    // and equal times as they were asked for.
    std::sort(due.begin(), due.end(),
              [](const Answer& a, const Answer& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (auto& a : due) a.fn();
    // A toast goes in the first frame at or after its end time. One added by an answer just above
    // ends two seconds from now and so stays.
    toasts_.erase(std::remove_if(toasts_.begin(), toasts_.end(), [now](const Toast& t) { return t.until <= now; }),
                  toasts_.end());
    // Called in each frame, even when no toast changed, because a new running scene does not have
    // the box yet.
    showToasts();
}

// Goes to standard error because standard output may carry the driver's results; the copy in log_
// is what log() returns.
void DesktopHost::note(const std::string& line) {
    log_.push_back(line);
    std::cerr << "[host] " << line << std::endl;
}

void DesktopHost::openPage(const std::string& what, const std::string& url) {
    // The conditions are tested from left to right, so with pages disabled openUrl is not called
    // at all. If it is called and returns false, the page falls through to the toast, and only
    // pages really handed over enter opened_.
    if (config_.openPages && config_.openUrl && config_.openUrl(url)) {
        opened_.push_back(url);
        note("opened " + url);
        return;
    }
    note("would open " + what + ": " + url);
    toast("Desktop: " + what + " is at " + url);
}

// --- toasts ------------------------------------------------------------------------------

void DesktopHost::toast(const std::string& text) {
    const engine::Ticks now = engine::Director::instance().now();
    toasts_.push_back({text, now + engine::secondsToTicks(kToastSeconds)});
    // An empty timer, as in later(): it gives the fast mode a stop at the moment the toast has to
    // disappear.
    engine::Director::instance().scheduler().schedule(
        this, "toast" + std::to_string(nextOrder_++), [](float) {}, 0, 0, engine::secondsToTicks(kToastSeconds), false);
    showToasts();
}

std::vector<std::string> DesktopHost::toasts() const {
    std::vector<std::string> out;
    for (const auto& t : toasts_) out.push_back(t.text);
    return out;
}

// Brings the box in line with toasts_: no texts removes it, unchanged text leaves it alone, and
// changed text replaces it. Several toasts share one box, one below the other.
void DesktopHost::showToasts() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    // The toasts stay in the list, and the box appears once a later call finds a running scene.
    if (!scene) return;
    std::string text;
    for (const auto& t : toasts_) text += (text.empty() ? "" : "\n") + t.text;
    engine::Node* node = scene->getChildByName(kToastName);
    if (text.empty()) {
        if (node) node->removeFromParent();
        return;
    }
    if (node) {
        auto* label = dynamic_cast<engine::Label*>(node->getChildByName("text"));
        // This runs every frame, so an unchanged box is kept; without this test a new label and
        // box would be built each time.
        if (label && label->getString() == text) return;
        node->removeFromParent();
    }
    const engine::Size win = engine::Director::instance().getWinSize();
    auto* label = engine::Label::createWithSystemFont(text, "Helvetica", 30, engine::Size(600, 0),
                                                      engine::TextHAlign::Center, engine::TextVAlign::Center);
    if (!label) return;
    const engine::Size size = label->getContentSizeNow();
    // Leaves a margin of 24 on the left and right and 16 above and below: a label of 300 by 40
    // gets a box of 348 by 72.
    auto* box = engine::ColorRect::create(engine::Color4B(20, 20, 20, 210), size.width + 48, size.height + 32);
    if (!box) return;
    box->setName(kToastName);
    // x is half of the width the box leaves free: in a window 720 wide, a box of 348 starts at
    // 186.
    box->setPosition((win.width - (size.width + 48)) / 2, win.height * 0.12f);
    label->setName("text");
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition((size.width + 48) / 2, (size.height + 32) / 2);
    box->addChild(label);
    scene->addChild(box, kToastZ);
}

// --- message handlers ----------------------------------------------------------------------

std::string DesktopHost::onJniMessage(const engine::VmCall& call) {
    const int code = intArg(call, 0);
    const int value = intArg(call, 1);
    switch (code) {
        case 50:
            // The range matches the six packs whose texts productTextsFor() returns, numbered from
            // 0.
            if (value < 0 || value > 5) {
                note("purchase of an unknown product " + std::to_string(value) + " refused");
                break;
            }
            note("test purchase of product " + std::to_string(value) + " (no payment)");
            toast("Test purchase: no payment");
            later(0, [value] { zirk::host::doneIntMessage('z', value, 0, 0); });
            break;
        case 85:
            // A second request while a video runs is ignored, so one showing pays one reward.
            if (videoPlaying_) break;
            videoPlaying_ = true;
            note("reward video playing");
            toast("Test video playing...");
            later(kVideoSeconds, [this] {
                // Cleared before the reward is reported, so the game may ask for another video
                // from within that callback. The readiness message is queued during this frame and
                // therefore arrives in the next one.
                videoPlaying_ = false;
                zirk::host::doneRecvRewardADReward();
                later(0, [] { zirk::host::doneRecvRewardAD(); });
            });
            break;
        case 104:
            // The flag changes at once while the game is told a frame later, so a cloud request
            // sent straight after this message already sees the new state.
            if (signedIn_) {
                signedIn_ = false;
                note("signed out");
                later(0, [] { zirk::host::doneIsConnect(false); });
            } else {
                signedIn_ = true;
                note("signed in (cloud copy in " + cloudDir_ + ")");
                later(0, [] {
                    // Both calls share one closure so that the connection state always comes
                    // before "g".
                    zirk::host::doneIsConnect(true);
                    zirk::host::doneGooPlayMessage("g");
                });
            }
            break;
        case 101:
            openPage("the Facebook page", "https://www.facebook.com/search/top?q=Zirk");
            break;
        case 102:
            openPage("the YouTube channel", "https://www.youtube.com/results?search_query=Zirk");
            break;
        case 106:
            openPage("the review page", kStorePage);
            break;
        case 111:
            openPage("the help page", "https://play.google.com/store/apps/details?id=com.quovant.zirk#help");
            break;
        case 114:
            openPage("the page to share", kStorePage);
            break;
        case 117:
            openPage("more games", "https://play.google.com/store/search?q=Quovant&c=apps");
            break;
        case 107: {
            std::string list;
            for (int a : achievements_) list += (list.empty() ? "" : ", ") + std::to_string(a);
            toast("Achievements unlocked: " + (list.empty() ? std::string("none") : list));
            break;
        }
        case 108: {
            auto best = [this](int board) {
                // find() is used because operator[] would add an entry with score 0 for a board
                // that has none; such a board shows "-".
                auto it = leaderboards_.find(board);
                return it == leaderboards_.end() ? std::string("-") : std::to_string(it->second);
            };
            toast("Gold: " + best(301) + "   Battle wins: " + best(302));
            break;
        }
        case 122:
            // insert() reports true only for a new number, so unlocking the same achievement again
            // is not logged.
            if (achievements_.insert(value).second) note("achievement " + std::to_string(value) + " unlocked");
            break;
        case 301:
        case 302: {
            // A new board starts at 0 and keeps the highest value: 40 and then 25 leaves 40. The
            // log line shows each score as it was sent.
            int& best = leaderboards_[code];
            best = std::max(best, value);
            note("leaderboard " + std::to_string(code) + " score " + std::to_string(value));
            break;
        }
        default:
            note("message " + std::to_string(code) + " " + std::to_string(value));
            break;
    }
    return {};
}

std::string DesktopHost::onStringMessage(const engine::VmCall& call) {
    const int code = intArg(call, 0);
    if (code == 120) {
        // No reward or coupon service behind the desktop: the flow fails as a real one would.
        note("reward code asked for user " + stringArg(call, 1) + ": no service on the desktop");
        later(0, [] { zirk::host::doneIntMessage('w', -1, 0, 0); });
    } else {
        note("string message " + std::to_string(code));
    }
    return {};
}

bool DesktopHost::isProfilePath(const std::string& path) const {
    const std::string dir = engine::FileUtils::instance().getWritablePath();
    // The path must begin with the writable folder and go on beyond it. What remains must be a
    // plain name, so only files directly in that folder qualify: with "/data/", "/data/save"
    // passes but "/data/sub/save" and "/data/" do not.
    if (path.size() <= dir.size() || path.compare(0, dir.size(), dir) != 0) return false;
    const std::string name = path.substr(dir.size());
    return isPlainName(name);
}

std::string DesktopHost::onSavedGameSave(const engine::VmCall& call) {
    const std::string name = stringArg(call, 0), path = stringArg(call, 1);
    if (!signedIn_) {
        note("cloud save refused: not signed in");
        return {};
    }
    if (!isPlainName(name) || !isProfilePath(path)) {
        note("cloud save refused: " + name + " from " + path);
        return {};
    }
    auto& files = engine::FileUtils::instance();
    std::string data;
    // Reading comes first, so an unreadable profile ends the save before the cloud folder is
    // created or changed.
    if (!files.readFile(path, data, 1u << 20)) return {};
    files.createDirectory(cloudDir_);
    if (files.writeFileAtomic(cloudDir_ + name, data)) note("cloud save " + name);
    return {};
}

std::string DesktopHost::onSavedGameLoad(const engine::VmCall& call) {
    const std::string name = stringArg(call, 0), path = stringArg(call, 1);
    if (!signedIn_ || !isPlainName(name) || !isProfilePath(path)) {
        note("cloud load refused: " + name + " to " + path);
        return {};
    }
    auto& files = engine::FileUtils::instance();
    std::string data;
    if (!files.readFile(cloudDir_ + name, data, 1u << 20)) {
        note("no cloud copy of " + name + " yet");
        return {};
    }
    // The profile must be in place before "u" is queued; if writing fails, the game gets no
    // message, as with the other early returns here.
    if (!files.writeFileAtomic(path, data)) return {};
    note("cloud copy of " + name + " written over " + path);
    later(0, [] { zirk::host::doneGooPlayMessage("u"); });
    return {};
}

// --- the program's host ----------------------------------------------------------------

DesktopHost* activeDesktopHost() {
    return activeSlot();
}

void setActiveDesktopHost(std::unique_ptr<DesktopHost> host) {
    // The old host goes first, and its destructor uninstalls it. If the new host is already on the
    // bridge, it stays there, because uninstall() removes only its own backend. Passing null just
    // empties the slot.
    delete activeSlot();
    activeSlot() = host.release();
}

}  // namespace zirk::desktop
