// The application's own configuration running on the headless platform in this process, with its folders in a
// temporary home: the window loop on a thread of its own, the test playing the page.
#pragma once

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/startup/Program.h"
#include "host/Brask.h"
#include "host/HeadlessPlatform.h"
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

// The headless platform, remembering the window states the application asked for.
class RecordingPlatform : public host::HeadlessPlatform {
public:
    void SetWindowState(host::WindowState state) override { RequestedStates.push_back(state); }
    std::vector<host::WindowState> RequestedStates;
};

struct PageReply {
    int Status = -1;  // -1: no reply came
    std::string Text;
};

class RunningApp {
public:
    explicit RunningApp(const Config& config) : config_(std::make_shared<Config>(config)) {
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

}  // namespace orv::app::testing_support
