// A restartable one-shot timer whose callback runs on a thread of its own, and its factory for injection.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace orv::host {

class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    // (Re)starts the countdown; the callback runs once, `delay` after the latest Start.
    virtual void Start(std::chrono::milliseconds delay) = 0;
    // Cancels a pending countdown and waits for a callback under way to return.
    virtual void Stop() = 0;
};

using TimerFactory = std::function<std::unique_ptr<OneShotTimer>(std::function<void()> onFire)>;

// Backed by one worker thread; the callback runs on that thread, never under the timer's lock.
class ThreadTimer final : public OneShotTimer {
public:
    explicit ThreadTimer(std::function<void()> onFire);
    ~ThreadTimer() override;
    ThreadTimer(const ThreadTimer&) = delete;
    ThreadTimer& operator=(const ThreadTimer&) = delete;

    void Start(std::chrono::milliseconds delay) override;
    void Stop() override;

    static TimerFactory Factory();

private:
    void Loop();

    std::function<void()> onFire_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::chrono::steady_clock::time_point> due_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace orv::host
