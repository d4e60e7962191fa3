// The process-wide reporter behind RunGuarded.
#include "host/window/CallbackErrors.h"

#include <memory>
#include <mutex>

namespace orv::host {
namespace {

std::mutex reporterMutex;
std::shared_ptr<const CallbackErrorReporter> installedReporter;

}  // namespace

void SetCallbackErrorReporter(CallbackErrorReporter reporter) {
    auto next = reporter ? std::make_shared<const CallbackErrorReporter>(std::move(reporter)) : nullptr;
    std::lock_guard lock(reporterMutex);
    installedReporter = std::move(next);
}

void ReportCallbackError(std::exception_ptr error, std::string_view where) noexcept {
    std::shared_ptr<const CallbackErrorReporter> reporter;
    {
        std::lock_guard lock(reporterMutex);
        reporter = installedReporter;
    }
    if (!reporter) return;
    try {
        (*reporter)(error, where);
    } catch (...) {
        // The reporter is the last resort; nothing is left to tell.
    }
}

}  // namespace orv::host
