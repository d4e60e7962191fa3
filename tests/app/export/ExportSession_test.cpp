// The export session's queue outlives any one session: the services can be released on the export thread itself.
#include <future>
#include <memory>

#include <gtest/gtest.h>

#include "app/export/ExportSession.h"

namespace {

TEST(ExportSession, ItsLastReferenceCanGoOnTheExportThread) {
    // A command's closure that owns the services to the end hands the last reference to the export thread when a
    // window closes mid-export; a queue owned by the session would then join its own thread and abort the process.
    auto session = std::make_shared<orv::app::ExportSession>();
    orv::host::ThreadPool& queue = session->Pool();
    std::promise<void> released;
    queue.Post([session = std::move(session), &released]() mutable {
        session.reset();
        released.set_value();
    });
    released.get_future().wait();

    // The queue still takes work afterwards, in order.
    auto later = std::make_shared<orv::app::ExportSession>();
    EXPECT_EQ(later->Pool().Run([&] { return later->RunExclusive([] { return 7; }); }).Get(), 7);
}

}  // namespace
