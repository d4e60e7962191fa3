// Native open, save and folder dialogs: the argument rules, over a replaceable toolkit backend.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/IDialogService.h"

namespace orv::host {

enum class DialogKind { Open, Save, Folder };

// One dialog as the backend shows it.
struct DialogRequest {
    DialogKind Kind = DialogKind::Open;
    // One filter named "Files" with these extension patterns (text between commas, unchanged); none: no filter.
    std::optional<std::vector<std::string>> Extensions;
    std::optional<std::string> DefaultPath;
    std::optional<std::string> DefaultName;
    // Whether the dialog is made a child of the application window.
    bool WithParent = false;
};

class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    // Called once before any dialog; an error text when the backend cannot show dialogs.
    virtual std::optional<std::string> Init() = 0;
    // Modal; the chosen path as UTF-8, or none for cancel and failure.
    virtual std::optional<std::string> Show(const DialogRequest& request) = 0;
};

class DialogService final : public IDialogService {
public:
    inline static const std::string kFilterName = "Files";

    // Fails with "NFD_Init failed: " and the backend's error when it cannot show dialogs. `hasWindow` says whether
    // there is an application window to parent the dialogs; `sessionType` is XDG_SESSION_TYPE (may be null).
    DialogService(std::unique_ptr<DialogBackend> backend, bool hasWindow, const char* sessionType);
    // Reads XDG_SESSION_TYPE from the environment.
    DialogService(std::unique_ptr<DialogBackend> backend, bool hasWindow);

    std::optional<std::string> OpenFileDialog(const std::optional<std::string>& filter,
                                              const std::optional<std::string>& defaultPath) override;
    std::optional<std::string> OpenSaveDialog(const std::optional<std::string>& filter,
                                              const std::optional<std::string>& defaultPath,
                                              const std::optional<std::string>& defaultName) override;
    std::optional<std::string> OpenDirectoryDialog(const std::optional<std::string>& defaultPath) override;

    bool UsesParent() const { return withParent_; }

    // The patterns of one filter text: none for an absent or blank text, else the text split at commas.
    static std::optional<std::vector<std::string>> FilterExtensions(const std::optional<std::string>& filter);
    // Whether a file name ends in "." + one of the extensions, ignoring ASCII case.
    static bool MatchesExtensions(std::string_view fileName, const std::vector<std::string>& extensions);

private:
    std::optional<std::string> Show(DialogRequest request);

    std::unique_ptr<DialogBackend> backend_;
    bool withParent_ = false;
};

}  // namespace orv::host
