// Dialog answers from the environment, consumed one per dialog.
#include "tools/cli/CliDialogService.h"

#include <cstdlib>

#include "json/Codec.h"

namespace orv::cli {

// All three dialog kinds draw from one queue, filled here from the JSON array, so answers must be
// listed in the order the dialogs open, whatever their kind. Filters, default paths and names have
// no effect on the answer. Without any text the queue stays empty and every dialog counts as
// cancelled.
CliDialogService::CliDialogService(const std::optional<std::string>& answersJson) {
    if (!answersJson) return;
    auto answers = orv::json::Deserialize<orv::json::List<std::string>>(*answersJson);
    if (answers) answers_.assign(answers->begin(), answers->end());
}

std::optional<std::string> CliDialogService::AnswersFromEnvironment() {
    const char* value = std::getenv("ORRINVALE_CLI_DIALOG");
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<std::string> CliDialogService::Next() {
    // Taking the front and removing it must be one step, or two threads could receive the same
    // answer.
    std::lock_guard lock(mutex_);
    if (answers_.empty()) return std::nullopt;
    // A null entry uses up its turn: ["/a", null] gives "/a", then a cancel.
    auto answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

std::optional<std::string> CliDialogService::OpenFileDialog(const std::optional<std::string>&,
                                                            const std::optional<std::string>&) {
    return Next();
}

std::optional<std::string> CliDialogService::OpenSaveDialog(const std::optional<std::string>&,
                                                            const std::optional<std::string>&,
                                                            const std::optional<std::string>&) {
    return Next();
}

std::optional<std::string> CliDialogService::OpenDirectoryDialog(const std::optional<std::string>&) {
    return Next();
}

}  // namespace orv::cli
