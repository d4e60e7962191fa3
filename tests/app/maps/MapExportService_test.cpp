// Map previews, PNG exports and book maps on a real world, checked with ImageMagick.
#include "app/maps/MapExportService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MapsTestWorld.h"
#include "app/images/Base64.h"
#include "imaging/ImageCodec.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using testing::Capture;
using testing::MakeMapImage;

// Call this only for a successful result: the expectation records a missing image but does not
// stop, and the next line dereferences Data.
std::vector<std::uint8_t> PngOf(const wire::MapRenderResult& result) {
    const std::string prefix = "data:image/png;base64,";
    EXPECT_TRUE(result.Data && result.Data->starts_with(prefix));
    return DecodeBase64(result.Data->substr(prefix.size()));
}

// Only the base image, so a preview can be compared with a plain resize of the source.
maps::MapRenderOptions Plain(std::int32_t maxSize) {
    maps::MapRenderOptions options;
    options.ShowPins = options.ShowRegions = options.ShowLabels = options.ShowScaleBar = false;
    options.MaxSize = maxSize;
    return options;
}

// The slash in the location's name is deliberate, as the export test checks how it reaches the
// suggested file name. The exports member is built from world and so must be declared after it.
class MapExportServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
        region = world.AddLocation("North/South");
    }
    void SetMap(int width, int height) {
        source = MakeMapImage(world.temp / "source.png", width, height);
        ASSERT_TRUE(world.maps->SetImageFromFile(region, source.string()).Success);
    }

    testing::MapsTestWorld world;
    MapExportService exports = world.MakeExports();
    std::int32_t region = 0;
    fs::path source;
};

TEST_F(MapExportServiceTest, PreviewsAreCappedAt2048AndMatchAPlainResize) {
    SetMap(5000, 3000);
    // 0 means no wish and gives the cap, as does anything above it. The height follows the
    // source's ratio and is rounded: 3000 × 2048 / 5000 = 1228.8, so 1229.
    const struct {
        std::int32_t maxSize;
        int width, height;
    } cases[] = {{0, 2048, 1229}, {5000, 2048, 1229}, {1000, 1000, 600}, {1200, 1200, 720}};
    for (const auto& c : cases) {
        const auto preview = exports.RenderPreview(region, Plain(c.maxSize));
        ASSERT_TRUE(preview.Success) << c.maxSize;
        EXPECT_EQ(preview.Width, c.width) << c.maxSize;
        EXPECT_EQ(preview.Height, c.height) << c.maxSize;
        const fs::path got = world.temp / ("preview" + std::to_string(c.maxSize) + ".png");
        testing::WriteAll(got, PngOf(preview));
        EXPECT_EQ(Capture("identify -format '%wx%h' '" + got.string() + "'"),
                  std::to_string(c.width) + "x" + std::to_string(c.height));
        if (c.maxSize == 0 || c.maxSize == 1000) {
            const fs::path reference = world.temp / "reference.png";
            // The "!" makes convert take both sides as given; otherwise it would keep the ratio by
            // itself and could differ by a pixel from the rounded height, and the images could not
            // be compared.
            ASSERT_EQ(std::system(("convert '" + source.string() + "' -resize " + std::to_string(c.width) + "x" +
                                   std::to_string(c.height) + "! '" + reference.string() + "'")
                                      .c_str()),
                      0);
            // compare prints its metric to the error stream, hence the redirection. A floor of 30
            // dB leaves room for a different resampling filter but not for a shifted or wrong
            // picture.
            const std::string psnr =
                Capture("compare -metric PSNR '" + got.string() + "' '" + reference.string() + "' null: 2>&1");
            EXPECT_GE(std::stod(psnr), 30.0) << c.maxSize << ": " << psnr;
        }
    }
    EXPECT_EQ(exports.RenderPreview(9999, Plain(0)).Message, "Could not render the map");
}

TEST_F(MapExportServiceTest, ExportWritesAPngOfTheAskedSizeThroughTheSaveDialog) {
    SetMap(2000, 1000);
    world.dialogs->answer = (world.temp / "out").string();
    // Exports do not have the previews' cap of 2048 and may enlarge: the 2000 × 1000 map becomes
    // 5000 × 2500.
    auto options = Plain(5000);
    options.ShowPins = true;
    const auto exported = exports.ExportPng(region, options);
    EXPECT_TRUE(exported.Success);
    EXPECT_FALSE(exported.Cancelled);
    EXPECT_EQ(exported.Message, "Map exported");
    EXPECT_EQ(world.dialogs->askedName, "North_South Map.png");
    EXPECT_EQ(world.dialogs->askedFilter, "png");
    EXPECT_EQ(Capture("identify -format '%m %wx%h' '" + (world.temp / "out.png").string() + "'"), "PNG 5000x2500");

    // A name without an extension got .png above, but one the user typed is kept. The content is
    // PNG either way.
    world.dialogs->answer = (world.temp / "named.jpeg").string();
    ASSERT_TRUE(exports.ExportPng(region, Plain(300)).Success);
    EXPECT_EQ(Capture("identify -format '%m' '" + (world.temp / "named.jpeg").string() + "'"), "PNG");
}

TEST_F(MapExportServiceTest, ACancelledDialogRendersNothingAndAHugeSizeIsRefusedBeforeAllocating) {
    SetMap(400, 200);
    world.dialogs->answer.reset();
    // Cancelling is not an error: the result is a success marked as cancelled, without a message.
    // Callers must look at Cancelled before they report an export.
    const auto cancelled = exports.ExportPng(region, Plain(0));
    EXPECT_TRUE(cancelled.Success);
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_FALSE(cancelled.Message);

    world.dialogs->answer = (world.temp / "huge.png").string();
    // 40000 × 20000 would be 800 million pixels. The refusal comes after the dialog has answered,
    // yet no file is created at the chosen path.
    const auto huge = exports.ExportPng(region, Plain(40000));
    EXPECT_FALSE(huge.Success);
    EXPECT_FALSE(huge.Cancelled);
    EXPECT_EQ(huge.Message, "Could not render the map");
    EXPECT_FALSE(fs::exists(world.temp / "huge.png"));

    world.dialogs->answer = (world.temp / "none.png").string();
    EXPECT_EQ(exports.ExportPng(9999, Plain(0)).Message, "Could not render the map");
    // The dialog is asked even for an unknown location, whose missing name falls back to "Map"
    // before " Map.png" is added.
    EXPECT_EQ(world.dialogs->askedName, "Map Map.png");
}

TEST_F(MapExportServiceTest, BookMapsRenderTheirPictureOrTheirLocation) {
    SetMap(600, 300);
    const auto picture = testing::ReadAll(MakeMapImage(world.temp / "picture.png", 1000, 800));
    ASSERT_TRUE(world.records->SetMapImageFromBase64(7, EncodeBase64(picture), "png").Success);

    // Location 0 means the book map's own picture, which keeps its 1000 × 800 when no size is
    // asked. A location's map, by contrast, is enlarged from 600 to 2048 pixels.
    const auto still = exports.RenderBookMapPreview(7, 0, Plain(0));
    ASSERT_TRUE(still.Success);
    EXPECT_EQ(still.Width, 1000);
    EXPECT_EQ(still.Height, 800);
    const auto drawn = exports.RenderBookMapPreview(7, region, Plain(0));
    ASSERT_TRUE(drawn.Success);
    EXPECT_EQ(drawn.Width, 2048);
    EXPECT_EQ(exports.RenderBookMapPreview(8, 0, Plain(0)).Message, "Could not render the map");

    wire::Map map;
    map.Id = 7;
    // The limit applies to the longer side of either source: 1000 × 800 becomes 500 × 400, and the
    // location's 600 × 300 becomes 500 × 250. The location wins over the picture when both exist;
    // with neither, the result is empty.
    map.MaxSize = 500;
    const auto bytes = exports.RenderBookMap(map);
    ASSERT_TRUE(bytes);
    const auto image = imaging::DecodeImage(*bytes);
    EXPECT_EQ(image.Width(), 500);
    EXPECT_EQ(image.Height(), 400);
    map.LocationId = region;
    EXPECT_EQ(imaging::DecodeImage(*exports.RenderBookMap(map)).Height(), 250);
    map.Id = 8;
    map.LocationId.reset();
    EXPECT_FALSE(exports.RenderBookMap(map));
}

TEST(MapExportOptions, RequestsAndLimitsBecomeRenderOptions) {
    wire::MapRenderRequest request;
    // An unknown tone falls back to colour, while a brightness of 250 passes through unchanged, so
    // this conversion does not limit it.
    request.Tone = 5;
    request.MaxSize = 3000;
    request.Brightness = 250;
    EXPECT_EQ(MapExportService::OptionsFrom(request).Tone, wire::MapTone::Color);
    EXPECT_EQ(MapExportService::OptionsFrom(request).Brightness, 250);
    request.Tone = 2;
    EXPECT_EQ(MapExportService::OptionsFrom(request).Tone, wire::MapTone::Sepia);
    for (const auto& [given, limited] : {std::pair{0, 2048}, std::pair{-5, 2048}, std::pair{1200, 1200},
                                         std::pair{2048, 2048}, std::pair{5000, 2048}}) {
        maps::MapRenderOptions options;
        options.MaxSize = given;
        EXPECT_EQ(MapExportService::CloneOptions(options, 2048).MaxSize, limited) << given;
    }
    EXPECT_EQ(MapExportService::SanitizeFileName("  North/South\t"), "North_South");
    // The explicit length keeps the zero byte in the string; built from the literal alone, it
    // would end after "a".
    EXPECT_EQ(MapExportService::SanitizeFileName(std::string("a\0b", 3)), "a_b");
    EXPECT_EQ(MapExportService::SanitizeFileName("   "), "Map");
}

}  // namespace
}  // namespace orv::app
