// A host on the headless webview, as the page would drive it: calls in, (status, text) replies out.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/Brask.h"
#include "host/BraskBuilder.h"
#include "host/HeadlessWebview.h"

namespace orv::host::testing_support {

struct Reply {
    int Status = -1;  // -1: no reply came
    std::string Text;
    bool operator==(const Reply&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Reply& reply) {
    return out << "(" << reply.Status << ", " << reply.Text << ")";
}

class BridgeHarness {
public:
    BraskBuilder Builder;
    std::shared_ptr<Brask> Host;
    std::shared_ptr<HeadlessWebview> Webview = std::make_shared<HeadlessWebview>();

    struct ReportedError {
        std::optional<std::string> CommandName;
        std::string Message;
        std::size_t RepliesBefore;  // replies already sent when the callback ran
    };

    // Builds the host with the callbacks the tests watch.
    void Start(bool devMode = false) {
        Builder.DevMode = devMode;
        if (!Builder.OnCommandError) {
            Builder.OnCommandError = [this](const CommandErrorContext& context, const ServiceProviderPtr&) {
                std::lock_guard lock(errorsMutex_);
                errors_.push_back(
                    {context.CommandName, ExceptionMessage(context.Exception), Webview->Replies().size()});
            };
        }
        Host = Builder.Build();
        Host->SetWebview(Webview);
        Host->BuildServiceProvider({});
        Webview->Bind("braskInvoke", [host = Host.get()](const std::string& id, const std::string& request) {
            host->HandleCommand(id, request);
        });
    }

    Reply Send(const std::string& request, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::string id = std::to_string(++nextId_);
        Webview->Call("braskInvoke", id, request);
        auto reply = Webview->WaitForReply(id, timeout);
        return reply ? Reply{reply->Status, reply->Text} : Reply{};
    }

    Reply Invoke(const std::string& name, const std::string& arguments = "{}") {
        return Send("[\"" + name + "\"," + arguments + "]");
    }

    // The callback runs after the reply, on the replying thread: wait for it rather than race it.
    std::vector<ReportedError> WaitForErrors(std::size_t count,
                                             std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (Errors().size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Errors();
    }

    std::vector<ReportedError> Errors() {
        std::lock_guard lock(errorsMutex_);
        return errors_;
    }

private:
    int nextId_ = 0;
    std::mutex errorsMutex_;
    std::vector<ReportedError> errors_;
};

}  // namespace orv::host::testing_support
