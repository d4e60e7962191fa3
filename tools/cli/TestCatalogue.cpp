// A small stand-in catalogue for the CLI until the application's start-up registers the real one; replacing this
// file by a call into the application's configuration is the only change the CLI needs then.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "host/Brask.h"
#include "host/IDialogService.h"
#include "host/ThreadPool.h"
#include "tools/cli/CliHostConfiguration.h"

namespace orv::cli {

void ConfigureCliHost(orv::host::BraskBuilder& builder) {
    using namespace orv::host;
    builder.Title = "Orrinvale";
    builder.Width = 1280;
    builder.Height = 800;
    builder.AddSingleton<ThreadPool>();

    builder.AddFunction("echo", [](std::string text) { return text; });
    builder.AddFunction("add", [](std::int32_t a, std::int32_t b) { return static_cast<std::int64_t>(a) + b; });
    builder.AddFunction("fail", [](std::string message) -> std::string { throw std::runtime_error(message); });
    builder.AddFunction("delayedEcho", [](std::string text, std::int32_t delayMs, std::shared_ptr<ThreadPool> pool) {
        return pool->Run([text, delayMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            return text;
        });
    });
    builder.AddFunction("pickFile", [](std::shared_ptr<IDialogService> dialogs) {
        return dialogs->OpenFileDialog(std::string("png,jpg"), std::nullopt);
    });
    builder.AddAction("confirmClose", [](Brask& host) {
        host.SetIsClosing(true);
        if (auto webview = host.Webview()) webview->Terminate();
    });
}

}  // namespace orv::cli
