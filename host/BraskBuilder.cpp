// The builder's defaults, the single-instance id rule, the development marker and Build.
#include "host/BraskBuilder.h"

#include <unistd.h>
#include <system_error>

#include "host/Brask.h"

namespace orv::host {

// An unknown executable folder counts as no marker. Without the empty test, the bare file name
// would be looked up in the working directory.
bool BraskDevMarker::TryRead() {
    std::filesystem::path folder = ExecutableFolder();
    return !folder.empty() && TryRead(folder);
}

bool BraskDevMarker::TryRead(const std::filesystem::path& folder) {
    std::error_code error;
    // With the error code overload a failed lookup yields false instead of throwing, so
    // development mode stays off.
    return std::filesystem::exists(folder / FileName, error);
}

std::filesystem::path BraskDevMarker::ExecutableFolder() {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable.parent_path();
}

BraskBuilder::BraskBuilder() {
    // Must come before the AddAction calls below, which pass this context to their invokers. It
    // shares the objects behind the public fields, so types registered later are seen by invokers
    // made earlier.
    binding_ = std::make_shared<BindingContext>(BindingContext{InjectableTypes, ProviderAccessor, JsonOptions});

    // The seven host types, in this order; the container receives the first five when the host builds it.
    // DialogService and EventService are the native layer's own types: their interfaces stand for them here, and
    // the binder also treats every type the host puts in the container as injectable.
    InjectableTypes->insert(typeid(IDialogService));
    InjectableTypes->insert(typeid(Brask));
    InjectableTypes->insert(typeid(IEventService));
    InjectableTypes->insert(typeid(BraskJsonSerializer));
    InjectableTypes->insert(typeid(IBraskJsonSerializer));

    Services->AddSingletonInstance<BraskJsonSerializer>(Serializer);
    // Resolves through the concrete registration, so both types give the same serializer object.
    Services->AddSingletonFactory<IBraskJsonSerializer>([](ServiceProvider& provider) {
        return std::static_pointer_cast<IBraskJsonSerializer>(provider.GetRequiredService<BraskJsonSerializer>());
    });

    // Captures the shared holder, not the function inside it, so a handler installed after this
    // point is still the one called.
    auto opener = ExternalUrlOpener;
    AddAction("__openExternal", [opener](const std::optional<std::string>& url) {
        if (url && *opener) (*opener)(*url);
    });
    // Does nothing, but keeps a page that calls it from getting the unknown command error.
    AddAction("__setKeyboardAccessoryVisible", [](bool) {});
}

bool BraskBuilder::IsValidAppId(const std::optional<std::string>& appId) {
    // The empty test also guards front() below. 63 characters pass, 64 fail.
    if (!appId || appId->empty() || appId->size() > 63) return false;
    // Explicit ASCII ranges keep the result independent of the locale and refuse the bytes of
    // accented letters.
    auto isAlnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    if (!isAlnum(appId->front())) return false;
    // "my-app_2" passes, "my.app" fails at the dot, and "-app" has already failed above.
    for (char c : *appId) {
        if (!isAlnum(c) && c != '_' && c != '-') return false;
    }
    return true;
}

BraskBuilder& BraskBuilder::UseSingleInstance(const std::string& appId) {
    if (!IsValidAppId(appId)) {
        throw ArgumentError(
            "appId must be 1-63 characters, ASCII alphanumerics plus '_' or '-', and start with a letter or digit.",
            "appId");
    }
    appId_ = appId;
    return *this;
}

// Plain values are copied, so a later change of Title misses the host, while a command added to
// the shared table after Build is still found.
BraskOptions BraskBuilder::MakeOptions() const {
    BraskOptions options;
    options.Title = Title;
    options.Width = Width;
    options.Height = Height;
    options.MinWidth = MinWidth;
    options.MinHeight = MinHeight;
    options.Content = Content;
    options.InitScript = InitScript;
    options.SpellCheckLanguages = SpellCheckLanguages;
    options.ShowLoadingPage = ShowLoadingPage;
    options.LoadingTitle = LoadingTitle;
    options.LoadingBackgroundColor = LoadingBackgroundColor;
    options.AppId = appId_;
    options.OnStartup = OnStartup;
    options.OnReady = OnReady;
    options.OnLoopStarted = OnLoopStarted;
    options.OnBeforeClose = OnBeforeClose;
    options.OnSecondInstance = OnSecondInstance;
    options.OnCommandError = OnCommandError;
    options.OnUnhandledException = OnUnhandledException;
    options.OnWindowChanged = OnWindowChanged;
    options.JsonOptions = JsonOptions;
    options.Serializer = Serializer;
    options.Services = Services;
    options.ProviderAccessor = ProviderAccessor;
    options.Commands = Commands;
    options.ExternalUrlOpener = ExternalUrlOpener;
    // An explicit false also wins over the marker file.
    options.DevMode = DevMode ? *DevMode : BraskDevMarker::TryRead();
    return options;
}

std::shared_ptr<Brask> BraskBuilder::Build() {
    // Shared ownership lets HandleCommand keep the host alive until a pending reply is out.
    return std::make_shared<Brask>(MakeOptions());
}

}  // namespace orv::host
