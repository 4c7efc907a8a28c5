// The in-memory transport of local_server.h.
#include "tests/reliability/local_server.h"

#include <atomic>
#include <map>
#include <mutex>

#include "engine/services/file_utils.h"
#include "engine/services/web_client.h"

namespace reliability::server {
namespace {

// Guards `table` and `pictures`, which the setters change while `httpGet` may be reading them on
// one of the web client's threads. `requests` is atomic and stays outside the lock.
std::mutex mutex;
std::map<std::string, std::pair<int, std::string>> table;
bool pictures = false;
std::atomic<unsigned long> requests{0};

bool EndsWith(const std::string& s, const char* end) {
    // The size test must come first: with a shorter `s` the unsigned subtraction would wrap and
    // `compare` would throw. For "a.png" and ".png" it compares 4 characters from position 1.
    const std::string e(end);
    return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

}  // namespace

void Serve(const std::string& url, int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex);
    // A second call for the same address replaces its earlier answer.
    table[url] = {status, body};
}

void Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    // Only the answers go; the picture switch and the request count keep their values.
    table.clear();
}

void ServePictures(bool on) {
    std::lock_guard<std::mutex> lock(mutex);
    pictures = on;
}

unsigned long Requests() {
    return requests.load();
}

void ServeSampleContent() {
    std::string doc =
        "{\"DENY_APPID\":\"empty\",\"RATE\":50,"
        "\"BG_IMG_URL_ROW\":\"http://content.test/zirk/bg_row\",\"BG_IMG_URL_COL\":\"http://content.test/zirk/bg_col\","
        "\"GOTIT_IMG_URL\":\"http://content.test/zirk/gotit\",\"ICONBACK_IMG_URL\":\"http://content.test/zirk/back\","
        "\"MORE_IMG_URL\":\"http://content.test/zirk/more\",\"START_IMG_URL\":\"http://content.test/zirk/start\","
        "\"X_IMG_URL\":\"http://content.test/zirk/x\",\"PACKAGE\":[";
    for (int i = 0; i < 13; ++i) {
        const std::string n = std::to_string(i);
        doc += (i ? "," : "");
        // The number is appended as text, so the ids run from "100000" for game 0 to "1000012" for
        // game 12.
        doc += "{\"AOS_PACKAGE\":\"com.quovant.game" + n + "\",\"iOS_APPID\":\"10000" + n +
               "\",\"AOS_ALLOW_CONTRY_CODE\":\"all\",\"AOS_DENY_CONTRY_CODE\":\"empty\","
               "\"IOS_ALLOW_CONTRY_CODE\":\"empty\",\"IOS_DENY_CONTRY_CODE\":\"empty\","
               "\"IMG_URL\":\"http://content.test/zirk/icon" +
               n + "\"}";
    }
    doc += "]}";
    // `Serve` and `ServePictures` each take the mutex, which is not recursive, so it must not be
    // held here.
    Serve(kSampleContent, 200, doc);
    ServePictures(true);
}

}  // namespace reliability::server

namespace engine::detail {

// Both functions of the transport are defined here, so the libcurl one is never linked in.
void httpInit() {}

WebResponse httpGet(const std::string& url, const WebLimits& limits, const std::atomic<bool>&) {
    using namespace reliability::server;
    // Counted before the lookup, so requests that fail count too.
    ++requests;
    WebResponse r;
    r.url = url;
    bool picture = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (auto it = table.find(url); it != table.end()) {
            r.status = it->second.first;
            // A body of exactly `maxBodyBytes` still passes. A longer one is emptied, and the size
            // mismatch then turns the status to 0; an empty stored body matches and keeps its
            // status.
            r.body = it->second.second.size() <= limits.maxBodyBytes ? it->second.second : std::string();
            if (r.body.size() != it->second.second.size()) r.status = 0;
            return r;
        }
        // Reached only when the table has no entry, so a served address wins over the stock
        // picture. The choice is made under the lock, the file read after it is released.
        picture = pictures && (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) &&
                  (EndsWith(url, ".png") || EndsWith(url, ".webp"));
    }
    if (picture) {
        // The same small picture of the assets for every address of its kind.
        const char* file = EndsWith(url, ".png") ? "small/de.png" : "ingame/auto_circle.webp";
        if (FileUtils::instance().readFile(file, r.body, limits.maxBodyBytes)) {
            r.status = 200;
            return r;
        }
    }
    r.error = "no network here";
    return r;
}

}  // namespace engine::detail
