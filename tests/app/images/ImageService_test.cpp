// The image store on a real world folder: slots, data URIs, inline images, ornaments and map icon files.
#include "app/images/ImageService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ImagesTestWorld.h"
#include "app/images/Base64.h"
#include "imaging/ImageCodec.h"
#include "imaging/ImagingError.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Exercises ImageService on a temporary world: images in record slots, inline images, scene-break
// ornaments and map icon files, checking the files on disk beside the returned values. DataUri
// builds the expected text from known bytes, so whole URIs are compared. Slots, inline images and
// icons need world.Open() first, while custom ornaments live under the data folder and are tested
// with no world open. The built-in ornaments are looked for in a temporary Resources folder that
// the test fills itself, and the raster import test is skipped where ImageMagick is absent.
std::string DataUri(std::string_view mime, const std::vector<std::uint8_t>& bytes) {
    return "data:" + std::string(mime) + ";base64," + EncodeBase64(bytes);
}

// The static keeps the answer, so the command is run once per process; exit status 0 means that
// convert was found and ran.
bool HaveImageMagick() {
    static const bool have = std::system("convert -version > /dev/null 2>&1") == 0;
    return have;
}

// ImageMagick makes the fixtures of the formats our module only reads, so they come from an encoder not ours.
fs::path Convert(const fs::path& output, const std::string& format) {
    // The format prefix before the path decides the encoding whatever the file is called. The
    // size, 20 by 10, is the one the import test expects to read back.
    const std::string command = "convert -size 20x10 xc:'#3366cc' '" + format + ":" + output.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return output;
}

class ImageServiceTest : public ::testing::Test {
protected:
    ImageServiceTest() : service(world.worlds, world.config, world.temp / "Resources") {}

    // Declared before the service, whose constructor takes its arguments from it.
    testing::ImagesTestWorld world;
    ImageService service;
    // Red and blue differ in size and colour, so a test can tell from the bytes which of them a
    // file holds.
    const std::vector<std::uint8_t> red = testing::PngBytes(3, 2, imaging::Color::FromRgb(255, 0, 0));
    const std::vector<std::uint8_t> blue = testing::PngBytes(2, 2, imaging::Color::FromRgb(0, 0, 255));
};

TEST_F(ImageServiceTest, NormalisesExtensionsToTheAcceptedList) {
    const struct {
        std::string_view given;
        std::optional<std::string> expected;
    } cases[] = {{"png", ".png"},       {"PNG", ".png"},     {".Png", ".png"},        {"jpeg", ".jpeg"},
                 {".JPG", ".jpg"},      {"webp", ".webp"},   {"bmp", ".bmp"},         {"gif", std::nullopt},
                 {"", std::nullopt},    {".", std::nullopt}, {"..png", std::nullopt}, {"svg", std::nullopt},
                 {"png ", std::nullopt}};
    // A match comes back in lower case with one leading dot. A second dot or a trailing space is
    // not repaired but refused.
    for (const auto& c : cases) EXPECT_EQ(ImageService::NormalizeExtension(c.given), c.expected) << c.given;
}

TEST_F(ImageServiceTest, DataUrisTakeTheMimeTypeFromTheNameNotTheBytes) {
    const struct {
        std::string_view name;
        std::string_view mime;
    } cases[] = {{"map.JPEG", "image/jpeg"}, {"a.jpg", "image/jpeg"}, {"b.webp", "image/webp"}, {"c.BMP", "image/bmp"},
                 {"x.gif", "image/png"},     {"noext", "image/png"},  {"d.png", "image/png"},   {"e.", "image/png"}};
    for (const auto& c : cases) {
        const fs::path file = world.temp / c.name;
        testing::WriteBytes(file, red);
        // PNG bytes lie behind each name, so image/jpeg for map.JPEG shows that the content is not
        // consulted; x.gif, noext and "e." get the fallback image/png.
        EXPECT_EQ(ImageService::ReadImageAsDataUri(file), DataUri(c.mime, red)) << c.name;
    }
    EXPECT_EQ(ImageService::ReadImageAsDataUri(world.temp / "missing.png"), std::nullopt);
    EXPECT_EQ(ImageService::ReadImageAsDataUri(world.temp.Path()), std::nullopt);
    EXPECT_EQ(ImageService::GetMimeType("..JPG"), "image/jpeg");
}

// Pairs a slot with the folder under Images that must hold its files. A new slot is covered by the
// round-trip test once it has a row in the table below.
struct SlotCase {
    ImageSlot slot;
    std::string_view folder;
};
constexpr SlotCase kSlots[] = {{ImageSlot::BookCover, "Covers"},
                               {ImageSlot::ChapterImage, "Chapters"},
                               {ImageSlot::DraftDefaultChapterImage, "DraftDefaults"},
                               {ImageSlot::TitlePageImage, "TitlePages"},
                               {ImageSlot::MapImage, "Maps"}};

TEST_F(ImageServiceTest, EverySlotSetsGetsReplacesAndRemovesOneFilePerId) {
    const fs::path project = world.Open();
    // Id 7 is used for each slot in the same world; the files do not clash because each slot has a
    // folder of its own.
    for (const auto& c : kSlots) {
        SCOPED_TRACE(c.folder);
        const fs::path folder = project / "Images" / c.folder;
        // The extension goes in as "PNG" and must reach the disk in lower case, as 7.png.
        auto set = service.SetImageFromBase64(c.slot, 7, EncodeBase64(red), "PNG");
        EXPECT_TRUE(set.Success);
        EXPECT_EQ(set.Message, std::nullopt);
        EXPECT_EQ(testing::ReadBytes(folder / "7.png"), red);
        EXPECT_EQ(service.GetImage(c.slot, 7), DataUri("image/png", red));

        // A new image of another format replaces the old file instead of standing beside it.
        EXPECT_TRUE(service.SetImageFromBase64(c.slot, 7, EncodeBase64(blue), "jpg").Success);
        EXPECT_FALSE(fs::exists(folder / "7.png"));
        // Nothing is converted: the bytes are still a PNG, and the type image/jpeg comes from the
        // new file name.
        EXPECT_EQ(service.GetImage(c.slot, 7), DataUri("image/jpeg", blue));
        EXPECT_EQ(service.GetImage(c.slot, 8), std::nullopt);

        auto removed = service.RemoveImage(c.slot, 7);
        EXPECT_TRUE(removed.Success);
        EXPECT_EQ(removed.Message, std::nullopt);
        // The image goes but its folder stays, for is_empty would throw on a missing path.
        EXPECT_TRUE(fs::is_empty(folder));
        EXPECT_TRUE(service.RemoveImage(c.slot, 7).Success) << "removing nothing succeeds";
    }
}

TEST_F(ImageServiceTest, NamedSlotOperationsReachTheirFolders) {
    const fs::path images = world.Open() / "Images";
    const std::string data = EncodeBase64(red);
    EXPECT_TRUE(service.SetBookCoverFromBase64(1, data, "png").Success);
    EXPECT_TRUE(service.SetChapterImageFromBase64(2, data, "png").Success);
    EXPECT_TRUE(service.SetDraftDefaultChapterImageFromBase64(3, data, "png").Success);
    EXPECT_TRUE(service.SetTitlePageImageFromBase64(4, data, "png").Success);
    EXPECT_TRUE(service.SetMapImageFromBase64(5, data, "png").Success);
    // The five ids differ, so an operation that wrote to another slot's folder would leave its own
    // name missing from this list.
    for (const auto* name :
         {"Covers/1.png", "Chapters/2.png", "DraftDefaults/3.png", "TitlePages/4.png", "Maps/5.png"}) {
        EXPECT_TRUE(fs::exists(images / name)) << name;
    }
    // Answers with the file's path where GetMapImage gives a data URI, and with nullopt where the
    // id has no file.
    EXPECT_EQ(service.GetMapImagePath(5), images / "Maps/5.png");
    EXPECT_EQ(service.GetMapImagePath(6), std::nullopt);
    EXPECT_TRUE(service.GetBookCover(1) && service.GetChapterImage(2) && service.GetDraftDefaultChapterImage(3) &&
                service.GetTitlePageImage(4) && service.GetMapImage(5));
}

TEST_F(ImageServiceTest, SearchByIdTakesTheFirstAcceptedExtensionAndSetDeletesOnlyThatOne) {
    const fs::path folder = world.Open() / "Images" / "Covers";
    fs::create_directories(folder);
    testing::WriteBytes(folder / "7.jpg", blue);
    testing::WriteBytes(folder / "7.png", red);
    // With 7.png and 7.jpg side by side, png wins because it is tried first, not because of which
    // file was written first.
    EXPECT_EQ(ImageService::FindImageFile(folder, "7"), folder / "7.png");
    EXPECT_EQ(service.GetBookCover(7), DataUri("image/png", red));
    // Setting a webp removes 7.png, the one file the search finds. 7.jpg stays, and the read at
    // the end returns it, which puts jpg ahead of webp in the search order.
    EXPECT_TRUE(service.SetBookCoverFromBase64(7, EncodeBase64(blue), "webp").Success);
    EXPECT_FALSE(fs::exists(folder / "7.png"));
    EXPECT_TRUE(fs::exists(folder / "7.jpg"));
    EXPECT_EQ(service.GetBookCover(7), DataUri("image/jpeg", blue));
}

TEST_F(ImageServiceTest, CopyKeepsTheSourceExtensionAndReplacesTheTargetFile) {
    const fs::path folder = world.Open() / "Images" / "Chapters";
    EXPECT_TRUE(service.SetChapterImageFromBase64(5, EncodeBase64(red), "webp").Success);
    EXPECT_TRUE(service.SetChapterImageFromBase64(9, EncodeBase64(blue), "png").Success);
    // The target takes the source's extension, so 9.png must go and 9.webp appear. The answer is
    // the new file name without its folder.
    EXPECT_EQ(service.CopyChapterImage(5, 9), "9.webp");
    EXPECT_FALSE(fs::exists(folder / "9.png"));
    EXPECT_EQ(testing::ReadBytes(folder / "9.webp"), red);
    EXPECT_EQ(testing::ReadBytes(folder / "5.webp"), red);

    // Without a source there is nothing to copy, and no target file is made.
    EXPECT_EQ(service.CopyChapterImage(6, 10), std::nullopt) << "no source file";
    EXPECT_FALSE(fs::exists(folder / "10.png"));
    EXPECT_EQ(service.CopyMapImage(1, 2), std::nullopt);
    // Onto itself: the one file must survive.
    EXPECT_EQ(service.CopyChapterImage(5, 5), "5.webp");
    EXPECT_EQ(testing::ReadBytes(folder / "5.webp"), red);

    EXPECT_TRUE(service.SetTitlePageImageFromBase64(1, EncodeBase64(red), "bmp").Success);
    EXPECT_EQ(service.CopyTitlePageImage(1, 2), "2.bmp");
    EXPECT_TRUE(service.SetDraftDefaultChapterImageFromBase64(1, EncodeBase64(red), "jpeg").Success);
    EXPECT_EQ(service.CopyDraftDefaultChapterImage(1, 3), "3.jpeg");
}

// The checks run in the order data, extension, open world. Rows with several things wrong show
// which is reported: empty data, gif and no world together give the message about data.
TEST_F(ImageServiceTest, SetRefusesInTheFixedOrderOfItsChecks) {
    const std::string data = EncodeBase64(red);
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
        // The rows share one fixture, so the world is opened or closed to suit each of them; the
        // fifth row opens it again after the third has closed it.
        if (c.open && !world.worlds->IsOpen()) world.Open();
        if (!c.open && world.worlds->IsOpen()) world.worlds->Close();
        const auto result = service.SetBookCoverFromBase64(1, c.data, c.extension);
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Message, std::string(c.message));
        // Inline images must refuse the same input with the same message, and give no id.
        const auto inlineResult = service.SaveInlineImageFromBase64(c.data, c.extension);
        EXPECT_FALSE(inlineResult.Success);
        EXPECT_EQ(inlineResult.Message, std::string(c.message));
        EXPECT_EQ(inlineResult.Id, std::nullopt);
    }
}

TEST_F(ImageServiceTest, WithoutAnOpenWorldNothingIsFoundOrRemoved) {
    EXPECT_EQ(service.GetCoversDirectory(), std::nullopt);
    EXPECT_EQ(service.GetBookCover(1), std::nullopt);
    EXPECT_FALSE(service.RemoveChapterImage(1).Success);
    EXPECT_EQ(service.CopyChapterImage(1, 2), std::nullopt);
    // The id has the valid shape, so it is not refused for its form.
    EXPECT_EQ(service.GetInlineImage("0123456789abcdef0123456789abcdef.png"), std::nullopt);
    EXPECT_EQ(service.GetMapIconPath("a.svg"), std::nullopt);
    EXPECT_FALSE(service.SaveMapIconSvg("a.svg", "<svg/>"));
}

TEST_F(ImageServiceTest, BadBase64FailsAndKeepsTheImageTheRecordHad) {
    const fs::path folder = world.Open() / "Images" / "Covers";
    ASSERT_TRUE(service.SetBookCoverFromBase64(3, EncodeBase64(red), "png").Success);
    // Bad text throws, where missing data gives a result with a message. Decoding has to come
    // before the old file is removed, otherwise record 3 would lose 3.png to a failed call.
    EXPECT_THROW(service.SetBookCoverFromBase64(3, "not base64!", "jpg"), InvalidBase64Error);
    EXPECT_EQ(testing::ReadBytes(folder / "3.png"), red);
    EXPECT_FALSE(fs::exists(folder / "3.jpg"));
}

TEST_F(ImageServiceTest, FolderGettersCreateTheWorldsImageFoldersOnDemand) {
    const fs::path images = world.Open() / "Images";
    // Must precede the table, because its initialiser already calls the getters that make the
    // folders.
    EXPECT_FALSE(fs::exists(images / "Inline"));
    const struct {
        std::optional<fs::path> got;
        const char* name;
    } cases[] = {{service.GetCoversDirectory(), "Covers"},
                 {service.GetChapterImagesDirectory(), "Chapters"},
                 {service.GetDraftDefaultsDirectory(), "DraftDefaults"},
                 {service.GetTitlePageImagesDirectory(), "TitlePages"},
                 {service.GetMapImagesDirectory(), "Maps"},
                 {service.GetInlineImagesDirectory(), "Inline"},
                 {service.GetMapIconsDirectory(), "MapIcons"},
                 {service.GetLocationMapImagesDirectory(), "LocationMaps"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, images / c.name);
        EXPECT_TRUE(fs::is_directory(images / c.name)) << c.name;
    }
    EXPECT_EQ(service.GetCustomSceneBreaksDirectory(), fs::path(world.config->DataFolder) / "Images/SceneBreaks");
    // Only asks for the path; the folder must still be absent after two calls.
    EXPECT_FALSE(fs::exists(service.GetCustomSceneBreaksDirectory())) << "the shared folder is not made by a getter";
}

TEST_F(ImageServiceTest, InlineImagesGetRandomIdsAndAreReadBackByThem) {
    const fs::path folder = world.Open() / "Images" / "Inline";
    const auto first = service.SaveInlineImageFromBase64(EncodeBase64(red), ".PNG");
    const auto second = service.SaveInlineImageFromBase64(EncodeBase64(blue), "jpeg");
    ASSERT_TRUE(first.Success && second.Success);
    EXPECT_EQ(first.Message, std::nullopt);
    // The given ".PNG" ends up as .png: the id carries the normalised extension, and the id is
    // also the file name in the Inline folder.
    EXPECT_THAT(*first.Id, ::testing::MatchesRegex("[0-9a-f]{32}\\.png"));
    EXPECT_THAT(*second.Id, ::testing::MatchesRegex("[0-9a-f]{32}\\.jpeg"));
    // Compares the hex parts alone, since the ids as a whole would differ by their extensions
    // anyway.
    EXPECT_NE(first.Id->substr(0, 32), second.Id->substr(0, 32));
    EXPECT_EQ(testing::ReadBytes(folder / *first.Id), red);
    EXPECT_EQ(service.GetInlineImage(*first.Id), DataUri("image/png", red));
    EXPECT_EQ(service.GetInlineImage(*second.Id), DataUri("image/jpeg", blue));
    EXPECT_EQ(service.GetInlineImage("0123456789abcdef0123456789abcdef.png"), std::nullopt) << "valid but missing";
}

TEST_F(ImageServiceTest, InlineIdsMatchOnlyThirtyTwoLowerHexDigitsAndAnAcceptedExtension) {
    // 32 digits, from which the rows build their near misses: substr(1) leaves 31 and an added "0"
    // makes 33. "../" with substr(3) is again 32 characters long, so it has to fail on its
    // characters and not on its length.
    const std::string hex = "0123456789abcdef0123456789abcdef";
    const struct {
        std::string id;
        bool valid;
    } cases[] = {{hex + ".png", true},
                 {hex + ".jpg", true},
                 {hex + ".jpeg", true},
                 {hex + ".webp", true},
                 {hex + ".bmp", true},
                 {"0123456789ABCDEF0123456789abcdef.png", false},
                 {hex.substr(1) + ".png", false},
                 {hex + "0.png", false},
                 {hex + ".gif", false},
                 {hex + ".PNG", false},
                 {hex + ".png.png", false},
                 {hex, false},
                 {"", false},
                 {"../" + hex.substr(3) + ".png", false},
                 {hex + ".pn", false}};
    // With a world open, a nullopt below cannot be put down to a closed one.
    world.Open();
    for (const auto& c : cases) {
        EXPECT_EQ(ImageService::IsValidInlineImageId(c.id), c.valid) << c.id;
        if (!c.valid) {
            EXPECT_EQ(service.GetInlineImage(c.id), std::nullopt) << c.id;
        }
    }
}

TEST_F(ImageServiceTest, BuiltInOrnamentsSortNumbersByValueAndNamesIgnoringCase) {
    const fs::path folder = world.temp / "Resources" / "SceneBreaks";
    EXPECT_THAT(service.GetBuiltInSceneBreakPaths(), IsEmpty()) << "no folder";
    // A folder with a .png name, which must not be listed as an ornament; the call makes its
    // parent SceneBreaks as well.
    fs::create_directories(folder / "sub.png");
    for (const char* name :
         {"star.png", "10.png", "2.png", "Arrow.png", "1.png", " 3 .png", "-4.png", "x.PNG", "y.jpg"}) {
        testing::WriteBytes(folder / name, red);
    }
    std::vector<std::string> names;
    for (const auto& path : service.GetBuiltInSceneBreakPaths()) names.push_back(path.filename().string());
    // Names that read as numbers come first, by value: -4, 1, 2, 3, 10, with the blanks around the
    // 3 ignored. x.PNG and y.jpg are left out because the extension has to be .png exactly.
    EXPECT_THAT(names, ElementsAre("-4.png", "1.png", "2.png", " 3 .png", "10.png", "Arrow.png", "star.png"));
}

TEST_F(ImageServiceTest, ImportsEachRasterFormatAsPngOrnaments) {
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick is needed to write the fixtures";
    const fs::path custom = service.GetCustomSceneBreaksDirectory();
    const struct {
        const char* name;
        const char* format;
    } cases[] = {{"a.jpg", "JPEG"}, {"b.JPEG", "JPEG"}, {"c.webp", "WEBP"}, {"d.bmp", "BMP3"}, {"e.png", "PNG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = Convert(world.temp / c.name, c.format);
        // The source extension may be in either case, as b.JPEG shows, while the ornament gets a
        // random name ending in .png.
        const auto imported = service.ImportCustomSceneBreak(source);
        ASSERT_TRUE(imported);
        EXPECT_EQ(imported->parent_path(), custom);
        EXPECT_THAT(imported->filename().string(), ::testing::MatchesRegex("[0-9a-f]{32}\\.png"));
        // Reads format and size from the new file itself, so a JPEG merely renamed to .png would
        // fail here.
        const auto info = imaging::ReadImageInfoFromFile(*imported);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->format, imaging::ImageFormat::Png);
        EXPECT_EQ(info->width, 20);
        EXPECT_EQ(info->height, 10);
        if (std::string_view(c.format) == "PNG") {
            EXPECT_EQ(testing::ReadBytes(*imported), testing::ReadBytes(source)) << "PNG files are copied as they are";
        }
    }
    // Five imports leave five ornaments, so none overwrote another and no extra .png was left
    // among them.
    EXPECT_EQ(service.GetCustomSceneBreakPaths().size(), std::size(cases));
}

TEST_F(ImageServiceTest, ImportRefusesMissingUnsupportedAndCorruptFiles) {
    const fs::path custom = service.GetCustomSceneBreaksDirectory();
    EXPECT_EQ(service.ImportCustomSceneBreak(world.temp / "missing.png"), std::nullopt);
    // The file holds a proper PNG under a gif name, so it is the extension that gets it refused.
    testing::WriteBytes(world.temp / "anim.gif", red);
    EXPECT_EQ(service.ImportCustomSceneBreak(world.temp / "anim.gif"), std::nullopt);

    // Half a PNG still has its signature at the front, so broken.png looks right at first and
    // fails only when it is decoded.
    std::vector<std::uint8_t> broken = testing::PngBytes(8, 8, imaging::kBlack);
    broken.resize(broken.size() / 2);
    for (const char* name : {"broken.jpg", "broken.png", "broken.webp", "broken.bmp"}) {
        testing::WriteBytes(world.temp / name, broken);
        // A raster file that cannot be decoded throws, unlike a missing or unsupported one, which
        // gives nullopt. The SVG files below that cannot be drawn give nullopt too.
        EXPECT_THROW(service.ImportCustomSceneBreak(world.temp / name), imaging::ImageError) << name;
    }
    testing::WriteText(world.temp / "broken.svg", "<svg xmlns='http://www.w3.org/2000/svg'");
    EXPECT_EQ(service.ImportCustomSceneBreak(world.temp / "broken.svg"), std::nullopt);
    // Well-formed, but a height of 0 leaves no ratio by which to scale the drawing to its fixed
    // height.
    testing::WriteText(world.temp / "flat.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='0'/>");
    EXPECT_EQ(service.ImportCustomSceneBreak(world.temp / "flat.svg"), std::nullopt);
    EXPECT_THAT(service.GetCustomSceneBreakPaths(), IsEmpty()) << "no file is left behind";
}

TEST_F(ImageServiceTest, SvgOrnamentsAreDrawnEightyThreePixelsHighOnTransparency) {
    testing::WriteText(world.temp / "line.svg",
                       "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='100'>"
                       "<rect x='0' y='40' width='200' height='20' fill='#ff0000'/></svg>");
    const auto imported = service.ImportCustomSceneBreak(world.temp / "line.svg");
    ASSERT_TRUE(imported);
    const imaging::Bitmap bitmap = imaging::DecodeImageFile(*imported);
    // The height 100 becomes 83, a factor of 0.83, and the width follows: 400 * 0.83 = 332.
    EXPECT_EQ(bitmap.Width(), 332);
    EXPECT_EQ(bitmap.Height(), 83);
    EXPECT_EQ(bitmap.ColorAt(300, 41).a, 0) << "background stays transparent";
    EXPECT_EQ(bitmap.ColorAt(2, 2).a, 0);
    // Scaled by 0.83 the rectangle spans x 0 to 166 and y 33.2 to 49.8, so (80, 41) lies inside
    // it, (170, 41) just past its right edge and (2, 2) above it.
    EXPECT_EQ(bitmap.ColorAt(80, 41), imaging::Color::FromRgb(255, 0, 0)) << "the drawing is scaled by 0.83";
    EXPECT_EQ(bitmap.ColorAt(170, 41).a, 0);
}

TEST_F(ImageServiceTest, DeletesOnlyOrnamentsNamedExactlyInsideTheCustomFolder) {
    const fs::path custom = service.GetCustomSceneBreaksDirectory();
    fs::create_directories(custom / "inner");
    const std::string folder = custom.string();
    testing::WriteBytes(custom / "keep.png", red);
    testing::WriteBytes(world.temp / "outside.png", red);
    // Several rows lead to the real keep.png by another spelling, with a doubled slash, a trailing
    // slash or a detour through "..". They are refused all the same, since the path must be
    // written exactly as folder, slash and name.
    const struct {
        std::string path;
    } refused[] = {{(world.temp / "outside.png").string()},
                   {folder + "/keep.png/"},
                   {folder + "//keep.png"},
                   {folder + "/../SceneBreaks/keep.png"},
                   {folder + "/inner"},
                   {folder + "/.."},
                   {folder + "/missing.png"},
                   {"keep.png"},
                   {""}};
    for (const auto& c : refused) {
        const auto result = service.DeleteCustomSceneBreak(c.path);
        EXPECT_FALSE(result.Success) << c.path;
        EXPECT_EQ(result.Message, std::nullopt);
    }
    // Checked after the refusals, as a false result alone would not show that the files were left
    // in place.
    EXPECT_TRUE(fs::exists(custom / "keep.png"));
    EXPECT_TRUE(fs::exists(custom / "inner"));
    EXPECT_TRUE(fs::exists(world.temp / "outside.png"));

    // The folder named inner is not listed; the path given here has the same spelling that the
    // delete below accepts.
    EXPECT_THAT(service.GetCustomSceneBreakPaths(), ElementsAre(custom / "keep.png"));
    EXPECT_TRUE(service.DeleteCustomSceneBreak(folder + "/keep.png").Success);
    EXPECT_FALSE(fs::exists(custom / "keep.png"));
}

TEST_F(ImageServiceTest, MapIconsAreSavedOnlyAsSvgTextUnderPlainNames) {
    const fs::path icons = world.Open() / "Images" / "MapIcons";
    // Blanks before the tag are skipped and its case is ignored, but the tag must be the first
    // thing after them, so an XML declaration is refused.
    const struct {
        const char* name;
        std::string fileName;
        std::optional<std::string> text;
        bool saved;
    } cases[] = {{"leading space and upper case", "a.svg", " \n\t<SVG viewBox='0 0 1 1'/>", true},
                 {"plain", "b.svg", "<svg/>", true},
                 {"xml declaration first", "c.svg", "<?xml version='1.0'?><svg/>", false},
                 {"too short", "d.svg", " <sv", false},
                 {"blank", "e.svg", " \n ", false},
                 {"null", "f.svg", std::nullopt, false},
                 {"folder part", "../g.svg", "<svg/>", false},
                 {"dot dot", "..", "<svg/>", false},
                 {"empty name", "", "<svg/>", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(service.SaveMapIconSvg(c.fileName, c.text), c.saved) << c.name;
        if (c.saved) {
            // The text is stored as given: the leading blanks are passed over by the check but
            // still written to the file.
            EXPECT_EQ(testing::ReadBytes(icons / c.fileName),
                      std::vector<std::uint8_t>(c.text->begin(), c.text->end()));
        }
    }
    // Joined to the icon folder, "../g.svg" would have landed here, one level up.
    EXPECT_FALSE(fs::exists(icons.parent_path() / "g.svg"));
    EXPECT_TRUE(service.MapIconFileExists("b.svg"));
    EXPECT_FALSE(service.MapIconFileExists("c.svg"));
    EXPECT_EQ(service.GetMapIconPath("b.svg"), icons / "b.svg");
    EXPECT_EQ(service.GetMapIconPath(""), std::nullopt);
    // This path leads to the b.svg that exists, so the refusal comes from the folder part in the
    // name and not from a missing file.
    EXPECT_EQ(service.GetMapIconPath("../MapIcons/b.svg"), std::nullopt);
}

TEST_F(ImageServiceTest, IconFilesAreValidWhenTheirHeadShowsAnSvgTagWithoutJsonEscapes) {
    const fs::path icons = world.Open() / "Images" / "MapIcons";
    // The files are written straight into the folder, past SaveMapIconSvg and its checks, so it
    // has to be made by hand.
    fs::create_directories(icons);
    // The 300 blanks push the tag beyond the part of the file that is looked at.
    const std::string late = std::string(300, ' ') + "<svg/>";
    const struct {
        const char* name;
        std::string bytes;
        bool valid;
    } cases[] = {{"plain.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>", true},
                 {"upper.svg", "<SVG/>", false},
                 {"escaped.svg", "<svg xmlns=\\\"http://www.w3.org/2000/svg\\\"/>", false},
                 {"late.svg", late, false},
                 {"bom8.svg", "\xEF\xBB\xBF<svg/>", true},
                 {"bom16.svg", std::string("\xFF\xFE<\0s\0v\0g\0/\0>\0", 14), true},
                 {"bom16be.svg", std::string("\xFE\xFF\0<\0s\0v\0g", 10), true}};
    // The tag must be in lower case here, though saving accepts <SVG. Files with a byte order mark
    // are decoded first: bom16.svg is UTF-16 with the low byte first, bom16be.svg with the high
    // byte first, and their zero bytes are why both strings state their length.
    for (const auto& c : cases) {
        testing::WriteText(icons / c.name, c.bytes);
        EXPECT_EQ(service.MapIconFileIsValid(c.name), c.valid) << c.name;
    }
    EXPECT_FALSE(service.MapIconFileIsValid("missing.svg"));
}

TEST_F(ImageServiceTest, FileHeadsCountCharactersNotBytes) {
    const fs::path file = world.temp / "head.txt";
    // The limit counts UTF-16 units: the é is two bytes but one unit, and the emoji is four bytes
    // and two units. The text up to the blank makes 6 units, the emoji takes 7 and 8, and the
    // exclamation mark is the ninth.
    testing::WriteText(file, "h\xC3\xA9llo \xF0\x9F\x98\x80!");
    EXPECT_EQ(ImageService::ReadFileHead(file, 2), "h\xC3\xA9");
    // A limit of 7 would end in the middle of the emoji, so the result stops after 6 units.
    EXPECT_EQ(ImageService::ReadFileHead(file, 7), "h\xC3\xA9llo ") << "a pair is not split";
    EXPECT_EQ(ImageService::ReadFileHead(file, 8), "h\xC3\xA9llo \xF0\x9F\x98\x80");
    // A limit beyond the end gives the whole text.
    EXPECT_EQ(ImageService::ReadFileHead(file, 100), "h\xC3\xA9llo \xF0\x9F\x98\x80!");
}

}  // namespace
}  // namespace orv::app
