// What the webview shows: the front-end folder on disk, addressed by a file URL, or a generated loading page.
#pragma once

#include <optional>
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

    // file:// URL of the start page (an absolute IndexFile is used alone); path characters outside the RFC 3986
    // unreserved set are percent-encoded and backslashes become forward slashes.
    std::string ToWebviewUrl() const override;

    std::string RootFolder;
    // Kept for other platforms; file URLs need no host name.
    std::string VirtualHostName;
    std::string IndexFile;
};

// A page shown while the main content gets ready, carried whole inside a data URL.
class LoadingContent : public IWebviewContent {
public:
    explicit LoadingContent(std::string html) : Html(std::move(html)) {}

    // "data:text/html," and the page's UTF-8 bytes, every byte outside the RFC 3986 unreserved set percent-encoded.
    std::string ToWebviewUrl() const override;

    // A centred spinner above the title followed by "..."; both values go in as they are, unescaped.
    static std::string CreateLoadingHtml(const std::optional<std::string>& title,
                                         const std::optional<std::string>& backgroundColor);

    std::string Html;
};

}  // namespace orv::host
