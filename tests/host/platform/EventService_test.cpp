// Page events reach the page through the window thread, as one fixed script.
#include "host/events/EventService.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace orv::host {
namespace {

// Checks that publishing an event leaves an action on the webview's queue and that the script is
// evaluated when that action runs. RecordingWebview keeps the two steps apart: Dispatch stores
// actions in queued, Eval stores scripts in evaluated, and the remaining calls do nothing. A test
// plays the window thread by calling the queued actions itself, so it can look at the state before
// and after.
class RecordingWebview final : public WebviewPort {
public:
    void Run() override {}
    void Terminate() override {}
    void SetTitle(const std::string&) override {}
    void SetSize(int, int, WebviewHint) override {}
    void Navigate(const std::string&) override {}
    void Init(const std::string&) override {}
    void Eval(const std::string& script) override { evaluated.push_back(script); }
    void Bind(const std::string&, BindCallback) override {}
    void Return(const std::string&, int, const std::string&) override {}
    void Dispatch(std::function<void()> action) override { queued.push_back(std::move(action)); }

    std::vector<std::string> evaluated;
    std::deque<std::function<void()>> queued;
};

TEST(EventServiceTest, EvaluatesTheEventScriptOnlyWhenTheWindowThreadRunsIt) {
    auto shared = std::make_shared<RecordingWebview>();
    RecordingWebview& webview = *shared;
    EventService events(shared);
    events.PublishEvent("world-changed", R"({"id":3,"name":"Ærø"})");
    EXPECT_TRUE(webview.evaluated.empty()) << "published before the caller's work ended";
    ASSERT_EQ(webview.queued.size(), 1u);
    webview.queued.front()();
    ASSERT_EQ(webview.evaluated.size(), 1u);
    // The JSON lands in the script unchanged as a JavaScript literal, with no quotes around it and
    // the non-ASCII letters left as they are.
    EXPECT_EQ(webview.evaluated[0],
              R"(window.dispatchEvent(new CustomEvent('world-changed', { detail: {"id":3,"name":"Ærø"} }));)");
}

TEST(EventServiceTest, EventsKeepTheirOrder) {
    auto shared = std::make_shared<RecordingWebview>();
    RecordingWebview& webview = *shared;
    EventService events(shared);
    events.PublishEvent("a", "1");
    events.PublishEvent("b", "null");
    // The actions stay in the deque while they run; one that dispatched again would invalidate
    // this loop's iterators.
    for (auto& action : webview.queued) action();
    ASSERT_EQ(webview.evaluated.size(), 2u);
    EXPECT_NE(webview.evaluated[0].find("'a'"), std::string::npos);
    EXPECT_NE(webview.evaluated[1].find("detail: null"), std::string::npos);
}

TEST(EventServiceTest, EventsForAWebviewThatIsGoneAreDropped) {
    auto shared = std::make_shared<RecordingWebview>();
    EventService events(shared);
    events.PublishEvent("a", "1");
    // Moved out so that the action outlives the webview; left inside, it would be destroyed
    // together with the queue.
    auto queued = std::move(shared->queued);
    shared.reset();
    events.PublishEvent("b", "2");         // nothing left to queue on
    for (auto& action : queued) action();  // a queued event finds no page
}

}  // namespace
}  // namespace orv::host
