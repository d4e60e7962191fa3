// Tasks complete once, run their continuation on the completing thread, and carry failures and cancellation.
#include "host/Task.h"

#include <gtest/gtest.h>

#include <thread>

#include "host/ThreadPool.h"

namespace orv::host {
namespace {

// Completes tasks through TaskSource or ThreadPool::Run and reads them with Get, which returns the
// value or throws the stored failure. This first test attaches its continuation before the
// completing thread exists, because on a finished task it would run at once.
TEST(Task, ContinuationRunsOnTheCompletingThread) {
    TaskSource<int> source;
    std::thread::id ranOn;
    source.GetTask().ContinueWith([&] { ranOn = std::this_thread::get_id(); });
    std::thread completer([&] { source.SetValue(3); });
    // Read before the join: a joined std::thread reports an empty id.
    std::thread::id completerId = completer.get_id();
    completer.join();
    EXPECT_EQ(ranOn, completerId);
    EXPECT_EQ(source.GetTask().Get(), 3);
}

TEST(Task, ContinuationOnCompletedTaskRunsAtOnce) {
    auto task = Task<int>::FromValue(1);
    bool ran = false;
    task.ContinueWith([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(Task, FirstOutcomeWins) {
    TaskSource<int> source;
    source.SetValue(1);
    // The later outcomes must be dropped quietly; a throw from either call would fail the test.
    source.SetException(std::make_exception_ptr(std::runtime_error("late")));
    source.SetCanceled();
    EXPECT_EQ(source.GetTask().Get(), 1);
}

TEST(Task, CancellationIsATaskCanceledError) {
    TaskSource<void> source;
    source.SetCanceled();
    EXPECT_THROW(source.GetTask().Get(), TaskCanceledError);
}

TEST(ThreadPool, RunCarriesValuesAndFailures) {
    ThreadPool pool(2);
    EXPECT_EQ(pool.Run([] { return 6 * 7; }).Get(), 42);
    EXPECT_THROW(pool.Run([]() -> int { throw std::runtime_error("x"); }).Get(), std::runtime_error);
    auto worker = pool.Run([] { return std::this_thread::get_id(); }).Get();
    EXPECT_NE(worker, std::this_thread::get_id());
}

}  // namespace
}  // namespace orv::host
