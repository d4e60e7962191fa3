// The host's settings as the builder froze them, with the application's callbacks and what they receive.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "host/BraskJsonSerializer.h"
#include "host/CommandTable.h"
#include "host/ServiceProvider.h"
#include "host/WebviewContent.h"
#include "host/window/WindowState.h"
#include "json/BraskJsonOptions.h"

namespace orv::host {

class Brask;

// The container once the host has built it. The builder, the options and every invoker share one accessor, so
// invokers made at registration time reach services that exist only after the host has started.
struct ServiceProviderAccessor {
    std::shared_ptr<ServiceProvider> Provider;
};

struct CommandErrorContext {
    // None when the request could not even be split.
    std::optional<std::string> CommandName;
    std::exception_ptr Exception;
};

enum class UnhandledExceptionSource : std::int32_t { AppDomain = 0, TaskScheduler = 1 };

struct UnhandledExceptionContext {
    std::exception_ptr Exception;
    bool IsTerminating = false;
    UnhandledExceptionSource Source = UnhandledExceptionSource::AppDomain;
};

using ServiceProviderPtr = std::shared_ptr<ServiceProvider>;

using StartupCallback = std::function<void()>;
using ReadyCallback = std::function<void(const ServiceProviderPtr&)>;
using LoopStartedCallback = std::function<void(const ServiceProviderPtr&)>;
using BeforeCloseCallback = std::function<void(Brask&)>;
using SecondInstanceCallback = std::function<void(const std::vector<std::string>& args, const std::string& cwd)>;
using CommandErrorCallback = std::function<void(const CommandErrorContext&, const ServiceProviderPtr&)>;
// The container is null when the failure comes before the host has built it.
using UnhandledExceptionCallback = std::function<void(const UnhandledExceptionContext&, const ServiceProviderPtr&)>;
using WindowChangedCallback = std::function<void(Brask&, const WindowChangedContext&, const ServiceProviderPtr&)>;

// Types whose handler parameters are filled from the container rather than from the argument object.
using InjectableTypeSet = std::unordered_set<std::type_index>;

// Opens a web address in the user's browser; the "__openExternal" command hands its URL here.
using ExternalUrlHandler = std::function<void(const std::string& url)>;

struct BraskOptions {
    std::string Title;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t MinWidth = 0;
    std::int32_t MinHeight = 0;
    std::shared_ptr<IWebviewContent> Content;
    std::optional<std::string> InitScript;
    std::shared_ptr<std::vector<std::string>> SpellCheckLanguages;
    bool ShowLoadingPage = false;
    std::optional<std::string> LoadingTitle;
    std::optional<std::string> LoadingBackgroundColor;
    std::optional<std::string> AppId;

    StartupCallback OnStartup;
    ReadyCallback OnReady;
    LoopStartedCallback OnLoopStarted;
    BeforeCloseCallback OnBeforeClose;
    SecondInstanceCallback OnSecondInstance;
    CommandErrorCallback OnCommandError;
    UnhandledExceptionCallback OnUnhandledException;
    WindowChangedCallback OnWindowChanged;

    // Shared with the builder, not copied.
    std::shared_ptr<json::BraskJsonOptions> JsonOptions;
    std::shared_ptr<BraskJsonSerializer> Serializer;
    std::shared_ptr<ServiceCollection> Services;
    std::shared_ptr<ServiceProviderAccessor> ProviderAccessor;
    std::shared_ptr<CommandTable> Commands;
    // Filled by the host's run from the platform unless the application set its own.
    std::shared_ptr<ExternalUrlHandler> ExternalUrlOpener;

    // Development mode: the webview's developer tools and full failure descriptions in error replies.
    bool DevMode = false;
};

}  // namespace orv::host
