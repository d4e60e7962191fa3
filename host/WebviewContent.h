// What the webview shows: the front-end folder on disk, addressed by a file URL.
#pragma once

#include <string>

namespace orv::host {

class IWebviewContent {
public:
    virtual ~IWebviewContent() = default;
    virtual std::string ToWebviewUrl() const = 0;
};

class FolderContent : public IWebviewContent {
public:
    FolderContent(std::string rootFolder, std::string virtualHostName, std::string indexFile = "index.html")
        : RootFolder(std::move(rootFolder)),
          VirtualHostName(std::move(virtualHostName)),
          IndexFile(std::move(indexFile)) {}

    // file:// URL of the start page; path characters outside the RFC 3986 unreserved set are percent-encoded and
    // backslashes become forward slashes.
    std::string ToWebviewUrl() const override;

    std::string RootFolder;
    // Kept for other platforms; file URLs need no host name.
    std::string VirtualHostName;
    std::string IndexFile;
};

}  // namespace orv::host
