// The thread-backed one-shot timer.
#include "host/window/OneShotTimer.h"

#include "host/window/CallbackErrors.h"

namespace orv::host {

// Runs a callback on a lazily started worker thread once the latest deadline passes. Start moves
// the shared deadline and Stop clears it, both under the mutex, and each wakes the worker to look
// again. Stop is final: later Starts do nothing.
ThreadTimer::ThreadTimer(std::function<void()> onFire) : onFire_(std::move(onFire)) {}

ThreadTimer::~ThreadTimer() {
    Stop();
}

void ThreadTimer::Start(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    due_ = std::chrono::steady_clock::now() + delay;
    // The worker starts lazily so a host that never sees a window event never owns a thread.
    if (!worker_.joinable()) worker_ = std::thread([this] { Loop(); });
    wake_.notify_all();
}

void ThreadTimer::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        due_.reset();
        wake_.notify_all();
    }
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void ThreadTimer::Loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!due_) {
            wake_.wait(lock);
            continue;
        }
        if (wake_.wait_until(lock, *due_) == std::cv_status::no_timeout) continue;
        // A Start or Stop may have slipped in as the wait timed out, so the deadline is checked
        // again under the lock.
        if (!due_ || std::chrono::steady_clock::now() < *due_) continue;
        // Cleared before unlocking, so a Start made during the callback survives.
        due_.reset();
        lock.unlock();
        RunGuarded("window-change timer", onFire_);
        lock.lock();
    }
}

TimerFactory ThreadTimer::Factory() {
    return [](std::function<void()> onFire) { return std::make_unique<ThreadTimer>(std::move(onFire)); };
}

}  // namespace orv::host
