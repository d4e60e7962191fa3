// The fixture of the per-group command tests: one world opened through the in-process bridge for a whole test
// file, and the table rows each file sends through it (a main path and a refusal for every command of its group).
//
// With ORRINVALE_SENT_COMMANDS naming a file, every command a row sends is appended to it, one name a line: the
// command-coverage check reads those records to tell which registered commands no test sends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/startup/RunningApp.h"
#include "host/IDialogService.h"

namespace orv::testing {

// What a row expects back: the reply's status, and either its whole text or texts it must contain.
struct Expected {
    int Status = 0;
    std::vector<std::string> Texts;
    bool Whole = false;
};

inline Expected Is(std::string text) {
    return {0, {std::move(text)}, true};
}

inline Expected Has(std::initializer_list<std::string> texts) {
    return {0, texts, false};
}

// An error reply: status 1 and the message the page shows, whole.
inline Expected Fails(const std::string& message) {
    return {1, {R"({"Message":")" + message + "\"}"}, true};
}

// An error reply whose message contains every text given.
inline Expected FailsWith(std::initializer_list<std::string> texts) {
    return {1, texts, false};
}

struct CommandRow {
    const char* Case;  // what is broken when the row fails
    const char* Command;
    // The page's argument object, members in the page's order (the bridge binds by position). $name stands for a
    // value kept by an earlier row, $folder for the file's scratch folder.
    std::string Arguments;
    Expected Reply;
    // "name" keeps the reply's first "id" for later rows; "name:member" keeps the first number or text at that
    // member, or the id of the object there.
    const char* Keep = nullptr;
    // The path the native dialog answers during this call; none is a cancelled dialog.
    const char* Dialog = nullptr;
};

// Native dialogs that answer the path a row sets, once, and cancel otherwise.
class ScriptedDialogs : public host::IDialogService {
public:
    void Answer(std::optional<std::string> path) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(path);
    }
    std::optional<std::string> OpenFileDialog(const std::optional<std::string>&,
                                              const std::optional<std::string>&) override {
        return Take();
    }
    std::optional<std::string> OpenSaveDialog(const std::optional<std::string>&, const std::optional<std::string>&,
                                              const std::optional<std::string>&) override {
        return Take();
    }
    std::optional<std::string> OpenDirectoryDialog(const std::optional<std::string>&) override { return Take(); }

private:
    std::optional<std::string> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(answer_, std::nullopt);
    }
    std::mutex mutex_;
    std::optional<std::string> answer_;
};

class CommandTableTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Start({}); }

    // Starts the application, with `adjust` changing its configuration first when given, and opens the world.
    static void Start(const std::function<void(app::Config&)>& adjust) {
        state_ = new State(adjust);
        const auto world = state_->App.Invoke("createWorld", R"({"name":"Realm"})");
        ASSERT_EQ(world.Status, 0) << world.Text;
        state_->Values["world"] = app::testing_support::FirstId(world.Text);
        const auto opened = state_->App.Invoke("openWorldById", R"({"id":)" + state_->Values["world"] + "}");
        ASSERT_EQ(opened.Status, 0) << opened.Text;
    }

    static void TearDownTestSuite() {
        delete state_;
        state_ = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(state_ && !state_->App.Failure); }

    // Sends each row in order and checks its reply; a row's failure names its case and shows the reply.
    static void Run(std::span<const CommandRow> rows) {
        for (const CommandRow& row : rows) {
            const std::string arguments = Fill(row.Arguments);
            if (row.Dialog) state_->Dialogs->Answer(Fill(row.Dialog));
            const auto reply = Send(row.Command, arguments);
            state_->Dialogs->Answer(std::nullopt);
            const std::string where = std::string(row.Case) + " (" + row.Command + " " + arguments + ")";
            EXPECT_EQ(reply.Status, row.Reply.Status) << where << "\nreply: " << reply.Text;
            for (const std::string& text : row.Reply.Texts) {
                const std::string wanted = Fill(text);
                if (row.Reply.Whole) {
                    EXPECT_EQ(reply.Text, wanted) << where;
                } else {
                    EXPECT_NE(reply.Text.find(wanted), std::string::npos)
                        << where << "\nwanted: " << wanted << "\nreply: " << reply.Text;
                }
            }
            if (row.Keep) KeepFrom(row.Keep, reply.Text, where);
        }
    }

    // One call through the bridge, recorded for the coverage check.
    static app::testing_support::PageReply Send(const std::string& command, const std::string& arguments) {
        if (const char* record = std::getenv("ORRINVALE_SENT_COMMANDS"); record && *record) {
            std::ofstream(record, std::ios::app) << command << '\n';
        }
        return state_->App.Invoke(command, arguments);
    }

    // Replaces every $name with its kept value; a name kept by no row stays as it is.
    static std::string Fill(std::string text) {
        std::string filled;
        static const std::regex token(R"(\$([A-Za-z][A-Za-z0-9]*))");
        std::sregex_iterator at(text.begin(), text.end(), token), end;
        std::size_t last = 0;
        for (; at != end; ++at) {
            const auto& match = *at;
            filled.append(text, last, match.position() - last);
            const auto value = state_->Values.find(match[1].str());
            filled += value == state_->Values.end() ? match.str() : value->second;
            last = match.position() + match.length();
        }
        filled.append(text, last, std::string::npos);
        return filled;
    }

    static void Keep(const std::string& name, const std::string& value) { state_->Values[name] = value; }
    static std::filesystem::path Folder() { return state_->Scratch; }
    static app::testing_support::RunningApp& App() { return state_->App; }

private:
    static void KeepFrom(const std::string& keep, const std::string& reply, const std::string& where) {
        const auto colon = keep.find(':');
        const std::string name = keep.substr(0, colon);
        const std::string member = colon == std::string::npos ? "id" : keep.substr(colon + 1);
        std::smatch match;
        const std::regex pattern("\"" + member + R"re(":(?:\{"id":)?(?:(-?\d+)|"([^"]*)"))re");
        if (!std::regex_search(reply, match, pattern)) {
            ADD_FAILURE() << where << ": no \"" << member << "\" to keep as $" << name << " in " << reply;
            return;
        }
        state_->Values[name] = match[1].matched ? match[1].str() : match[2].str();
    }

    struct State {
        explicit State(const std::function<void(app::Config&)>& adjust) : App(Configured(Home, adjust), Dialogs) {
            std::filesystem::create_directories(Scratch);
        }
        static app::Config Configured(const app::testing_support::TempHome& home,
                                      const std::function<void(app::Config&)>& adjust) {
            app::Config config = home.ResolveConfig();
            if (adjust) adjust(config);
            return config;
        }
        app::testing_support::TempHome Home;
        std::shared_ptr<ScriptedDialogs> Dialogs = std::make_shared<ScriptedDialogs>();
        app::testing_support::RunningApp App;
        std::filesystem::path Scratch = Home.Home().parent_path() / "scratch";
        std::map<std::string, std::string> Values{{"folder", Scratch.string()}};
    };
    static inline State* state_ = nullptr;
};

// Replies that many commands share.
inline const std::string kOk = R"({"success":true,"message":null})";
inline const std::string kNo = R"({"success":false,"message":null})";
inline const std::string kMoved = R"({"success":true,"renormalizedPositions":[]})";
inline const std::string kNotMoved = R"({"success":false,"renormalizedPositions":[]})";
inline const std::string kExported = R"({"success":true,"message":"Export completed successfully."})";
inline const std::string kCancelled = R"({"success":false,"message":"Export cancelled."})";

// A 1x1 PNG, for every command that takes picture bytes.
inline constexpr const char* kPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

}  // namespace orv::testing
