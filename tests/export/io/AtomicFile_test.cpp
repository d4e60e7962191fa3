// A failed write leaves the user's earlier file as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/io/AtomicFile.h"
#include "export/request/ExportErrors.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using orv::exporting::ExportIoError;
using orv::exporting::io::WriteFileAtomically;

// Exercises a file write that either replaces its target completely or throws ExportIoError and
// changes nothing. The tests work in a temporary folder and look at two things afterwards: the
// target's content through Read, and the number of directory entries through Entries, which would
// reveal a leftover temporary file. The full-disk test changes process-wide limits and signal
// handling, so it must restore both before it ends.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t Entries(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t value) {
    return std::vector<std::uint8_t>(n, value);
}

TEST(AtomicFile, ReplacesTheTargetWhole) {
    orv::testing::TempFolder folder;
    const auto target = folder / "novel.docx";
    // The unnamed stream closes at the end of the statement, so the old content is on disk before
    // the write under test begins.
    std::ofstream(target) << "old";
    WriteFileAtomically(target, Bytes(5, 'n'));
    EXPECT_EQ(Read(target), "nnnnn");
    EXPECT_EQ(Entries(folder.Path()), 1u);
    // Files made by calls such as mkstemp are readable by their owner alone; this checks that the
    // finished file does not end up that way.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::others_read, fs::perms::others_read);
}

// A full disk, made by a file-size limit: the write fails part way through.
TEST(AtomicFile, FullDiskKeepsTheEarlierFileAndLeavesNoTemporary) {
    orv::testing::TempFolder folder;
    const auto target = folder / "novel.docx";
    std::ofstream(target) << "earlier";
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. When it is ignored, the write past the limit fails with
    // an error that the code can report.
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowering just the soft limit lets an unprivileged process raise it again. At 4096 bytes, the
    // 64 KiB write cannot complete.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(WriteFileAtomically(target, Bytes(64 * 1024, 'x')), ExportIoError);
    // The limit applies to all files the process writes, so it is lifted before anything else
    // runs.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(Read(target), "earlier");
    EXPECT_EQ(Entries(folder.Path()), 1u);
}

TEST(AtomicFile, UnwritableTargetsFailCleanly) {
    orv::testing::TempFolder folder;
    EXPECT_THROW(WriteFileAtomically(folder / "missing/novel.docx", Bytes(3, 'x')), ExportIoError);
    fs::create_directory(folder / "taken.docx");
    EXPECT_THROW(WriteFileAtomically(folder / "taken.docx", Bytes(3, 'x')), ExportIoError);
    EXPECT_TRUE(fs::is_directory(folder / "taken.docx"));
    // The one entry is the directory taken.docx: neither the missing parent folder nor a temporary
    // file was created.
    EXPECT_EQ(Entries(folder.Path()), 1u);
    // Root bypasses permission bits, so the locked folder would not stop the write.
    if (geteuid() != 0) {
        const auto locked = folder / "locked";
        fs::create_directory(locked);
        std::ofstream(locked / "novel.docx") << "earlier";
        // Without write permission on the folder no entry can be created or renamed in it, though
        // the existing file stays readable.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(WriteFileAtomically(locked / "novel.docx", Bytes(3, 'x')), ExportIoError);
        // Write permission comes back so that the folder's contents can be deleted again.
        fs::permissions(locked, fs::perms::owner_all);
        EXPECT_EQ(Read(locked / "novel.docx"), "earlier");
        EXPECT_EQ(Entries(locked), 1u);
    }
}

}  // namespace
