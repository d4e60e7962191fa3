// The application's work at the host's six moments: start-up, ready, before-close, window-changed, command error
// and unhandled exception.
#pragma once

#include <memory>

#include "app/startup/Config.h"
#include "host/Brask.h"
#include "host/BraskOptions.h"
#include "storage/repositories/AppSettingsRepository.h"

namespace orv::app {

// Folders, then the application database; failures propagate and end the run before the window opens.
void OnAppStartup(const Config& config);

// Library clean-up and the sample world, then the saved window size and state.
void OnAppReady(const host::ServiceProviderPtr& services);

// Removing half-deleted and half-imported world folders and placing the sample world belong to the world
// library; until it exists there is nothing to do.
void PrepareWorldLibrary(const host::ServiceProviderPtr& services);

// Applies saved window data: the size when both sides are known, and a maximized or fullscreen state.
void RestoreWindow(host::Brask& host, const storage::WindowData& saved);

// Asks the page to finish its work; it answers with "confirmClose".
void OnAppBeforeClose(host::Brask& host);

// Minimized: nothing; maximized or fullscreen: the state only; normal: size and state, so the stored size always
// is that of the normal window.
void OnAppWindowChanged(host::Brask& host, const host::WindowChangedContext& change,
                        const host::ServiceProviderPtr& services);

void OnAppCommandError(const host::CommandErrorContext& context, const host::ServiceProviderPtr& services);
void OnAppUnhandledException(const host::UnhandledExceptionContext& context, const host::ServiceProviderPtr& services);

inline constexpr const char* kBeforeCloseScript = "window.dispatchEvent(new Event('before-close'))";

}  // namespace orv::app
