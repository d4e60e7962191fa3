// Everything the host needs before it starts: window settings, page content, callbacks, services and commands.
//
//     BraskBuilder builder;
//     builder.Title = "Orrinvale";
//     builder.UseSingleInstance("orrinvale").AddSingleton<WordNetService>().AddService<SceneService>();
//     builder.AddFunction("getScenes", [](std::int32_t chapterId, std::shared_ptr<SceneService> scenes) {
//         return scenes->GetScenes(chapterId);
//     });
//     std::shared_ptr<Brask> host = builder.Build();
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/BraskOptions.h"
#include "host/CommandRegistration.h"

namespace orv::host {

// Development mode is switched on by a file named "brask.dev.json" beside the executable; only its existence
// counts, never its content.
struct BraskDevMarker {
    static constexpr const char* FileName = "brask.dev.json";
    static bool TryRead();
    static bool TryRead(const std::filesystem::path& folder);
    // The folder of the running executable (empty when it cannot be found).
    static std::filesystem::path ExecutableFolder();
};

class BraskBuilder {
public:
    BraskBuilder();

    std::string Title = "Brask";
    std::int32_t Width = 1024;
    std::int32_t Height = 768;
    std::int32_t MinWidth = 800;
    std::int32_t MinHeight = 600;
    // None: the host serves the "wwwroot" folder beside the executable.
    std::shared_ptr<IWebviewContent> Content;
    std::optional<std::string> InitScript;
    std::shared_ptr<std::vector<std::string>> SpellCheckLanguages = std::make_shared<std::vector<std::string>>();
    bool ShowLoadingPage = false;
    std::optional<std::string> LoadingTitle;
    std::optional<std::string> LoadingBackgroundColor;
    // Absent: the marker file decides at Build.
    std::optional<bool> DevMode;

    StartupCallback OnStartup;
    ReadyCallback OnReady;
    LoopStartedCallback OnLoopStarted;
    BeforeCloseCallback OnBeforeClose;
    SecondInstanceCallback OnSecondInstance;
    CommandErrorCallback OnCommandError;
    UnhandledExceptionCallback OnUnhandledException;
    WindowChangedCallback OnWindowChanged;

    // Grow only through the registration operations.
    std::shared_ptr<ServiceCollection> Services = std::make_shared<ServiceCollection>();
    std::shared_ptr<InjectableTypeSet> InjectableTypes = std::make_shared<InjectableTypeSet>();
    std::shared_ptr<ServiceProviderAccessor> ProviderAccessor = std::make_shared<ServiceProviderAccessor>();
    // May be changed in place before Build.
    std::shared_ptr<json::BraskJsonOptions> JsonOptions = std::make_shared<json::BraskJsonOptions>();
    std::shared_ptr<BraskJsonSerializer> Serializer = std::make_shared<BraskJsonSerializer>();
    std::shared_ptr<CommandTable> Commands = std::make_shared<CommandTable>();
    // Where "__openExternal" sends its URL, read at call time; left empty, the host's run installs the platform's.
    std::shared_ptr<ExternalUrlHandler> ExternalUrlOpener = std::make_shared<ExternalUrlHandler>();

    const std::optional<std::string>& AppId() const { return appId_; }

    // Fails with ArgumentError (parameter "appId") unless IsValidAppId holds; nothing is stored then.
    BraskBuilder& UseSingleInstance(const std::string& appId);
    // 1 to 63 characters: an ASCII letter or digit, then ASCII letters, digits, '_' or '-'.
    static bool IsValidAppId(const std::optional<std::string>& appId);

    // A new instance at every resolution.
    template <class T>
    BraskBuilder& AddService() {
        Services->AddTransient<T>();
        InjectableTypes->insert(typeid(T));
        return *this;
    }

    // Made by the container on first use.
    template <class T>
    BraskBuilder& AddSingleton() {
        Services->AddSingleton<T>();
        InjectableTypes->insert(typeid(T));
        return *this;
    }

    template <class T>
    BraskBuilder& AddSingleton(std::shared_ptr<T> instance) {
        Services->AddSingletonInstance<T>(std::move(instance));
        InjectableTypes->insert(typeid(T));
        return *this;
    }

    // Both types become injectable, but the container knows only TService: a TImplementation parameter fails.
    template <class TService, class TImplementation>
    BraskBuilder& AddSingleton() {
        Services->AddSingletonAs<TService, TImplementation>();
        InjectableTypes->insert(typeid(TService));
        InjectableTypes->insert(typeid(TImplementation));
        return *this;
    }

    // A handler that returns a value or a Task of a value. A name registered before is replaced.
    template <class F>
    void AddFunction(const std::string& name, F handler) {
        using R = std::remove_cvref_t<detail::ResultOf<F>>;
        static_assert(!std::is_void_v<R>, "AddFunction takes a handler that returns a value; use AddAction");
        std::optional<std::string> resultType;
        if constexpr (IsTask<R>::value) {
            resultType = detail::ResultTypeName<typename R::ValueType>();
        } else {
            resultType = detail::ResultTypeName<R>();
        }
        Commands->Set(name, CommandInfo{detail::MakeInvoker(std::move(handler), Binding()), std::move(resultType)});
    }

    // A handler that returns nothing.
    template <class F>
    void AddAction(const std::string& name, F handler) {
        static_assert(std::is_void_v<detail::ResultOf<F>>, "AddAction takes a handler that returns nothing");
        Commands->Set(name, CommandInfo{detail::MakeInvoker(std::move(handler), Binding()), std::nullopt});
    }

    // What the binder of every invoker shares with this builder.
    std::shared_ptr<const BindingContext> Binding() const { return binding_; }

    // Freezes the options and makes the host.
    std::shared_ptr<Brask> Build();

    // The options Build would hand to the host (shared objects, not copies).
    BraskOptions MakeOptions() const;

private:
    std::optional<std::string> appId_;
    std::shared_ptr<BindingContext> binding_;
};

}  // namespace orv::host
