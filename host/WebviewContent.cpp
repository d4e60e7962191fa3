// File URLs of folder content and data URLs of the loading page.
#include "host/WebviewContent.h"

#include <string_view>

namespace orv::host {

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The slash stays readable here because it separates path segments; the data URL uses the stricter
// set and encodes it.
bool IsUnreservedOrSlash(unsigned char c) {
    return IsUnreserved(c) || c == '/';
}

constexpr char kHex[] = "0123456789ABCDEF";

// Appends the bytes of `text`, each one that `keep` refuses percent-encoded.
void AppendPercentEncoded(std::string& out, std::string_view text, bool (*keep)(unsigned char)) {
    // Reading bytes as unsigned keeps those from 0x80 up positive, so the shift below yields an
    // index from 0 to 15. Multi-byte characters are encoded byte by byte: é, stored as C3 A9,
    // becomes %C3%A9.
    for (unsigned char c : text) {
        if (keep(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}

}  // namespace

std::string FolderContent::ToWebviewUrl() const {
    auto forwardSlashes = [](std::string text) {
        for (char& c : text) {
            if (c == '\\') c = '/';
        }
        return text;
    };
    std::string full;
    // The test sees the text before its backslashes are converted, so an index file starting with
    // a backslash counts as relative and is joined to the root folder.
    if (IndexFile.starts_with('/')) {
        // A start page given as an absolute path stands on its own, whatever the root folder.
        full = forwardSlashes(IndexFile);
    } else {
        // Trailing slashes of the root and leading slashes of the index are stripped so that the
        // join adds exactly one: "/app/" and "index.html" give "/app/index.html".
        std::string path = forwardSlashes(RootFolder);
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        std::string index = forwardSlashes(IndexFile);
        while (!index.empty() && index.front() == '/') index.erase(index.begin());
        full = path + "/" + index;
    }
    if (full.front() != '/') full.insert(full.begin(), '/');
    std::string url = "file://";
    AppendPercentEncoded(url, full, IsUnreservedOrSlash);
    return url;
}

std::string LoadingContent::ToWebviewUrl() const {
    std::string url = "data:text/html,";
    // Encoding is needed for the page to arrive whole: the # of its style colours would otherwise
    // begin the URL's fragment and cut the document off there.
    AppendPercentEncoded(url, Html, IsUnreserved);
    return url;
}

std::string LoadingContent::CreateLoadingHtml(const std::optional<std::string>& title,
                                              const std::optional<std::string>& backgroundColor) {
    // An absent title leaves the page title empty and only the dots below the spinner; an absent
    // colour leaves the declaration without a value, which browsers ignore.
    const std::string name = title.value_or("");
    const std::string background = backgroundColor.value_or("");
    return "<!DOCTYPE html>\n"
           "<html>\n"
           "<head>\n"
           "<meta charset='utf-8'>\n"
           "<title>" +
           name +
           "</title>\n"
           "<style>\n"
           "body { margin: 0; padding: 0; font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, "
           "sans-serif; background-color: " +
           background +
           "; display: flex; flex-direction: column; align-items: center; justify-content: center; height: 100vh; }\n"
           ".spinner { width: 40px; height: 40px; border: 4px solid #f3f3f3; border-top: 4px solid #3498db; "
           "border-radius: 50%; animation: spin 1s linear infinite; margin-bottom: 20px; }\n"
           ".text { color: #666; font-size: 16px; }\n"
           "@keyframes spin { 0% { transform: rotate(0deg); } 100% { transform: rotate(360deg); } }\n"
           "</style>\n"
           "</head>\n"
           "<body>\n"
           "<div class='spinner'></div>\n"
           "<div class='text'>" +
           name +
           "...</div>\n"
           "</body>\n"
           "</html>\n";
}

}  // namespace orv::host
