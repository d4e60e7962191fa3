// File URLs of folder content.
#include "host/WebviewContent.h"

namespace orv::host {

namespace {

bool IsUnreservedOrSlash(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string FolderContent::ToWebviewUrl() const {
    std::string path = RootFolder;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::string index = IndexFile;
    for (char& c : index) {
        if (c == '\\') c = '/';
    }
    while (!index.empty() && index.front() == '/') index.erase(index.begin());
    std::string full = path + "/" + index;
    if (full.front() != '/') full.insert(full.begin(), '/');
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : full) {
        if (IsUnreservedOrSlash(c)) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0x0F];
        }
    }
    return url;
}

}  // namespace orv::host
