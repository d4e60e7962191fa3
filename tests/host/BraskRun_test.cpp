// The host's run on a recording platform: start-up order, the secondary-instance path, failures and disposal.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/Brask.h"
#include "host/BraskBuilder.h"
#include "host/HeadlessPlatform.h"
#include "host/ThreadPool.h"

namespace orv::host {
namespace {

// Records every platform step in one list with the host's callbacks, so the test can read the order.
class RecordingPlatform : public HeadlessPlatform {
public:
    // The log is kept by reference and passed on to the Instance, so the list must outlive the
    // platform and every host that ran on it. A held lock plays the part of another running
    // process.
    explicit RecordingPlatform(std::vector<std::string>& log, bool lockHeld = false) : log_(log), lockHeld_(lockHeld) {}

    // Stands in for the process lock. Its destructor writes to the log as well, which lets the
    // tests see exactly when the host gives the object up.
    class Instance : public SingleInstancePort {
    public:
        Instance(std::vector<std::string>& log, bool held) : log_(log), held_(held) {}
        ~Instance() override { log_.push_back("instance disposed"); }
        bool TryAcquire() override {
            log_.push_back("try lock");
            // False sends the host down the secondary path, where it calls SendActivateToPrimary
            // instead of starting up.
            return !held_;
        }
        void SendActivateToPrimary() override { log_.push_back("send activate"); }
        void StartListener(Brask&) override { log_.push_back("listen"); }

    private:
        std::vector<std::string>& log_;
        bool held_;
    };

    std::unique_ptr<SingleInstancePort> CreateSingleInstance(const std::string& appId) override {
        log_.push_back("single instance " + appId);
        // The caller owns the returned object; that is why its disposal shows up in the log when
        // the host is disposed of.
        return std::make_unique<Instance>(log_, lockHeld_);
    }
    std::shared_ptr<WebviewPort> CreateWebview(bool debug) override {
        log_.push_back(debug ? "webview debug" : "webview");
        // The step is logged first, then the base class supplies the headless webview, so the run
        // has a loop that the tests can queue work on and end.
        return HeadlessPlatform::CreateWebview(debug);
    }
    void PrepareWebview(WebviewPort&, const BraskOptions&, const IWebviewContent&) override {
        log_.push_back("prepare webview");
    }
    Brask::HostServices CreateHostServices(Brask& host) override {
        log_.push_back("host services");
        return HeadlessPlatform::CreateHostServices(host);
    }
    void ConnectBeforeClose(Brask&) override { log_.push_back("before-close hook"); }
    void ConnectWindowChanged(Brask&) override { log_.push_back("window-changed hooks"); }
    bool DetectWayland() override {
        log_.push_back("wayland test");
        return true;
    }
    // Any non-null pointer will do as a window handle; the platform's own address is easy to
    // compare and is never used as a window.
    void* GetWindow() override { return this; }
    void DisposeWindowHooks() override { log_.push_back("hooks disposed"); }
    void SetWindowState(WindowState state) override {
        // The state is logged as its number, so the Maximized request from MakeBuilder appears as
        // "state 2".
        log_.push_back("state " + std::to_string(static_cast<int>(state)));
    }
    void OpenExternalUrl(const std::string& url) override { log_.push_back("open " + url); }

private:
    std::vector<std::string>& log_;
    bool lockHeld_;
};

// Builds the settings shared by most runs in this file. The callbacks hold the log by reference,
// so it must outlive the builder and the host built from it. Tests replace single callbacks
// afterwards, before Build is called.
BraskBuilder MakeBuilder(std::vector<std::string>& log) {
    BraskBuilder builder;
    builder.DevMode = false;
    builder.Title = "Orrinvale";
    builder.Width = 1280;
    builder.Height = 800;
    builder.UseSingleInstance("orrinvale");
    builder.OnStartup = [&log] { log.push_back("startup"); };
    builder.OnReady = [&log](const ServiceProviderPtr& provider) {
        log.push_back(provider ? "ready" : "ready without container");
        // The container hands out the running host itself. The call shows that the platform can
        // already be reached when the ready callback runs.
        provider->GetRequiredService<Brask>()->SetWindowState(WindowState::Maximized);
    };
    // These three callbacks do nothing themselves. The runs look at the hook steps the platform
    // logs, and one test replaces the exception callback with its own.
    builder.OnBeforeClose = [](Brask&) {};
    builder.OnWindowChanged = [](Brask&, const WindowChangedContext&, const ServiceProviderPtr&) {};
    builder.OnUnhandledException = [](const UnhandledExceptionContext&, const ServiceProviderPtr&) {};
    return builder;
}

TEST(HostRun, PrimaryStartsInOrderAndEndsWithTheLoop) {
    std::vector<std::string> log;
    BraskBuilder builder = MakeBuilder(log);
    // Expected not to appear in the log: the queued confirmClose call ends the loop before this
    // callback gets its turn.
    builder.OnLoopStarted = [&log](const ServiceProviderPtr&) { log.push_back("loop started"); };
    // The Brask parameter is filled in by the host, not by the page, which is why the call below
    // carries no arguments.
    builder.AddAction("confirmClose", [&log](Brask& host) {
        log.push_back("confirm close");
        host.SetIsClosing(true);
        // Ends the loop and so lets Run return; without it the test would hang.
        host.Webview()->Terminate();
    });
    auto host = builder.Build();
    RecordingPlatform platform(log);
    // The window belongs to the platform, which the host does not know until Run is called.
    EXPECT_EQ(host->GetWindow(), nullptr);
    // The page's first call is queued before the loop runs, as a page would only call once it loaded.
    platform.Webview()->Dispatch([&] {
        // Both calls sit in one queued function, so the URL is opened before the loop is ended.
        platform.Webview()->Call("braskInvoke", "1", R"(["__openExternal",{"url":"https://example.org/a b"}])");
        platform.Webview()->Call("braskInvoke", "2", R"(["confirmClose"])");
    });
    // Blocks until the loop ends, so the log and the snapshot are complete when they are read
    // below.
    host->Run(platform);
    // The whole list is compared, so an extra step fails as well as a misplaced one. The lock is
    // taken before the startup callback, and that callback ends before a webview exists. The space
    // in the URL reaches the platform unescaped.
    EXPECT_EQ(
        log, (std::vector<std::string>{"single instance orrinvale", "try lock", "startup", "webview", "prepare webview",
                                       "host services", "before-close hook", "window-changed hooks", "wayland test",
                                       "listen", "ready", "state 2", "open https://example.org/a b", "confirm close"}))
        << "the loop-started callback runs after the queued call";
    EXPECT_TRUE(host->IsWayland());
    EXPECT_TRUE(host->IsClosing());
    EXPECT_EQ(host->GetWindow(), &platform);

    auto state = platform.Webview()->Snapshot();
    EXPECT_EQ(state.Title, "Orrinvale");
    EXPECT_EQ(std::make_pair(state.Width, state.Height), std::make_pair(1280, 800));
    // MakeBuilder sets no minimum sizes, so these are the builder's defaults arriving at the
    // webview.
    EXPECT_EQ(std::make_pair(state.MinWidth, state.MinHeight), std::make_pair(800, 600));
    EXPECT_EQ(state.BoundNames, std::vector<std::string>{"braskInvoke"});
    ASSERT_EQ(state.Navigations.size(), 1u);
    // The folder in between depends on where the test runs, so just the two ends of the URL are
    // compared.
    EXPECT_TRUE(state.Navigations[0].starts_with("file:///")) << state.Navigations[0];
    EXPECT_TRUE(state.Navigations[0].ends_with("/wwwroot/index.html")) << state.Navigations[0];

    log.clear();
    // A second Dispose is allowed. The instance is released once, while the platform is asked to
    // drop its hooks both times, so DisposeWindowHooks must tolerate repeated calls.
    host->Dispose();
    host->Dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"hooks disposed", "instance disposed", "hooks disposed"}));
    EXPECT_EQ(host->GetWindow(), nullptr);
}

TEST(HostRun, LoopStartedRunsAfterReadyOnceTheLoopRuns) {
    std::vector<std::string> log;
    BraskBuilder builder = MakeBuilder(log);
    RecordingPlatform platform(log);
    builder.OnLoopStarted = [&](const ServiceProviderPtr& provider) {
        log.push_back(provider ? "loop started" : "loop started without container");
        // Nothing else ends this run, so Run returning at all already shows that the callback ran
        // inside the loop.
        platform.Webview()->Terminate();
    };
    auto host = builder.Build();
    host->Run(platform);
    ASSERT_GE(log.size(), 2u);
    // Third from the end, because the ready callback also logs its window state: "ready", "state
    // 2", "loop started".
    EXPECT_EQ(log[log.size() - 3], "ready");
    EXPECT_EQ(log.back(), "loop started");
    host->Dispose();
}

TEST(HostRun, SecondInstanceHandsOverAndStartsNothing) {
    std::vector<std::string> log;
    BraskBuilder builder = MakeBuilder(log);
    auto host = builder.Build();
    // The platform's TryAcquire now returns false, as if a first instance were running.
    RecordingPlatform platform(log, /*lockHeld=*/true);
    host->Run(platform);
    // Comparing the full list shows that neither the startup callback nor any webview step was
    // reached.
    EXPECT_EQ(log, (std::vector<std::string>{"single instance orrinvale", "try lock", "send activate"}));
    EXPECT_EQ(host->Webview(), nullptr);
    EXPECT_EQ(host->GetWindow(), nullptr);
    log.clear();
    host->Dispose();
    // The instance object is released although it never obtained the lock, and the hooks are
    // dropped although none were connected.
    EXPECT_EQ(log, (std::vector<std::string>{"hooks disposed", "instance disposed"}));
}

TEST(HostRun, StartupFailureLeavesRunBeforeTheWebview) {
    std::vector<std::string> log;
    BraskBuilder builder = MakeBuilder(log);
    // Replaces the logging callback from MakeBuilder, so "startup" is missing from the expected
    // list even though the callback runs.
    builder.OnStartup = [] { throw std::runtime_error("cannot migrate"); };
    auto host = builder.Build();
    RecordingPlatform platform(log);
    // The failure goes to the caller of Run with its own type. It is not passed to the unhandled
    // exception callback.
    EXPECT_THROW(host->Run(platform), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"single instance orrinvale", "try lock"}));
    EXPECT_EQ(host->Webview(), nullptr);
    // Dispose must also work on a host whose run broke off halfway.
    host->Dispose();
}

TEST(HostRun, UnobservedTaskFailureReachesTheCallbackWhileHooked) {
    std::vector<std::string> log;
    BraskBuilder builder = MakeBuilder(log);
    std::vector<std::string> reports;
    builder.OnUnhandledException = [&](const UnhandledExceptionContext& context, const ServiceProviderPtr&) {
        // Puts message, terminating flag and source into one string: a non-terminating failure of
        // a dropped task with the message "lost" becomes "lost task".
        reports.push_back(ExceptionMessage(context.Exception) + (context.IsTerminating ? " terminating" : "") +
                          (context.Source == UnhandledExceptionSource::TaskScheduler ? " task" : " domain"));
        // If the host let this escape, Run would throw and the test would fail.
        throw std::runtime_error("the callback's own failure is dropped");
    };
    builder.OnReady = [](const ServiceProviderPtr&) {
        // A failed task that nobody looks at, dropped before the loop starts.
        TaskSource<int> source;
        // Nobody calls Get on this task. When the source goes out of scope the last reference is
        // dropped, and the failure is reported as unobserved.
        source.SetException(std::make_exception_ptr(std::runtime_error("lost")));
    };
    builder.OnLoopStarted = [](const ServiceProviderPtr&) {};
    auto host = builder.Build();
    RecordingPlatform platform(log);
    // Queued before Run, so the loop finds its own end among its first work.
    platform.Webview()->Dispatch([&] { platform.Webview()->Terminate(); });
    host->Run(platform);
    EXPECT_EQ(reports, std::vector<std::string>{"lost task"});
    host->Dispose();
    // Unhooked: later failures go nowhere.
    {
        // The same drop as before, but after Dispose has removed the hook, so the count below must
        // stay at one.
        TaskSource<int> source;
        source.SetException(std::make_exception_ptr(std::runtime_error("after")));
    }
    EXPECT_EQ(reports.size(), 1u);
}

// Records navigations and size calls in the order the (headless) window thread makes them.
class OrderedWebview : public HeadlessWebview {
public:
    void Navigate(const std::string& url) override {
        // The loading page is a long data URL; a short label keeps the expected list readable.
        Note(url.starts_with("data:text/html,") ? "navigate loading page" : "navigate " + url);
        HeadlessWebview::Navigate(url);
    }
    void SetSize(int width, int height, WebviewHint hint) override {
        // The step is noted before the base class stores the size. Once the watcher sees the
        // minimum width in a snapshot, the last step is therefore already in the list.
        Note((hint == WebviewHint::Min ? "min size " : "size ") + std::to_string(width) + "x" + std::to_string(height));
        HeadlessWebview::SetSize(width, height, hint);
    }
    // Returns a copy made under the lock, so the caller can read it while other threads go on
    // adding steps.
    std::vector<std::string> Steps() const {
        std::lock_guard lock(mutex_);
        return steps_;
    }

private:
    void Note(std::string step) {
        std::lock_guard lock(mutex_);
        steps_.push_back(std::move(step));
    }
    // Mutable so that the const Steps can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> steps_;
};

TEST(HostRun, LoadingPageComesFirstThenTheContentThenTheSizes) {
    BraskBuilder builder;
    builder.DevMode = false;
    builder.Width = 1280;
    builder.Height = 800;
    builder.ShowLoadingPage = true;
    builder.LoadingTitle = "Orrinvale";
    builder.LoadingBackgroundColor = "#202020";
    // A fixed folder makes the full content URL predictable, unlike the default content in the
    // first run test.
    builder.Content = std::make_shared<FolderContent>("/opt/app/wwwroot", "");
    auto webview = std::make_shared<OrderedWebview>();
    // The test plays the page's user: it ends the loop once the sizes have been set.
    std::thread watcher([&] {
        // The minimum width stays 0 until the final sizing step. The wait is limited to 500 * 10
        // ms, about 5 seconds; after that the loop is ended anyway, so a missing step shows as a
        // wrong list and not as a hang.
        for (int i = 0; i < 500 && webview->Snapshot().MinWidth == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        webview->Terminate();
    });
    auto host = builder.Build();
    // Handing in the webview lets the test read its steps directly.
    HeadlessPlatform platform(nullptr, webview);
    host->Run(platform);
    // The thread uses local variables by reference and must be finished before they go away;
    // destroying a joinable std::thread would also terminate the process.
    watcher.join();
    EXPECT_EQ(webview->Steps(),
              (std::vector<std::string>{"navigate loading page", "navigate file:///opt/app/wwwroot/index.html",
                                        "size 1280x800", "min size 800x600"}));
    const std::string loading = webview->Snapshot().Navigations.at(0);
    // The loading title appears with three dots added, readable in the URL without escapes.
    EXPECT_NE(loading.find("Orrinvale..."), std::string::npos) << loading;
    // The # of the colour must be escaped as %23, since a bare # would start the URL's fragment
    // and cut the page off there.
    EXPECT_NE(loading.find("%23202020"), std::string::npos) << loading;
    host->Dispose();
}

}  // namespace
}  // namespace orv::host
