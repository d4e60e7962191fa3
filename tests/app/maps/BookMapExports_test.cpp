// A draft's book maps joined into an export request: which maps are rendered, the session cache, and the halves of
// a two-page map.
#include "app/export/BookMapExports.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "MapsTestWorld.h"
#include "app/images/Base64.h"
#include "imaging/ImageCodec.h"
#include "json/DateTime.h"
#include "storage/repositories/MapRepository.h"

namespace orv::app {
namespace {

// Strips everything up to the comma and decodes the rest to pixels, so tests compare real sizes
// and colours. A wrong prefix is reported without stopping the test.
imaging::Bitmap FromDataUri(const std::string& dataUri) {
    EXPECT_TRUE(dataUri.starts_with("data:image/png;base64,"));
    return imaging::DecodeImage(DecodeBase64(dataUri.substr(dataUri.find(',') + 1)));
}

class BookMapExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The map fixtures are made with ImageMagick, so without it the test body is skipped and
        // not failed.
        if (!testing::HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
        auto connection = world.worlds->OpenConnection();
        connection.Execute(
            "INSERT INTO book (title, created_on) VALUES ('Tides', '2026-01-01T00:00:00Z');"
            "INSERT INTO draft (name, book_id, created_on) VALUES ('One', 1, '2026-01-01T00:00:00Z');");
    }
    // Writes a map row straight to the repository and returns its id, used later as the key into
    // the cache. The draft is always 1, the one SetUp inserts first.
    std::int32_t AddMap(std::optional<std::int32_t> location, std::optional<std::string> picture, int pageSpan,
                        double position) {
        wire::Map map;
        map.DraftId = 1;
        map.LocationId = location;
        map.ImagePath = std::move(picture);
        map.PageSpan = pageSpan;
        map.Position = position;
        map.MaxSize = 400;
        // std::to_string writes a double with six decimals, so position 1 gives "Map 1.000000".
        map.Caption = "Map " + std::to_string(position);
        map.CreatedOn = json::DateTime::UtcNow();
        auto work = maps.BeginWork(storage::WorkKind::Write);
        const auto id = maps.Insert(work, map).Id;
        // Without the commit the row would be undone when work goes out of scope.
        work.Commit();
        return id;
    }

    // Declared first because the repository and the renderer are both built from it.
    testing::MapsTestWorld world;
    storage::MapRepository maps{world.worlds};
    MapExportService renderer = world.MakeExports();
};

TEST_F(BookMapExportsTest, RendersLocationAndPictureMapsOnceAndSplitsTwoPageMaps) {
    const auto region = world.AddLocation("Vellmoor");
    ASSERT_TRUE(
        world.maps->SetImageFromFile(region, testing::MakeMapImage(world.temp / "m.png", 801, 400).string()).Success);
    const auto picture = AddMap(std::nullopt, "p.png", 0, 1);
    const auto png = testing::ReadAll(testing::MakeMapImage(world.temp / "p.png", 300, 200));
    ASSERT_TRUE(world.records->SetMapImageFromBase64(picture, EncodeBase64(png), "png").Success);
    // Page span 1 is the two-page case, which gets halves; the picture map above has span 0 and
    // gets none.
    const auto spread = AddMap(region, std::nullopt, 1, 2);
    AddMap(std::nullopt, std::nullopt, 0, 3);                     // neither a location nor a picture: skipped
    AddMap(std::nullopt, "gone.png", 0, 4);                       // a picture whose file is missing: left out
    AddMap(world.AddLocation("Harrow Fen"), std::nullopt, 0, 5);  // a location without a map: left out

    std::map<std::int32_t, exporting::MapExport> cache;
    auto work = maps.BeginWork(storage::WorkKind::Read);
    const auto built = BuildMaps(work, maps, renderer, cache, 1);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0].Caption, "Map 1.000000");
    EXPECT_EQ(FromDataUri(built[0].Image).Width(), 300);  // a picture is never enlarged
    EXPECT_FALSE(built[0].LeftHalf);
    const auto whole = FromDataUri(built[1].Image);
    // MaxSize 400 shrinks the 801 by 400 image: 400 * 400 / 801 is 199.75, rounded to 200.
    EXPECT_EQ(whole.Width(), 400);
    EXPECT_EQ(whole.Height(), 200);
    ASSERT_TRUE(built[1].LeftHalf && built[1].RightHalf);
    const auto left = FromDataUri(*built[1].LeftHalf);
    const auto right = FromDataUri(*built[1].RightHalf);
    EXPECT_EQ(left.Width(), 200);
    EXPECT_EQ(right.Width(), 200);
    // The cut lies at 400 / 2 = 200. The left half ends with column 199 and the right half starts
    // with column 200, so no column is lost or doubled.
    EXPECT_EQ(left.RawAt(199, 100), whole.RawAt(199, 100));
    EXPECT_EQ(right.RawAt(0, 100), whole.RawAt(200, 100));
    // The three maps that were left out put nothing in the cache.
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_TRUE(cache.contains(spread));

    // A cached render is served as it was, even after the map's picture changed.
    const auto other = testing::ReadAll(testing::MakeMapImage(world.temp / "q.png", 120, 60));
    ASSERT_TRUE(world.records->SetMapImageFromBase64(picture, EncodeBase64(other), "png").Success);
    EXPECT_EQ(FromDataUri(BuildMaps(work, maps, renderer, cache, 1)[0].Image).Width(), 300);
    // The new 120-pixel picture appears only once the cached render is gone, and it too stays
    // below MaxSize without being enlarged.
    cache.clear();
    EXPECT_EQ(FromDataUri(BuildMaps(work, maps, renderer, cache, 1)[0].Image).Width(), 120);
}

// Five columns split into 5 / 2 = 2 on the left and the remaining 3 on the right, while both
// halves come from the full height.
TEST(BookMapSplit, AnOddWidthGivesTheExtraColumnToTheRightHalf) {
    imaging::Bitmap bitmap(5, 2);
    bitmap.Clear(imaging::Color::FromRgb(10, 20, 30));
    const auto [left, right] =
        SplitImageHorizontally("data:image/png;base64," + EncodeBase64(imaging::EncodePng(bitmap)));
    EXPECT_EQ(FromDataUri(left).Width(), 2);
    EXPECT_EQ(FromDataUri(right).Width(), 3);
    EXPECT_EQ(FromDataUri(right).Height(), 2);
}

}  // namespace
}  // namespace orv::app
