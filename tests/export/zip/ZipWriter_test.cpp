// The ZIP writers: archives read back by the unzip tools, stored first entries, entry checks, atomic replacement.
#include "export/zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ZipTestTools.h"
#include "export/zip/ZipEntryName.h"
#include "export/zip/ZipError.h"
#include "export/zip/ZipReader.h"
#include "support/TempFolder.h"

namespace orv::exporting::zip {
namespace {

using orv::testing::TempFolder;
using namespace orv::testing::zip;

// Written as UTF-8 bytes so the source encoding can't alter it. It mixes two-byte and three-byte
// characters and has spaces, which also tests how the listing is parsed.
const std::string kAccented = "Images/\xC3\x89lan \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC.txt";

// Bytes that deflate well but not trivially, so a wrong length or offset shows in the content.
std::string Pattern(std::size_t size) {
    // The output depends on the size alone, so a test can call it again to get the expected
    // content. The lines start with 0, 7919 and 5831 (15838 % 10007), and the last one is cut to
    // hit the size exactly.
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; text.size() < size; ++i) text += "line " + std::to_string(i * 7919 % 10007) + "\n";
    text.resize(size);
    return text;
}

// Lines of `zipinfo` in long form: (method, name) per entry, in archive order.
std::vector<std::pair<std::string, std::string>> MethodsByName(const std::filesystem::path& archive) {
    CommandResult listing = RunTool("zipinfo " + ShellQuoted(archive));
    // EXPECT rather than ASSERT, since a fatal GoogleTest assertion can only be used in a function
    // returning void.
    EXPECT_EQ(listing.exitCode, 0) << listing.output;
    std::vector<std::pair<std::string, std::string>> rows;
    std::istringstream lines(listing.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string permissions, version, system, size, kind, method, date, time;
        // Header and summary lines are dropped here or by the next check: an entry line has at
        // least eight fields and opens with a ten-character permission field such as -rw-r--r--.
        if (!(fields >> permissions >> version >> system >> size >> kind >> method >> date >> time)) continue;
        if (permissions.size() != 10) continue;
        std::string name;
        // Takes the rest of the line after the spaces, so a name containing spaces stays whole.
        std::getline(fields >> std::ws, name);
        rows.emplace_back(method, name);
    }
    return rows;
}

// Writes with ZipFileWriter but reads back with the unzip tools, so an error shared by our own
// writer and reader could not hide here.
TEST(ZipWriterTest, RoundTripOfFilesAndEmptyFoldersThroughUnzip) {
    TempFolder temp;
    std::filesystem::path source = temp / "source";
    std::filesystem::create_directories(source / "Images");
    // 3 MiB, large enough for the size check at the end to prove compression.
    std::string big = Pattern(3 << 20);
    WriteText(source / "World.orrinvale", big);
    WriteText(source / "Images" / "empty.png", "");

    std::filesystem::path archive = temp / "backup.zip";
    {
        ZipFileWriter writer(archive);
        writer.AddFile("World.orrinvale", source / "World.orrinvale");
        writer.AddFile("Images/empty.png", source / "Images" / "empty.png");
        writer.AddText(kAccented, "accented name", Compression::Store);
        writer.AddFolder("Exports");
        // Folder names are accepted with or without the closing slash; the listing below shows
        // both with one.
        writer.AddFolder("Images/Maps/Deep/");
        writer.Commit();
    }

    CommandResult test = RunTool("unzip -t " + ShellQuoted(archive));
    EXPECT_EQ(test.exitCode, 0) << test.output;
    // With -1 zipinfo prints bare names, one per line, so this compares the names and also their
    // order, which must be the order of the Add calls.
    CommandResult names = RunTool("zipinfo -1 " + ShellQuoted(archive));
    EXPECT_EQ(names.output, "World.orrinvale\nImages/empty.png\n" + kAccented + "\nExports/\nImages/Maps/Deep/\n");

    std::filesystem::path unpacked = temp / "unpacked";
    CommandResult unzip = RunTool("unzip -q " + ShellQuoted(archive) + " -d " + ShellQuoted(unpacked));
    ASSERT_EQ(unzip.exitCode, 0) << unzip.output;
    // "Images/Maps/" was never added itself; unzip creates it as the parent of Deep. The order is
    // by bytes: "Maps" before "empty.png", and the accented name after both because its first byte
    // is 0xC3.
    EXPECT_EQ(TreeOf(unpacked), (std::vector<std::string>{"Exports/", "Images/", "Images/Maps/", "Images/Maps/Deep/",
                                                          "Images/empty.png", kAccented, "World.orrinvale"}));
    EXPECT_EQ(ReadText(unpacked / "World.orrinvale"), big);
    EXPECT_EQ(ReadText(unpacked / kAccented), "accented name");
    EXPECT_EQ(ReadText(unpacked / "Images" / "empty.png"), "");

    // Rows follow the order of the Add calls: index 0 is the large file with default compression,
    // index 2 the text added with Compression::Store.
    auto methods = MethodsByName(archive);
    ASSERT_EQ(methods.size(), 5u);
    EXPECT_EQ(methods[0].first, "defN") << "deflate at the normal level";
    EXPECT_EQ(methods[2].first, "stor");
    EXPECT_LT(std::filesystem::file_size(archive), big.size() / 2) << "the large file must be deflated";
}

TEST(ZipWriterTest, MemoryArchiveStartsWithAStoredMimetypeEntryAsEpubNeeds) {
    // The mimetype entry has to be added first, since entries are written in the order they are
    // added, and stored, so that its text is readable without unpacking.
    ZipMemoryWriter writer;
    writer.AddText("mimetype", "application/epub+zip", Compression::Store);
    writer.AddText("META-INF/container.xml", Pattern(4000));
    writer.AddText("OEBPS/chapter_1.xhtml", Pattern(9000));
    std::vector<std::uint8_t> bytes = writer.Finish();

    // The first local header, byte for byte: signature, method 0, name length 8, no extra field, then the name
    // and the uncompressed text right after it, which is what lets readers sniff the type at offset 38.
    ASSERT_GT(bytes.size(), 58u);
    // Reads a little-endian 16-bit header field. The fixed part of a local header is 30 bytes, so
    // the eight-letter name ends at 38 and the 20 characters of content at 58.
    auto u16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "PK\x03\x04");
    EXPECT_EQ(u16(8), 0) << "compression method";
    EXPECT_EQ(u16(26), 8) << "name length";
    EXPECT_EQ(u16(28), 0) << "extra field length";
    EXPECT_EQ(std::string(bytes.begin() + 30, bytes.begin() + 38), "mimetype");
    EXPECT_EQ(std::string(bytes.begin() + 38, bytes.begin() + 58), "application/epub+zip");

    TempFolder temp;
    // The tools only read files, so the memory archive is saved first.
    WriteBytes(temp / "book.epub", bytes);
    CommandResult test = RunTool("unzip -t " + ShellQuoted(temp / "book.epub"));
    EXPECT_EQ(test.exitCode, 0) << test.output;
    auto methods = MethodsByName(temp / "book.epub");
    ASSERT_EQ(methods.size(), 3u);
    EXPECT_EQ(methods[0], (std::pair<std::string, std::string>{"stor", "mimetype"}));
    EXPECT_EQ(methods[1].first, "defN");
    // With -p unzip prints only the content of the entry, so the output can be compared directly
    // with a fresh Pattern of the same size.
    CommandResult content = RunTool("unzip -p " + ShellQuoted(temp / "book.epub") + " OEBPS/chapter_1.xhtml");
    EXPECT_EQ(content.output, Pattern(9000));
}

TEST(ZipWriterTest, ArchivesWithoutEntriesAreValidAndEmpty) {
    TempFolder temp;
    ZipFileWriter fileWriter(temp / "empty.zip");
    // Committing without any Add call is allowed and still creates a file.
    fileWriter.Commit();
    ASSERT_TRUE(std::filesystem::exists(temp / "empty.zip"));
    EXPECT_TRUE(ZipReader::OpenFile(temp / "empty.zip").Entries().empty());
    CommandResult listing = RunTool("zipinfo " + ShellQuoted(temp / "empty.zip"));
    // Only the message is checked here, not the exit code of the tool.
    EXPECT_NE(listing.output.find("Empty zipfile"), std::string::npos) << listing.output;

    ZipMemoryWriter memoryWriter;
    EXPECT_TRUE(ZipReader::OpenMemory(memoryWriter.Finish()).Entries().empty());
}

TEST(ZipWriterTest, RefusesNamesThatClashWithEarlierEntries) {
    // The earlier entries must all be accepted, and then the one named last must be refused, as a
    // folder or as a file. An implied folder is one that exists only through a longer name:
    // a/b/c.txt makes a/b a folder without an entry of its own.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, bool>> earlier;  // name, is folder
        std::string name;
        bool folder;
    };
    const Case cases[] = {
        {"same file twice", {{"a.txt", false}}, "a.txt", false},
        {"same folder twice", {{"a", true}}, "a/", true},
        {"folder over a file", {{"a", false}}, "a", true},
        {"file below a file", {{"a", false}}, "a/b.txt", false},
        {"file over a folder", {{"a/", true}}, "a", false},
        {"file over an implied folder", {{"a/b/c.txt", false}}, "a/b", false},
        {"unsafe name", {}, "../a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZipMemoryWriter writer;
        for (const auto& [name, folder] : c.earlier) {
            folder ? writer.AddFolder(name) : writer.AddText(name, "x");
        }
        if (c.folder) {
            EXPECT_THROW(writer.AddFolder(c.name), InvalidEntryNameError);
        } else {
            EXPECT_THROW(writer.AddText(c.name, "x"), InvalidEntryNameError);
        }
        // The refused entry leaves the archive as it was.
        auto reader = ZipReader::OpenMemory(writer.Finish());
        // Implied folders add no entries, so a/b/c.txt counts as one, and the case without earlier
        // entries ends in an empty archive.
        EXPECT_EQ(reader.Entries().size(), c.earlier.size());
    }
}

// Finish works once. The name "b" is new and valid, so the refusal can only come from the finished
// state, and it has its own error type, distinct from that of a bad name.
TEST(ZipWriterTest, TakesNoEntriesOnceFinished) {
    ZipMemoryWriter writer;
    writer.AddText("a", "x");
    writer.Finish();
    EXPECT_THROW(writer.AddText("b", "x"), ZipUsageError);
    EXPECT_THROW(writer.Finish(), ZipUsageError);
}

TEST(ZipWriterTest, FailedWriteLeavesNoDestinationAndNoTemporaryFile) {
    TempFolder temp;
    WriteText(temp / "doomed.bin", Pattern(1000));
    std::filesystem::path destination = temp / "out" / "backup.zip";
    // The writer needs an existing parent folder. Keeping the archive in a folder of its own means
    // whatever is found there later was left by the writer.
    std::filesystem::create_directory(temp / "out");
    {
        ZipFileWriter writer(destination);
        writer.AddText("first.txt", "first");
        // Passes because the source still exists at this point; its content is needed only at
        // Commit, which then fails.
        writer.AddFile("doomed.bin", temp / "doomed.bin");
        std::filesystem::remove(temp / "doomed.bin");  // gone before the archive is written
        EXPECT_THROW(writer.Commit(), ZipError);
    }
    // Checked after the writer is destroyed, so its cleanup is included. The message is evaluated
    // only when the check fails, and then the list has a first element.
    EXPECT_TRUE(TreeOf(temp / "out").empty()) << TreeOf(temp / "out").front();
}

// A failed Commit must not touch the archive already at the destination: the new content may take
// its place only once it is complete.
TEST(ZipWriterTest, FailedWriteKeepsTheOldDestinationIntact) {
    TempFolder temp;
    std::filesystem::path destination = temp / "backup.zip";
    {
        ZipFileWriter writer(destination);
        writer.AddText("old.txt", "old");
        writer.Commit();
    }
    WriteText(temp / "doomed.bin", "x");
    {
        ZipFileWriter writer(destination);
        writer.AddFile("doomed.bin", temp / "doomed.bin");
        std::filesystem::remove(temp / "doomed.bin");
        EXPECT_THROW(writer.Commit(), ZipError);
    }
    auto reader = ZipReader::OpenFile(destination);
    ASSERT_EQ(reader.Entries().size(), 1u);
    EXPECT_EQ(reader.Entries()[0].name, "old.txt");
    // The source was removed above, so anything besides the archive would be a leftover of the
    // failed write.
    EXPECT_EQ(TreeOf(temp.Path()), std::vector<std::string>{"backup.zip"});
}

TEST(ZipWriterTest, AbandonedWriterLeavesNothingAndCommitReplacesTheOldArchive) {
    TempFolder temp;
    std::filesystem::path destination = temp / "backup.zip";
    {
        // Destroyed without Commit, which discards the entries: neither a destination nor a
        // temporary file may remain.
        ZipFileWriter writer(destination);
        writer.AddText("never.txt", "never");
    }
    EXPECT_TRUE(TreeOf(temp.Path()).empty());

    // The old file is deliberately not an archive: Commit replaces whatever is there rather than
    // adding to it.
    WriteText(destination, "not an archive yet");
    {
        ZipFileWriter writer(destination);
        writer.AddText("new.txt", "new");
        writer.Commit();
    }
    auto reader = ZipReader::OpenFile(destination);
    ASSERT_EQ(reader.Entries().size(), 1u);
    EXPECT_EQ(reader.Entries()[0].name, "new.txt");
    EXPECT_EQ(TreeOf(temp.Path()), std::vector<std::string>{"backup.zip"});
}

TEST(ZipWriterTest, RefusesMissingFoldersAndMissingSourceFilesUpFront) {
    TempFolder temp;
    // The missing folder is reported by the constructor, before any entry is added.
    EXPECT_THROW(ZipFileWriter(temp / "no-such-folder" / "a.zip"), ZipError);
    ZipFileWriter writer(temp / "a.zip");
    EXPECT_THROW(writer.AddFile("a", temp / "missing.bin"), ZipError);
    // The path exists but is a folder, which AddFile refuses as a source.
    EXPECT_THROW(writer.AddFile("b", temp.Path()), ZipError);
    // Uses the name from the first failed AddFile. It would be refused as a duplicate if that call
    // had recorded the name before checking the source.
    writer.AddText("a", "the name was not taken by the failed call");
    writer.Commit();
    EXPECT_EQ(ZipReader::OpenFile(temp / "a.zip").Entries().size(), 1u);
}

TEST(ZipWriterTest, DestinationNamesNearTheFileNameLimitStillCommit) {
    TempFolder temp;
    // 251 letters plus ".zip" make 255 bytes, the usual limit for one file name on Linux. A
    // temporary name made by lengthening the destination name would no longer fit.
    std::filesystem::path destination = temp / (std::string(251, 'n') + ".zip");
    ZipFileWriter writer(destination);
    writer.AddText("a.txt", "a");
    writer.Commit();
    EXPECT_EQ(ZipReader::OpenFile(destination).Entries().size(), 1u);
}

}  // namespace
}  // namespace orv::exporting::zip
