// The application log: line form, exception lines, the trim at an entry boundary, failures that are swallowed.
#include "app/services/FileLoggingService.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

namespace orv::app {
namespace {

using orv::testing::TempFolder;

// Checks the application log through real files in a temporary folder: the shape of an entry, the
// trimming of a file that passes its limit, and the behaviour on failures and with several
// threads. FormatEntry and FindNextEntryStart are static and are also tested directly, without a
// file. WriteBytes and Entries prepare files of an exact length, and ReadAll reads a log back; all
// file access here is binary, so the sizes compared with kMaxBytes and kTrimmedBytes are those on
// disk.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Whole entries of fixed size, so a file of an exact length can be built.
std::string Entries(std::size_t totalBytes, std::size_t entryBytes) {
    std::string line = "[2026-01-01 00:00:00.000] [INFO ] [Test] - ";
    // The fixed start is 43 bytes, so an entry of 1000 gets 956 fillers and a line feed; an
    // entryBytes below 44 would make this unsigned subtraction wrap.
    line += std::string(entryBytes - line.size() - 1, 'x');
    line += '\n';
    std::string text;
    text.reserve(totalBytes);
    while (text.size() + line.size() <= totalBytes) text += line;
    // Fills the rest, less than one entry, without a line feed: 2500 bytes with entries of 1000
    // give two entries and 500 fillers. An entry appended afterwards continues that line.
    text += std::string(totalBytes - text.size(), 'y');
    return text;
}

// "[yyyy-MM-dd HH:mm:ss.fff] [" + level + "] [" + source + "] - " + message, digits where the pattern has letters.
bool IsEntryLine(const std::string& line, const std::string& rest) {
    const std::string pattern = "[dddd-dd-dd dd:dd:dd.ddd]";
    if (line.size() != pattern.size() + rest.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // isdigit is undefined for negative values other than EOF, which a plain char can hold, so
        // the byte is made unsigned first.
        const bool ok =
            pattern[i] == 'd' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0 : line[i] == pattern[i];
        if (!ok) return false;
    }
    return line.compare(pattern.size(), rest.size(), rest) == 0;
}

class FileLoggingServiceTest : public ::testing::Test {
protected:
    std::filesystem::path Log() const { return folder_ / "orrinvale.log"; }
    TempFolder folder_;
};

TEST_F(FileLoggingServiceTest, EntryWithoutExceptionIsOneLine) {
    FileLoggingService log(Log());
    log.Warn("UpdateService", "Update check failed: offline");
    log.Write(kLogInfo, "InlineImageSweeper", "Removed 3 unreferenced inline image(s)");
    const std::string text = ReadAll(Log());
    std::istringstream lines(text);
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_TRUE(IsEntryLine(first, " [WARN ] [UpdateService] - Update check failed: offline")) << first;
    EXPECT_TRUE(IsEntryLine(second, " [INFO ] [InlineImageSweeper] - Removed 3 unreferenced inline image(s)"))
        << second;
    EXPECT_FALSE(std::getline(lines, third));
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(FileLoggingServiceTest, ExceptionTextFollowsIndentedWithoutBlankLines) {
    struct Case {
        const char* name;
        std::string exceptionText;
        std::string expectedLines;
    };
    // A line with nothing but a carriage return counts as blank. The indent is added to the line's
    // own, so three spaces before "at frame" become six.
    const Case cases[] = {
        {"Plain", "Boom", "   Boom\n"},
        {"CarriageReturnLineFeeds", "first\r\nsecond\r\n", "   first\n   second\n"},
        {"BlankLinesDropped", "a\n\n\r\nb\n", "   a\n   b\n"},
        {"IndentedLinesKeepTheirOwnIndent", "top\n   at frame", "   top\n      at frame\n"},
        {"Empty", "", ""},
    };
    for (const Case& c : cases) {
        const std::string entry = FileLoggingService::FormatEntry(kLogError, "Src", "Msg", c.exceptionText);
        const auto firstLineEnd = entry.find('\n');
        EXPECT_EQ(entry.substr(firstLineEnd + 1), c.expectedLines) << c.name;
        // The bracketed timestamp takes 25 characters and varies, so the comparison starts after
        // it.
        EXPECT_EQ(entry.substr(25, firstLineEnd - 25), " [ERROR] [Src] - Msg") << c.name;
    }
}

TEST_F(FileLoggingServiceTest, ExceptionsAreDescribedWithTypeAndNestedCauses) {
    FileLoggingService log(Log());
    try {
        try {
            throw std::out_of_range("inner cause");
        } catch (...) {
            // Has to run inside the handler, since it attaches the exception being handled as the
            // cause.
            std::throw_with_nested(std::runtime_error("Export failed badly"));
        }
    } catch (const std::exception& error) {
        log.Error("ExportCommands", "Export failed", error);
    }
    const std::string text = ReadAll(Log());
    const auto body = text.substr(text.find('\n') + 1);
    EXPECT_NE(body.find("   std::runtime_error: Export failed badly\n"), std::string::npos) << body;
    EXPECT_NE(body.find("\n    ---> std::out_of_range: inner cause\n"), std::string::npos) << body;
    for (std::size_t start = 0; start < body.size();) {
        const auto end = body.find('\n', start);
        EXPECT_EQ(body.compare(start, 3, "   "), 0) << "every exception line is indented";
        start = end + 1;
    }
}

TEST_F(FileLoggingServiceTest, FindNextEntryStart) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t cut;
        std::size_t expected;
    };
    // In the first case the line feed at 3 is passed over because "d" follows, and the one at 7 is
    // taken because "[" stands at 8. The search begins at the cut, so in the fourth case the line
    // feed at 2 is not seen and the answer is 7, not 3.
    const Case cases[] = {
        {"NextEntryAfterCut", "abc\ndef\n[x", 1, 8},
        {"LineFeedWithoutEntryFallsBackToAfterIt", "abc\ndef\nghi", 1, 4},
        {"NoLineFeedCutsAtCutPoint", "abcdefgh", 2, 2},
        {"EntryStartingExactlyAtCutIsNotSeen", "ab\n[cd\n[ef", 3, 7},
        {"LineFeedAsLastByteIsOutsideTheWindow", "abcd\n", 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileLoggingService::FindNextEntryStart(c.bytes, c.cut), c.expected) << c.name;
    }
    // The window reaches 512 KiB past the cut point and no further.
    std::string far(FileLoggingService::kEntrySearchWindow + 10, 'z');
    // From cut 1 this line feed lies just past the window, so the cut stays at 1; from cut 4 it is
    // inside, and the entry after it is found.
    far[FileLoggingService::kEntrySearchWindow + 2] = '\n';
    far[FileLoggingService::kEntrySearchWindow + 3] = '[';
    EXPECT_EQ(FileLoggingService::FindNextEntryStart(far, 1), 1u);
    EXPECT_EQ(FileLoggingService::FindNextEntryStart(far, 4), FileLoggingService::kEntrySearchWindow + 3);
}

TEST_F(FileLoggingServiceTest, FileOverTheLimitIsCutToAWholeEntry) {
    WriteBytes(Log(), Entries(FileLoggingService::kMaxBytes, 1000));
    FileLoggingService log(Log());
    log.Write(kLogInfo, "Test", "one more");
    const std::string text = ReadAll(Log());
    EXPECT_LE(text.size(), FileLoggingService::kTrimmedBytes);
    // Moving the cut forward to the next entry start drops less than one 1000-byte entry.
    EXPECT_GT(text.size(), FileLoggingService::kTrimmedBytes - 1000);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), '[');
    EXPECT_NE(text.find("] - one more\n"), std::string::npos);
}

TEST_F(FileLoggingServiceTest, ExactlyTheLimitIsKeptOneByteMoreIsTrimmed) {
    FileLoggingService log(Log());
    // The timestamp has a fixed width, so this entry is as long as the one Write produces below,
    // and the prepared file leaves exactly that much room.
    const std::string entry = FileLoggingService::FormatEntry(kLogInfo, "T", "m", {});
    WriteBytes(Log(), Entries(FileLoggingService::kMaxBytes - entry.size(), 1000));
    log.Write(kLogInfo, "T", "m");
    ASSERT_EQ(std::filesystem::file_size(Log()), FileLoggingService::kMaxBytes);

    log.Write(kLogInfo, "", "");  // "[...] [INFO ] [] - \n" passes the limit
    EXPECT_LE(std::filesystem::file_size(Log()), FileLoggingService::kTrimmedBytes);
}

TEST_F(FileLoggingServiceTest, WithoutALineBreakNearTheCutTheFileIsCutExactlyThere) {
    // The only line feed will be the last byte of the appended entry, where the search does not
    // count it, so the cut stays at the file size minus kTrimmedBytes.
    std::string bytes(FileLoggingService::kMaxBytes, 'q');
    FileLoggingService log(Log());
    WriteBytes(Log(), bytes);
    log.Write(kLogInfo, "T", "m");
    const std::string text = ReadAll(Log());
    EXPECT_EQ(text.size(), FileLoggingService::kTrimmedBytes);
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(FileLoggingServiceTest, FailuresNeverReachTheCaller) {
    // The folder Logs does not exist, so the entry cannot be written; the service must neither
    // throw nor create the folder.
    FileLoggingService missingFolder(folder_ / "Logs" / "orrinvale.log");
    EXPECT_NO_THROW(missingFolder.Warn("S", "m"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "Logs"));

    std::filesystem::create_directory(folder_ / "a-directory.log");
    FileLoggingService directory(folder_ / "a-directory.log");
    EXPECT_NO_THROW(directory.Error("S", "m", std::runtime_error("x")));

    FileLoggingService log(Log());
    // A second Dispose is allowed, and later writes are dropped. The absence of the file also
    // shows that the constructor creates none.
    log.Dispose();
    log.Dispose();
    log.Warn("S", "after dispose");
    EXPECT_FALSE(std::filesystem::exists(Log()));
}

TEST_F(FileLoggingServiceTest, ConcurrentWritersNeverInterleaveAnEntry) {
    FileLoggingService log(Log());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i) {
                log.Error("Writer" + std::to_string(t), "entry " + std::to_string(i),
                          std::runtime_error("line one\nline two"));
            }
        });
    }
    for (auto& writer : writers) writer.join();
    std::istringstream lines(ReadAll(Log()));
    std::string line;
    int headers = 0;
    int state = 0;  // 0 expects a header, 1 and 2 the two exception lines
    while (std::getline(lines, line)) {
        if (state == 0) {
            ASSERT_EQ(line.front(), '[') << line;
            ++headers;
        } else {
            ASSERT_EQ(line, state == 1 ? "   std::runtime_error: line one" : "   line two");
        }
        state = (state + 1) % 3;
    }
    // Four writers with 200 entries each. Failed writes are swallowed, so a lost entry would show
    // only in this count.
    EXPECT_EQ(headers, 800);
}

}  // namespace
}  // namespace orv::app
