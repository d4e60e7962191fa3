// The native webview in a real window under a virtual X server: bridge round trips, window size and minimum size,
// navigation policy, external links, events, the close handshake and the file dialog.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/WebviewContent.h"
#include "host/dialogs/DialogService.h"
#include "host/events/EventService.h"
#include "host/events/ExternalUrlOpener.h"
#include "host/native/GtkDialogBackend.h"
#include "host/native/GtkWebview.h"
#include "host/native/GtkWindowGlue.h"
#include "host/window/CallbackErrors.h"
#include "host/window/WindowHooks.h"
#include "support/TempFolder.h"

// Last: Xlib defines macros (None among them) that clash with names above.
#include <gdk/gdkx.h>
#undef None

namespace orv::host::native {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::filesystem::path kWwwRoot = std::filesystem::path(ORRINVALE_TEST_DATA) / "www";

// Runs the GLib loop until `done` holds or the patience runs out.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds patience = 20s) {
    // A steady clock keeps the patience independent of changes to the system time.
    auto deadline = Clock::now() + patience;
    while (!done()) {
        // The condition is tested before the deadline, so one that already holds succeeds even
        // when the patience has run out.
        if (Clock::now() > deadline) return false;
        // The iteration must not block, because with no event pending it would sleep past the
        // deadline. The short pause comes only when nothing was dispatched, so a busy loop is
        // drained at full speed.
        if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The condition never holds, so this always runs for the whole duration. Tests use it to let work
// settle, or to give something unwanted enough time to show up before they check that it did not
// happen.
void PumpFor(std::chrono::milliseconds duration) {
    PumpUntil([] { return false; }, duration);
}

// A fake "xdg-open" first on PATH that appends each address it gets to a log, one per line.
class FakeXdgOpen {
public:
    // Changes PATH for the whole process, so programs started later find the script before the
    // real one. Create it before the webview and keep it alive until the last link has been
    // opened.
    FakeXdgOpen() {
        std::filesystem::path script = temp_ / "xdg-open";
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete before it is made executable. A script found through PATH sees its full path as
        // $0, which puts the log beside it as xdg-open.log.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$0.log\"\n";
        chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        // Copied into a string because the setenv call below may invalidate the pointer from
        // getenv.
        savedPath_ = path ? path : "";
        setenv("PATH", (temp_.Path().string() + ":" + savedPath_).c_str(), 1);
    }
    ~FakeXdgOpen() { setenv("PATH", savedPath_.c_str(), 1); }

    // Reads the log anew on each call. Until the script has run there is no log file, the first
    // getline fails and the list is empty.
    std::vector<std::string> Opened() const {
        std::vector<std::string> lines;
        std::ifstream log(temp_.Path() / "xdg-open.log");
        for (std::string line; std::getline(log, line);) lines.push_back(line);
        return lines;
    }
    // The script runs in another process, so its line turns up some time after the click; this
    // polls for it while keeping the window alive. The whole line must equal the address.
    bool WaitFor(const std::string& url) const {
        return PumpUntil([&] {
            for (const std::string& line : Opened()) {
                if (line == url) return true;
            }
            return false;
        });
    }

private:
    orv::testing::TempFolder temp_;
    std::string savedPath_;
};

// The value of member `name` inside a small JSON object text; enough for the fixture's own requests.
std::string ArgumentText(const std::string& request) {
    // A request is a JSON array of name and argument, so the first comma ends the name:
    // ["echo",{"n":5}] leaves {"n":5}] here.
    size_t comma = request.find(',');
    if (comma == std::string::npos) return "{}";
    std::string rest = request.substr(comma + 1);
    // Cuts at the last bracket, not the first, because the argument may hold arrays itself:
    // {"list":[1,2]}] must become {"list":[1,2]}.
    return rest.substr(0, rest.rfind(']'));
}

// Takes the text between the first two quotes. For ["fail",{}] they are at 1 and 6, so 6 - 1 - 1 =
// 4 characters are taken from position 2.
std::string CommandName(const std::string& request) {
    size_t open = request.find('"');
    return request.substr(open + 1, request.find('"', open + 1) - open - 1);
}

// Holds a webview wired to a small host that answers the page's calls and records what it saw. The
// callbacks capture this fixture, and xdgOpen comes before webview so that PATH is already changed
// when the webview is created. Apart from the workers' replies, everything runs on the test's own
// thread, which doubles as the window thread.
struct WindowFixture : ::testing::Test {
    FakeXdgOpen xdgOpen;
    std::shared_ptr<GtkWebview> webview;
    std::vector<std::string> reports;
    std::vector<std::string> openExternalCalls;
    // Addresses the navigation policy passed on, kept apart from openExternalCalls so that a test
    // can tell which of the two routes a link took.
    std::vector<std::string> policyHandOffs;
    std::thread::id windowThread = std::this_thread::get_id();
    // Written by a worker and read by the test thread, hence atomic.
    std::atomic<bool> replyFromOtherThread{false};
    std::vector<std::thread> workers;
    int confirmCloseCalls = 0;
    // Optional extra step for the confirmClose command. It may capture a test's locals, so it must
    // not be called after that test body ends.
    std::function<void()> onConfirmClose;

    void SetUp() override {
        webview = std::make_shared<GtkWebview>(false);
        // Records the address before opening it, so the hand-off can be checked apart from what
        // the browser script logs.
        webview->RestrictToFolder(kWwwRoot.string(), [this](const std::string& url) {
            policyHandOffs.push_back(url);
            ExternalUrlOpener::Open(url);
        });
        AllowFileAccessFromFileUrls(*webview);
        webview->SetTitle("Orrinvale Test");
        webview->Bind("braskInvoke",
                      [this](const std::string& id, const std::string& request) { HandleInvoke(id, request); });
        // Reports are stored as raw request text and answered at once, so the page's call does not
        // stay pending.
        webview->Bind("braskReport", [this](const std::string& id, const std::string& request) {
            reports.push_back(request);
            webview->Return(id, 0, "");
        });
        // The two calls set different things, the starting size and the smallest size allowed; the
        // size test depends on both pairs of numbers.
        webview->SetSize(1024, 700, WebviewHint::None);
        webview->SetSize(800, 600, WebviewHint::Min);
    }

    void TearDown() override {
        // Workers use the webview and the fixture's members, so they must have finished before
        // anything is torn down.
        for (std::thread& worker : workers) worker.join();
        PumpFor(50ms);  // lets replies queued by the workers run before the webview goes
        webview.reset();
    }

    // Plays the host's side of braskInvoke by picking a reply from the command name. Each branch
    // has to call Return with the id it was given, so a new command in the fixture page needs its
    // own branch here.
    void HandleInvoke(const std::string& id, const std::string& request) {
        EXPECT_EQ(std::this_thread::get_id(), windowThread) << "page calls must arrive on the window thread";
        std::string name = CommandName(request);
        std::string args = ArgumentText(request);
        if (name == "echo") {
            webview->Return(id, 0, args);
        } else if (name == "fail") {
            // A status other than 0 makes the page's promise reject, with this object as the
            // reason.
            webview->Return(id, 1, R"({"Message":"Scene not found"})");
        } else if (name == "empty") {
            webview->Return(id, 0, "");
        } else if (name == "async") {
            // The id is captured by value because the reference is only good during this call,
            // while the worker replies 50 ms later.
            workers.emplace_back([this, id] {
                std::this_thread::sleep_for(50ms);
                // Set before the reply goes out, so the flag is already in place when the page
                // reports the outcome.
                replyFromOtherThread = std::this_thread::get_id() != windowThread;
                webview->Return(id, 0, R"({"from":"worker"})");
            });
        } else if (name == "__openExternal") {
            openExternalCalls.push_back(args);
            // The marker "url":" is 7 characters long, so start lands on the first character of
            // the address, and the next quote ends it.
            size_t start = args.find("\"url\":\"") + 7;
            ExternalUrlOpener::Open(args.substr(start, args.find('"', start) - start));
            webview->Return(id, 0, "");
        } else if (name == "confirmClose") {
            ++confirmCloseCalls;
            if (onConfirmClose) onConfirmClose();
            webview->Return(id, 0, "");
        }
    }

    // Waits for the page's own "calls" report and not just for the end of loading, because that
    // report shows that the scripts ran and that calls travelled both ways.
    void LoadFixture() {
        webview->Navigate(FolderContent(kWwwRoot.string(), "").ToWebviewUrl());
        ASSERT_TRUE(PumpUntil([&] { return !Reports("calls").empty(); })) << "the fixture page never reported";
    }

    // Matches on the serialized text, so it relies on the page writing "event":"name" without
    // spaces. The result holds copies in order of arrival and stays valid when more reports come
    // in.
    std::vector<std::string> Reports(const std::string& event) const {
        std::vector<std::string> found;
        for (const std::string& report : reports) {
            if (report.find("\"event\":\"" + event + "\"") != std::string::npos) found.push_back(report);
        }
        return found;
    }

    std::string CurrentUri() const {
        const char* uri = webkit_web_view_get_uri(webview->WebView());
        // WebKit gives null while no address is set, and a std::string must not be built from
        // null.
        return uri ? uri : "";
    }

    // Gives no result back; tests see the effect of a script by pumping the loop and then looking
    // at reports, addresses or the browser log.
    void RunScript(const std::string& script) { webview->Eval(script); }
};

TEST_F(WindowFixture, BridgeCallsResolveRejectAndRoundTripUnicode) {
    LoadFixture();
    std::vector<std::string> calls = Reports("calls");
    // More than one report would mean that the page was loaded or ran its calls twice.
    ASSERT_EQ(calls.size(), 1u);
    const std::string& report = calls[0];
    // The page reports each outcome as {resolved, type, value}.
    EXPECT_NE(
        report.find(R"("echo":{"resolved":true,"type":"object","value":{"text":"hi","n":5,"nested":{"list":[1,2]}}})"),
        std::string::npos)
        << report;
    EXPECT_NE(report.find(R"("fail":{"resolved":false,"type":"object","value":{"Message":"Scene not found"}})"),
              std::string::npos)
        << report;
    // JSON has no undefined, so the page names the type separately and sends null as the value.
    const std::string empty = R"("empty":{"resolved":true,"type":"undefined","value":null})";
    EXPECT_NE(report.find(empty), std::string::npos) << report;
    EXPECT_NE(report.find(R"("async":{"resolved":true,"type":"object","value":{"from":"worker"}})"), std::string::npos)
        << report;
    EXPECT_NE(report.find(R"("unicodeIntact":true)"), std::string::npos) << report;
    // Shows that the "async" answer above really came from another thread and not from the window
    // thread.
    EXPECT_TRUE(replyFromOtherThread.load());
}

TEST_F(WindowFixture, WindowHasItsTitleAndSizeAndKeepsItsMinimum) {
    LoadFixture();
    GtkWindow* window = webview->Window();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(gtk_window_get_title(window), "Orrinvale Test");
    GtkNativeWindow native(*webview);
    // The window system applies sizes asynchronously, so the size is polled and not read once.
    ASSERT_TRUE(PumpUntil([&] { return native.Size() == std::pair(1024, 700); }, 5s))
        << native.Size().first << "x" << native.Size().second;

    // Asks for less than the 800 by 600 minimum in both directions; the wait gives a wrong size
    // time to take effect before it is read.
    gtk_window_resize(window, 300, 200);
    PumpFor(500ms);
    auto [width, height] = native.Size();
    EXPECT_GE(width, 800);
    EXPECT_GE(height, 600);
}

TEST_F(WindowFixture, LinkToAnotherSiteGoesToTheBrowserNotTheWindow) {
    LoadFixture();
    std::string page = CurrentUri();
    // The click goes through the page's script, which cancels the navigation and calls
    // __openExternal; HandleInvoke then opens the address.
    RunScript("document.getElementById('inside-link').click();");
    ASSERT_TRUE(xdgOpen.WaitFor("https://example.org/clicked?x=1"));
    ASSERT_EQ(openExternalCalls.size(), 1u) << "the click must go through the bridge";
    EXPECT_EQ(openExternalCalls[0], R"({"url":"https://example.org/clicked?x=1"})");
    EXPECT_TRUE(policyHandOffs.empty()) << "the click script must have cancelled the navigation";
    // A navigation that was not cancelled could still start after the browser call, so the address
    // is checked only after a pause.
    PumpFor(200ms);
    EXPECT_EQ(CurrentUri(), page);

    // Other schemes are left to the page, and the e-mail link is refused by the navigation policy.
    RunScript("document.getElementById('mail').click();");
    PumpFor(300ms);
    // Still the one call from the first link, so the mail link did not use the bridge.
    EXPECT_EQ(openExternalCalls.size(), 1u);
    EXPECT_EQ(CurrentUri(), page);
}

TEST_F(WindowFixture, NavigationStaysInsideTheContentFolder) {
    LoadFixture();
    RunScript("document.getElementById('local').click();");
    // Only the end of the address is compared because the part before it depends on where the test
    // data lies.
    ASSERT_TRUE(PumpUntil([&] { return CurrentUri().ends_with("/www/other.html"); }, 5s)) << CurrentUri();
}

TEST(NavigationPolicyTest, ClickedWebLinksGoToTheBrowserAndFramesNowhere) {
    FakeXdgOpen xdgOpen;
    // Without the click script the policy alone must keep the window on our pages.
    auto webview = std::make_shared<GtkWebview>(false, false);
    // Filled by the policy callback below, which captures it by reference.
    std::vector<std::string> handOffs;
    webview->RestrictToFolder(kWwwRoot.string(), [&](const std::string& url) {
        handOffs.push_back(url);
        ExternalUrlOpener::Open(url);
    });
    std::string page = FolderContent(kWwwRoot.string(), "", "framed.html").ToWebviewUrl();
    webview->Navigate(page);
    ASSERT_TRUE(PumpUntil([&] { return !webkit_web_view_is_loading(webview->WebView()); }));
    // The frame may ask for its navigation after the main page is done, so give it time before
    // checking that nothing was handed off.
    PumpFor(300ms);
    EXPECT_TRUE(handOffs.empty()) << "the embedded frame must not open the browser";

    webview->Eval("document.getElementById('external').click();");
    ASSERT_TRUE(xdgOpen.WaitFor("https://example.org/plain-link"));
    // Comparing the whole list also proves that one click led to one hand-off and that the frame
    // added none.
    EXPECT_EQ(handOffs, std::vector<std::string>{"https://example.org/plain-link"});
    PumpFor(200ms);
    EXPECT_EQ(std::string(webkit_web_view_get_uri(webview->WebView())), page);
}

TEST(NavigationPolicyTest, RedirectsNobodyAskedForAreRefusedQuietly) {
    FakeXdgOpen xdgOpen;
    auto webview = std::make_shared<GtkWebview>(false);
    std::vector<std::string> handOffs;
    // This handler only records, since a hand-off of any kind already fails the test.
    webview->RestrictToFolder(kWwwRoot.string(), [&](const std::string& url) { handOffs.push_back(url); });
    std::string page = FolderContent(kWwwRoot.string(), "", "redirect.html").ToWebviewUrl();
    webview->Navigate(page);
    // The expected outcome is that nothing happens, so there is no condition to wait for and a
    // fixed time has to do.
    PumpFor(1000ms);
    EXPECT_EQ(std::string(webkit_web_view_get_uri(webview->WebView())), page);
    EXPECT_TRUE(handOffs.empty());
}

TEST(NavigationPolicyTest, FolderWithSpacesAndNonAsciiLettersLoadsByItsFileUrl) {
    orv::testing::TempFolder temp;
    // Each odd part breaks an address that is not escaped: # would start a fragment, and a literal
    // %20 would be decoded to a space unless its percent sign is written as %25.
    std::filesystem::path root = temp / "wwwroot ü #1 %20";
    std::filesystem::create_directories(root);
    // The copied file gets a space in its own name too, so the page name has to be escaped as well
    // as the folder.
    std::filesystem::copy_file(kWwwRoot / "other.html", root / "start page.html");
    auto webview = std::make_shared<GtkWebview>(false);
    webview->RestrictToFolder(root.string(), nullptr);
    webview->Navigate(FolderContent(root.string(), "", "start page.html").ToWebviewUrl());
    // The title comes from inside the file, so it proves that the page was found and read, which
    // the address alone would not.
    ASSERT_TRUE(PumpUntil([&] {
        const char* title = webkit_web_view_get_title(webview->WebView());
        return title != nullptr && std::string(title) == "Other page";
    }));
}

TEST(NavigationPolicyTest, PagesOutsideTheFolderAreRefused) {
    auto webview = std::make_shared<GtkWebview>(false);
    // Allows only the sub folder, while the page asked for below lies one level above it.
    webview->RestrictToFolder((kWwwRoot / "sub").string(), nullptr);
    std::string outside = FolderContent(kWwwRoot.string(), "").ToWebviewUrl();
    webview->Navigate(outside);
    // The refused request may show as the pending address until the policy answers, later on a loaded machine.
    EXPECT_TRUE(PumpUntil([&] {
        const char* uri = webkit_web_view_get_uri(webview->WebView());
        return uri == nullptr || std::string(uri) != outside;
    }));
    // A second look after a pause, in case the page was still on its way when the first check
    // passed. The address is fetched again because the earlier pointer may no longer be valid.
    PumpFor(500ms);
    const char* uri = webkit_web_view_get_uri(webview->WebView());
    EXPECT_TRUE(uri == nullptr || std::string(uri) != outside) << uri;
    EXPECT_EQ(webkit_web_view_get_title(webview->WebView()), nullptr);
}

TEST_F(WindowFixture, MessagesWithoutThePageTokenAreNotDelivered) {
    LoadFixture();
    size_t before = reports.size();
    // Posts straight to the message handler, past the page's bridge functions: first an object of
    // the right shape with a wrong token, then a bare string. Neither may reach the braskReport
    // callback, so the number of reports has to stay the same.
    RunScript(
        "window.webkit.messageHandlers.__brask.postMessage({t: 'guess', n: 'braskReport', i: '99', a: '[{}]'});"
        "window.webkit.messageHandlers.__brask.postMessage('[\"braskReport\"]');");
    PumpFor(300ms);
    EXPECT_EQ(reports.size(), before);
}

TEST_F(WindowFixture, EventsAndDispatchReachThePageOnTheWindowThread) {
    LoadFixture();
    EventService events(webview);
    std::atomic<bool> ranOnWindowThread{false};
    // The window thread waits in join() while this thread runs, so PublishEvent and Dispatch must
    // only queue their work. If either waited for the window thread, the test would deadlock here.
    std::thread([&] {
        events.PublishEvent("orv-test-event", R"({"n":1,"s":"é"})");
        webview->Dispatch([&] { ranOnWindowThread = std::this_thread::get_id() == windowThread; });
    }).join();
    // The queued work runs only now, as the loop is pumped. The event goes to the page and comes
    // back as a report.
    ASSERT_TRUE(PumpUntil([&] { return !Reports("orv-test-event").empty(); }));
    EXPECT_NE(Reports("orv-test-event")[0].find(R"("detail":{"n":1,"s":"é"})"), std::string::npos);
    EXPECT_TRUE(ranOnWindowThread.load());
}

TEST_F(WindowFixture, CloseIsHeldUntilThePageConfirmsThenTheLoopEnds) {
    GtkNativeWindow native(*webview);
    // The hooks keep the address of native, and the connection is built on the hooks, so these
    // locals are declared in that order and destroyed in reverse.
    WindowHooks hooks(&native, [this](std::function<void()> action) { webview->Dispatch(std::move(action)); });
    hooks.SetBeforeClose([this] { webview->Eval("window.dispatchEvent(new Event('before-close'))"); });
    // Connected before the page loads, because a window whose page never loaded is closed without
    // asking, as a later test shows.
    WindowHookConnection connection(*webview, hooks);
    LoadFixture();

    gtk_window_close(webview->Window());
    ASSERT_TRUE(PumpUntil([&] { return Reports("before-close").size() == 1; }));
    // Closing again must ask the page again: a close that was held back does not count as an
    // answer to the next one.
    gtk_window_close(webview->Window());
    ASSERT_TRUE(PumpUntil([&] { return Reports("before-close").size() == 2; }));
    ASSERT_NE(webview->Window(), nullptr) << "the window closed before the page confirmed";

    // The page answers; confirming marks the host as closing and ends the loop from inside it.
    onConfirmClose = [&] {
        // Marking comes first, so that the close request after the loop is no longer held for the
        // page.
        hooks.MarkClosing();
        webview->Terminate();
    };
    std::atomic<bool> timedOut{false};
    // Run() blocks and has no patience of its own as PumpUntil has, so a timer ends the loop after
    // 20 seconds if the page never confirms. GLib takes a plain function pointer, so the flag
    // travels as the data argument.
    guint guard = g_timeout_add_seconds(
        20,
        [](gpointer flag) -> gboolean {
            static_cast<std::atomic<bool>*>(flag)->store(true);
            gtk_main_quit();
            return G_SOURCE_REMOVE;
        },
        &timedOut);
    // Queued before Run() so that the script, and with it the page's answer, is handled inside the
    // running loop.
    webview->Dispatch([this] { RunScript("window.braskInvoke('confirmClose', {});"); });
    webview->Run();
    // A timer that fired has already removed itself, and removing an unknown source id makes GLib
    // complain.
    if (!timedOut) g_source_remove(guard);
    ASSERT_FALSE(timedOut.load()) << "confirm-close did not end the loop";
    EXPECT_EQ(confirmCloseCalls, 1);

    gtk_window_close(webview->Window());
    // Window() turns null once the native window is destroyed, which is how the end of the close
    // is seen.
    EXPECT_TRUE(PumpUntil([&] { return webview->Window() == nullptr; }, 5s)) << "a confirmed close must go through";
}

TEST_F(WindowFixture, ResizingReportsTheNewSizeOnceTheWindowIsStill) {
    GtkNativeWindow native(*webview);
    WindowHooks hooks(&native, [this](std::function<void()> action) { webview->Dispatch(std::move(action)); });
    std::vector<WindowChangedContext> changes;
    hooks.SetWindowChanged([&](const WindowChangedContext& context) {
        EXPECT_EQ(std::this_thread::get_id(), windowThread);
        changes.push_back(context);
    });
    hooks.SetWayland(IsWaylandDisplay());
    WindowHookConnection connection(*webview, hooks);
    LoadFixture();
    PumpFor(600ms);  // the start-up burst, which is not reported
    // Drops whatever came in during start-up, so the count below covers this test's resizes alone.
    changes.clear();

    // The steps are 50 ms apart, too short for the window to count as still, so 860, 880 and 900
    // form one burst and only the last width is reported.
    for (int width : {860, 880, 900}) {
        gtk_window_resize(webview->Window(), width, 650);
        PumpFor(50ms);
    }
    ASSERT_TRUE(PumpUntil([&] { return !changes.empty(); }, 5s));
    // Keeps pumping after the first report so that a second one for the same burst would be
    // noticed.
    PumpFor(500ms);
    ASSERT_EQ(changes.size(), 1u) << "one burst, one report";
    EXPECT_EQ(changes[0].Width, 900);
    EXPECT_EQ(changes[0].Height, 650);
    EXPECT_EQ(changes[0].State, WindowState::Normal);
    EXPECT_TRUE(changes[0].X.has_value());

    hooks.MarkClosing();
    // A real change of size, from 900 by 650 to 1000 by 700, so the missing report can only be due
    // to MarkClosing.
    gtk_window_resize(webview->Window(), 1000, 700);
    PumpFor(600ms);
    EXPECT_EQ(changes.size(), 1u) << "no report once closing";
}

// Maximizing and fullscreen need a window manager; without one the test is skipped.
bool WindowManagerRunning() {
    GdkScreen* screen = gdk_screen_get_default();
    // Polls for up to 5 seconds because a window manager started along with the test may not have
    // announced itself yet. GDK gives the name "unknown" when there is none.
    return PumpUntil(
        [&] {
            const char* name = gdk_x11_screen_get_window_manager_name(screen);
            return name != nullptr && std::string(name) != "unknown";
        },
        5s);
}

TEST_F(WindowFixture, WindowStatesAreEnteredAndReported) {
    // The display type is checked first because the window manager query may only be used on an
    // X11 screen.
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default()) || !WindowManagerRunning()) {
        GTEST_SKIP() << "no window manager on this display";
    }
    GtkNativeWindow native(*webview);
    WindowHooks hooks(&native, [this](std::function<void()> action) { webview->Dispatch(std::move(action)); });
    std::vector<WindowChangedContext> changes;
    hooks.SetWindowChanged([&](const WindowChangedContext& context) { changes.push_back(context); });
    WindowHookConnection connection(*webview, hooks);
    LoadFixture();
    PumpFor(600ms);

    struct Step {
        WindowState target;
        WindowState reported;
    };
    // The order matters: each step starts from the state before it, so the last one must go from
    // fullscreen straight to normal and not fall back to maximized.
    const Step steps[] = {
        {WindowState::Maximized, WindowState::Maximized},
        {WindowState::Fullscreen, WindowState::Fullscreen},
        {WindowState::Normal, WindowState::Normal},
    };
    for (const Step& step : steps) {
        // Without this, a report left from the step before could satisfy the wait below.
        changes.clear();
        hooks.SetWindowState(step.target);
        ASSERT_TRUE(PumpUntil([&] { return hooks.CurrentState() == step.target; }, 5s))
            << "state " << static_cast<int>(step.target) << " never reached";
        // Looks at the latest report only, since a change of state may pass through others on its
        // way.
        ASSERT_TRUE(PumpUntil([&] { return !changes.empty() && changes.back().State == step.reported; }, 5s))
            << "state " << static_cast<int>(step.target) << " never reported";
    }

    hooks.SetWindowState(WindowState::Minimized);
    // For minimizing, only the state itself is checked, not a report of it.
    ASSERT_TRUE(PumpUntil([&] { return hooks.CurrentState() == WindowState::Minimized; }, 5s));
    hooks.Activate();
    EXPECT_TRUE(PumpUntil([&] { return hooks.CurrentState() == WindowState::Normal; }, 5s))
        << "activation must bring a minimized window back";
}

TEST_F(WindowFixture, LoadingPageShowsInsideTheFolderRestriction) {
    bool loaded = false;
    // The observer holds a reference to a local while the webview lives on until TearDown, so it
    // is taken off again at the end of the test.
    webview->SetLoadObserver([&](bool ok) { loaded = ok; });
    const std::string page = LoadingContent(LoadingContent::CreateLoadingHtml("Orrinvale", "#202020")).ToWebviewUrl();
    webview->Navigate(page);
    ASSERT_TRUE(PumpUntil([&] { return loaded; })) << "the generated loading page was refused";
    EXPECT_TRUE(CurrentUri().starts_with("data:text/html,")) << CurrentUri();
    webview->SetLoadObserver(nullptr);
}

TEST_F(WindowFixture, WindowWhosePageNeverLoadedClosesAtOnce) {
    GtkNativeWindow native(*webview);
    WindowHooks hooks(&native, [this](std::function<void()> action) { webview->Dispatch(std::move(action)); });
    int beforeClose = 0;
    hooks.SetBeforeClose([&] { ++beforeClose; });
    WindowHookConnection connection(*webview, hooks);
    bool finished = false;
    // WebKit signals the finished stage after a failed load too, so this flag means that the
    // attempt is over, not that a page is shown. The plus sign turns the lambda into the plain
    // function pointer that G_CALLBACK needs.
    g_signal_connect(webview->WebView(), "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                         if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                     }),
                     &finished);
    webview->Navigate(FolderContent((kWwwRoot / "missing").string(), "").ToWebviewUrl());
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    PumpFor(100ms);
    // MarkClosing was not called, so the close goes through only because no page was loaded that
    // could answer.
    gtk_window_close(webview->Window());
    EXPECT_TRUE(PumpUntil([&] { return webview->Window() == nullptr; }, 5s));
    EXPECT_EQ(beforeClose, 0);
}

TEST_F(WindowFixture, FileDialogFiltersWithoutRegardToCaseAndReturnsTheChoice) {
    orv::testing::TempFolder folder;
    std::filesystem::path chosen = folder / "Kärta.PNG";
    std::ofstream(chosen) << "png";
    DialogService dialogs(std::make_unique<GtkDialogBackend>(webview), true, "x11");

    // The flags start out as the opposite of what the test expects, so a dialog that never appears
    // or has no filter fails the checks at the end.
    struct Seen {
        std::filesystem::path chosen;
        bool parented = false;
        bool matchesUpper = false;
        bool matchesText = true;
        GtkWindow* main = nullptr;
    } seen{chosen, false, false, true, webview->Window()};
    // OpenFileDialog does not return until the dialog is answered, so the answer has to come from
    // a timer that fires inside the dialog's own loop. The timer points at seen, which outlives
    // that call.
    g_timeout_add(
        300,
        [](gpointer data) -> gboolean {
            auto* seen = static_cast<Seen*>(data);
            // The caller owns the list but not the windows in it, so only the list is freed below.
            GList* windows = gtk_window_list_toplevels();
            bool answered = false;
            for (GList* node = windows; node; node = node->next) {
                if (!GTK_IS_FILE_CHOOSER_DIALOG(node->data)) continue;
                answered = true;
                auto* dialog = GTK_WIDGET(node->data);
                seen->parented = gtk_window_get_transient_for(GTK_WINDOW(dialog)) == seen->main;
                GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(dialog));
                if (filter) {
                    GtkFileFilterInfo info{};
                    // Tells GTK which fields of the info are filled in; the filter is asked about
                    // names alone, without a real file.
                    info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
                    info.display_name = "MAP.PNG";
                    seen->matchesUpper = gtk_file_filter_filter(filter, &info);
                    info.display_name = "notes.txt";
                    seen->matchesText = gtk_file_filter_filter(filter, &info);
                }
                gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(dialog), seen->chosen.c_str());
                gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
            }
            g_list_free(windows);
            // A loaded machine may take longer than one tick to show the dialog; keep looking until it is up.
            return answered ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
        },
        &seen);
    std::optional<std::string> result = dialogs.OpenFileDialog("png,jpg", folder.Path().string());
    EXPECT_EQ(result, chosen.string());
    EXPECT_TRUE(seen.parented);
    EXPECT_TRUE(seen.matchesUpper);
    EXPECT_FALSE(seen.matchesText);
}

TEST(GtkWebviewTest, FindsTheWebViewInsideTheWindow) {
    GtkWebview webview(false);
    EXPECT_EQ(FindWebKitWebView(GTK_WIDGET(webview.Window())), GTK_WIDGET(webview.WebView()));
    // A window that holds only an empty box: the search must come back with null and not with some
    // other widget. GTK keeps its own reference to a top-level window, so it has to be destroyed
    // by hand.
    GtkWidget* plain = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(plain), gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
    EXPECT_EQ(FindWebKitWebView(plain), nullptr);
    gtk_widget_destroy(plain);
    EXPECT_FALSE(IsWaylandDisplay());
}

TEST(GtkWebviewTest, DebugSwitchTurnsOnDeveloperExtras) {
    for (bool debug : {false, true}) {
        GtkWebview webview(debug);
        WebKitSettings* settings = webkit_web_view_get_settings(webview.WebView());
        EXPECT_EQ(webkit_settings_get_enable_developer_extras(settings) == TRUE, debug);
        // File access is off in a new webview whatever the debug switch says, and only the
        // explicit call below turns it on.
        EXPECT_FALSE(webkit_settings_get_allow_file_access_from_file_urls(settings));
        AllowFileAccessFromFileUrls(webview);
        EXPECT_TRUE(webkit_settings_get_allow_file_access_from_file_urls(settings));
    }
}

TEST(GtkWebviewTest, SpellCheckingIsTurnedOnOnlyWhenLanguagesAreGiven) {
    GtkWebview webview(false);
    WebKitWebContext* context = webkit_web_view_get_context(webview.WebView());
    // The empty list goes first because both calls change the same context, and the second one
    // leaves spell checking on.
    SetupSpellChecking(webview, {});
    EXPECT_FALSE(webkit_web_context_get_spell_checking_enabled(context));
    SetupSpellChecking(webview, {"en_US"});
    EXPECT_TRUE(webkit_web_context_get_spell_checking_enabled(context));
    const gchar* const* languages = webkit_web_context_get_spell_checking_languages(context);
    // Dictionaries may be missing on a test machine; WebKit then lists only those it has.
    if (languages && languages[0]) {
        EXPECT_STREQ(languages[0], "en_US");
    }
}

TEST(GtkWebviewTest, TerminateEndsTheLoopFromAnyThreadAndBeforeItStarts) {
    {
        // A Terminate() that comes before Run() must be remembered; if it were lost, Run() would
        // block here until the alarm in main kills the process.
        GtkWebview webview(false);
        webview.Terminate();
        webview.Run();  // returns at once
    }
    GtkWebview webview(false);
    std::thread other([&] {
        // Gives Run() on the main thread time to enter its loop, so that this covers stopping a
        // loop already running.
        std::this_thread::sleep_for(100ms);
        webview.Terminate();
    });
    auto started = Clock::now();
    webview.Run();
    other.join();
    // A generous limit for slow machines; a loop that never ends is caught by the alarm instead.
    EXPECT_LT(Clock::now() - started, 60s);
}

TEST(GtkWebviewTest, DispatchedActionsAfterDisposalDoNotRun) {
    bool ran = false;
    {
        GtkWebview webview(false);
        // The loop is not pumped inside this block, so the action is still queued when the webview
        // is destroyed.
        webview.Dispatch([&] { ran = true; });
    }
    // A leftover action would run now. The flag is declared outside the block, so even then it
    // would write to a live variable.
    PumpFor(100ms);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace orv::host::native

namespace orv::host::native {
int RunHostProbe(int argc, char** argv);
}

int main(int argc, char** argv) {
    // The window test must never hang a test run.
    alarm(500);
    // The count is checked first, so argv[1] is there to read. The probe needs at least two more
    // arguments after its switch and runs without GoogleTest.
    if (argc >= 4 && std::string(argv[1]) == "--probe") return orv::host::native::RunHostProbe(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // An exception caught around a callback never reaches GoogleTest by itself, so it is reported
    // as a failure of the running test. Rethrowing is the way to get the message out of an
    // exception_ptr.
    orv::host::SetCallbackErrorReporter([](std::exception_ptr error, std::string_view where) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exception in callback " << where << ": " << e.what();
        } catch (...) {
            ADD_FAILURE() << "unknown exception in callback " << where;
        }
    });
    return RUN_ALL_TESTS();
}
