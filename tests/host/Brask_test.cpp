// The command bridge end to end on the headless webview: one reply per call, its status and JSON text, the
// error callback after the reply, and replies of asynchronous handlers from the thread that completes them.
#include "host/Brask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>

#include "BridgeHarness.h"
#include "HostTestRecords.h"
#include "host/ThreadPool.h"

namespace orv::host {
namespace {

using testing_records::TestPoint;
using testing_support::BridgeHarness;
using testing_support::Reply;

// One request and all it may cause. Request is the full JSON array text as the page would send it,
// and Expected holds the status, 0 or 1, with the reply text.
struct BridgeCase {
    const char* Label;
    std::string Request;
    Reply Expected;
    // Whether the command-error callback runs, and with which command name.
    bool Reported;
    std::optional<std::string> ReportedName;
};

class BridgeTest : public testing::TestWithParam<BridgeCase> {};

// Registers one command for each kind of outcome: value, record, two forms of nothing, text that
// needs escaping, action and failure.
void RegisterSample(BraskBuilder& builder) {
    builder.AddFunction("double", [](std::int32_t v) { return v * 2; });
    builder.AddFunction("point", [] { return TestPoint{3, "a"}; });
    builder.AddFunction("nothing", [] { return std::optional<TestPoint>(); });
    builder.AddFunction("nullText", [] { return std::optional<std::string>(); });
    builder.AddFunction("text", [] { return std::string("line\n\"q\"\u00e9"); });
    builder.AddAction("act", [](std::string) {});
    builder.AddFunction("fail", []() -> int { throw std::runtime_error("say \"boom\""); });
    // Throws something not derived from std::exception. No message can be read from it, so the
    // reply falls back to "Unknown error".
    builder.AddFunction("failOdd", []() -> int { throw 42; });
}

TEST_P(BridgeTest, RequestGetsItsReply) {
    const BridgeCase& c = GetParam();
    // A new bridge for each case, so the error count below belongs to this one request.
    BridgeHarness bridge;
    RegisterSample(bridge.Builder);
    bridge.Start();
    EXPECT_EQ(bridge.Send(c.Request), c.Expected);
    auto errors = bridge.Errors();
    // Fatal, so errors[0] is read only when there is an entry.
    ASSERT_EQ(errors.size(), c.Reported ? 1u : 0u);
    if (c.Reported) {
        EXPECT_EQ(errors[0].CommandName, c.ReportedName);
        EXPECT_EQ(errors[0].RepliesBefore, 1u) << "the error reply goes out before the callback runs";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, BridgeTest,
    testing::Values(
        BridgeCase{"Value", R"(["double",{"v":21}])", {0, "42"}, false, {}},
        BridgeCase{"RecordInCamelCase", R"(["point",{}])", {0, R"({"x":3,"label":"a"})"}, false, {}},
        BridgeCase{"NameOnlyBindsEmptyObject", R"(["point"])", {0, R"({"x":3,"label":"a"})"}, false, {}},
        BridgeCase{"TrailingComma", R"(["point",])", {0, R"({"x":3,"label":"a"})"}, false, {}},
        BridgeCase{"SpacesAndNewlines", " \n[ \"double\" ,\n { \"v\" : 2 } ]\n", {0, "4"}, false, {}},
        BridgeCase{"NoneIsEmptyText", R"(["nothing",{}])", {0, ""}, false, {}},
        BridgeCase{"NullTextIsEmptyText", R"(["nullText",{}])", {0, ""}, false, {}},
        BridgeCase{"TextIsAJsonString", R"(["text",{}])", {0, R"("line\n\u0022q\u0022\u00E9")"}, false, {}},
        BridgeCase{"ActionIsEmptyText", R"(["act",{"s":"x"}])", {0, ""}, false, {}},
        BridgeCase{"HandlerFailure", R"(["fail",{}])", {1, R"({"Message":"say \u0022boom\u0022"})"}, true, "fail"},
        BridgeCase{"NonStandardThrow", R"(["failOdd",{}])", {1, R"({"Message":"Unknown error"})"}, true, "failOdd"},
        BridgeCase{"BindingFailure",
                   R"(["double",{}])",
                   {1, R"({"Message":"The given key \u0027p0\u0027 was not present in the dictionary."})"},
                   true,
                   "double"},
        BridgeCase{"UnknownCommand", R"(["nope",{}])", {1, R"({"Message":"Unknown command: nope"})"}, true, "nope"},
        BridgeCase{"NamesAreCaseSensitive",
                   R"(["Double",{"v":1}])",
                   {1, R"({"Message":"Unknown command: Double"})"},
                   true,
                   "Double"},
        BridgeCase{
            "NotAnArray", R"({"name":"double"})", {1, R"({"Message":"Invalid JSON array"})"}, true, std::nullopt},
        BridgeCase{"NumberAsName",
                   R"([5,{}])",
                   {1, R"({"Message":"Expected command name as first element"})"},
                   true,
                   std::nullopt}),
    [](const testing::TestParamInfo<BridgeCase>& info) { return info.param.Label; });

TEST(Bridge, DevelopmentModeSendsTheFullDescription) {
    BridgeHarness bridge;
    bridge.Builder.AddFunction("fail", []() -> int {
        try {
            throw std::out_of_range("inner cause");
        } catch (...) {
            // Nests the current exception inside the new one, so the description has a chain to
            // follow.
            std::throw_with_nested(std::runtime_error("outer"));
        }
    });
    bridge.Start(/*devMode=*/true);
    Reply reply = bridge.Invoke("fail");
    EXPECT_EQ(reply.Status, 1);
    // Only parts are looked for, because the spelling of type names differs between compilers.
    for (const char* part : {"runtime_error", "outer", "out_of_range", "inner cause"}) {
        EXPECT_NE(reply.Text.find(part), std::string::npos) << part << " missing from " << reply.Text;
    }
    // rfind with position 0 matches at the start alone, so this checks that the longer text still
    // has the usual message form.
    EXPECT_EQ(reply.Text.rfind(R"({"Message":")", 0), 0u);
}

TEST(Bridge, FailingErrorCallbackIsSwallowedAfterTheReply) {
    BridgeHarness bridge;
    bridge.Builder.AddFunction("fail", []() -> int { throw std::runtime_error("x"); });
    int calls = 0;
    bridge.Builder.OnCommandError = [&](const CommandErrorContext&, const ServiceProviderPtr& provider) {
        ++calls;
        // The callback gets a usable container even though it was set before the bridge was
        // started.
        EXPECT_NE(provider, nullptr);
        throw std::runtime_error("callback failed");
    };
    bridge.Start();
    EXPECT_EQ(bridge.Invoke("fail"), (Reply{1, R"({"Message":"x"})"}));
    EXPECT_EQ(calls, 1);
    // Still one reply: the callback's own failure must not produce a second one for the same call.
    EXPECT_EQ(bridge.Webview->Replies().size(), 1u);
}

// The host's own command stays registered here. The test swaps the opener function behind it, so
// the URL lands in a local variable and nothing is opened.
TEST(Bridge, RegisteredCommandReplacesHostCommand) {
    BridgeHarness bridge;
    std::string opened;
    *bridge.Builder.ExternalUrlOpener = [&](const std::string& url) { opened = url; };
    bridge.Start();
    EXPECT_EQ(bridge.Invoke("__openExternal", R"({"url":"https://example.org/"})"), (Reply{0, ""}));
    EXPECT_EQ(opened, "https://example.org/");
    EXPECT_EQ(bridge.Invoke("__setKeyboardAccessoryVisible", R"({"visible":true})"), (Reply{0, ""}));
    // A JSON string is not accepted as a boolean, so binding fails and the command does not run.
    EXPECT_EQ(bridge.Invoke("__setKeyboardAccessoryVisible", R"({"visible":"yes"})"),
              (Reply{1, R"({"Message":"Cannot deserialize type Boolean"})"}));
}

TEST(Bridge, AsynchronousReplyLeavesFromTheCompletingThread) {
    // Declared before the bridge and so destroyed after it, because the handler refers to the
    // pool.
    ThreadPool pool(2);
    BridgeHarness bridge;
    // Atomic because the pool's worker writes it and the test's thread reads it.
    std::atomic<std::thread::id> worker{};
    bridge.Builder.AddFunction("slowDouble", [&](std::int32_t v) {
        // The handler returns long before the task ends, so v has to be copied into the lambda.
        return pool.Run([&worker, v] {
            worker = std::this_thread::get_id();
            // Gives the calling thread time to return the unfinished task. The completion on the
            // worker is then what sends the reply.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return TestPoint{v * 2, std::nullopt};
        });
    });
    bridge.Start();
    EXPECT_EQ(bridge.Invoke("slowDouble", R"({"v":4})"), (Reply{0, R"({"x":8,"label":null})"}));
    auto replies = bridge.Webview->Replies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].Thread, worker.load());
    // Rules out that the reply was sent from the thread that made the call.
    EXPECT_NE(replies[0].Thread, std::this_thread::get_id());
}

TEST(Bridge, AsynchronousFailureAndCancellationAreErrorRepliesThenReported) {
    ThreadPool pool(2);
    BridgeHarness bridge;
    bridge.Builder.AddFunction(
        "failLater", [&]() { return pool.Run([]() -> TestPoint { throw std::runtime_error("late failure"); }); });
    bridge.Builder.AddFunction("cancelLater", [&]() {
        TaskSource<TestPoint> source;
        // The source is copied into the posted work, yet cancelling the copy ends the task
        // returned below: copies share one task.
        pool.Post([source]() mutable { source.SetCanceled(); });
        return source.GetTask();
    });
    // Fails before there is any task; the page must see the same kind of reply as for a failed
    // task.
    bridge.Builder.AddFunction("failNow", []() -> Task<TestPoint> { throw std::runtime_error("sync part"); });
    bridge.Start();
    EXPECT_EQ(bridge.Invoke("failLater"), (Reply{1, R"({"Message":"late failure"})"}));
    EXPECT_EQ(bridge.Invoke("cancelLater"), (Reply{1, R"({"Message":"A task was canceled."})"}));
    EXPECT_EQ(bridge.Invoke("failNow"), (Reply{1, R"({"Message":"sync part"})"}));
    // The callback runs after the reply, possibly on a pool thread, so the last Invoke may return
    // before all three reports are in.
    auto errors = bridge.WaitForErrors(3);
    ASSERT_EQ(errors.size(), 3u);
    // Reports from different threads may arrive in any order, so the names are compared as a set.
    std::set<std::string> names;
    for (const auto& error : errors) {
        // At least one, not exactly one: replies to earlier calls on this bridge are counted too.
        EXPECT_GE(error.RepliesBefore, 1u);
        names.insert(error.CommandName.value_or("<none>"));
    }
    EXPECT_EQ(names, (std::set<std::string>{"failLater", "cancelLater", "failNow"}));
}

// A service whose pool finishes the last call: the host, and the pool with it, must be freed by the thread that
// disposes of the host, never by the pool's own worker (which cannot join itself).
struct OwnedPool {
    ThreadPool Pool{1};
    // Static, so it can still be read after the object is gone.
    static inline std::atomic<std::thread::id> FreedOn{};
    // The body runs before the Pool member is destroyed, so it records the thread that goes on to
    // shut the pool down.
    ~OwnedPool() { FreedOn = std::this_thread::get_id(); }
};

TEST(Bridge, DisposeLetsRunningCallsReplyAndFreesTheHostOnItsOwnThread) {
    {
        BridgeHarness bridge;
        bridge.Builder.AddSingleton<OwnedPool>();
        // The pool comes from the service container and not from the page, which sends an empty
        // object.
        bridge.Builder.AddFunction("slow", [](std::shared_ptr<OwnedPool> owner) {
            return owner->Pool.Run([] {
                // Long enough for the call to be still running when Dispose is reached.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return TestPoint{7, std::nullopt};
            });
        });
        bridge.Start();
        // Call does not wait for the reply as Invoke does, so the test can dispose of the host in
        // the middle of the call.
        bridge.Webview->Call("braskInvoke", "late", R"(["slow",{}])");
        bridge.Host->Dispose();
        // A weak pointer does not keep the host alive. It expires as soon as the last owner lets
        // go, so a reference left in the running call would show.
        std::weak_ptr<Brask> watch = bridge.Host;
        bridge.Host.reset();
        EXPECT_TRUE(watch.expired()) << "a running call still holds the host";
        const auto replies = bridge.Webview->Replies();
        // No waiting here: Dispose must already have let the call finish and reply.
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].Text, R"({"x":7,"label":null})");
    }
    // Read after the inner scope has destroyed the bridge. If the pool were never freed, the
    // stored id would still be the default one and the check would fail too.
    EXPECT_EQ(OwnedPool::FreedOn.load(), std::this_thread::get_id());
}

TEST(Bridge, PendingCallDoesNotBlockLaterCallsAndEachGetsOneReply) {
    BridgeHarness bridge;
    // Completed by hand, so the first call stays pending for exactly as long as the test wants.
    TaskSource<TestPoint> gate;
    bridge.Builder.AddFunction("wait", [&] { return gate.GetTask(); });
    bridge.Builder.AddFunction("double", [](std::int32_t v) { return v * 2; });
    bridge.Start();
    bridge.Webview->Call("braskInvoke", "slow", R"(["wait",{}])");
    // Gets its reply while "wait" is still open, so a pending call holds up neither the bridge nor
    // the loop.
    EXPECT_EQ(bridge.Invoke("double", R"({"v":5})"), (Reply{0, "10"}));
    // Completes the task from a thread that belongs to neither the bridge nor a pool. The join
    // makes sure SetValue has returned.
    std::thread completer([&] { gate.SetValue(TestPoint{1, "late"}); });
    completer.join();
    auto slow = bridge.Webview->WaitForReply("slow", std::chrono::seconds(5));
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->Text, R"({"x":1,"label":"late"})");
    gate.SetValue(TestPoint{2, "again"});  // a second completion changes nothing
    auto replies = bridge.Webview->Replies();
    // Counts by call id, because the list also holds the reply to "double".
    EXPECT_EQ(std::count_if(replies.begin(), replies.end(), [](const auto& r) { return r.Id == "slow"; }), 1);
}

TEST(Bridge, ServiceContainerHoldsHostServices) {
    struct NullEvents : IEventService {
        void PublishEvent(const std::string&, const std::string&) override {}
    };
    BraskBuilder builder;
    builder.DevMode = false;
    auto host = builder.Build();
    // Building the host does not create the container. Run is not used here, so the test supplies
    // the host services itself.
    EXPECT_EQ(host->ServiceProvider(), nullptr);
    auto events = std::make_shared<NullEvents>();
    // Only the event service is given; the container must also be built when the other two are
    // null.
    host->BuildServiceProvider({events, nullptr, nullptr});
    auto provider = host->ServiceProvider();
    ASSERT_NE(provider, nullptr);
    // The accessor is shared between builder and host, so code that holds it from before the start
    // finds the container later.
    EXPECT_EQ(builder.ProviderAccessor->Provider, provider);
    EXPECT_EQ(provider->GetRequiredService<IEventService>(), events);
    EXPECT_EQ(provider->GetRequiredService<Brask>().get(), host.get());
    // The interface and the class must lead to the same serializer object, not to one instance
    // each.
    EXPECT_EQ(provider->GetRequiredService<IBraskJsonSerializer>().get(),
              static_cast<IBraskJsonSerializer*>(provider->GetRequiredService<BraskJsonSerializer>().get()));
}

}  // namespace
}  // namespace orv::host
