// A dev-CLI session on a fresh home that a test talks to line by line, for the manuscript command tests.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/CliProcess.h"

namespace orv::testing::manuscript {

namespace fs = std::filesystem;

using orv::testing::EnvironmentWithHome;

inline std::string Cli() {
    return orv::testing::CliPath();
}

// "orrinvale-cli session" as a child that the test talks to line by line, so each call can use ids that the
// previous replies gave.
class Session {
public:
    explicit Session(const fs::path& home) {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        std::vector<std::string> env = EnvironmentWithHome(home);
        std::vector<char*> envp;
        for (auto& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = Cli();
        std::string sub = "session";
        char* argv[] = {program.data(), sub.data(), nullptr};
        const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        if (rc != 0) throw std::runtime_error("cannot start orrinvale-cli");
        in_ = ::fdopen(toChild[1], "w");
        out_ = ::fdopen(fromChild[0], "r");
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() {
        if (in_) std::fclose(in_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        if (out_) std::fclose(out_);
    }

    // One call; answers "STATUS<TAB>TEXT" as the session prints it.
    std::string Call(const std::string& name, const std::string& arguments) {
        const std::string line = name + "\t" + arguments + "\n";
        std::fputs(line.c_str(), in_);
        std::fflush(in_);
        std::string reply;
        int c;
        while ((c = std::fgetc(out_)) != EOF && c != '\n') reply += static_cast<char>(c);
        return reply;
    }

private:
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};

inline std::optional<int> FirstId(const std::string& text, const std::string& member = "id") {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex("\"" + member + "\":(\\d+)"))) return std::nullopt;
    return std::stoi(match[1]);
}

// The names the command-line host registers, one per line, with a newline before the first.
inline std::string Registered(const fs::path& home) {
    const std::string command =
        "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME='" + home.string() + "' '" + Cli() + "' commands";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return "\n" + out;
}

// Ids of the first draft, chapter and scene of a new book in a new, open world.
struct FreshBook {
    int DraftId = 0;
    int ChapterId = 0;
    int SceneId = 0;
};

inline std::optional<FreshBook> CreateFreshBook(Session& session) {
    const auto worldId = FirstId(session.Call("createWorld", R"({"name":"Harbour Lights"})"));
    if (!worldId) return std::nullopt;
    session.Call("openWorldById", "{\"id\":" + std::to_string(*worldId) + "}");
    const auto bookId = FirstId(session.Call("createBook", R"({"request":{"title":"The Quiet Harbour"}})"));
    if (!bookId) return std::nullopt;
    FreshBook book;
    const auto draftId = FirstId(session.Call("getDrafts", "{\"bookId\":" + std::to_string(*bookId) + "}"));
    if (!draftId) return std::nullopt;
    book.DraftId = *draftId;
    const auto chapterId = FirstId(session.Call("getChapters", "{\"draftId\":" + std::to_string(*draftId) + "}"));
    if (!chapterId) return std::nullopt;
    book.ChapterId = *chapterId;
    const auto sceneId = FirstId(session.Call("getScenes", "{\"chapterId\":" + std::to_string(*chapterId) + "}"));
    if (!sceneId) return std::nullopt;
    book.SceneId = *sceneId;
    return book;
}

}  // namespace orv::testing::manuscript
