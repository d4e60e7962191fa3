// Native dialogs for the CLI: answers taken in order from ORRINVALE_CLI_DIALOG, a JSON array of paths or nulls.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "host/IDialogService.h"

namespace orv::cli {

class CliDialogService : public orv::host::IDialogService {
public:
    // Fails with the JSON layer's error when the text is not an array of strings and nulls.
    explicit CliDialogService(const std::optional<std::string>& answersJson);
    static std::optional<std::string> AnswersFromEnvironment();

    std::optional<std::string> OpenFileDialog(const std::optional<std::string>& filter,
                                              const std::optional<std::string>& defaultPath) override;
    std::optional<std::string> OpenSaveDialog(const std::optional<std::string>& filter,
                                              const std::optional<std::string>& defaultPath,
                                              const std::optional<std::string>& defaultName) override;
    std::optional<std::string> OpenDirectoryDialog(const std::optional<std::string>& defaultPath) override;

private:
    // An exhausted list answers as a cancelled dialog.
    std::optional<std::string> Next();

    std::mutex mutex_;
    std::deque<std::optional<std::string>> answers_;
};

}  // namespace orv::cli
