// libcurl easy transfers restricted to HTTPS with peer and host verification on.
#include "app/updates/HttpsClient.h"
#include "base/Errors.h"

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace orv::app {
namespace {

// Runs one blocking libcurl transfer per call and passes the body to the caller's sink while it
// arrives. FetchHttps checks the address, starts libcurl if needed, sets up a fresh handle and
// performs the transfer. During that call libcurl hands body pieces to OnBody, and a Transfer on
// FetchHttps's stack carries the sink, the byte count and the failure between the two.
// FetchHttpsText is the same fetch with a sink that gathers a string.
struct EasyDeleter {
    void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};

// If the start throws, call_once leaves the flag unset, so the next fetch tries again.
void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw base::IoError("libcurl did not start");
    });
}

struct Transfer {
    const std::function<void(std::span<const std::uint8_t>)>* sink = nullptr;
    std::uint64_t maxBytes = 0;
    std::uint64_t received = 0;
    bool overLimit = false;
    std::exception_ptr sinkError;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // Subtracting keeps the test from overflowing, since received never exceeds maxBytes. With a
    // cap of 100 and 90 received, a piece of 20 is over the 10 left and none of it reaches the
    // sink.
    if (length > transfer.maxBytes - transfer.received) {
        transfer.overLimit = true;
        return 0;  // any other count than length makes libcurl abort the transfer
    }
    transfer.received += length;
    try {
        (*transfer.sink)({reinterpret_cast<const std::uint8_t*>(data), length});
    } catch (...) {
        // An exception must not unwind through libcurl's C frames, so it is kept here and
        // FetchHttps rethrows it after the transfer.
        transfer.sinkError = std::current_exception();
        return 0;
    }
    return length;
}

// Value is taken as passed because curl_easy_setopt is variadic: numeric options need a long,
// hence the L suffixes at the calls.
template <class Value>
void Set(CURL* handle, CURLoption option, Value value) {
    if (curl_easy_setopt(handle, option, value) != CURLE_OK) throw base::IoError("libcurl refused an option");
}

}  // namespace

bool IsHttpsAddress(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    // The scheme alone, with nothing after it, is refused too.
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = url[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) return false;
    }
    return true;
}

void FetchHttps(const std::string& url, std::uint64_t maxBytes, const HttpsOptions& options,
                const std::function<void(std::span<const std::uint8_t>)>& sink) {
    if (!IsHttpsAddress(url)) throw base::NotSupportedError("only https:// addresses are fetched");
    InitialiseCurlOnce();
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) throw base::IoError("libcurl could not make a transfer");
    CURL* curl = handle.get();
    Transfer transfer;
    transfer.sink = &sink;
    transfer.maxBytes = maxBytes;
    char error[CURL_ERROR_SIZE] = {};

    Set(curl, CURLOPT_URL, url.c_str());
    // The scheme is checked above, but a redirect could still lead elsewhere: libcurl itself holds to https.
    Set(curl, CURLOPT_PROTOCOLS_STR, "https");
    Set(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    Set(curl, CURLOPT_FOLLOWLOCATION, 1L);
    Set(curl, CURLOPT_MAXREDIRS, 5L);
    Set(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    Set(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.CaFile.empty()) Set(curl, CURLOPT_CAINFO, options.CaFile.c_str());
    // Without this an HTTP error page would reach the sink as if it were the requested body.
    Set(curl, CURLOPT_FAILONERROR, 1L);
    Set(curl, CURLOPT_NOSIGNAL, 1L);  // the check runs on a pool thread; signals would reach the whole process
    Set(curl, CURLOPT_CONNECTTIMEOUT, options.ConnectTimeoutSeconds);
    Set(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Set(curl, CURLOPT_LOW_SPEED_TIME, options.StallTimeoutSeconds);
    Set(curl, CURLOPT_ERRORBUFFER, error);
    Set(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    Set(curl, CURLOPT_WRITEDATA, static_cast<void*>(&transfer));

    const CURLcode code = curl_easy_perform(curl);
    // Both aborts in OnBody also make libcurl report a write error, so the specific causes are
    // looked at before the general code.
    if (transfer.sinkError) std::rethrow_exception(transfer.sinkError);
    if (transfer.overLimit) throw base::IoError("the download of " + url + " is larger than expected");
    if (code != CURLE_OK) {
        // libcurl may leave the buffer empty; the generic text for the code then stands in.
        const std::string reason = error[0] != '\0' ? error : curl_easy_strerror(code);
        throw base::IoError("the download of " + url + " failed: " + reason);
    }
}

// Bytes are appended unchanged, with no character conversion, so binary content such as a raw
// signature survives.
std::string FetchHttpsText(const std::string& url, std::uint64_t maxBytes, const HttpsOptions& options) {
    std::string text;
    FetchHttps(url, maxBytes, options,
               [&](std::span<const std::uint8_t> bytes) { text.append(bytes.begin(), bytes.end()); });
    return text;
}

}  // namespace orv::app
