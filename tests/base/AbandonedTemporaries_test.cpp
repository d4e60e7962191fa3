// Writers' temporaries on real folders: what killed writers left goes, what a live writer holds, in this process or
// another, stays, and the user's own files are never taken for temporaries.
#include "base/AbandonedTemporaries.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "base/AtomicFile.h"
#include "base/TempPath.h"

namespace {

namespace fs = std::filesystem;
using orv::base::AtomicFile;
using orv::base::RemoveAbandonedTemporaries;
using orv::base::TemporaryOwnerName;
using orv::base::TempPath;

// Checks which file names count as writers' temporaries, and which of them a clean-up removes.
// TemporaryOwnerName maps a name to the main temporary it belongs to, and
// RemoveAbandonedTemporaries then clears a folder. The second test fills a folder with abandoned
// temporaries, ordinary files and two unfinished writes, one in this process and one in a forked
// child. It cleans up once while both writers live and again after the child is killed.
const std::string kHex = "0123456789abcdef0123456789abcdef";

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AbandonedTemporaries, OnlyWritersNamesAreTemporaries) {
    struct Case {
        std::string name;
        std::optional<std::string> owner;
    };
    // A match needs a leading dot, a target name, 32 hex digits and a known ending. The refused
    // names each break one part: substr(1) leaves 31 digits, 'G' is no hex digit, and ".part.x"
    // has a one-character suffix where the accepted one has six.
    const Case cases[] = {
        {".Saga.zip." + kHex + ".part", ".Saga.zip." + kHex + ".part"},
        {".Saga.zip." + kHex + ".part.Xy12Ab", ".Saga.zip." + kHex + ".part"},
        {".Saga.zip." + kHex + ".snapshot", ".Saga.zip." + kHex + ".snapshot"},
        {".Saga.zip." + kHex + ".snapshot-wal", ".Saga.zip." + kHex + ".snapshot"},
        {".Saga.zip." + kHex + ".snapshot-journal", ".Saga.zip." + kHex + ".snapshot"},
        {"Saga.zip." + kHex + ".part", std::nullopt},
        {".Saga.zip.part", std::nullopt},
        {".Saga.zip." + kHex.substr(1) + ".part", std::nullopt},
        {".Saga.zip." + std::string(32, 'G') + ".part", std::nullopt},
        {".Saga.zip." + kHex + ".part.x", std::nullopt},
        {".Saga.zip." + kHex + ".snapshot-old", std::nullopt},
        {"." + kHex + ".part", std::nullopt},
        {"Saga.zip", std::nullopt},
    };
    for (const auto& [name, owner] : cases) EXPECT_EQ(TemporaryOwnerName(name), owner) << name;
}

TEST(AbandonedTemporaries, KilledWritersLeftoversGoWhileLiveWritersStay) {
    TempPath folder("orv-base-test-");
    const std::vector<std::string> leftovers = {
        ".Saga.zip." + kHex + ".part",
        ".Saga.zip." + kHex + ".part.Qw3rTy",
        ".Saga.zip." + kHex + ".snapshot",
        ".Saga.zip." + kHex + ".snapshot-journal",
        ".Book.docx." + std::string(32, 'e') + ".snapshot-wal",  // its owner already gone
    };
    // Each of these resembles a temporary at most in part: the second has no hex digits, the third
    // no leading dot.
    const std::vector<std::string> kept = {"Saga.zip", ".Saga.zip.part", "notes." + kHex + ".part"};
    for (const auto& name : leftovers) std::ofstream(folder / name) << "left";
    for (const auto& name : kept) std::ofstream(folder / name) << "mine";

    AtomicFile live(folder / "Live.docx");
    live.Write(std::string_view("half"));
    // Nobody holds this file itself. It must survive because its name leads back to the temporary
    // that live still holds.
    const std::string libraryTemporary = live.TemporaryPath().filename().string() + ".Zx9Yw8";
    std::ofstream(folder / libraryTemporary) << "being written";

    // A writer in another process, stopped in the middle of its write.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        // Created after the fork, so the child alone owns this write.
        AtomicFile other(folder / "Other.zip");
        other.Write(std::string_view("half"));
        const char ok = 1;
        (void)!::write(ready[1], &ok, 1);
        // The child never leaves this loop, so no destructor tidies up its temporary; it stays in
        // use until the process is killed.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    // Blocks until the child has written its half. The parent has closed its own write end, so a
    // child that dies early gives end of file and a failed check instead of a hang.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);

    RemoveAbandonedTemporaries(folder.Path());
    auto names = Names(folder.Path());
    for (const auto& name : leftovers) EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
    for (const auto& name : kept) EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    EXPECT_TRUE(fs::exists(live.TemporaryPath()));
    EXPECT_TRUE(fs::exists(folder / libraryTemporary));
    // The child's hex digits are unknown here, so its temporary is recognised by the start and end
    // of its name.
    const auto others = std::count_if(names.begin(), names.end(), [](const std::string& n) {
        return n.starts_with(".Other.zip.") && n.ends_with(".part");
    });
    EXPECT_EQ(others, 1) << "the other process's write is live";

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // SIGKILL runs no destructors, so the file is still there, and waitpid has made sure the
    // process is gone. This time the clean-up must take it.
    RemoveAbandonedTemporaries(folder.Path());
    names = Names(folder.Path());
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.starts_with(".Other"); }),
              0);
    EXPECT_TRUE(fs::exists(live.TemporaryPath()));

    // The writer in this process can still finish after two clean-ups.
    live.Commit();
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(std::ifstream(folder / "Live.docx").rdbuf()), {}), "half");
}

}  // namespace
