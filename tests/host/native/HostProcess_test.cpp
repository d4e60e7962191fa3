// Whole processes on the real host: a second start hands over to the first and ends; the first closes only after
// its page confirmed, and then exits cleanly.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/BraskBuilder.h"
#include "host/native/GtkHostPlatform.h"
#include "support/TempFolder.h"

// Plays a single-instance handover through with real processes: Probe starts the test's own
// executable again with --probe, and RunHostProbe is the small application for that role. The
// processes share no memory, so the probe records each step as a file in the status folder, and
// the test polls for those files and for exit codes. The steps build on each other: the first
// probe reports ready, the second hands over --close, the first attempts to close, and
// confirmClose ends it.
extern char** environ;

namespace orv::host::native {

namespace {

using namespace std::chrono_literals;

// Written aside and renamed, so the test never sees a file before its text is complete.
void Touch(const std::filesystem::path& file, const std::string& text = "") {
    std::filesystem::path partial = file.string() + ".partial";
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the rename. Both names lie in one folder, so the rename is a single step on one file system.
    std::ofstream(partial) << text;
    std::filesystem::rename(partial, file);
}

}  // namespace

// The probe: a small application on the real host. Arguments: application id, status folder, anything else.
int RunHostProbe(int argc, char** argv) {
    // argv[1] is the --probe switch, so the probe's own arguments begin at index 2.
    std::string appId = argv[2];
    std::filesystem::path status = argv[3];
    // The callbacks below capture this by reference while it is still null; Build fills it, so
    // they may use it only after that.
    std::shared_ptr<Brask> host;
    BraskBuilder builder;
    builder.Title = "Host probe";
    builder.Width = 900;
    builder.Height = 700;
    builder.Content = std::make_shared<FolderContent>((std::filesystem::path(ORRINVALE_TEST_DATA) / "www").string(),
                                                      "probe.localhost", "host.html");
    builder.UseSingleInstance(appId);
    // The process id in the file name lets the test tell which process ran its start-up.
    builder.OnStartup = [&] { Touch(status / ("started-" + std::to_string(getpid()))); };
    builder.OnBeforeClose = [](Brask& self) {
        // This lambda captures nothing, so it finds the status folder through the environment
        // variable that the test sets before it spawns the probe.
        Touch(std::filesystem::path(getenv("ORV_PROBE_STATUS")) / "before-close");
        self.Webview()->Eval("window.dispatchEvent(new Event('before-close'))");
    };
    builder.OnSecondInstance = [&](const std::vector<std::string>& args, const std::string& cwd) {
        std::string joined;
        for (const std::string& arg : args) joined += arg + "\n";
        Touch(status / "second-instance", joined + "cwd=" + cwd + "\n");
        // The arguments are recorded first, whatever they are; only --close in last place goes on
        // to close the window.
        if (args.empty() || args.back() != "--close") return;
        // A close attempt as the user's click on the close button makes it.
        if (auto* window = static_cast<GtkWindow*>(host->GetWindow())) gtk_window_close(window);
    };
    builder.AddAction("probeReady", [&] { Touch(status / "ready"); });
    builder.AddAction("confirmClose", [&] {
        // Recorded before Terminate, so the file is there by the time the process has ended.
        Touch(status / "confirmed");
        host->SetIsClosing(true);
        host->Webview()->Terminate();
    });
    (void)argc;
    host = builder.Build();
    GtkHostPlatform platform;
    host->Run(platform);
    host->Dispose();
    return 0;
}

namespace {

// Owns one child process: the constructor spawns it, WaitForExit collects its exit status, and the
// destructor kills and reaps a child not yet collected, so a failed test leaves no probe running.
class Probe {
public:
    Probe(const std::string& appId, const std::filesystem::path& status, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"/proc/self/exe", "--probe", appId, status.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        // These pointers lead into the strings of args, so args must be complete before they are
        // taken and must outlive the spawn. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        // posix_spawn returns its error number directly. On failure the pid is set back to -1,
        // which makes Started false and keeps the destructor from signalling.
        if (posix_spawn(&pid_, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    }
    ~Probe() {
        // Both checks matter: kill with -1 would reach every process the user may signal, and the
        // pid of a collected child may already belong to another process.
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // The exit code, or none when it did not end within the patience.
    std::optional<int> WaitForExit(std::chrono::milliseconds patience) {
        auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // With WNOHANG waitpid returns 0 while the child still runs. Death by a signal becomes
            // 128 plus its number, so SIGKILL (9) gives 137 and cannot pass for a clean 0.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

// The file is looked for before the clock, so one that already exists counts even with no patience
// left.
bool WaitForFile(const std::filesystem::path& file, std::chrono::milliseconds patience) {
    auto deadline = std::chrono::steady_clock::now() + patience;
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

TEST(HostProcessTest, SecondStartHandsOverAndConfirmedCloseExitsCleanly) {
    orv::testing::TempFolder temp;
    std::filesystem::path status = temp / "status";
    std::filesystem::create_directories(status);
    std::filesystem::create_directories(temp / "data");
    const char* savedDataHome = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    std::optional<std::string> restoreDataHome =
        savedDataHome ? std::optional<std::string>(savedDataHome) : std::nullopt;
    // Set before the first spawn, since the probes inherit this environment: the data folder, and
    // with it instance.lock, moves into the temporary folder.
    setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
    setenv("ORV_PROBE_STATUS", status.c_str(), 1);
    std::string appId = "orvprobe-" + std::to_string(getpid());

    Probe first(appId, status);
    ASSERT_TRUE(first.Started());
    // The second probe may start only once the first is up; otherwise it would be open which of
    // the two becomes the running instance.
    ASSERT_TRUE(WaitForFile(status / "ready", 60s)) << "the first probe's page never loaded";
    EXPECT_TRUE(std::filesystem::exists(temp / "data" / "Brask" / appId / "instance.lock"));

    Probe second(appId, status, {"--close"});
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.WaitForExit(20s), 0) << "the second start must hand over and end";
    // The second process has ended by now, so a missing file means that its start-up did not run,
    // not that it is still to come.
    EXPECT_FALSE(std::filesystem::exists(status / ("started-" + std::to_string(second.Pid()))))
        << "the second start must not run the start-up";

    ASSERT_TRUE(WaitForFile(status / "second-instance", 20s));
    std::string handedOver = ReadFile(status / "second-instance");
    EXPECT_NE(handedOver.find("--probe\n" + appId + "\n"), std::string::npos) << handedOver;
    EXPECT_NE(handedOver.find("--close\n"), std::string::npos) << handedOver;
    // The second probe inherits the test's working directory, so that is the one it must hand
    // over.
    EXPECT_NE(handedOver.find("cwd=" + std::filesystem::current_path().string()), std::string::npos) << handedOver;

    // Nothing more is sent to the first probe: the --close handed over above set off its close.
    EXPECT_EQ(first.WaitForExit(30s), 0) << "the confirmed close must end the first probe cleanly";
    EXPECT_TRUE(std::filesystem::exists(status / "before-close"));
    EXPECT_TRUE(std::filesystem::exists(status / "confirmed"));
    unsetenv("ORV_PROBE_STATUS");
    // A variable that was unset before is removed again, not left as an empty value.
    if (restoreDataHome) {
        setenv("XDG_DATA_HOME", restoreDataHome->c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
}  // namespace orv::host::native
