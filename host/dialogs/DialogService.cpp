// The dialog service's argument rules.
#include "host/dialogs/DialogService.h"

#include <cstdlib>

#include "host/HostErrors.h"

namespace orv::host {
namespace {

// Folds an empty string into an absent one, so the backend sees a single form of "not given".
std::optional<std::string> NonEmpty(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    return text;
}

// Changes only A to Z, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// through untouched.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

DialogService::DialogService(std::unique_ptr<DialogBackend> backend, bool hasWindow, const char* sessionType)
    : backend_(std::move(backend)) {
    // A missing backend takes the same path as one whose Init reports an error: construction
    // throws, so a DialogService that exists has an initialised backend.
    std::optional<std::string> error = backend_ ? backend_->Init() : std::optional<std::string>("Unknown error");
    if (error) throw InvalidOperationError("NFD_Init failed: " + (error->empty() ? "Unknown error" : *error));
    // The session type may be null, as getenv returns null for an unset variable, and a
    // std::string must not be built from a null pointer.
    std::string session = sessionType ? sessionType : "";
    for (char& c : session) c = LowerAscii(c);
    // Only X11 lets a dialog be a child of our window reliably; elsewhere the dialogs stand alone.
    withParent_ = hasWindow && session == "x11";
}

// The environment is read once, at construction; the other constructor takes the session type
// directly, so it can be chosen without changing the environment.
DialogService::DialogService(std::unique_ptr<DialogBackend> backend, bool hasWindow)
    : DialogService(std::move(backend), hasWindow, std::getenv("XDG_SESSION_TYPE")) {}

std::optional<std::vector<std::string>> DialogService::FilterExtensions(const std::optional<std::string>& filter) {
    if (!filter) return std::nullopt;
    bool blank = true;
    for (char c : *filter) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') blank = false;
    }
    // A filter of nothing but white space counts as no filter at all.
    if (blank) return std::nullopt;
    std::vector<std::string> extensions;
    size_t start = 0;
    while (true) {
        size_t comma = filter->find(',', start);
        // Pieces are kept exactly as written. For "png,jpg" the comma at 3 yields "png", start
        // moves to 4, and the final search finds none and yields "jpg". Empty pieces stay in the
        // list; MatchesExtensions skips them.
        extensions.push_back(filter->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return extensions;
}

bool DialogService::MatchesExtensions(std::string_view fileName, const std::vector<std::string>& extensions) {
    for (const std::string& extension : extensions) {
        // The name must be longer than the extension, which guarantees a character in front of the
        // tail for the dot test. For "photo.JPG" and "jpg" the tail starts at 6, the dot is at 5,
        // and the letters match without regard to case.
        if (extension.empty() || fileName.size() <= extension.size()) continue;
        std::string_view tail = fileName.substr(fileName.size() - extension.size());
        if (fileName[fileName.size() - extension.size() - 1] != '.') continue;
        bool same = true;
        for (size_t i = 0; i < tail.size() && same; ++i) same = LowerAscii(tail[i]) == LowerAscii(extension[i]);
        if (same) return true;
    }
    return false;
}

std::optional<std::string> DialogService::Show(DialogRequest request) {
    // The parent choice is made here for every kind of dialog, so the callers below leave it out
    // of their requests.
    request.WithParent = withParent_;
    try {
        return backend_->Show(request);
    } catch (...) {
        // A dialog that fails answers like a cancelled one.
        return std::nullopt;
    }
}

std::optional<std::string> DialogService::OpenFileDialog(const std::optional<std::string>& filter,
                                                         const std::optional<std::string>& defaultPath) {
    return Show({DialogKind::Open, FilterExtensions(filter), NonEmpty(defaultPath), std::nullopt});
}

std::optional<std::string> DialogService::OpenSaveDialog(const std::optional<std::string>& filter,
                                                         const std::optional<std::string>& defaultPath,
                                                         const std::optional<std::string>& defaultName) {
    return Show({DialogKind::Save, FilterExtensions(filter), NonEmpty(defaultPath), NonEmpty(defaultName)});
}

std::optional<std::string> DialogService::OpenDirectoryDialog(const std::optional<std::string>& defaultPath) {
    // A folder dialog has neither extensions nor a suggested name, so both are passed as absent.
    return Show({DialogKind::Folder, std::nullopt, NonEmpty(defaultPath), std::nullopt});
}

}  // namespace orv::host
