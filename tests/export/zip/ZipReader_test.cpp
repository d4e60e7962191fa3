// The ZIP reader: listings checked against zipinfo, kinds from external attributes, capped and damaged reads.
#include "export/zip/ZipReader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ZipTestTools.h"
#include "export/zip/ZipError.h"
#include "export/zip/ZipWriter.h"
#include "support/TempFolder.h"

namespace orv::exporting::zip {
namespace {

using orv::testing::TempFolder;
using namespace orv::testing::zip;

// Archives are opened from a file or from memory, and their listings, entry kinds and contents are
// checked. Well-formed samples come from the writer, and zipinfo serves as an independent judge of
// the listing. BuildRawZip supplies entries with chosen attributes, names and declared sizes.
// Reading takes an entry that the same reader listed, and it either returns the whole content or
// throws: ArchiveLimitError when a bound is passed, ZipError for damage, ZipUsageError for an
// entry of another archive.
std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Covers the shapes a listing can get wrong: a name with a space, a folder, a stored file and an
// empty one.
std::vector<std::uint8_t> SampleArchive() {
    ZipMemoryWriter writer;
    writer.AddText("Sample 1.2.orrinvale", std::string(50000, 'd'));
    writer.AddFolder("Exports");
    writer.AddText("Images/Characters/7/face.png", "\x89PNG not really", Compression::Store);
    writer.AddText("notes.txt", "");
    return writer.Finish();
}

TEST(ZipReaderTest, ListingMatchesZipinfoForFileAndMemoryArchives) {
    TempFolder temp;
    std::vector<std::uint8_t> bytes = SampleArchive();
    WriteBytes(temp / "sample.zip", bytes);

    // zipinfo -l: permissions, version, system, size, kind, compressed size, method, date, time, name.
    CommandResult listing = RunTool("zipinfo -l " + ShellQuoted(temp / "sample.zip"));
    // The test depends on zipinfo being installed; without its output there is nothing to compare
    // with.
    ASSERT_EQ(listing.exitCode, 0) << listing.output;
    std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>> expected;
    std::istringstream lines(listing.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string permissions, version, system, kind, method, date, time, name;
        std::uint64_t size = 0, compressed = 0;
        // Header and total lines fail to parse and are skipped. In "Zip file size: 900 bytes,
        // number of entries: 4" the word "number" lands where the compressed size should be, which
        // stops the extraction.
        if (!(fields >> permissions >> version >> system >> size >> kind >> compressed >> method >> date >> time))
            continue;
        // The rest of the line is the name. Reading it with >> would cut "Sample 1.2.orrinvale" at
        // the space, and std::ws removes the gap before it.
        std::getline(fields >> std::ws, name);
        expected.emplace_back(name, size, compressed);
    }
    // Guards against a listing format that the loop no longer understands, where two empty lists
    // would compare as equal.
    ASSERT_EQ(expected.size(), 4u) << listing.output;

    std::vector<ZipReader> readers;
    readers.push_back(ZipReader::OpenFile(temp / "sample.zip"));
    readers.push_back(ZipReader::OpenMemory(bytes));
    // Both ways of opening must give the same entries and the same bytes.
    for (const ZipReader& reader : readers) {
        std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>> actual;
        for (const ZipEntry& entry : reader.Entries()) {
            actual.emplace_back(entry.name, entry.size, entry.compressedSize);
        }
        EXPECT_EQ(actual, expected);
        // Asserted because the next line dereferences the pointer.
        ASSERT_NE(reader.Find("Exports/"), nullptr);
        EXPECT_TRUE(reader.Find("Exports/")->IsFolder());
        // Lookup is by the exact stored name, so a folder is not found without its slash.
        EXPECT_EQ(reader.Find("Exports"), nullptr);
        EXPECT_EQ(AsText(reader.Read(*reader.Find("Sample 1.2.orrinvale"))), std::string(50000, 'd'));
        EXPECT_EQ(AsText(reader.Read(*reader.Find("Images/Characters/7/face.png"))), "\x89PNG not really");
        EXPECT_EQ(AsText(reader.Read(*reader.Find("notes.txt"))), "");
    }
}

TEST(ZipReaderTest, KindsComeFromNamesAndExternalAttributes) {
    struct Case {
        const char* what;
        RawEntry entry;
        EntryKind kind;
    };
    // The top bits of a Unix mode give the kind: 0040000 folder, 0120000 link, 0140000 socket.
    // They win over the name, so a link ending in a slash is still a link. With no mode, the slash
    // or the DOS directory bit 0x10 decides.
    const Case cases[] = {
        {"unix file", Entry("a.txt").Data("a"), EntryKind::File},
        {"unix folder by mode and slash", Entry("d/").Mode(040755), EntryKind::Folder},
        {"unix folder by mode only", Entry("d").Mode(040755), EntryKind::Folder},
        {"folder by slash without a mode", Entry("d/").Mode(0), EntryKind::Folder},
        {"dos folder by attribute", Entry("d").System(0).Mode(0).Dos(0x10), EntryKind::Folder},
        {"dos file", Entry("f").Data("f").System(0).Mode(0).Dos(0x20), EntryKind::File},
        {"symlink", Entry("link").Data("/etc/passwd").Mode(0120777), EntryKind::Symlink},
        {"symlink with a folder name", Entry("link/").Data("/etc").Mode(0120777), EntryKind::Symlink},
        {"character device", Entry("tty").Mode(0020666), EntryKind::Special},
        {"block device", Entry("sda").Mode(0060660), EntryKind::Special},
        {"pipe", Entry("fifo").Mode(0010644), EntryKind::Special},
        {"socket", Entry("sock").Mode(0140755), EntryKind::Special},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto reader = ZipReader::OpenMemory(BuildRawZip({c.entry}));
        ASSERT_EQ(reader.Entries().size(), 1u);
        EXPECT_EQ(reader.Entries()[0].kind, c.kind);
    }
}

TEST(ZipReaderTest, NamesWithoutTheUtf8FlagAreDecodedAsCodePage437) {
    // Byte 82 is e with an acute accent in code page 437, which is C3 A9 in UTF-8. Taken as UTF-8,
    // a lone 82 would be invalid.
    auto reader = ZipReader::OpenMemory(BuildRawZip({Entry("caf\x82.txt").Data("x").WithoutUtf8Flag()}));
    EXPECT_EQ(reader.Entries()[0].name, "caf\xC3\xA9.txt");
}

TEST(ZipReaderTest, ReadsStopAtTheCapAndAtTheDeclaredSize) {
    std::string content(100000, 'z');
    struct Case {
        const char* what;
        RawEntry entry;
        std::uint64_t cap;
        bool limit;  // ArchiveLimitError expected; otherwise the whole content
    };
    // The cap is inclusive: 100000 bytes pass a cap of 100000 and fail one of 99999. In the last
    // case the cap of 1048576 is never reached, so only the declared size of 10 can stop the read.
    const Case cases[] = {
        {"content exactly at the cap", Entry("a").Data(content).Deflate(), 100000, false},
        {"declared size above the cap", Entry("a").Data(content).Deflate(), 99999, true},
        {"bomb declaring a small size", Entry("a").Data(content).Deflate().Declaring(1000), kDefaultReadCap, true},
        {"bomb declaring nothing", Entry("a").Data(content).Deflate().Declaring(0), 10, true},
        {"stored entry declaring a small size", Entry("a").Data(content).Declaring(10), 1u << 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto reader = ZipReader::OpenMemory(BuildRawZip({c.entry}));
        if (c.limit) {
            EXPECT_THROW(reader.Read(reader.Entries()[0], c.cap), ArchiveLimitError);
        } else {
            // Comparing the whole content shows that a read at the cap is not cut short.
            EXPECT_EQ(AsText(reader.Read(reader.Entries()[0], c.cap)), content);
        }
    }
}

TEST(ZipReaderTest, DamagedContentIsAnErrorNotShortOrWrongBytes) {
    std::string content = "Chapter one. It was a dark and stormy night.";
    struct Case {
        const char* what;
        RawEntry entry;
        std::size_t flipAt;  // offset of a byte of the entry's data to corrupt; 0 for none
    };
    // A local header takes 30 bytes and "a.txt" 5 more, so the data starts at offset 35. Offset 38
    // is the 'p' of "Chapter"; XOR with 5A turns 70 into 2A, an asterisk. The length stays the
    // same, so only the checksum can tell. In the second case 44 bytes are there and 4000 are
    // declared.
    const Case cases[] = {
        {"stored bytes changed", Entry("a.txt").Data(content), 30 + 5 + 3},
        {"declared size larger than the content", Entry("a.txt").Data(content).Declaring(4000), 0},
        {"deflated stream changed", Entry("a.txt").Data(std::string(5000, 'q') + content).Deflate(), 30 + 5 + 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = BuildRawZip({c.entry});
        if (c.flipAt != 0) bytes[c.flipAt] ^= 0x5A;
        // Opening must succeed, since the damage lies in the data and not in the directory; the
        // error is due only when the entry is read.
        auto reader = ZipReader::OpenMemory(std::move(bytes));
        EXPECT_THROW(reader.Read(reader.Entries()[0]), ZipError);
    }
}

TEST(ZipReaderTest, RefusesAnEntryOfAnotherArchive) {
    // Both archives hold one entry at index 0, so an index alone would be valid in either and
    // would return the wrong file's bytes.
    auto first = ZipReader::OpenMemory(BuildRawZip({Entry("a.txt").Data("first")}));
    auto second = ZipReader::OpenMemory(BuildRawZip({Entry("b.txt").Data("second")}));
    EXPECT_THROW(second.Read(first.Entries()[0]), ZipUsageError);
}

TEST(ZipReaderTest, RefusesWhatIsNotAnArchive) {
    TempFolder temp;
    WriteText(temp / "text.zip", "This is a manuscript, not a package.");
    WriteText(temp / "empty.zip", "");
    EXPECT_THROW(ZipReader::OpenFile(temp / "empty.zip"), ZipError);
    // This file is never created: failing to open counts as a ZipError too, so callers need only
    // one handler.
    EXPECT_THROW(ZipReader::OpenFile(temp / "missing.zip"), ZipError);
    EXPECT_THROW(ZipReader::OpenFile(temp / "text.zip"), ZipError);
    // Starts with the signature of a local header but has no central directory, so the first bytes
    // alone must not be taken as proof of an archive.
    std::string text = "PK\x03\x04 and then nothing";
    EXPECT_THROW(ZipReader::OpenMemory(std::vector<std::uint8_t>(text.begin(), text.end())), ZipError);
    EXPECT_THROW(ZipReader::OpenMemory(std::vector<std::uint8_t>()), ZipError);
}

}  // namespace
}  // namespace orv::exporting::zip
