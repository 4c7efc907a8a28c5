// The web client's transport: one blocking GET through libcurl, run on a
// WebClient worker thread.
//
// Every request: http and https only (also for redirects), at most
// limits.maxRedirects redirects, connection and total time-outs, no signals
// (worker threads), and a body cap enforced in the write callback, so a body
// sent without a Content-Length cannot grow past it either.
#include <curl/curl.h>

#include <mutex>

#include "engine/services/web_client.h"

namespace engine::detail {

namespace {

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

// libcurl (and the TLS library under it) must be set up before threads use it,
// and on the main thread: state it keeps for the thread that set it up is
// released at exit only for that thread.
void httpInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

WebResponse httpGet(const std::string& url, const WebLimits& limits, const std::atomic<bool>& abort) {
    httpInit();  // already done by the client; harmless again
    WebResponse response;
    response.url = url;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "cannot create a transfer";
        return response;
    }
    Transfer transfer;
    transfer.cap = limits.maxBodyBytes;
    transfer.abort = &abort;

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Refuses early when the server announces a longer body; the write callback covers the rest.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Zirk");

    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
        response.body = std::move(transfer.body);
    } else {
        response.error = transfer.overCap || rc == CURLE_FILESIZE_EXCEEDED ? "the body is over the size limit"
                                                                           : curl_easy_strerror(rc);
    }
    curl_easy_cleanup(curl);
    return response;
}

}  // namespace engine::detail
