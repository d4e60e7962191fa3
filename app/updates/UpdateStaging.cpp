// Staging folders, the file moves that apply an update and the restart by execv.
#include "app/updates/UpdateStaging.h"
#include "base/Errors.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace orv::app {
namespace fs = std::filesystem;
namespace {

// Makes and clears the prefixed folders in which an update waits, renames their files over the
// installed ones and restarts the process with execv. The start hook has to run before a restart:
// it saves the executable path and arguments in startCommand, which RestartInPlace copies out
// under the same mutex and turns into an argv. The hook also sweeps staging folders from the
// install root, so it must come before a new one is made there.
struct StartCommand {
    fs::path Executable;
    std::vector<std::string> Arguments;  // argv[1..]
};

std::mutex startCommandMutex;
std::optional<StartCommand> startCommand;

bool IsStagingName(const fs::path& name) {
    return name.filename().string().starts_with(kUpdateStagingPrefix);
}

}  // namespace

fs::path MakeStagingFolder(const fs::path& root) {
    std::string pattern = (root / (std::string(kUpdateStagingPrefix) + "XXXXXX")).string();
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string
    // that ends in them; afterwards it holds the path returned below.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "cannot make a staging folder in " + root.string());
    }
    return pattern;
}

void RemoveLeftoverStagingFolders(const fs::path& root) noexcept {
    std::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (!IsStagingName(it->path())) continue;
        // Kept apart from the loop's own error, so a folder that cannot be deleted does not end
        // the scan.
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);  // on a link this removes the link alone
    }
}

void InstallStagedFiles(const fs::path& staged, const fs::path& root) {
    for (auto it = fs::recursive_directory_iterator(staged); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path target = root / fs::relative(it->path(), staged);
        // The status is that of the entry itself, so a symbolic link in the staged tree matches
        // neither branch and is not installed.
        const auto status = it->symlink_status();
        if (fs::is_directory(status)) {
            fs::create_directories(target);
        } else if (fs::is_regular_file(status)) {
            const auto existing = fs::symlink_status(target);
            // Set before the rename, so the new file already has the right mode when it appears
            // under the target name.
            if (fs::is_regular_file(existing)) fs::permissions(it->path(), existing.permissions());
            fs::rename(it->path(), target);
        }
    }
}

void RunUpdateStartHook(const fs::path& installRoot, std::span<const std::string> arguments) {
    std::error_code error;
    // Read at start because Linux marks this link's target as deleted once an update has renamed
    // another file over the running executable.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    {
        std::lock_guard lock(startCommandMutex);
        if (!error) startCommand = StartCommand{executable, {arguments.begin(), arguments.end()}};
    }
    RemoveLeftoverStagingFolders(installRoot);
}

void RestartInPlace() {
    std::optional<StartCommand> command;
    {
        std::lock_guard lock(startCommandMutex);
        command = startCommand;
    }
    if (!command) throw base::NotSupportedError("this process was not started through the start hook");
    std::vector<std::string> words;
    words.push_back(command->Executable.string());
    words.insert(words.end(), command->Arguments.begin(), command->Arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, which must therefore stay unchanged until
    // execv.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Descriptors that must not reach the new process (the single-instance lock above all) are close-on-exec.
    execv(words.front().c_str(), argv.data());
    throw std::system_error(errno, std::generic_category(), "cannot restart " + words.front());
}

}  // namespace orv::app
