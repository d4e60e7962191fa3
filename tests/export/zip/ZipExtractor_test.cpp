// The safe extractor: round trips, hostile archives, bombs, links in the destination and existing files.
#include "export/zip/ZipExtractor.h"

#include <gtest/gtest.h>

#include <chrono>

#include "ZipTestTools.h"
#include "export/zip/ZipError.h"
#include "export/zip/ZipWriter.h"
#include "support/TempFolder.h"

namespace orv::exporting::zip {
namespace {

using orv::testing::TempFolder;
using namespace orv::testing::zip;
using Tree = std::vector<std::string>;

// Archives are built with the real writer or, where headers must lie or names must be odd, with
// BuildRawZip, and are then unpacked below a temporary folder. After each run the tests compare
// the folder tree and file contents with what should be there. For a refused archive that means
// the tree from before the call: files and folders made earlier in the same run have to be gone,
// while whatever was already in the destination stays.
TEST(ZipExtractorTest, UnpacksWhatTheWriterPackedIncludingEmptyFoldersAndDates) {
    TempFolder temp;
    std::filesystem::path world = temp / "world";
    std::filesystem::create_directories(world / "Images" / "Characters" / "3");
    std::filesystem::create_directories(world / "Exports");
    WriteText(world / "Tale.orrinvale", std::string(200000, 'w'));
    WriteText(world / "Images" / "Characters" / "3" / "portr\xC3\xA4t.png", "picture");
    // A year back, so that a file merely stamped with the time of unpacking cannot pass the check
    // below.
    auto lastYear = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    std::filesystem::last_write_time(world / "Tale.orrinvale", lastYear);

    ZipFileWriter writer(temp / "backup.zip");
    writer.AddFile("Tale.orrinvale", world / "Tale.orrinvale");
    writer.AddFile("Images/Characters/3/portr\xC3\xA4t.png",
                   world / "Images" / "Characters" / "3" / "portr\xC3\xA4t.png");
    // Exports is empty, so no file name implies it and it needs an entry of its own. The Images
    // folders are never added and must come back from the file's path.
    writer.AddFolder("Exports");
    // The archive is finished before it is opened for reading.
    writer.Commit();

    ExtractAll(ZipReader::OpenFile(temp / "backup.zip"), temp / "restored");
    EXPECT_EQ(TreeOf(temp / "restored"), TreeOf(world));
    EXPECT_EQ(ReadText(temp / "restored" / "Tale.orrinvale"), std::string(200000, 'w'));
    EXPECT_EQ(ReadText(temp / "restored" / "Images" / "Characters" / "3" / "portr\xC3\xA4t.png"), "picture");
    auto drift = std::filesystem::last_write_time(temp / "restored" / "Tale.orrinvale") - lastYear;
    // ZIP's basic time field counts in steps of two seconds, hence a tolerance rather than
    // equality.
    EXPECT_LT(std::chrono::abs(drift), std::chrono::seconds(3)) << "the entry's date is kept";
}

TEST(ZipExtractorTest, UnpacksForeignArchivesWithImpliedFoldersAndDosAttributes) {
    TempFolder temp;
    // World and World/Deep have no entries and are implied by the first file. World/Exports has no
    // slash and no Unix mode, so only the DOS directory bit 0x10 makes it a folder. The dot parts
    // of the third name vanish, and "./" is the destination itself, which adds nothing to the
    // tree.
    auto reader = ZipReader::OpenMemory(BuildRawZip({
        Entry("World/Deep/Tale.orrinvale").Data(std::string(9000, 't')).Deflate(),
        Entry("World/Exports").System(0).Mode(0).Dos(0x10),
        Entry("./World/./notes.txt").Data("n").System(0).Mode(0).Dos(0x20),
        Entry("./").Mode(040755),
    }));
    ExtractAll(reader, temp / "out");
    EXPECT_EQ(TreeOf(temp / "out"),
              (Tree{"World/", "World/Deep/", "World/Deep/Tale.orrinvale", "World/Exports/", "World/notes.txt"}));
    EXPECT_EQ(ReadText(temp / "out" / "World" / "Deep" / "Tale.orrinvale"), std::string(9000, 't'));
}

// One archive to refuse, with the limits it is unpacked under and the kind of error that must
// come.
struct HostileCase {
    const char* what;
    std::vector<RawEntry> entries;  // after a harmless first entry
    ExtractLimits limits;
    bool limit;  // ArchiveLimitError rather than UnsafeEntryError
};

TEST(ZipExtractorTest, HostileArchivesAreRefusedWithNothingWrittenAnywhere) {
    TempFolder sandbox;
    // An absolute path inside the sandbox: if it were ever written to, the tree check would see
    // it.
    std::string absolute = (sandbox / "absolute.txt").string();
    // 1 << 20 is 1048576 bytes.
    ExtractLimits small{.maxEntries = 3, .maxTotalBytes = 1 << 20};
    // The harmless entry counts too: with b, c and d there are four entries against a limit of
    // three. The two big files make three entries, which is allowed, but 600000 + 600000 + 8 bytes
    // exceed 1048576. Octal 0120777 marks a symbolic link, whose data is its target; 0020000,
    // 0060000 and 0010000 mark character device, block device and pipe.
    const HostileCase cases[] = {
        {"zip slip", {Entry("../escape.txt").Data("x")}, {}, false},
        {"zip slip from a folder", {Entry("a/../../escape.txt").Data("x")}, {}, false},
        {"zip slip as a folder", {Entry("../escape/").Mode(040755)}, {}, false},
        {"absolute path", {Entry(absolute).Data("x")}, {}, false},
        {"drive letter", {Entry("C:/escape.txt").Data("x")}, {}, false},
        {"backslash climbing", {Entry("..\\escape.txt").Data("x")}, {}, false},
        {"backslash inside", {Entry("a\\..\\..\\escape.txt").Data("x")}, {}, false},
        {"symlink entry", {Entry("link").Data(absolute).Mode(0120777)}, {}, false},
        {"symlink then a file through it",
         {Entry("dir").Data(sandbox.Path().string()).Mode(0120777), Entry("dir/escape.txt").Data("x")},
         {},
         false},
        {"character device", {Entry("tty").Mode(0020666)}, {}, false},
        {"block device", {Entry("disk").Mode(0060660)}, {}, false},
        {"pipe", {Entry("fifo").Mode(0010644)}, {}, false},
        {"file named as the folder itself", {Entry(".").Data("x")}, {}, false},
        {"too many entries", {Entry("b").Data("b"), Entry("c").Data("c"), Entry("d").Data("d")}, small, true},
        {"declared sizes over the total",
         {Entry("big1").Data(std::string(600000, 'b')).Deflate(),
          Entry("big2").Data(std::string(600000, 'b')).Deflate()},
         small,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RawEntry> entries{Entry("ok.txt").Data("harmless")};
        entries.insert(entries.end(), c.entries.begin(), c.entries.end());
        auto reader = ZipReader::OpenMemory(BuildRawZip(entries));
        // Two levels down, so a name that climbs out of the destination still lands in the
        // sandbox, where the tree check finds it.
        std::filesystem::path destination = sandbox / "inside" / "destination";
        std::filesystem::create_directories(sandbox / "inside");
        if (c.limit) {
            EXPECT_THROW(ExtractAll(reader, destination, c.limits), ArchiveLimitError);
        } else {
            EXPECT_THROW(ExtractAll(reader, destination, c.limits), UnsafeEntryError);
        }
        // Neither ok.txt nor the destination folder itself may be left.
        EXPECT_EQ(TreeOf(sandbox.Path()), Tree{"inside/"});
        // The sandbox is shared by the cases, so each one starts from an empty folder.
        std::filesystem::remove_all(sandbox / "inside");
    }
}

TEST(ZipExtractorTest, BombsAreStoppedByTheBytesThatComeOutNotTheHeaders) {
    TempFolder sandbox;
    // 64 MiB of zeros, which deflate shrinks to a small fraction.
    std::string huge(64 << 20, '\0');
    struct Case {
        const char* what;
        std::vector<RawEntry> entries;
        ExtractLimits limits;
    };
    // The declared sizes are tiny, so adding up the headers cannot catch these; the bytes have to
    // be counted as they come out. In the last case the headers promise 200 bytes for the two
    // files, while 1400000 come out against a total of 1048576.
    const Case cases[] = {
        {"one entry declaring a tiny size", {Entry("bomb").Data(huge).Deflate().Declaring(1000)}, {}},
        {"one entry declaring nothing", {Entry("bomb").Data(huge).Deflate().Declaring(0)}, {}},
        {"stored entry declaring less than it holds",
         {Entry("bomb").Data(std::string(300000, 's')).Declaring(100)},
         {}},
        {"entries each within their headers but over the total",
         {Entry("b1").Data(std::string(700000, 'b')).Deflate().Declaring(100),
          Entry("b2").Data(std::string(700000, 'b')).Deflate().Declaring(100)},
         {.maxEntries = 10, .maxTotalBytes = 1 << 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // It creates a file and a folder before the bomb is reached, which gives the clean-up
        // something to undo.
        std::vector<RawEntry> entries{Entry("Images/first.png").Data("written before the bomb")};
        entries.insert(entries.end(), c.entries.begin(), c.entries.end());
        auto reader = ZipReader::OpenMemory(BuildRawZip(entries));
        EXPECT_THROW(ExtractAll(reader, sandbox / "destination", c.limits), ArchiveLimitError);
        EXPECT_EQ(TreeOf(sandbox.Path()), Tree{}) << "what was unpacked before the bomb is removed again";
    }
}

TEST(ZipExtractorTest, AbsurdCompressionRatiosAreRefusedBeforeAnythingIsWritten) {
    TempFolder sandbox;
    // Letters without repeats worth the name: deflate packs them well under 2:1.
    std::string prose(8 << 20, 'a');
    // A fixed seed gives the same text on every run. The unsigned arithmetic wraps modulo 2^32,
    // which is well defined.
    std::uint32_t seed = 12345;
    for (char& c : prose) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat quickly. The
        // first step gives 3554416254; shifted by 16 that is 54236, and 54236 % 26 is 0, so the
        // text begins with 'a'.
        c = static_cast<char>('a' + (seed >> 16) % 26);
    }
    struct Case {
        const char* what;
        RawEntry entry;
        bool refused;
    };
    // The liar claims 2097152 bytes from ten, a ratio above 200000:1. The small zeros show that a
    // high ratio alone is tolerated below one MiB, and the letters that eight MiB alone is no
    // reason to refuse.
    const Case cases[] = {
        {"eight MiB of zeros, deflated past 1000:1", Entry("zeros").Data(std::string(8 << 20, '\0')).Deflate(), true},
        {"a stored entry declaring two MiB from ten bytes", Entry("liar").Data("ten bytes!").Declaring(2 << 20), true},
        {"zeros below one MiB, whatever their ratio", Entry("small").Data(std::string(512 << 10, '\0')).Deflate(),
         false},
        {"eight MiB of letters", Entry("prose").Data(prose).Deflate(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto reader = ZipReader::OpenMemory(BuildRawZip({Entry("Images/first.png").Data("first"), c.entry}));
        if (c.refused) {
            EXPECT_THROW(ExtractAll(reader, sandbox / "destination"), ArchiveLimitError);
            EXPECT_EQ(TreeOf(sandbox.Path()), Tree{});
        } else {
            ExtractAll(reader, sandbox / "destination");
            // The full size must be on disk, so the accepted cases are unpacked and not merely let
            // through.
            EXPECT_EQ(std::filesystem::file_size(sandbox / "destination" / c.entry.name), c.entry.data.size());
            // Only an accepted case leaves files, and the next refused one expects an empty
            // sandbox.
            std::filesystem::remove_all(sandbox / "destination");
        }
    }
}

TEST(ZipExtractorTest, ArchivesTheFileSystemsHaveNoRoomForAreRefusedBeforeAnythingIsWritten) {
    TempFolder sandbox;
    // Declared sizes of three quarters of the free space: room for one copy, not for an import's two.
    const std::uint64_t available = std::filesystem::space(sandbox.Path()).available;
    // Just below 0xFFFFFFFF, the value that tells a reader to look for the size in a ZIP64 field.
    const std::uint64_t each = 0xFFFFFFF0u;
    std::vector<RawEntry> entries{Entry("Images/first.png").Data("first")};
    // Adds entries until their declared sum reaches three quarters of the free space, passing it
    // by less than one entry. With 100 GB free that takes 18 entries, about 77 GB: one copy fits,
    // two would need about 155 GB. Dividing before multiplying keeps the product from overflowing.
    for (std::uint64_t declared = 0; declared < available / 4 * 3; declared += each) {
        entries.push_back(Entry("part" + std::to_string(entries.size())).Data("x").Declaring(each));
    }
    auto reader = ZipReader::OpenMemory(BuildRawZip(entries));
    // Only the room is under test here: the headers lie, so total and ratio bounds are lifted.
    ExtractLimits roomOnly{.maxTotalBytes = UINT64_MAX, .maxRatio = UINT64_MAX};

    ExtractLimits twoCopies = roomOnly;
    // The folder for the second copy does not exist, so the check must cope with a missing path
    // and must not create it, as the empty tree below confirms.
    twoCopies.copiesGoTo = {sandbox / "library" / "not yet made"};
    try {
        ExtractAll(reader, sandbox / "destination", twoCopies);
        ADD_FAILURE() << "an archive two copies of which do not fit was unpacked";
    } catch (const ArchiveLimitError& error) {
        // Limits on count, total and ratio throw the same type, so the message is what shows that
        // the room check refused.
        EXPECT_NE(std::string(error.what()).find("has room for"), std::string::npos) << error.what();
    }
    EXPECT_EQ(TreeOf(sandbox.Path()), Tree{});

    ExtractLimits noMargin = roomOnly;
    // Reserving all the free space leaves no room even for a single copy.
    noMargin.freeSpaceMargin = available;
    EXPECT_THROW(ExtractAll(reader, sandbox / "destination", noMargin), ArchiveLimitError) << "the margin counts";
    EXPECT_EQ(TreeOf(sandbox.Path()), Tree{});

    // One copy fits, so the room check lets it through; the reader then finds the headers lying about the bytes.
    try {
        ExtractAll(reader, sandbox / "destination", roomOnly);
        ADD_FAILURE() << "the lying headers went unnoticed";
    } catch (const ArchiveLimitError& error) {
        // Handlers are tried in order, so a limit error is reported here as a failure before the
        // ZipError handler accepts the expected complaint about the sizes.
        ADD_FAILURE() << "one copy should fit: " << error.what();
    } catch (const ZipError&) {
    }
    EXPECT_EQ(TreeOf(sandbox.Path()), Tree{});
}

TEST(ZipExtractorTest, LinksAlreadyInTheDestinationAreNeverFollowed) {
    struct Case {
        const char* what;
        std::string link;    // below the destination
        std::string target;  // below the outside folder
        std::string entry;
    };
    // An empty target makes the link point to the outside folder itself. The dangling link needs
    // its own case: std::filesystem::exists follows links and reports false for it, while opening
    // the path for writing could create the file outside.
    const Case cases[] = {
        {"link in place of a folder", "Images", "", "Images/a.png"},
        {"link deeper down", "Images/Maps", "", "Images/Maps/a.png"},
        {"link in place of a folder entry", "Exports", "", "Exports/"},
        {"link in place of a file", "a.txt", "target.txt", "a.txt"},
        {"dangling link in place of a file", "new.txt", "not-yet.txt", "new.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, because the link and the outside file stay in place after
        // the refusal.
        TempFolder temp;
        std::filesystem::path outside = temp / "outside";
        std::filesystem::path destination = temp / "destination";
        std::filesystem::create_directories(outside);
        WriteText(outside / "target.txt", "keep");
        // For "Images/Maps" this makes a real Images folder, so the link sits one level below the
        // destination.
        std::filesystem::create_directories((destination / c.link).parent_path());
        std::filesystem::create_symlink(outside / c.target, destination / c.link);
        // Both trees are recorded after the link is set and before unpacking, so any later
        // difference is the extractor's doing.
        Tree outsideBefore = TreeOf(outside);
        Tree destinationBefore = TreeOf(destination);

        RawEntry entry = Entry(c.entry).Data("intruder");
        // Folder mode bits go with the slash, so the name and the attributes agree on a folder.
        if (c.entry.ends_with("/")) entry.mode = 040755;
        // fresh.txt comes first and has no conflict, so a trace of it afterwards would mean that
        // the clean-up missed it.
        auto reader = ZipReader::OpenMemory(BuildRawZip({Entry("fresh.txt").Data("fresh"), entry}));
        EXPECT_THROW(ExtractAll(reader, destination), UnsafeEntryError);
        EXPECT_EQ(TreeOf(outside), outsideBefore);
        EXPECT_EQ(ReadText(outside / "target.txt"), "keep");
        EXPECT_EQ(TreeOf(destination), destinationBefore) << "the link stays, the fresh file goes";
    }
}

TEST(ZipExtractorTest, ExistingFilesAreNeverOverwrittenAndSurviveTheCleanUp) {
    TempFolder temp;
    std::filesystem::path destination = temp / "destination";
    std::filesystem::create_directories(destination / "Images");
    WriteText(destination / "Images" / "mine.png", "mine");

    // new.png is unpacked before the clash, so the clean-up has to remove it and still spare
    // mine.png and the Images folder, which were there before.
    auto clash = ZipReader::OpenMemory(BuildRawZip({
        Entry("Images/new.png").Data("new"),
        Entry("Images/mine.png").Data("theirs"),
    }));
    EXPECT_THROW(ExtractAll(clash, destination), ZipError);
    EXPECT_EQ(TreeOf(destination), (Tree{"Images/", "Images/mine.png"}));
    EXPECT_EQ(ReadText(destination / "Images" / "mine.png"), "mine");

    // Here the second entry meets a file that this same run wrote, and it may not replace that one
    // either.
    auto twice = ZipReader::OpenMemory(BuildRawZip({
        Entry("same.txt").Data("first"),
        Entry("same.txt").Data("second"),
    }));
    EXPECT_THROW(ExtractAll(twice, temp / "twice"), ZipError);
    // The destination did not exist before the call, so it goes as well.
    EXPECT_FALSE(std::filesystem::exists(temp / "twice"));

    // Existing folders are shared, not refused.
    auto merge =
        ZipReader::OpenMemory(BuildRawZip({Entry("Images/").Mode(040755), Entry("Images/other.png").Data("other")}));
    // The archive has an entry for the existing Images folder and adds a file to it; neither is a
    // conflict.
    ExtractAll(merge, destination);
    EXPECT_EQ(TreeOf(destination), (Tree{"Images/", "Images/mine.png", "Images/other.png"}));
}

}  // namespace
}  // namespace orv::exporting::zip
