// Window hooks against a fake window and a fake clock: close handshake, debounce, state precedence and changes.
#include "host/window/WindowHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/window/CallbackErrors.h"

namespace orv::host {
namespace {

using std::chrono::milliseconds;

// Drives the window hooks with no real window and, up to the last two tests, no real waiting.
// FakeWindow returns preset values and records commands, FakeClock fires timers as the test moves
// time, and FakeLoop holds work for the window thread until it is drained. HooksFixture joins
// them: a window event starts a timer, its firing queues an action, and draining delivers the
// report, stored with the clock time. The ThreadTimer tests at the end use real threads and sleeps
// instead.
class FakeWindow final : public NativeWindow {
public:
    std::pair<int, int> Size() const override { return size; }
    std::pair<int, int> Position() const override { return position; }
    std::optional<unsigned> StateBits() const override { return bits; }
    void Iconify() override { calls.push_back("iconify"); }
    void Deiconify() override { calls.push_back("deiconify"); }
    void Maximize() override { calls.push_back("maximize"); }
    void Unmaximize() override { calls.push_back("unmaximize"); }
    void Fullscreen() override { calls.push_back("fullscreen"); }
    void Unfullscreen() override { calls.push_back("unfullscreen"); }
    void Present() override { calls.push_back("present"); }

    std::pair<int, int> size{1280, 800};
    std::pair<int, int> position{10, 20};
    // Zero bits mean a normal window, while nullopt stands for a window that is not realised yet
    // and has no state to give.
    std::optional<unsigned> bits = 0u;
    std::vector<std::string> calls;
};

// A clock the test moves by hand; timers fire when it passes their due time.
class FakeClock {
public:
    class Timer final : public OneShotTimer {
    public:
        Timer(FakeClock& clock, std::function<void()> onFire) : clock_(clock), onFire_(std::move(onFire)) {}
        // Overwrites an earlier due time, so starting again postpones the fire instead of adding a
        // second one.
        void Start(milliseconds delay) override { due_ = clock_.now + delay; }
        // This fake can be started again after Stop, whereas ThreadTimer ignores a later Start, so
        // tests on it cannot show a mistake of that kind.
        void Stop() override { due_.reset(); }
        void Poll() {
            if (due_ && clock_.now >= *due_) {
                // Cleared before the callback runs, so that a callback may start the timer again
                // without its new due time being erased.
                due_.reset();
                onFire_();
            }
        }

    private:
        FakeClock& clock_;
        std::function<void()> onFire_;
        std::optional<milliseconds> due_;
    };

    TimerFactory Factory() {
        return [this](std::function<void()> onFire) {
            auto timer = std::make_unique<Timer>(*this, std::move(onFire));
            // The clock keeps a bare pointer while the caller owns the timer. Advancing the clock
            // after the owner has destroyed the timer would use freed memory.
            timers.push_back(timer.get());
            return timer;
        };
    }

    // Moves time forward in 10 ms steps so a timer fires at its own due time, not at the end of the jump.
    void Advance(milliseconds by) {
        // Time moves in whole steps, so a span that is not a multiple of 10 ms is rounded up: 25
        // ms moves the clock by 30.
        for (milliseconds end = now + by; now < end;) {
            now += milliseconds(10);
            for (Timer* timer : timers) timer->Poll();
        }
    }

    milliseconds now{0};
    std::vector<Timer*> timers;
};

// Stands in for the window thread: queued actions run when the test drains the queue.
struct FakeLoop {
    WindowHooks::Dispatcher Dispatcher() {
        return [this](std::function<void()> action) { queue.push_back(std::move(action)); };
    }
    void Drain() {
        while (!queue.empty()) {
            // Taken off the queue before it runs, so an action may queue more work, which this
            // same loop then runs as well.
            auto action = std::move(queue.front());
            queue.pop_front();
            action();
        }
    }
    std::deque<std::function<void()>> queue;
};

struct HooksFixture : ::testing::Test {
    FakeWindow window;
    FakeClock clock;
    FakeLoop loop;
    // Declared after window, clock and loop, so it is built after them and destroyed before them.
    // Its timer refers to the clock and its dispatcher to the loop.
    WindowHooks hooks{&window, loop.Dispatcher(), clock.Factory()};
    std::vector<std::pair<milliseconds, WindowChangedContext>> reports;
    int beforeCloseCalls = 0;

    void SetUp() override {
        hooks.SetWindowChanged(
            [this](const WindowChangedContext& context) { reports.emplace_back(clock.now, context); });
        hooks.SetBeforeClose([this] { ++beforeCloseCalls; });
        // Without a ready page a close request goes straight through, so the close tests start
        // from this state.
        hooks.SetPageReady(true);
    }

    // Advances the clock and runs whatever the timer queued on the window thread.
    void Advance(milliseconds by) {
        // Draining after each 10 ms step makes clock.now in a report equal to the time the timer
        // fired; one drain at the end would stamp the report with the end of the jump.
        for (milliseconds end = clock.now + by; clock.now < end;) {
            clock.Advance(milliseconds(10));
            loop.Drain();
        }
    }

    void SkipStartupBurst() {
        hooks.OnWindowEvent();
        // Longer than the 250 ms quiet time, so the first burst is over before a test sends its
        // own events.
        Advance(milliseconds(300));
        ASSERT_TRUE(reports.empty()) << "the start-up burst must not be reported";
    }
};

TEST_F(HooksFixture, CloseAttemptsAreCancelledUntilTheCloseIsConfirmed) {
    // True means that the close is cancelled and the window stays open. The second call shows that
    // one attempt does not use up the callback.
    EXPECT_TRUE(hooks.OnCloseRequested());
    EXPECT_TRUE(hooks.OnCloseRequested());
    EXPECT_EQ(beforeCloseCalls, 2);
    hooks.MarkClosing();
    EXPECT_FALSE(hooks.OnCloseRequested());
    EXPECT_EQ(beforeCloseCalls, 2);
}

TEST_F(HooksFixture, CloseGoesThroughWhenThePageNeverLoaded) {
    hooks.SetPageReady(false);
    EXPECT_FALSE(hooks.OnCloseRequested());
    EXPECT_EQ(beforeCloseCalls, 0);
}

TEST_F(HooksFixture, CloseGoesThroughWithoutABeforeCloseCallback) {
    hooks.SetBeforeClose(nullptr);
    EXPECT_FALSE(hooks.OnCloseRequested());
}

TEST_F(HooksFixture, AThrowingBeforeCloseIsReportedAndTheWindowStays) {
    std::vector<std::string> reported;
    // The reporter is shared by the whole process and refers to a local vector, so it is removed
    // again below before that vector goes away.
    SetCallbackErrorReporter([&](std::exception_ptr error, std::string_view where) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reported.push_back(std::string(where) + ": " + e.what());
        }
    });
    hooks.SetBeforeClose([] { throw std::runtime_error("page gone"); });
    EXPECT_TRUE(hooks.OnCloseRequested());
    SetCallbackErrorReporter(nullptr);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "before-close: page gone");
}

TEST_F(HooksFixture, FirstBurstIsSkippedAndEachLaterBurstReportsOnce250msAfterItsLastEvent) {
    SkipStartupBurst();
    milliseconds lastEvent{};
    // The events come at 300, 400 and so on up to 1200 ms, each within 250 ms of the one before.
    // The loop ends at 1300 with nothing reported, and the next 200 ms pass 1450, where the single
    // report is due.
    for (int i = 0; i < 10; ++i) {
        hooks.OnWindowEvent();
        lastEvent = clock.now;
        Advance(milliseconds(100));
    }
    ASSERT_TRUE(reports.empty()) << "a report came before the burst ended";
    Advance(milliseconds(200));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, lastEvent + milliseconds(250));

    hooks.OnWindowEvent();
    Advance(milliseconds(1000));
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(HooksFixture, ReportCarriesSizePositionAndState) {
    SkipStartupBurst();
    window.size = {900, 700};
    // Minimized here and 900 by 700 above differ from the fixture's defaults, so a report built
    // from fixed values would fail.
    window.bits = kIconifiedBit;
    hooks.OnWindowEvent();
    Advance(milliseconds(300));
    ASSERT_EQ(reports.size(), 1u);
    const WindowChangedContext& context = reports[0].second;
    EXPECT_EQ(context.Width, 900);
    EXPECT_EQ(context.Height, 700);
    EXPECT_EQ(context.State, WindowState::Minimized);
    EXPECT_EQ(context.X, 10);
    EXPECT_EQ(context.Y, 20);
}

TEST_F(HooksFixture, WaylandReportsHaveNoPosition) {
    // Wayland does not tell a program where its window stands on the screen, so a position would
    // be meaningless.
    hooks.SetWayland(true);
    SkipStartupBurst();
    hooks.OnWindowEvent();
    Advance(milliseconds(300));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].second.X.has_value());
    EXPECT_FALSE(reports[0].second.Y.has_value());
}

TEST_F(HooksFixture, NothingIsReportedOnceClosing) {
    SkipStartupBurst();
    hooks.OnWindowEvent();
    // Stops 100 ms into the 250 ms wait, so the timer is still pending when the close is
    // confirmed.
    Advance(milliseconds(100));
    hooks.MarkClosing();  // a countdown under way when the close is confirmed
    Advance(milliseconds(300));
    hooks.OnWindowEvent();
    Advance(milliseconds(300));
    EXPECT_TRUE(reports.empty());
}

TEST_F(HooksFixture, AFailingCallbackDoesNotStopLaterReports) {
    SkipStartupBurst();
    int calls = 0;
    // Set after the start-up burst, so the first call, the one that throws, belongs to the first
    // real report.
    hooks.SetWindowChanged([&](const WindowChangedContext&) {
        if (++calls == 1) throw std::runtime_error("database locked");
    });
    hooks.OnWindowEvent();
    Advance(milliseconds(300));
    hooks.OnWindowEvent();
    Advance(milliseconds(300));
    EXPECT_EQ(calls, 2);
}

TEST_F(HooksFixture, NoTimerIsMadeWithoutAWindowChangedCallback) {
    hooks.SetWindowChanged(nullptr);
    hooks.OnWindowEvent();
    // Also shows that the timer is made on demand: neither the constructor nor SetUp, which did
    // set a callback, has asked the factory for one.
    EXPECT_TRUE(clock.timers.empty());
}

TEST(WindowStateTest, StateBitsFollowPrecedence) {
    struct Case {
        const char* name;
        unsigned bits;
        WindowState expected;
    };
    // Fullscreen wins over iconified, and iconified wins over maximized, so with all three bits
    // set the answer is Fullscreen.
    const Case cases[] = {
        {"none", 0, WindowState::Normal},
        {"unrelated bits", 1 | 8 | 32 | 64, WindowState::Normal},
        {"iconified", kIconifiedBit, WindowState::Minimized},
        {"maximized", kMaximizedBit, WindowState::Maximized},
        {"fullscreen", kFullscreenBit, WindowState::Fullscreen},
        {"fullscreen and maximized", kFullscreenBit | kMaximizedBit, WindowState::Fullscreen},
        {"iconified and maximized", kIconifiedBit | kMaximizedBit, WindowState::Minimized},
        {"all three", kIconifiedBit | kMaximizedBit | kFullscreenBit, WindowState::Fullscreen},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowStateFromBits(c.bits), c.expected) << c.name;
}

TEST(WindowStateTest, SetWindowStateLeavesTheCurrentStateThenEntersTheTarget) {
    struct Case {
        const char* name;
        std::optional<unsigned> bits;
        WindowState target;
        // The order counts: the current state is left before the target is entered. An empty list
        // means that the window is already in the target state and must not be touched.
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"maximized to maximized", kMaximizedBit, WindowState::Maximized, {}},
        {"maximized to normal", kMaximizedBit, WindowState::Normal, {"unmaximize"}},
        {"minimized to fullscreen", kIconifiedBit, WindowState::Fullscreen, {"deiconify", "fullscreen"}},
        {"normal to maximized", 0u, WindowState::Maximized, {"maximize"}},
        {"fullscreen to minimized", kFullscreenBit, WindowState::Minimized, {"unfullscreen", "iconify"}},
        {"unrealised counts as normal", std::nullopt, WindowState::Fullscreen, {"fullscreen"}},
    };
    for (const Case& c : cases) {
        FakeWindow window;
        window.bits = c.bits;
        // No dispatcher or timer factory is needed, because changing the state uses the window
        // alone.
        WindowHooks hooks(&window, nullptr, nullptr);
        hooks.SetWindowState(c.target);
        EXPECT_EQ(window.calls, c.calls) << c.name;
    }
}

TEST(WindowStateTest, WithoutAWindowEverythingIsNeutral) {
    WindowHooks hooks(nullptr, nullptr, nullptr);
    WindowChangedContext context = hooks.Snapshot();
    EXPECT_EQ(context.Width, 0);
    EXPECT_EQ(context.Height, 0);
    EXPECT_EQ(context.State, WindowState::Normal);
    EXPECT_FALSE(context.X.has_value());
    hooks.SetWindowState(WindowState::Maximized);
    hooks.Activate();
    hooks.SetBeforeClose([] {});
    hooks.SetPageReady(true);
    // The close decision rests on the page and the callback, not on having a window, so the
    // attempt is still held back.
    EXPECT_TRUE(hooks.OnCloseRequested());
}

TEST(WindowStateTest, ActivateDeiconifiesThenPresents) {
    FakeWindow window;
    WindowHooks hooks(&window, nullptr, nullptr);
    hooks.Activate();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"deiconify", "present"}));
}

TEST(ThreadTimerTest, RestartsPostponeTheSingleFire) {
    // These locals are declared before the timer, so they outlive it and a late fire finds them
    // intact.
    std::mutex mutex;
    std::condition_variable fired;
    int count = 0;
    ThreadTimer timer([&] {
        std::lock_guard lock(mutex);
        ++count;
        fired.notify_all();
    });
    for (int i = 0; i < 5; ++i) {
        // The delay is 100 times the 20 ms pause between starts, so even a slow machine should not
        // let the timer fire between two of them.
        timer.Start(milliseconds(2000));
        std::this_thread::sleep_for(milliseconds(20));
    }
    std::unique_lock lock(mutex);
    ASSERT_TRUE(fired.wait_for(lock, std::chrono::seconds(10), [&] { return count > 0; }));
    // Released during the sleep so that a wrong second fire could take the mutex and be counted.
    lock.unlock();
    std::this_thread::sleep_for(milliseconds(300));
    lock.lock();
    EXPECT_EQ(count, 1);
}

TEST(ThreadTimerTest, StopCancelsAPendingFire) {
    // Atomic because the callback may run on the timer's thread, and declared outside the block so
    // that it outlives the timer.
    std::atomic<int> count{0};
    {
        ThreadTimer timer([&] { ++count; });
        timer.Start(milliseconds(100));
        timer.Stop();
        timer.Start(milliseconds(1));  // ignored once stopped
    }
    // Longer than both delays, so a fire that was not cancelled would have been counted by now.
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_EQ(count.load(), 0);
}

}  // namespace
}  // namespace orv::host
