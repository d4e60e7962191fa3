// Runs the dev CLI (build/orrinvale-cli) as a separate process on a private home, for tests that drive commands
// the way the page does.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace orv::testing {

inline std::string CliPath() {
    return std::string(ORRINVALE_BINARY_DIR) + "/orrinvale-cli";
}

// The environment of the test with HOME replaced, the XDG folder overrides removed (so the data folder follows
// HOME) and `extra` entries ("NAME=value") added.
inline std::vector<std::string> EnvironmentWithHome(const std::filesystem::path& home,
                                                    const std::vector<std::string>& extra = {}) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.starts_with("HOME=") || entry.starts_with("XDG_DATA_HOME=") ||
            entry.starts_with("XDG_CONFIG_HOME=")) {
            continue;
        }
        entries.push_back(entry);
    }
    entries.push_back("HOME=" + home.string());
    entries.insert(entries.end(), extra.begin(), extra.end());
    return entries;
}

struct CliResult {
    int ExitCode;  // -1 when the process did not exit normally
    std::string Out;
};

// Runs "orrinvale-cli ARGUMENTS" (shell words, so a JSON argument is quoted as on a command line) in `folder`, with
// `input` on standard input; standard output is answered, standard error is kept in folder/err.txt.
inline CliResult RunCli(const std::filesystem::path& folder, const std::filesystem::path& home,
                        const std::string& arguments, const std::string& input = "",
                        const std::vector<std::string>& extraEnvironment = {}) {
    std::ofstream(folder / "in.txt", std::ios::binary) << input;
    std::vector<std::string> environment = EnvironmentWithHome(home, extraEnvironment);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string shell = "/bin/sh";
    std::string flag = "-c";
    // The CLI's path comes in as $0, so only the test's own arguments are shell text.
    std::string script = "exec \"$0\" " + arguments + " < in.txt > out.txt 2> err.txt";
    std::string cli = CliPath();
    char* argv[] = {shell.data(), flag.data(), script.data(), cli.data(), nullptr};
    const std::string directory = folder.string();

    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        if (::chdir(directory.c_str()) == 0) ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    std::ifstream out(folder / "out.txt", std::ios::binary);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>())};
}

}  // namespace orv::testing
