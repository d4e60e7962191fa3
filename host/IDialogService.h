// The native file dialogs as command handlers see them, so the app and the dev CLI can supply different ones.
#pragma once

#include <optional>
#include <string>

namespace orv::host {

// Every argument may be absent; an absent result means the user cancelled or the dialog failed.
// `filter` is a comma-separated list of extensions without dots, offered as one filter.
class IDialogService {
public:
    virtual ~IDialogService() = default;

    virtual std::optional<std::string> OpenFileDialog(const std::optional<std::string>& filter,
                                                      const std::optional<std::string>& defaultPath) = 0;
    virtual std::optional<std::string> OpenSaveDialog(const std::optional<std::string>& filter,
                                                      const std::optional<std::string>& defaultPath,
                                                      const std::optional<std::string>& defaultName) = 0;
    virtual std::optional<std::string> OpenDirectoryDialog(const std::optional<std::string>& defaultPath) = 0;
};

}  // namespace orv::host
