// The process-wide report of task failures that nobody observed.
#include "host/Task.h"

namespace orv::host {

namespace {

std::mutex& HandlerMutex() {
    static std::mutex mutex;
    return mutex;
}

// Callers hold HandlerMutex while they use the returned reference.
UnobservedTaskExceptionHandler& Handler() {
    static UnobservedTaskExceptionHandler handler;
    return handler;
}

}  // namespace

void SetUnobservedTaskExceptionHandler(UnobservedTaskExceptionHandler handler) {
    std::lock_guard lock(HandlerMutex());
    Handler() = std::move(handler);
}

void ReportUnobservedTaskException(std::exception_ptr error) noexcept {
    UnobservedTaskExceptionHandler handler;
    {
        // The handler is copied under the lock and called after its release, so it may itself
        // install another handler without deadlocking.
        std::lock_guard lock(HandlerMutex());
        handler = Handler();
    }
    if (!handler) return;
    // An exception leaving this noexcept function would end the process.
    try {
        handler(std::move(error));
    } catch (...) {
    }
}

}  // namespace orv::host
