// Downloads over HTTPS only (libcurl), handing the bytes on as they arrive and stopping at a byte cap.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace orv::app {

struct HttpsOptions {
    // A PEM file of trusted certificate authorities instead of the system's; empty for the system's.
    std::string CaFile;
    long ConnectTimeoutSeconds = 15;
    // A transfer that moves less than one byte a second for this long is given up.
    long StallTimeoutSeconds = 30;
};

// Fetches url (https:// only, redirects included) and hands each piece of the body to sink. More than maxBytes
// of body, an HTTP error status, a certificate that does not verify or any transfer failure throws
// std::runtime_error; nothing past maxBytes is ever handed on.
void FetchHttps(const std::string& url, std::uint64_t maxBytes, const HttpsOptions& options,
                const std::function<void(std::span<const std::uint8_t>)>& sink);

// The whole body as text, under the same rules.
std::string FetchHttpsText(const std::string& url, std::uint64_t maxBytes, const HttpsOptions& options);

// Whether the address names the https scheme (in any case).
bool IsHttpsAddress(std::string_view url);

}  // namespace orv::app
