// The application's own configuration running on the headless platform in this process, with its folders in a
// temporary home: the window loop on a thread of its own, the test playing the page.
#pragma once

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/startup/Program.h"
#include "host/Brask.h"
#include "host/HeadlessPlatform.h"
#include "host/IDialogService.h"
#include "support/TempFolder.h"

namespace orv::app::testing_support {

// Points HOME at a fresh folder and clears the XDG overrides, so Program::ResolveConfig lands inside it.
class TempHome {
public:
    TempHome() {
        setenv("HOME", Home().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::path Home() const { return folder_ / "home"; }
    Config ResolveConfig() const { return Program::ResolveConfig(); }

private:
    orv::testing::TempFolder folder_;
};

// Dialogs of a user who cancels every one: the desktop platform always has dialogs, and services that take them
// (the map export behind every book export) must be constructible here too.
class CancellingDialogs : public host::IDialogService {
public:
    std::optional<std::string> OpenFileDialog(const std::optional<std::string>&,
                                              const std::optional<std::string>&) override {
        return std::nullopt;
    }
    std::optional<std::string> OpenSaveDialog(const std::optional<std::string>&, const std::optional<std::string>&,
                                              const std::optional<std::string>&) override {
        return std::nullopt;
    }
    std::optional<std::string> OpenDirectoryDialog(const std::optional<std::string>&) override {
        return std::nullopt;
    }
};

// The headless platform, remembering the window states and the web addresses the application asked for.
class RecordingPlatform : public host::HeadlessPlatform {
public:
    explicit RecordingPlatform(std::shared_ptr<host::IDialogService> dialogs = std::make_shared<CancellingDialogs>())
        : host::HeadlessPlatform(std::move(dialogs)) {}
    void SetWindowState(host::WindowState state) override { RequestedStates.push_back(state); }
    void OpenExternalUrl(const std::string& url) override { OpenedUrls.push_back(url); }
    std::vector<host::WindowState> RequestedStates;
    std::vector<std::string> OpenedUrls;
};

struct PageReply {
    int Status = -1;  // -1: no reply came
    std::string Text;
};

class RunningApp {
public:
    explicit RunningApp(const Config& config,
                        std::shared_ptr<host::IDialogService> dialogs = std::make_shared<CancellingDialogs>())
        : Platform(std::move(dialogs)), config_(std::make_shared<Config>(config)) {
        Program::Configure(Builder, config_);
        Host = Builder.Build();
        loop_ = std::thread([this] {
            try {
                Host->Run(Platform);
            } catch (...) {
                Failure = std::current_exception();
            }
            Platform.Webview()->Terminate();
        });
        // The first call is served only once the loop runs, so the start-up and ready work are done after it.
        Invoke("getAppVersion");
    }
    ~RunningApp() {
        Platform.Webview()->Terminate();
        loop_.join();
        Host->Dispose();
    }

    PageReply Invoke(const std::string& name, const std::string& arguments = "{}") {
        const std::string id = std::to_string(++nextId_);
        const std::string request = "[\"" + name + "\"," + arguments + "]";
        auto webview = Platform.Webview();
        webview->Dispatch([webview, id, request] { webview->Call("braskInvoke", id, request); });
        auto reply = webview->WaitForReply(id, std::chrono::seconds(10), false);
        return reply ? PageReply{reply->Status, reply->Text} : PageReply{};
    }

    bool LoopEnded() const { return Platform.Webview()->IsTerminated(); }

    host::BraskBuilder Builder;
    RecordingPlatform Platform;
    std::shared_ptr<host::Brask> Host;
    std::exception_ptr Failure;

private:
    std::shared_ptr<Config> config_;
    std::thread loop_;
    int nextId_ = 0;
};

// The first "id" member of a reply ("none" when there is none).
inline std::string FirstId(const std::string& json) {
    std::smatch match;
    if (!std::regex_search(json, match, std::regex("\"id\":(\\d+)"))) return "none";
    return match[1];
}

// Command tests that play the page on a world made and opened through the world commands in a temporary home.
class OpenWorldCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(app_.Failure);
        const auto world = app_.Invoke("createWorld", R"({"name":"Realm"})");
        ASSERT_EQ(world.Status, 0) << world.Text;
        ASSERT_EQ(app_.Invoke("openWorldById", R"({"id":)" + FirstId(world.Text) + "}").Status, 0);
    }

    // Answers the reply text and fails the test on an error reply.
    std::string Call(const std::string& name, const std::string& arguments) {
        const auto reply = app_.Invoke(name, arguments);
        EXPECT_EQ(reply.Status, 0) << name << ": " << reply.Text;
        return reply.Text;
    }

    TempHome home_;
    RunningApp app_{home_.ResolveConfig()};
};

}  // namespace orv::app::testing_support
