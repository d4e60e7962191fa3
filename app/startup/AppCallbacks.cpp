// The application's callbacks; the host calls them, and they reach services only through the container.
#include "app/startup/AppCallbacks.h"

#include <typeinfo>

#include "app/library/WorldService.h"
#include "app/services/FileLoggingService.h"
#include "app/settings/AppSettingsService.h"
#include "app/startup/Program.h"
#include "selfpublish/pdf/PdfFontResolver.h"

namespace orv::app {

namespace {

// None while the container does not exist or has no log.
std::shared_ptr<ILoggingService> TryResolveLog(const host::ServiceProviderPtr& services) {
    if (!services || !services->IsRegistered(typeid(ILoggingService))) return nullptr;
    // A log that is registered but cannot be made counts as none: the callers are already
    // reporting an error, and a second exception from here would get in its way.
    try {
        return services->GetRequiredService<ILoggingService>();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

// The directories come before the migration, so a settings database that lies in one of them finds
// its folder on a first start.
void OnAppStartup(const Config& config) {
    Program::EnsureDirectories(config);
    Program::MigrateAppDatabase(config.SettingsDatabasePath);
    selfpublish::pdf::InstallFontResolver(selfpublish::pdf::BundledFontFile);
}

// Residue of an interrupted delete or import goes before the sample world is placed, so a half-placed sample world
// from a failed earlier start cannot block it.
void PrepareWorldLibrary(const host::ServiceProviderPtr& services) {
    auto worlds = services->GetRequiredService<WorldService>();
    worlds->CleanupDeletedWorlds();
    worlds->SeedGuidebookWorld();
}

void RestoreWindow(host::Brask& host, const storage::WindowData& saved) {
    // A size is applied only when both sides were saved. It is the size of the last normal window,
    // since OnAppWindowChanged passes no size for other states.
    if (saved.Width && saved.Height) {
        if (auto webview = host.Webview()) webview->SetSize(*saved.Width, *saved.Height, host::WebviewHint::None);
    }
    // Any other saved number leaves the window state untouched, so an unknown value is never cast
    // and handed to the host.
    if (saved.State == static_cast<int>(host::WindowState::Maximized) ||
        saved.State == static_cast<int>(host::WindowState::Fullscreen)) {
        host.SetWindowState(static_cast<host::WindowState>(saved.State));
    }
}

// The library is prepared first; if that throws, the window is not restored either.
void OnAppReady(const host::ServiceProviderPtr& services) {
    PrepareWorldLibrary(services);
    const storage::WindowData saved = services->GetRequiredService<AppSettingsService>()->GetWindowData();
    RestoreWindow(*services->GetRequiredService<host::Brask>(), saved);
}

void OnAppBeforeClose(host::Brask& host) {
    if (auto webview = host.Webview()) webview->Eval(kBeforeCloseScript);
}

void OnAppWindowChanged(host::Brask&, const host::WindowChangedContext& change,
                        const host::ServiceProviderPtr& services) {
    // Minimizing is not saved, so the state from before it stays stored and is the one restored at
    // the next start.
    if (change.State == host::WindowState::Minimized) return;
    auto repository = services->GetRequiredService<storage::AppSettingsRepository>();
    // Saved as the enum's number, which RestoreWindow compares again, so renumbering WindowState
    // would change what saved rows mean.
    const auto state = static_cast<std::int32_t>(change.State);
    storage::Complete(repository->BeginWork(storage::WorkKind::Write), [&](storage::UnitOfWork& work) {
        // Only a normal window has its size saved: going from 1200 by 800 to fullscreen passes on
        // the state alone, not the screen-filling size.
        if (change.State == host::WindowState::Normal) {
            repository->SaveWindowData(work, change.Width, change.Height, state);
        } else {
            repository->SaveWindowState(work, state);
        }
    });
}

void OnAppCommandError(const host::CommandErrorContext& context, const host::ServiceProviderPtr& services) {
    auto log = TryResolveLog(services);
    if (!log) return;
    // A missing or empty command name is logged as "braskInvoke", so the entry does not get a
    // blank source.
    const std::string source =
        context.CommandName && !context.CommandName->empty() ? *context.CommandName : std::string("braskInvoke");
    log->Write(kLogError, source, "Command handler threw", context.Exception);
}

// Without a log the report is dropped, as in OnAppCommandError. Every source but TaskScheduler is
// written as "AppDomain", and the message tells whether the process is ending.
void OnAppUnhandledException(const host::UnhandledExceptionContext& context, const host::ServiceProviderPtr& services) {
    auto log = TryResolveLog(services);
    if (!log) return;
    const char* source =
        context.Source == host::UnhandledExceptionSource::TaskScheduler ? "TaskScheduler" : "AppDomain";
    const char* message = context.IsTerminating ? "Unhandled exception \u2014 process is terminating"
                                                : "Unhandled exception (non-terminating)";
    log->Write(kLogError, source, message, context.Exception);
}

}  // namespace orv::app
