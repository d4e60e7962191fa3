// The command bridge: lookup, invocation and the one reply of every page call.
#include "host/Brask.h"

#include "host/HostPlatform.h"
#include "json/HostRecords.h"

namespace orv::host {

Brask::Brask(BraskOptions options) : options_(std::move(options)) {}

// A host dropped without Dispose must not leave the process-wide hooks pointing at it.
Brask::~Brask() { UnhookUnhandledExceptions(); }

std::shared_ptr<WebviewPort> Brask::Webview() const {
    std::lock_guard lock(mutex_);
    return webview_;
}

void Brask::SetWebview(std::shared_ptr<WebviewPort> webview) {
    std::lock_guard lock(mutex_);
    webview_ = std::move(webview);
}

ServiceProviderPtr Brask::ServiceProvider() const {
    std::lock_guard lock(mutex_);
    return serviceProvider_;
}

void Brask::BuildServiceProvider(const HostServices& services) {
    ServiceCollection& collection = *options_.Services;
    if (services.Events) collection.AddSingletonInstance<IEventService>(services.Events);
    if (services.Dialogs) collection.AddSingletonInstance<IDialogService>(services.Dialogs);
    if (services.RegisterConcrete) services.RegisterConcrete(collection);
    // The container must not own the host that owns it: the host is handed out without ownership.
    collection.AddSingletonInstance<Brask>(std::shared_ptr<Brask>(std::shared_ptr<Brask>(), this));
    auto provider = std::make_shared<host::ServiceProvider>(collection);
    {
        std::lock_guard lock(mutex_);
        serviceProvider_ = provider;
    }
    if (options_.ProviderAccessor) options_.ProviderAccessor->Provider = provider;
}

void Brask::HandleCommand(const std::string& id, const std::string& request) {
    std::optional<std::string> commandName;
    try {
        CommandRequest split = ExtractCommandAndArguments(request);
        commandName = split.CommandName;
        const CommandInfo* command = options_.Commands->Find(split.CommandName);
        if (!command) throw UnknownCommandError("Unknown command: " + split.CommandName);
        Task<CommandResult> task = command->Invoker(split.ArgumentText);
        // The rest runs now when the task is done, else on the thread that completes it; a pending reply keeps a
        // shared host alive until it has gone out.
        std::shared_ptr<Brask> keepAlive = weak_from_this().lock();
        pending_->Begin();
        task.ContinueWith([this, keepAlive, pending = pending_, id, name = split.CommandName, task]() mutable {
            FinishCall(id, name, task);
            keepAlive.reset();
            pending->End();
        });
    } catch (...) {
        ReplyError(id, commandName, std::current_exception());
    }
}

void Brask::FinishCall(const std::string& id, const std::string& commandName, const Task<CommandResult>& task) {
    std::string text;
    try {
        CommandResult result = task.Get();
        if (result) text = result->Write(*options_.JsonOptions);
    } catch (...) {
        ReplyError(id, commandName, std::current_exception());
        return;
    }
    Reply(id, 0, text);
}

void Brask::Reply(const std::string& id, int status, const std::string& text) {
    // A webview that cannot take the reply leaves nobody to tell; the failure must not reach the caller's thread.
    try {
        if (auto webview = Webview()) webview->Return(id, status, text);
    } catch (...) {
    }
}

void Brask::ReplyError(const std::string& id, const std::optional<std::string>& commandName, std::exception_ptr error) {
    json::RPCMessage message;
    message.Message = options_.DevMode ? ExceptionDescription(error) : ExceptionMessage(error);
    std::string body;
    try {
        // Declared member names: the page reads "Message" with a capital M.
        body = options_.Serializer->Serialize(message);
    } catch (...) {
        body = R"({"Message":"Unknown error"})";
    }
    Reply(id, 1, body);
    if (options_.OnCommandError) {
        try {
            options_.OnCommandError(CommandErrorContext{commandName, error}, ServiceProvider());
        } catch (...) {
        }
    }
}

}  // namespace orv::host
