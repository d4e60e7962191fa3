// Owner locks on real files and folders: a live owner, in this process or another, keeps a clean-up away; a killed
// one does not.
#include "base/OwnerLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

#include "base/TempPath.h"

namespace {

namespace fs = std::filesystem;
using orv::base::OwnerLock;
using orv::base::TempPath;

// A child process that holds a lock on the path until it is killed.
class LockingChild {
public:
    // Returns only once the child holds the lock. The child sends one byte through the pipe after
    // Hold succeeds; if Hold throws, it exits, the pipe closes and the parent's read gets nothing,
    // so the constructor throws.
    explicit LockingChild(const fs::path& path, OwnerLock::Mode mode = OwnerLock::Mode::Exclusive) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            try {
                // Lives as long as the endless loop below, so only the death of the process ends
                // it.
                const OwnerLock lock = OwnerLock::Hold(path, mode);
                const char ok = 1;
                (void)!::write(ready[1], &ok, 1);
                for (;;) ::pause();
            } catch (...) {
                ::_exit(1);
            }
        }
        ::close(ready[1]);
        char ok = 0;
        const bool started = ::read(ready[0], &ok, 1) == 1;
        ::close(ready[0]);
        if (!started) throw std::runtime_error("the child could not take its lock");
    }
    ~LockingChild() { Kill(); }

    // Waits for the child after killing it, so its lock is gone when this returns. Resetting pid_
    // lets the destructor run after an explicit call; the guard also matters because kill with -1
    // would signal every process it may.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

TEST(OwnerLock, ALiveOwnerInAnotherProcessKeepsTheCleanUpAwayUntilItIsKilled) {
    TempPath temp("orv-base-test-");
    const fs::path folder = temp / ".importing-x";
    const fs::path file = temp / ".book.docx.part";
    fs::create_directory(folder);
    std::ofstream(file) << "half";
    // Four rounds: both modes, on a folder and on a file. A shared lock must keep the clean-up
    // away just as an exclusive one does.
    for (const auto mode : {OwnerLock::Mode::Exclusive, OwnerLock::Mode::Shared}) {
        for (const auto& path : {folder, file}) {
            SCOPED_TRACE(path.filename().string());
            LockingChild child(path, mode);
            EXPECT_FALSE(OwnerLock::TryTakeOver(path));
            child.Kill();
            // Succeeds although the killed owner never released anything itself. The lock ends
            // with this round.
            const auto lock = OwnerLock::TryTakeOver(path);
            ASSERT_TRUE(lock);
            EXPECT_TRUE(lock->Holds());
        }
    }
}

TEST(OwnerLock, AnOwnerInThisProcessKeepsItsOwnCleanUpAwayAsWell) {
    TempPath temp("orv-base-test-");
    const fs::path folder = temp / "staging";
    // Creates the folder and holds it in one step.
    OwnerLock owner = OwnerLock::CreateFolder(folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(OwnerLock::TryTakeOver(folder));
    // The lock follows the folder through a rename.
    fs::rename(folder, temp / "renamed");
    EXPECT_FALSE(OwnerLock::TryTakeOver(temp / "renamed"));
    owner.Release();
    // The path was refused just before, so the explicit Release is what freed it.
    EXPECT_TRUE(OwnerLock::TryTakeOver(temp / "renamed"));

    EXPECT_THROW(OwnerLock::CreateFolder(temp / "renamed"), std::system_error) << "a folder is made, never reused";
}

TEST(OwnerLock, GonePathsHaveNoOwnerAndLinksAreNeverFollowed) {
    TempPath temp("orv-base-test-");
    // A missing path is an expected answer for a clean-up, so the result is empty; for an owner
    // asking to hold it, it is an error.
    EXPECT_FALSE(OwnerLock::TryTakeOver(temp / "missing"));
    EXPECT_THROW(OwnerLock::Hold(temp / "missing"), std::system_error);

    fs::create_directory(temp / "target");
    fs::create_directory_symlink(temp / "target", temp / "link");
    // With the target held, following the link would make the take-over below fail.
    const OwnerLock onTarget = OwnerLock::Hold(temp / "target");
    const auto onLink = OwnerLock::TryTakeOver(temp / "link");
    ASSERT_TRUE(onLink) << "a link has no owner: clean-up may remove the link itself";
    // The result is present but holds no lock, so callers must not take a present result as proof
    // of one.
    EXPECT_FALSE(onLink->Holds());
}

}  // namespace
