// External links: which addresses are opened, in what form, and through which launcher.
#include "host/events/ExternalUrlOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/TempFolder.h"

namespace orv::host {
namespace {

// Pins down how a web address is rewritten or refused, and which launcher program then receives
// it. The launcher tests point PATH at a temporary folder of small shell scripts that write their
// arguments to files, so no real browser starts. The tests poll for such a file, or wait a fixed
// time before concluding that a script did not run. PATH belongs to the whole process, so a
// FakeLaunchers object has to stay alive for as long as its launchers are needed.
TEST(ExternalUrlOpenerTest, NormalizesWebAddressesAndRefusesTheRest) {
    struct Case {
        const char* input;
        std::optional<std::string> expected;
    };
    // Some rows differ by one detail: port 443 is dropped for https but 8443 stays, and a lone %
    // becomes %25 while an existing %25 is not escaped again. Port 99999 is refused because ports
    // end at 65535.
    const Case cases[] = {
        {"https://example.com/a?b=c#d", "https://example.com/a?b=c#d"},
        {"HTTPS://Example.COM/Path", "https://example.com/Path"},
        {"http://example.com", "http://example.com/"},
        {"  https://example.com/x  ", "https://example.com/x"},
        {"http://example.com:80/a", "http://example.com/a"},
        {"https://example.com:443/a", "https://example.com/a"},
        {"https://example.com:8443/a", "https://example.com:8443/a"},
        {"https://example.com/a b", "https://example.com/a%20b"},
        {"https://example.com/caf\xC3\xA9", "https://example.com/caf%C3%A9"},
        {"https://example.com/a/../b/./c", "https://example.com/b/c"},
        {"https://example.com/50%25", "https://example.com/50%25"},
        {"https://example.com/100%", "https://example.com/100%25"},
        {"https://user@example.com/", "https://user@example.com/"},
        {"https://[::1]:8080/x", "https://[::1]:8080/x"},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"/relative/path", std::nullopt},
        {"example.com", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"mailto:someone@example.com", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"https://", std::nullopt},
        {"https://exa mple.com/", std::nullopt},
        {"https://example.com:99999/", std::nullopt},
        {"https://example.com:port/", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ExternalUrlOpener::NormalizeWebUrl(c.input), c.expected) << c.input;
}

// Puts only the given fake launchers on PATH; each records its arguments, one per line, in <name>.args.
class FakeLaunchers {
public:
    explicit FakeLaunchers(std::initializer_list<const char*> programs) {
        for (const char* program : programs) {
            std::filesystem::path script = temp_ / program;
            // $0 is the script's own path, so the files land beside it. Writing to a .tmp name and
            // renaming it means a reader cannot see a half-written .args file. The mv call needs
            // its own PATH because the test's PATH holds nothing but the fakes. The stream is a
            // temporary, so the script is closed before it can be run.
            std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                                     "PATH=/usr/bin:/bin mv \"$0.args.tmp\" \"$0.args\"\n";
            chmod(script.c_str(), 0755);
        }
        const char* path = std::getenv("PATH");
        // Copied at once, because the setenv below may invalidate the pointer that getenv
        // returned.
        savedPath_ = path ? path : "";
        setenv("PATH", temp_.Path().c_str(), 1);
    }
    // Runs before temp_ is destroyed, so PATH does not point at a deleted folder.
    ~FakeLaunchers() { setenv("PATH", savedPath_.c_str(), 1); }

    // The arguments a launcher received, waiting a while for it to run.
    std::optional<std::string> ArgumentsOf(const char* program) const {
        std::filesystem::path file = temp_.Path() / (std::string(program) + ".args");
        // Up to 500 waits of 10 ms, about 5 seconds, before giving up.
        for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!std::filesystem::exists(file)) return std::nullopt;
        std::ostringstream text;
        text << std::ifstream(file).rdbuf();
        return text.str();
    }
    bool Ran(const char* program) const {
        return std::filesystem::exists(temp_.Path() / (std::string(program) + ".args"));
    }

private:
    orv::testing::TempFolder temp_;
    std::string savedPath_;
};

TEST(ExternalUrlOpenerTest, FirstAvailableLauncherGetsTheNormalizedAddressAsOneArgument) {
    FakeLaunchers launchers{"xdg-open", "gio"};
    ExternalUrlOpener::Open("HTTPS://Example.com/a b;rm -rf ~");
    // One line of output means one argument: a shell splitting the address would have cut it at
    // the semicolon. The spaces become %20, while ; and ~ stay.
    EXPECT_EQ(launchers.ArgumentsOf("xdg-open"), "https://example.com/a%20b;rm%20-rf%20~\n");
    // Gives a wrongly started gio time to leave its file; checking at once would prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(launchers.Ran("gio"));
}

TEST(ExternalUrlOpenerTest, FallsBackToGioOpenWhenXdgOpenIsMissing) {
    FakeLaunchers launchers{"gio", "kde-open"};
    EXPECT_EQ(ExternalUrlOpener::Launch("https://example.com/"), "gio");
    // gio expects a subcommand, so it receives two arguments, "open" and then the address.
    EXPECT_EQ(launchers.ArgumentsOf("gio"), "open\nhttps://example.com/\n");
    EXPECT_FALSE(launchers.Ran("kde-open"));
}

TEST(ExternalUrlOpenerTest, NothingStartsForRefusedAddressesOrWithoutLaunchers) {
    {
        FakeLaunchers launchers{"xdg-open"};
        ExternalUrlOpener::Open("file:///etc/passwd");
        ExternalUrlOpener::Open("   ");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(launchers.Ran("xdg-open"));
    }
    // An empty folder becomes the whole PATH, so no launcher can be found. The block above has
    // ended by now, so the PATH saved here is the real one.
    FakeLaunchers none{};
    EXPECT_EQ(ExternalUrlOpener::Launch("https://example.com/"), std::nullopt);
    ExternalUrlOpener::Open("https://example.com/");  // returns normally
}

}  // namespace
}  // namespace orv::host
