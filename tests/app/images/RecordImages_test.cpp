// The per-record image slots on a real world folder: set, get, replace, remove and copy.
#include "app/images/RecordImages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ImageStoreTest.h"
#include "app/images/ImageDataCheck.h"
#include "app/images/ImageFormats.h"
#include "imaging/ImageCodec.h"
#include "imaging/ImagingError.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using testing::Convert;
using testing::DataUri;
using ::testing::ElementsAre;
using testing::HaveImageMagick;
using ::testing::IsEmpty;

// Drives the image store that keeps one picture per record id, as Images/<slot
// folder>/<id>.<extension>. The tests go through the general slot calls and the named ones, then
// look at the folder itself to see which files remain. Much of the checking is about replacement:
// which old file goes, and that a refused image leaves the old one in place. A world must be open
// before images are stored, and the test of refusals closes it on purpose.
class RecordImagesTest : public testing::ImageStoreTest {};

// Pairs a slot with the folder it must use under Images.
struct SlotCase {
    ImageSlot slot;
    std::string_view folder;
};
// Two tests loop over this table, so a new slot needs a row here to be covered by them.
constexpr SlotCase kSlots[] = {{ImageSlot::BookCover, "Covers"},
                               {ImageSlot::ChapterImage, "Chapters"},
                               {ImageSlot::DraftDefaultChapterImage, "DraftDefaults"},
                               {ImageSlot::TitlePageImage, "TitlePages"},
                               {ImageSlot::MapImage, "Maps"}};

TEST_F(RecordImagesTest, EverySlotSetsGetsReplacesAndRemovesOneFilePerId) {
    const fs::path project = world.Open();
    for (const auto& c : kSlots) {
        SCOPED_TRACE(c.folder);
        const fs::path folder = project / "Images" / c.folder;
        // The id becomes the file name and the extension is lower-cased, so 7 and "PNG" give
        // 7.png.
        auto set = records.SetImageFromBase64(c.slot, 7, EncodeBase64(red), "PNG");
        EXPECT_TRUE(set.Success);
        EXPECT_EQ(set.Message, std::nullopt);
        EXPECT_EQ(testing::ReadBytes(folder / "7.png"), red);
        EXPECT_EQ(records.GetImage(c.slot, 7), DataUri("image/png", red));

        // A new image of another format replaces the old file instead of standing beside it.
        EXPECT_TRUE(records.SetImageFromBase64(c.slot, 7, EncodeBase64(blue), "jpg").Success);
        EXPECT_FALSE(fs::exists(folder / "7.png"));
        EXPECT_EQ(records.GetImage(c.slot, 7), DataUri("image/jpeg", blue));
        // A neighbouring id has no file; this gives nullopt, not an error.
        EXPECT_EQ(records.GetImage(c.slot, 8), std::nullopt);

        auto removed = records.RemoveImage(c.slot, 7);
        EXPECT_TRUE(removed.Success);
        EXPECT_EQ(removed.Message, std::nullopt);
        // fs::is_empty throws for a missing path, so this also needs the slot folder itself to
        // outlive its last image.
        EXPECT_TRUE(fs::is_empty(folder));
        EXPECT_TRUE(records.RemoveImage(c.slot, 7).Success) << "removing nothing succeeds";
    }
}

TEST_F(RecordImagesTest, NamedSlotOperationsReachTheirFolders) {
    const fs::path images = world.Open() / "Images";
    const std::string data = EncodeBase64(red);
    // Each call uses its own id, so an operation that wrote to another slot's folder would leave
    // one of the expected paths missing.
    EXPECT_TRUE(records.SetBookCoverFromBase64(1, data, "png").Success);
    EXPECT_TRUE(records.SetChapterImageFromBase64(2, data, "png").Success);
    EXPECT_TRUE(records.SetDraftDefaultChapterImageFromBase64(3, data, "png").Success);
    EXPECT_TRUE(records.SetTitlePageImageFromBase64(4, data, "png").Success);
    EXPECT_TRUE(records.SetMapImageFromBase64(5, data, "png").Success);
    for (const auto* name :
         {"Covers/1.png", "Chapters/2.png", "DraftDefaults/3.png", "TitlePages/4.png", "Maps/5.png"}) {
        EXPECT_TRUE(fs::exists(images / name)) << name;
    }
    // The lookup takes just the id and finds the extension on disk.
    EXPECT_EQ(folders->GetMapImagePath(5), images / "Maps/5.png");
    EXPECT_EQ(folders->GetMapImagePath(6), std::nullopt);
    EXPECT_TRUE(records.GetBookCover(1) && records.GetChapterImage(2) && records.GetDraftDefaultChapterImage(3) &&
                records.GetTitlePageImage(4) && records.GetMapImage(5));
}

TEST_F(RecordImagesTest, SearchByIdTakesTheFirstAcceptedExtensionAndSetDeletesOnlyThatOne) {
    const fs::path folder = world.Open() / "Images" / "Covers";
    // The two files are planted directly, since setting them through the store would replace one
    // with the other.
    fs::create_directories(folder);
    testing::WriteBytes(folder / "7.jpg", blue);
    testing::WriteBytes(folder / "7.png", red);
    // The .png wins although the .jpg was written first, so the order of accepted extensions
    // decides and not the order of writing.
    EXPECT_EQ(FindImageFile(folder, "7"), folder / "7.png");
    EXPECT_EQ(records.GetBookCover(7), DataUri("image/png", red));
    // Set removes the one file that the search finds, 7.png, and then writes 7.webp. The folder
    // now holds 7.jpg and 7.webp.
    EXPECT_TRUE(records.SetBookCoverFromBase64(7, EncodeBase64(blue), "webp").Success);
    EXPECT_FALSE(fs::exists(folder / "7.png"));
    EXPECT_TRUE(fs::exists(folder / "7.jpg"));
    // The .jpg comes before .webp in the search, so it hides the image just set. Both files hold
    // the same blue bytes, and the media type is what tells them apart.
    EXPECT_EQ(records.GetBookCover(7), DataUri("image/jpeg", blue));
}

TEST_F(RecordImagesTest, CopyKeepsTheSourceExtensionAndReplacesTheTargetFile) {
    const fs::path folder = world.Open() / "Images" / "Chapters";
    // The same red bytes are stored elsewhere as .png; the store keeps them unconverted under the
    // extension it is given.
    EXPECT_TRUE(records.SetChapterImageFromBase64(5, EncodeBase64(red), "webp").Success);
    EXPECT_TRUE(records.SetChapterImageFromBase64(9, EncodeBase64(blue), "png").Success);
    // The result is the new file name: target id 9 with the source's extension. The old 9.png has
    // to go, or two files would share one id.
    EXPECT_EQ(records.CopyChapterImage(5, 9), "9.webp");
    EXPECT_FALSE(fs::exists(folder / "9.png"));
    EXPECT_EQ(testing::ReadBytes(folder / "9.webp"), red);
    EXPECT_EQ(testing::ReadBytes(folder / "5.webp"), red);

    // Without a source the copy returns nullopt and creates nothing for the target id.
    EXPECT_EQ(records.CopyChapterImage(6, 10), std::nullopt) << "no source file";
    EXPECT_FALSE(fs::exists(folder / "10.png"));
    EXPECT_EQ(records.CopyMapImage(1, 2), std::nullopt);
    // Onto itself: the one file must survive.
    EXPECT_EQ(records.CopyChapterImage(5, 5), "5.webp");
    // Source and target are the same file here, so deleting the old target before copying would
    // destroy the picture.
    EXPECT_EQ(testing::ReadBytes(folder / "5.webp"), red);

    EXPECT_TRUE(records.SetTitlePageImageFromBase64(1, EncodeBase64(red), "bmp").Success);
    EXPECT_EQ(records.CopyTitlePageImage(1, 2), "2.bmp");
    EXPECT_TRUE(records.SetDraftDefaultChapterImageFromBase64(1, EncodeBase64(red), "jpeg").Success);
    EXPECT_EQ(records.CopyDraftDefaultChapterImage(1, 3), "3.jpeg");
}

TEST_F(RecordImagesTest, SetRefusesInTheFixedOrderOfItsChecks) {
    const std::string data = EncodeBase64(red);
    // Rows with two faults fix the order: data first, then format, then the open world. For
    // example, empty data with "gif" and no world must report the missing data.
    const struct {
        const char* name;
        std::optional<std::string> data;
        std::optional<std::string> extension;
        bool open;
        std::string_view message;
    } cases[] = {
        {"no data", std::nullopt, "png", true, kNoImageDataMessage},
        {"empty data", "", "png", true, kNoImageDataMessage},
        {"no data before a bad format", "", "gif", false, kNoImageDataMessage},
        {"gif before the world is looked at", data, "gif", false, kUnsupportedImageFormatMessage},
        {"missing extension", data, std::nullopt, true, kUnsupportedImageFormatMessage},
        {"no world", data, "png", false, kWorldNotOpenMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The world's state carries over from row to row, so it is opened or closed just when a
        // row needs the other state.
        if (c.open && !world.worlds->IsOpen()) world.Open();
        if (!c.open && world.worlds->IsOpen()) world.worlds->Close();
        const auto result = records.SetBookCoverFromBase64(1, c.data, c.extension);
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Message, std::string(c.message));
        // Inline saving must give the same message for the same input, so a change to the order of
        // checks has to be made for both.
        const auto inlineResult = inlines.SaveInlineImageFromBase64(c.data, c.extension);
        EXPECT_FALSE(inlineResult.Success);
        EXPECT_EQ(inlineResult.Message, std::string(c.message));
        EXPECT_EQ(inlineResult.Id, std::nullopt);
    }
}

TEST_F(RecordImagesTest, BadBase64FailsAndKeepsTheImageTheRecordHad) {
    const fs::path folder = world.Open() / "Images" / "Covers";
    ASSERT_TRUE(records.SetBookCoverFromBase64(3, EncodeBase64(red), "png").Success);
    // Malformed base64 throws instead of returning a failed result. Decoding has to come before
    // the old file is removed, or the record would lose its image; the different extension would
    // expose a half-done replacement.
    EXPECT_THROW(records.SetBookCoverFromBase64(3, "not base64!", "jpg"), InvalidBase64Error);
    EXPECT_EQ(testing::ReadBytes(folder / "3.png"), red);
    EXPECT_FALSE(fs::exists(folder / "3.jpg"));
}

// Bytes the exports could not read are refused before anything is written: text with a picture's name, a PNG cut
// short after a valid header, and a PNG whose header declares more pixels than the decoder takes.
TEST_F(RecordImagesTest, UndecodableBytesAreRefusedInEverySlotAndInlineAndStoreNothing) {
    const fs::path images = world.Open() / "Images";
    std::vector<std::uint8_t> cut(red.begin(), red.begin() + static_cast<std::ptrdiff_t>(red.size() / 2));
    std::vector<std::uint8_t> huge = red;
    // A PNG starts with an 8-byte signature, then 4 bytes of chunk length and 4 of chunk type, so
    // the width begins at 16 and the height at 20. Both are big-endian: 0x9C40 is 156 * 256 + 64 =
    // 40000.
    for (const std::size_t at : {16u, 20u}) {  // IHDR width and height: 40000 each
        huge[at] = 0;
        huge[at + 1] = 0;
        huge[at + 2] = 0x9C;
        huge[at + 3] = 0x40;
    }
    const std::string text = "This is a letter, not a picture.";
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {{"text", {text.begin(), text.end()}}, {"cut short", cut}, {"beyond the budget", huge}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& slot : kSlots) {
            SCOPED_TRACE(slot.folder);
            // A good image is stored first in each round, so that the refusal below has something
            // to preserve.
            ASSERT_TRUE(records.SetImageFromBase64(slot.slot, 4, EncodeBase64(red), "png").Success);
            // A try block is used because the message is checked as well as the type. ADD_FAILURE
            // records a failure without throwing, so the catch below does not swallow it.
            try {
                records.SetImageFromBase64(slot.slot, 4, EncodeBase64(c.bytes), "jpg");
                ADD_FAILURE() << "stored";
            } catch (const std::invalid_argument& e) {
                EXPECT_EQ(std::string(e.what()), kUnreadableImageDataMessage);
            }
            EXPECT_EQ(records.GetImage(slot.slot, 4), DataUri("image/png", red));
            EXPECT_FALSE(fs::exists(images / slot.folder / "4.jpg"));
        }
        EXPECT_THROW(inlines.SaveInlineImageFromBase64(EncodeBase64(c.bytes), "png"), std::invalid_argument);
        // The inline folder may be absent or empty. Testing for existence first keeps fs::is_empty
        // from throwing on a missing folder.
        EXPECT_FALSE(fs::exists(images / "Inline") && !fs::is_empty(images / "Inline"));
    }
}

}  // namespace
}  // namespace orv::app
