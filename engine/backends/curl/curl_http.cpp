// The web client's transport: one blocking GET through libcurl, run on a
// WebClient worker thread.
//
// Where the build names libcurl's soname (ZIRK_CURL_SONAME, the desktop on
// Linux), the library is opened when the network is first used, not with the
// program: it and the TLS, HTTP/2, SSH, Kerberos and LDAP libraries under it
// (some thirty shared objects) would otherwise be mapped and linked before the
// first frame, for downloads that come later if at all. Opened once, never
// closed. When it cannot be opened, every request fails with a message that
// names it, as a request fails without a network. Elsewhere (Android) the
// library is linked as usual.
//
// Every request: http and https only (also for redirects), at most
// limits.maxRedirects redirects, connection and total time-outs, no signals
// (worker threads), and a body cap enforced in the write callback, so a body
// sent without a Content-Length cannot grow past it either.
#include <curl/curl.h>

#include <mutex>
#include <string>

#ifdef ZIRK_CURL_SONAME
#include <dlfcn.h>
#endif

#include "engine/services/web_client.h"

namespace engine::detail {

namespace {

// The functions of libcurl this transport calls.
// clang-format off
#define ZIRK_CURL_FUNCTIONS(X) \
    X(curl_global_init) \
    X(curl_easy_init) \
    X(curl_easy_setopt) \
    X(curl_easy_perform) \
    X(curl_easy_getinfo) \
    X(curl_easy_cleanup) \
    X(curl_easy_strerror)
// clang-format on

struct CurlLibrary {
#define ZIRK_CURL_POINTER(name) decltype(&::name) name = nullptr;
    ZIRK_CURL_FUNCTIONS(ZIRK_CURL_POINTER)
#undef ZIRK_CURL_POINTER
    std::string error;  // why the library is missing; empty when it is there
};

// Opened (and set up) once, on the first call: from the main thread, as
// httpInit is called before any worker starts.
const CurlLibrary& curlLibrary() {
    static const CurlLibrary library = [] {
        CurlLibrary c;
#ifdef ZIRK_CURL_SONAME
        void* object = dlopen(ZIRK_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!object) {
            const char* why = dlerror();
            c.error = std::string("libcurl is not installed (") + (why ? why : ZIRK_CURL_SONAME) + ")";
            return c;
        }
        bool all = true;
#define ZIRK_CURL_LOAD(name) \
    all = all && (c.name = reinterpret_cast<decltype(&::name)>(dlsym(object, #name))) != nullptr;
        ZIRK_CURL_FUNCTIONS(ZIRK_CURL_LOAD)
#undef ZIRK_CURL_LOAD
        if (!all) {
            c = CurlLibrary{};
            c.error = std::string(ZIRK_CURL_SONAME) + " lacks a function this program calls";
            return c;
        }
#else
#define ZIRK_CURL_LINK(name) c.name = &::name;
        ZIRK_CURL_FUNCTIONS(ZIRK_CURL_LINK)
#undef ZIRK_CURL_LINK
#endif
        // libcurl (and the TLS library under it) must be set up before threads use it,
        // and on the main thread: state it keeps for the thread that set it up is
        // released at exit only for that thread.
        c.curl_global_init(CURL_GLOBAL_DEFAULT);
        return c;
    }();
    return library;
}

struct Transfer {
    std::string body;
    size_t cap = 0;
    bool overCap = false;
    const std::atomic<bool>* abort = nullptr;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (n > t->cap - t->body.size()) {
        t->overCap = true;
        return 0;  // anything other than n stops the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->abort && t->abort->load() ? 1 : 0;  // non-zero aborts
}

}  // namespace

void httpInit() {
    curlLibrary();
}

WebResponse httpGet(const std::string& url, const WebLimits& limits, const std::atomic<bool>& abort) {
    const CurlLibrary& lib = curlLibrary();  // already opened by the client; harmless again
    WebResponse response;
    response.url = url;
    if (!lib.error.empty()) {
        response.error = lib.error;
        return response;
    }
    CURL* curl = lib.curl_easy_init();
    if (!curl) {
        response.error = "cannot create a transfer";
        return response;
    }
    // Through a plain name: with GCC, curl.h makes curl_easy_setopt and
    // curl_easy_getinfo type-checking macros, which a member call would expand.
    const auto setopt = lib.curl_easy_setopt;
    const auto getinfo = lib.curl_easy_getinfo;
    Transfer transfer;
    transfer.cap = limits.maxBodyBytes;
    transfer.abort = &abort;

    setopt(curl, CURLOPT_URL, url.c_str());
    setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
    setopt(curl, CURLOPT_NOSIGNAL, 1L);
    setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Refuses early when the server announces a longer body; the write callback covers the rest.
    setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    setopt(curl, CURLOPT_WRITEDATA, &transfer);
    setopt(curl, CURLOPT_NOPROGRESS, 0L);
    setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    setopt(curl, CURLOPT_USERAGENT, "Zirk");

    const CURLcode rc = lib.curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        long status = 0;
        getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
        response.body = std::move(transfer.body);
    } else {
        response.error = transfer.overCap || rc == CURLE_FILESIZE_EXCEEDED ? "the body is over the size limit"
                                                                           : lib.curl_easy_strerror(rc);
    }
    lib.curl_easy_cleanup(curl);
    return response;
}

}  // namespace engine::detail
