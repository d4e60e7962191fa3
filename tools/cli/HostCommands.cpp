// The sub-commands that run the application's host headless: list its commands, a session of calls, one call.
//
// The main thread runs the host exactly as the app does (start-up callback, container, ready callback, then the
// loop); a reader thread plays the page, queuing each call onto the loop and waiting for its reply.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "host/Brask.h"
#include "host/HeadlessPlatform.h"
#include "host/HostErrors.h"
#include "tools/cli/CliDialogService.h"
#include "tools/cli/CliHostConfiguration.h"
#include "tools/cli/SubCommands.h"

namespace orv::cli {

namespace {

using orv::host::HeadlessWebview;

struct CallOutcome {
    bool Replied = false;
    int Status = 0;
    std::string Text;
};

std::chrono::milliseconds ReplyTimeout() {
    if (const char* value = std::getenv("ORRINVALE_CLI_TIMEOUT_MS")) {
        char* end = nullptr;
        long long ms = std::strtoll(value, &end, 10);
        if (end && *end == '\0' && ms > 0) return std::chrono::milliseconds(ms);
    }
    return std::chrono::minutes(5);
}

class CliCaller {
public:
    explicit CliCaller(std::shared_ptr<HeadlessWebview> webview) : webview_(std::move(webview)) {}

    // One page call; waits for its reply, also one sent later from a pool thread. No reply comes when the loop
    // has ended without answering, or when the time runs out.
    CallOutcome Call(const std::string& name, const std::string& arguments) {
        std::string id = std::to_string(++nextId_);
        std::string request = "[\"" + name + "\"," + (arguments.empty() ? std::string("{}") : arguments) + "]";
        auto delivered = std::make_shared<std::atomic<bool>>(false);
        webview_->Dispatch([webview = webview_, id, request, delivered] {
            webview->Call("braskInvoke", id, request);
            *delivered = true;
        });
        auto deadline = std::chrono::steady_clock::now() + ReplyTimeout();
        for (;;) {
            if (auto reply = webview_->WaitForReply(id, std::chrono::milliseconds(20), false)) {
                return CallOutcome{true, reply->Status, reply->Text};
            }
            if (webview_->IsTerminated() && (*delivered || !loopRunning_)) {
                // A reply sent just before the loop ended is still taken.
                if (auto reply = webview_->WaitForReply(id, std::chrono::milliseconds(100), false)) {
                    return CallOutcome{true, reply->Status, reply->Text};
                }
                return {};
            }
            if (std::chrono::steady_clock::now() > deadline) return {};
        }
    }

    bool IsClosed() const { return webview_->IsTerminated(); }
    void SetLoopRunning(bool running) { loopRunning_ = running; }

private:
    std::shared_ptr<HeadlessWebview> webview_;
    int nextId_ = 0;
    std::atomic<bool> loopRunning_{true};
};

// Runs the configured host on this thread and `page` on a second one; returns the page's exit code.
int RunHeadless(const std::function<int(CliCaller&)>& page) {
    std::shared_ptr<CliDialogService> dialogs;
    try {
        dialogs = std::make_shared<CliDialogService>(CliDialogService::AnswersFromEnvironment());
    } catch (const std::exception& e) {
        std::cerr << "orrinvale-cli: ORRINVALE_CLI_DIALOG is not a JSON array of paths: " << e.what() << "\n";
        return 2;
    }
    orv::host::BraskBuilder builder;
    ConfigureCliHost(builder);
    auto host = builder.Build();
    orv::host::HeadlessPlatform platform(dialogs);
    CliCaller caller(platform.Webview());

    int exitCode = 0;
    std::thread pageThread([&] {
        exitCode = page(caller);
        platform.Webview()->Terminate();
    });
    int hostFailure = 0;
    try {
        host->Run(platform);
    } catch (...) {
        std::cerr << "orrinvale-cli: the host failed to start: "
                  << orv::host::ExceptionMessage(std::current_exception()) << "\n";
        hostFailure = 3;
    }
    caller.SetLoopRunning(false);
    platform.Webview()->Terminate();
    pageThread.join();
    host->Dispose();
    return hostFailure ? hostFailure : exitCode;
}

void PrintLine(const CallOutcome& outcome) {
    if (outcome.Replied) {
        std::cout << outcome.Status << '\t' << outcome.Text << '\n';
    } else {
        std::cout << "-\t\n";
    }
    std::cout.flush();
}

}  // namespace

int RunCommandsCommand(std::span<const std::string>) {
    orv::host::BraskBuilder builder;
    ConfigureCliHost(builder);
    for (const auto& name : builder.Commands->Names()) std::cout << name << '\n';
    return 0;
}

int RunSessionCommand(std::span<const std::string>) {
    return RunHeadless([](CliCaller& caller) {
        std::string line;
        while (!caller.IsClosed() && std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            auto tab = line.find('\t');
            std::string name = line.substr(0, tab);
            std::string arguments = tab == std::string::npos ? "{}" : line.substr(tab + 1);
            PrintLine(caller.Call(name, arguments));
        }
        return 0;
    });
}

int RunInvokeCommand(std::span<const std::string> args) {
    if (args.empty() || args.size() > 2) {
        std::cerr << "usage: orrinvale-cli invoke NAME [ARGS]\n";
        return 2;
    }
    std::string name = args[0];
    std::string arguments = args.size() > 1 ? args[1] : "{}";
    return RunHeadless([&](CliCaller& caller) {
        CallOutcome outcome = caller.Call(name, arguments);
        if (!outcome.Replied) {
            std::cerr << "orrinvale-cli: no reply\n";
            return 2;
        }
        std::cout << outcome.Text << '\n';
        return outcome.Status == 0 ? 0 : 1;
    });
}

}  // namespace orv::cli
