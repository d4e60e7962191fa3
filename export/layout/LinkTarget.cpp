// A small absolute-URI normaliser for the three schemes a document may link to.
#include "export/layout/LinkTarget.h"

#include <algorithm>
#include <cctype>

#include "export/delta/Utf8Text.h"

namespace orv::exporting::layout {
namespace {

// Accepts a link only if it is an absolute http, https or mailto address, and rebuilds it in one
// uniform spelling. TryGet takes the link from an op and passes it to Normalize, which trims it,
// checks the scheme, then splits a web address into user info, host, port and the rest and appends
// the pieces to the result. A piece that fails its check ends the work with nullopt. AppendEncoded
// escapes text as it is added and leaves existing escapes alone.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Keeps reserved and unreserved characters and existing escapes; encodes everything else, non-ASCII bytes too.
void AppendEncoded(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A percent sign stays only before two hex digits: "%41" is kept, while "5%" becomes
        // "5%25".
        const bool escape = c == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2]);
        const bool plain = std::isalnum(c) || std::string_view("-._~:/?#[]@!$&'()*+,;=").find(static_cast<char>(c)) !=
                                                  std::string_view::npos;
        if (plain || escape) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
}

std::string_view Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end) {
        std::size_t i = begin;
        if (!delta::utf8::IsWhiteSpace(delta::utf8::DecodeNext(text, i))) break;
        begin = i;
    }
    while (end > begin) {
        // Steps back over UTF-8 continuation bytes (10xxxxxx) to the first byte of the last
        // character, so that DecodeNext sees a whole character.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        std::size_t i = start;
        if (!delta::utf8::IsWhiteSpace(delta::utf8::DecodeNext(text, i))) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace

std::optional<std::string> LinkTarget::Normalize(std::string_view link) {
    link = Trim(link);
    const auto colon = link.find(':');
    // A colon at position 0 is refused here, so scheme[0] exists below.
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string scheme;
    for (char c : link.substr(0, colon)) scheme += Lower(c);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0])) || !std::ranges::all_of(scheme, [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        })) {
        return std::nullopt;
    }
    std::string_view rest = link.substr(colon + 1);
    std::string out = scheme + ":";
    if (scheme == "mailto") {
        if (rest.empty()) return std::nullopt;
        AppendEncoded(out, rest);
        return out;
    }
    if (scheme != "http" && scheme != "https") return std::nullopt;
    if (!rest.starts_with("//")) return std::nullopt;
    rest.remove_prefix(2);
    // The authority ends at the first of these characters, so an at sign or colon in the path or
    // query is not taken for user info or a port.
    const auto authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    std::string_view userInfo;
    // The last at sign divides user info from host; it stays with the user info and is written
    // back with it.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        userInfo = authority.substr(0, at + 1);
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    // A colon before a closing bracket belongs to an IPv6 address: "[::1]" has no port, "[::1]:80"
    // has port 80.
    if (const auto portColon = authority.rfind(':');
        portColon != std::string_view::npos && authority.find(']', portColon) == std::string_view::npos) {
        host = authority.substr(0, portColon);
        port = authority.substr(portColon + 1);
        if (!std::ranges::all_of(port, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
            return std::nullopt;
        }
    }
    if (host.empty() || host.find_first_of(" \t<>\"{}|\\^`") != std::string_view::npos) return std::nullopt;
    out += "//";
    AppendEncoded(out, userInfo);
    std::string lowerHost;
    for (char c : host) lowerHost += Lower(c);
    AppendEncoded(out, lowerHost);
    const bool defaultPort = (scheme == "http" && port == "80") || (scheme == "https" && port == "443");
    // An empty port, as in "host:", loses its colon as well.
    if (!port.empty() && !defaultPort) out += ":" + std::string(port);
    // The slash goes in before a query or fragment that follows the host directly: "?a" becomes
    // "/?a".
    if (tail.empty() || tail.front() != '/') out += '/';
    AppendEncoded(out, tail);
    return out;
}

std::optional<std::string> LinkTarget::TryGet(const delta::QuillOp& op) {
    if (!op.Attributes || !op.Attributes->Link) return std::nullopt;
    return Normalize(*op.Attributes->Link);
}

}  // namespace orv::exporting::layout
