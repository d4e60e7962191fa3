// Location maps on a real world: images and their pyramid, replacing an image safely, uploads and chunked reads,
// pins and regions, the picker and the hover preview.
#include "app/maps/LocationMapService.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "MapsTestWorld.h"
#include "app/images/Base64.h"
#include "imaging/ImageCodec.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using testing::Capture;
using testing::MakeMapImage;
using testing::ReadAll;
using testing::WriteAll;

wire::MapPoint Point(double x, double y) {
    wire::MapPoint point;
    point.X = x;
    point.Y = y;
    return point;
}

// Each test gets its own world with one top-level location, whose id prefixes every file name the
// tests look for. Without ImageMagick the setup skips before that location exists, so region stays
// 0 and the test body does not run.
class LocationMapServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
        region = world.AddLocation("Vellmoor");
    }
    // Stores an image of the given size as the region's map.
    wire::LocationMapResult SetMap(int width, int height, const std::string& name = "map.png") {
        return world.maps->SetImageFromFile(region, MakeMapImage(world.temp / name, width, height).string());
    }
    // Only computes the path of the pyramid, laid out as level/column_row.jpg below this folder.
    // The folder need not exist, which lets tests check that it is gone.
    fs::path Tiles() const { return world.MapsFolder() / (std::to_string(region) + "_tiles"); }

    testing::MapsTestWorld world;
    std::int32_t region = 0;
};

TEST_F(LocationMapServiceTest, ALargeMapGetsTheTilePyramidAndAMapOfExactlyTheThresholdDoesNot) {
    const auto tiled = SetMap(5000, 3000);
    ASSERT_TRUE(tiled.Success) << tiled.Message.value_or("");
    EXPECT_TRUE(tiled.Map->Tiled);
    EXPECT_EQ(tiled.Map->ImagePath, std::to_string(region) + ".png");
    EXPECT_EQ(tiled.Map->ImageWidth, 5000);
    EXPECT_EQ(tiled.Map->ImageHeight, 3000);

    // Each level halves the one before it, and 512-pixel steps give the counts: 5000 × 3000 needs
    // 10 × 6 tiles, 2500 × 1500 needs 5 × 3, 1250 × 750 needs 3 × 2, 625 × 375 needs 2 × 1. Level
    // 4 is 313 × 188 after rounding up and fits one tile, so the pyramid ends there and no folder
    // 5 exists.
    const struct { int level, columns, rows; } levels[] = {{0, 10, 6}, {1, 5, 3}, {2, 3, 2}, {3, 2, 1}, {4, 1, 1}};
    for (const auto& level : levels) {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(Tiles() / std::to_string(level.level))) {
            (void)entry;
            ++count;
        }
        EXPECT_EQ(count, level.columns * level.rows) << "level " << level.level;
    }
    EXPECT_FALSE(fs::exists(Tiles() / "5"));
    // Tiles overlap by one pixel: the first column and row are 513, inner tiles 514, the last cut at the edge.
    const struct {
        std::string tile;
        // The last tile's width is what remains plus the overlap on its left: 5000 - 9 × 512 =
        // 392, so 393, and 3000 - 5 × 512 = 440, so 441. On level 2 the same sum gives 1250 - 1024
        // + 1 = 227 and 750 - 512 + 1 = 239.
        std::string size;
    } sizes[] = {{"0/0_0.jpg", "513x513"}, {"0/1_1.jpg", "514x514"}, {"0/9_5.jpg", "393x441"},
                 {"0/1_0.jpg", "514x513"}, {"4/0_0.jpg", "313x188"}, {"2/2_1.jpg", "227x239"}};
    for (const auto& s : sizes) {
        EXPECT_EQ(Capture("identify -format '%wx%h' '" + (Tiles() / s.tile).string() + "'"), s.size) << s.tile;
    }
    EXPECT_EQ(Capture("identify -format '%Q' '" + (Tiles() / "0/3_2.jpg").string() + "'"), "85");

    // A side of exactly 4096 stays untiled, so the threshold itself is not yet large. This also
    // replaces the tiled map under the same .png name, and the old pyramid has to go, or its tiles
    // would show the former picture.
    const auto small = SetMap(4096, 3000, "small.png");
    ASSERT_TRUE(small.Success);
    EXPECT_FALSE(small.Map->Tiled);
    EXPECT_FALSE(fs::exists(Tiles()));
}

TEST_F(LocationMapServiceTest, AnUnreadableReplacementLeavesImageTilesAndRecordAsTheyWere) {
    // 4200 pixels is just over the tiling threshold, so the map has a stored image, a pyramid and
    // a record, and all three can be compared after the failed replacements.
    const auto first = SetMap(4200, 300);
    ASSERT_TRUE(first.Success);
    const fs::path stored = world.MapsFolder() / (std::to_string(region) + ".png");
    const auto before = ReadAll(stored);
    const auto tileBefore = ReadAll(Tiles() / "0" / "0_0.jpg");

    const auto valid = ReadAll(MakeMapImage(world.temp / "other.png", 300, 200));
    // Half of a valid PNG keeps its signature and header, so the failure appears only while the
    // pixel data is decoded. Looking at the first bytes would not be enough to refuse it.
    std::vector<std::uint8_t> truncated(valid.begin(), valid.begin() + static_cast<long>(valid.size() / 2));
    WriteAll(world.temp / "truncated.png", truncated);
    // A small PNG whose header declares 20000 × 20000: beyond the decode budget, refused before any allocation.
    std::vector<std::uint8_t> huge = valid;
    // The four bytes are 20000 in big-endian order, 0x4E20. In a PNG the width starts at byte 16
    // and the height at byte 20, after the 8-byte signature and the length and type of the first
    // chunk.
    const std::uint8_t side[] = {0, 0, 0x4E, 0x20};
    std::copy(side, side + 4, huge.begin() + 16);
    std::copy(side, side + 4, huge.begin() + 20);
    WriteAll(world.temp / "huge.png", huge);
    WriteAll(world.temp / "text.jpg", std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'g'});
    testing::MakeMapImage(world.temp / "picture.gif", 20, 20);

    // The five files fail for different reasons: cut short, too many pixels, no image at all, a
    // format outside the accepted list, and no file. The caller gets the same message for each,
    // with no map, and the checks after the loop cover the sum of all five attempts.
    for (const char* name : {"truncated.png", "huge.png", "text.jpg", "picture.gif", "missing.png"}) {
        const auto result = world.maps->SetImageFromFile(region, (world.temp / name).string());
        EXPECT_FALSE(result.Success) << name;
        EXPECT_EQ(result.Message, "Could not read the selected image") << name;
        EXPECT_FALSE(result.Map) << name;
    }
    EXPECT_EQ(ReadAll(stored), before);
    EXPECT_EQ(ReadAll(Tiles() / "0" / "0_0.jpg"), tileBefore);
    const auto map = world.maps->GetLocationMap(region);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->ImageWidth, 4200);
    EXPECT_EQ(map->ImagePath, std::to_string(region) + ".png");
    EXPECT_TRUE(map->Tiled);
    // Nothing half-made is left beside the stored files.
    for (const auto& entry : fs::directory_iterator(world.MapsFolder())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == std::to_string(region) + ".png" || name == std::to_string(region) + "_tiles") << name;
    }
}

TEST_F(LocationMapServiceTest, ReplacingKeepsScaleAndMarkersAndASmallerImageDropsThePyramid) {
    // 4500 pixels wide gives the first map a pyramid, so the small replacement below has one to
    // drop. The pin and the scale are set before the replacement because they must outlive it.
    ASSERT_TRUE(SetMap(4500, 100).Success);
    const auto child = world.AddLocation("Harrow Fen", region);
    ASSERT_TRUE(world.maps->CreateMarker(region, child, 0.5, 0.5).Success);
    ASSERT_TRUE(world.maps->SetScale(region, 12.5, " km ").Success);

    MakeMapImage(world.temp / "new.jpg", 300, 200);
    const auto replaced = world.maps->SetImageFromFile(region, (world.temp / "new.jpg").string());
    ASSERT_TRUE(replaced.Success);
    EXPECT_FALSE(replaced.Map->Tiled);
    // The extension follows the new picture, so the map moves from .png to .jpg. Since the name
    // differs, writing the new file does not overwrite the old one; the .png has to be deleted
    // separately, which is checked below.
    EXPECT_EQ(replaced.Map->ImagePath, std::to_string(region) + ".jpg");
    EXPECT_EQ(replaced.Map->ScaleValue, 12.5);
    EXPECT_EQ(replaced.Map->ScaleUnit, "km");
    EXPECT_FALSE(fs::exists(world.MapsFolder() / (std::to_string(region) + ".png")));
    EXPECT_EQ(world.maps->GetMarkers(region).size(), 1u);

    // Removing the map, unlike replacing its image, also takes the pins with it. The folder itself
    // stays but holds nothing afterwards; is_empty would throw if the folder were gone.
    EXPECT_TRUE(world.maps->RemoveLocationMap(region).Success);
    EXPECT_FALSE(world.maps->GetLocationMap(region));
    EXPECT_TRUE(world.maps->GetMarkers(region).empty());
    EXPECT_TRUE(fs::is_empty(world.MapsFolder()));
}

TEST_F(LocationMapServiceTest, ChunkedUploadAndChunkedReadsCarryTheFileByteForByte) {
    const auto bytes = ReadAll(MakeMapImage(world.temp / "upload.png", 640, 480));
    // Both steps depend on a begun upload: appending or committing before BeginLocationMapUpload
    // fails, and nothing is started implicitly.
    EXPECT_FALSE(world.mapImages->AppendLocationMapUpload(region, EncodeBase64(bytes)).Success);
    EXPECT_EQ(world.maps->CommitLocationMapUpload(region, "png").Message, "No upload in progress");

    ASSERT_TRUE(world.mapImages->BeginLocationMapUpload(region).Success);
    ASSERT_TRUE(world.mapImages->AppendLocationMapUpload(region, EncodeBase64(bytes)).Success);
    // A second begin truncates what the first upload sent.
    ASSERT_TRUE(world.mapImages->BeginLocationMapUpload(region).Success);
    // Each part is encoded on its own, so the receiver must decode and append part by part. The
    // whole file was already sent once before the second begin; had that not been truncated, the
    // stored file would hold the bytes twice and the comparison below would fail.
    for (std::size_t at = 0; at < bytes.size(); at += 999) {
        const auto end = std::min(bytes.size(), at + 999);
        const std::vector<std::uint8_t> part(bytes.begin() + static_cast<long>(at),
                                             bytes.begin() + static_cast<long>(end));
        ASSERT_TRUE(world.mapImages->AppendLocationMapUpload(region, EncodeBase64(part)).Success);
    }
    // The extension is accepted in upper case and stored in lower case, as the chunk reads below
    // answer "png". A commit also ends the upload, so a second commit finds none.
    const auto committed = world.maps->CommitLocationMapUpload(region, "PNG");
    ASSERT_TRUE(committed.Success) << committed.Message.value_or("");
    EXPECT_EQ(committed.Map->ImageWidth, 640);
    EXPECT_EQ(world.maps->CommitLocationMapUpload(region, "png").Message, "No upload in progress");

    std::vector<std::uint8_t> read;
    // The total is unknown until the first answer, so -1 forces one read. From then on the number
    // of bytes collected is both the next offset and the end condition.
    std::int64_t total = -1;
    while (total < 0 || static_cast<std::int64_t>(read.size()) < total) {
        const auto chunk =
            world.mapImages->GetLocationMapImageChunk(region, static_cast<std::int32_t>(read.size()), 4096);
        ASSERT_TRUE(chunk.Success);
        EXPECT_EQ(chunk.Extension, "png");
        total = chunk.TotalLength;
        const auto part = DecodeBase64(*chunk.Data);
        read.insert(read.end(), part.begin(), part.end());
    }
    EXPECT_EQ(read, bytes);
    // An offset equal to the file's length is already past the last byte. It is a failure with a
    // total of 0, not an empty successful chunk, so readers must stop by the total. A length of 0
    // and a negative offset fail as well.
    const auto past = world.mapImages->GetLocationMapImageChunk(region, static_cast<std::int32_t>(bytes.size()), 10);
    EXPECT_FALSE(past.Success);
    EXPECT_EQ(past.TotalLength, 0);
    EXPECT_FALSE(world.mapImages->GetLocationMapImageChunk(region, 0, 0).Success);
    EXPECT_FALSE(world.mapImages->GetLocationMapImageChunk(region, -1, 10).Success);
}

TEST_F(LocationMapServiceTest, AChunkReadAnswersAtMost16MiBWhateverLengthIsAsked) {
    // The file is placed straight into the folder and no map is set, so the chunk read has to find
    // it by the location's id alone.
    const auto stored = world.MapsFolder() / (std::to_string(region) + ".png");
    fs::create_directories(world.MapsFolder());
    { std::ofstream(stored, std::ios::binary) << "x"; }
    // Growing the file fills it with zeros and avoids encoding a real 20 MiB picture. The stream
    // above sits in its own block so that it is flushed and closed before the resize.
    fs::resize_file(stored, 20u << 20);
    // The largest 32-bit length at offset 1 makes offset plus length overflow if it is added in 32
    // bits. 20 MiB - 1 bytes remain, more than the cap, so the answer must be exactly 16 MiB while
    // the total still reports the whole file.
    const auto chunk = world.mapImages->GetLocationMapImageChunk(region, 1, 2147483647);
    ASSERT_TRUE(chunk.Success);
    EXPECT_EQ(chunk.TotalLength, 20 << 20);
    EXPECT_EQ(DecodeBase64(*chunk.Data).size(), 16u << 20);
}

TEST_F(LocationMapServiceTest, AnUploadExtensionOutsideTheListNeverBecomesAFileName) {
    const auto bytes = ReadAll(MakeMapImage(world.temp / "upload.png", 64, 64));
    // The uploaded bytes are a valid PNG every time, so the extension alone causes the refusal.
    // Two entries contain "png" next to path parts, which a search for a known extension inside
    // the text would let through; the empty one must not count as a default.
    for (const char* extension : {"/../../escape.png", "png/..", "../x", "gif", ""}) {
        ASSERT_TRUE(world.mapImages->BeginLocationMapUpload(region).Success);
        ASSERT_TRUE(world.mapImages->AppendLocationMapUpload(region, EncodeBase64(bytes)).Success);
        const auto result = world.maps->CommitLocationMapUpload(region, std::string(extension));
        EXPECT_FALSE(result.Success) << extension;
        EXPECT_EQ(result.Message, "Could not read the selected image") << extension;
    }
    // The empty folder shows two things: no refused image was stored, and no refused commit left
    // its upload behind. The next check looks for the file that a path taken from the extension
    // would have created outside the folder.
    EXPECT_TRUE(fs::is_empty(world.MapsFolder()));
    EXPECT_FALSE(fs::exists(world.folder / "Images" / "escape.png"));
    EXPECT_FALSE(world.maps->GetLocationMap(region));
}

TEST_F(LocationMapServiceTest, AnUploadBeyond512MiBIsRefusedAndEnded) {
    ASSERT_TRUE(world.mapImages->BeginLocationMapUpload(region).Success);
    // Three bytes below the limit, the next three-byte chunk reaches it exactly and is accepted.
    // One more byte is refused, so the limit is inclusive.
    const auto upload = *world.mapImages->GetLocationMapUploadTempPath(region);
    // A sparse file stands for the chunks already sent, so the test writes no half gigabyte.
    fs::resize_file(upload, kMaxLocationMapUploadBytes - 3);
    EXPECT_TRUE(
        world.mapImages->AppendLocationMapUpload(region, EncodeBase64(std::vector<std::uint8_t>{1, 2, 3})).Success);
    const auto refused = world.mapImages->AppendLocationMapUpload(region, EncodeBase64(std::vector<std::uint8_t>{4}));
    EXPECT_FALSE(refused.Success);
    EXPECT_EQ(refused.Message, "The image is too large");
    // The refusal ends the upload completely: its temporary file is deleted at once and a later
    // commit finds nothing. A client must begin again and cannot go on with smaller chunks.
    EXPECT_FALSE(fs::exists(upload));
    EXPECT_EQ(world.maps->CommitLocationMapUpload(region, "png").Message, "No upload in progress");
}

TEST_F(LocationMapServiceTest, AFullDiskEndsTheUploadAndFreesItsPartialFile) {
    // The path is known before any upload has begun, so parent and child can check the same file.
    const auto upload = *world.mapImages->GetLocationMapUploadTempPath(region);
    // The limit binds a child process only, so the test process itself never meets a full disk.
    storage::ConnectionPool::Shared().ClearAll();
    // The pool is emptied first so that the child does not inherit open pooled connections. A
    // failed expectation in the child would not reach this process, so the child reports through
    // its exit status. It leaves with _exit, which skips destructors and keeps it from tearing
    // down the world the parent still uses.
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 64 KiB holds four chunks of 16 KiB, so the fifth of the eight goes beyond it. With
        // SIGXFSZ ignored, the write fails with an error that the code can handle; by default the
        // signal would kill the child.
        const rlimit limit{64 << 10, 64 << 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::vector<std::uint8_t> chunk(16 << 10, 7);
        try {
            if (!world.mapImages->BeginLocationMapUpload(region).Success) ::_exit(4);
            for (int i = 0; i < 8; ++i) world.mapImages->AppendLocationMapUpload(region, EncodeBase64(chunk));
        } catch (const std::system_error&) {
            ::_exit(fs::exists(upload) ? 2 : 0);
        }
        ::_exit(1);
    }
    // A child killed by a signal has no exit status, so WIFEXITED is checked before the status is
    // read. Status 4, not named in the message below, means the upload could not even begin.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the full disk was not reported; 2: the partial upload stayed";
    EXPECT_FALSE(fs::exists(upload));
    EXPECT_EQ(world.maps->CommitLocationMapUpload(region, "png").Message, "No upload in progress");
}

TEST_F(LocationMapServiceTest, LeftoversOfInterruptedUploadsGoOnlyWhenNoUploadIsLive) {
    const fs::path folder = world.MapsFolder();
    ASSERT_TRUE(SetMap(640, 480).Success);
    const std::string id = std::to_string(region);
    // Writes three bytes unless told otherwise and creates the folders on the way, so tiles can be
    // planted as easily as plain files. An existing file is overwritten.
    const auto plant = [&](const std::string& name, std::vector<std::uint8_t> bytes = {1, 2, 3}) {
        fs::create_directories((folder / name).parent_path());
        WriteAll(folder / name, bytes);
    };
    const std::vector<std::string> leftovers = {
        id + "_upload.tmp",
        id + "_upload.png",
        id + "_incoming.jpg",
        id + "_tiles_tmp/0/0_0.jpg",
        // A replacement stopped before its image took its place: its pyramid is not the map's.
        "7_incoming.png",
        "7_tiles_new/0/0_0.jpg",
    };
    // Only names that start with a numeric id and continue with a known suffix count as leftovers.
    // "notes" and "x7" are not ids, so those files stay although their endings match.
    const std::vector<std::string> kept = {id + ".png", "notes_upload.tmp", "x7_incoming.png", "8_tiles/0/0_0.jpg"};
    for (const auto& name : leftovers) plant(name);
    for (const auto& name : kept) plant(name);
    // A replacement stopped after its image took its place: the new pyramid belongs to the image in place.
    plant("8_tiles_new/0/0_0.jpg", {8, 8});

    const std::int32_t other = world.AddLocation("Ashfall");
    const auto bytes = ReadAll(MakeMapImage(world.temp / "live.png", 64, 64));
    // The live upload belongs to another location, yet it holds back the cleanup of the whole
    // folder: the first call below removes none of the leftovers, not even those of other ids.
    ASSERT_TRUE(world.mapImages->BeginLocationMapUpload(other).Success);
    ASSERT_TRUE(world.mapImages->AppendLocationMapUpload(other, EncodeBase64(bytes)).Success);
    const auto live = *world.mapImages->GetLocationMapUploadTempPath(other);

    LocationMapImages::RemoveAbandonedFiles(folder);
    EXPECT_TRUE(fs::exists(live)) << "a live upload's file is never removed";
    for (const auto& name : leftovers) EXPECT_TRUE(fs::exists(folder / name)) << name << " waits for a quiet folder";

    // Committing ends the last live upload, so the same call now cleans up. The new map's own
    // file, checked further down, must survive it.
    ASSERT_TRUE(world.maps->CommitLocationMapUpload(other, "png").Success);
    LocationMapImages::RemoveAbandonedFiles(folder);
    for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
    // The loop above looked at single tiles, so an emptied folder left behind would pass it. These
    // checks cover the folders themselves.
    EXPECT_FALSE(fs::exists(folder / "7_tiles_new"));
    EXPECT_FALSE(fs::exists(folder / (id + "_tiles_tmp")));
    EXPECT_FALSE(fs::exists(folder / "8_tiles_new"));
    // For id 8 there is no incoming image beside the new pyramid, so the image had already been
    // swapped in. The new tiles therefore move to 8_tiles and replace the old bytes 1, 2, 3 with
    // 8, 8. Id 7 still has its incoming image, so both are dropped.
    EXPECT_EQ(ReadAll(folder / "8_tiles" / "0" / "0_0.jpg"), (std::vector<std::uint8_t>{8, 8}));
    EXPECT_TRUE(fs::exists(folder / (std::to_string(other) + ".png")));
    // The width comes from the record, as the stored picture was overwritten with three planted
    // bytes above. Cleaning the folder does not touch the record.
    EXPECT_EQ(world.maps->GetLocationMap(region)->ImageWidth, 640);
}

TEST_F(LocationMapServiceTest, PinsAcceptOnlyDescendantsAndEachOnce) {
    const auto child = world.AddLocation("Harrow Fen", region);
    const auto grandchild = world.AddLocation("Old Mill", child);
    const auto sibling = world.AddLocation("Duskwater");
    EXPECT_EQ(world.maps->CreateMarker(region, child, 0.2, 0.2).Message, "This location has no map");
    ASSERT_TRUE(SetMap(200, 100).Success);

    // A descendant at any depth may be pinned, here a grandchild. Positions are fractions of the
    // image and are clamped to 0..1, not refused: 1.7 becomes 1 and -0.2 becomes 0.
    const auto pinned = world.maps->CreateMarker(region, grandchild, 1.7, -0.2);
    ASSERT_TRUE(pinned.Success);
    EXPECT_EQ(pinned.Marker->X, 1);
    EXPECT_EQ(pinned.Marker->Y, 0);
    EXPECT_EQ(pinned.Marker->Color, "#b3382b");
    EXPECT_EQ(pinned.Marker->Size, 2);
    EXPECT_EQ(pinned.Marker->TargetName, "Old Mill");
    EXPECT_EQ(world.maps->CreateMarker(region, grandchild, 0.1, 0.1).Message,
              "That location is already pinned to this map");

    const std::string refused = "Only sub-locations of this location can be pinned to its map";
    // The child needs a map of its own, or the next call would fail for the missing map before the
    // ancestor rule is reached.
    ASSERT_TRUE(world.maps->SetImageFromFile(child, (world.temp / "map.png").string()).Success);
    EXPECT_EQ(world.maps->CreateMarker(child, region, 0.5, 0.5).Message, refused);  // the map's ancestor
    EXPECT_EQ(world.maps->CreateMarker(region, sibling, 0.5, 0.5).Message, refused);
    EXPECT_EQ(world.maps->CreateMarker(region, region, 0.5, 0.5).Message, refused);
    EXPECT_EQ(world.maps->CreateMarker(region, 9999, 0.5, 0.5).Message, refused);

    // Deleting works once and then reports failure. It also lifts the rule of one pin per
    // location, so the same grandchild can be pinned again.
    EXPECT_TRUE(world.maps->DeleteMarker(pinned.Marker->Id).Success);
    EXPECT_FALSE(world.maps->DeleteMarker(pinned.Marker->Id).Success);
    EXPECT_TRUE(world.maps->CreateMarker(region, grandchild, 0.3, 0.3).Success);

    // Creates the location and its pin in one call. The two pins counted below are the
    // grandchild's second one and this.
    const auto made = world.maps->CreateLocationWithMarker(region, 0.4, 0.6);
    ASSERT_TRUE(made.Success);
    EXPECT_EQ(made.Marker->TargetName, "New Location");
    EXPECT_EQ(world.maps->GetMarkers(region).size(), 2u);
}

TEST_F(LocationMapServiceTest, APinOnACyclicTreeIsRefusedInsteadOfWalkingForever) {
    const auto child = world.AddLocation("Harrow Fen", region);
    const auto stray = world.AddLocation("Loop A");
    const auto other = world.AddLocation("Loop B", stray);
    ASSERT_TRUE(SetMap(200, 100).Success);
    {
        auto connection = world.worlds->OpenConnection();
        // Loop A and Loop B become each other's parent. Walking up from Loop B then meets neither
        // the region nor a root, so the walk needs its own way to stop. The row is changed by SQL
        // directly, past the services.
        connection.Execute("UPDATE world_item SET parent_item_id = " + std::to_string(other) +
                           " WHERE id = " + std::to_string(stray));
    }
    EXPECT_EQ(world.maps->CreateMarker(region, other, 0.5, 0.5).Message,
              "Only sub-locations of this location can be pinned to its map");
    EXPECT_TRUE(world.maps->CreateMarker(region, child, 0.5, 0.5).Success);
}

TEST_F(LocationMapServiceTest, StylesAndOutlinesAreCheckedAndClamped) {
    const auto child = world.AddLocation("Harrow Fen", region);
    ASSERT_TRUE(SetMap(200, 100).Success);
    const auto id = world.maps->CreateMarker(region, child, 0.5, 0.5).Marker->Id;

    // An oversized pin is clamped from 7 to 3, icon 0 means no icon, and the label is trimmed.
    // Frame 4 and label mode 2 are the highest values accepted, as the next cases show.
    const auto styled = world.maps->UpdateMarkerStyle(id, 0, 4, "#b3382b", 7, 2, "  Fen  ");
    ASSERT_TRUE(styled.Success);
    EXPECT_EQ(styled.Marker->Size, 3);
    EXPECT_FALSE(styled.Marker->IconId);
    EXPECT_EQ(styled.Marker->LabelText, "Fen");
    // Each case has exactly one bad value: frame 5, a colour without #, one with nine digits, a
    // blank one, and label mode 3. Unlike the size, these are refused, since no nearest value
    // would make sense.
    for (const auto& [frame, color, mode] :
         {std::tuple{5, "#b3382b", 0}, std::tuple{0, "b3382b", 0}, std::tuple{0, "#123456789", 0},
          std::tuple{0, " ", 0}, std::tuple{0, "#fff", 3}}) {
        EXPECT_EQ(world.maps->UpdateMarkerStyle(id, 0, frame, std::string(color), 2, mode, std::nullopt).Message,
                  "Invalid pin style")
            << color;
    }
    EXPECT_EQ(world.maps->UpdateMarkerStyle(9999, 0, 0, "#fff", 2, 0, std::nullopt).Message, "Pin not found");

    wire::MapMarkerOutlineRequest outline;
    outline.MarkerId = id;
    outline.Shape = 1;
    outline.Points.emplace();
    outline.Points->push_back(Point(0.1, 0.1));
    outline.Points->push_back(Point(0.9, 0.1));
    // An area needs at least three points, so two are refused. The third point lies outside the
    // image and is clamped to (1, 0) like a pin's position.
    EXPECT_EQ(world.maps->UpdateMarkerOutline(outline).Message, "Invalid marker outline");
    outline.Points->push_back(Point(1.5, -3));
    const auto region3 = world.maps->UpdateMarkerOutline(outline);
    ASSERT_TRUE(region3.Success);
    ASSERT_EQ(region3.Marker->Points->size(), 3u);
    EXPECT_EQ(region3.Marker->Points->at(2)->X, 1);
    EXPECT_EQ(region3.Marker->Points->at(2)->Y, 0);
    // Shape 0 turns the region back into a pin. The request still carries its three points, but
    // they are dropped, not stored.
    outline.Shape = 0;
    const auto pin = world.maps->UpdateMarkerOutline(outline);
    ASSERT_TRUE(pin.Success);
    EXPECT_FALSE(pin.Marker->Points);
    outline.Shape = 2;
    EXPECT_EQ(world.maps->UpdateMarkerOutline(outline).Message, "Invalid marker outline");

    wire::MapRegionStyleRequest style;
    style.MarkerId = id;
    style.Color = "#2a9d8f";
    // Opacity and size are clamped, 250 to 100 and 0 to 1, while a border width of 4 is refused
    // because 3 is the highest.
    style.FillOpacity = 250;
    style.BorderWidth = 3;
    style.Size = 0;
    const auto regionStyled = world.maps->UpdateRegionStyle(style);
    ASSERT_TRUE(regionStyled.Success);
    EXPECT_EQ(regionStyled.Marker->FillOpacity, 100);
    EXPECT_EQ(regionStyled.Marker->Size, 1);
    style.BorderWidth = 4;
    EXPECT_EQ(world.maps->UpdateRegionStyle(style).Message, "Invalid region style");
}

TEST_F(LocationMapServiceTest, ScalesMustBePositiveFiniteWithAShortUnit) {
    ASSERT_TRUE(SetMap(200, 100).Success);
    // The last unit has 33 characters, which is too long; the blank one is empty once trimmed.
    // Infinity is tested on its own because it passes a plain check for values above zero.
    for (const auto& [value, unit] :
         {std::pair{0.0, "km"}, std::pair{-1.0, "km"}, std::pair{std::numeric_limits<double>::infinity(), "km"},
          std::pair{5.0, "  "}, std::pair{5.0, "abcdefghijabcdefghijabcdefghijabc"}}) {
        EXPECT_EQ(world.maps->SetScale(region, value, std::string(unit)).Message, "Invalid map scale") << unit;
    }
    EXPECT_TRUE(world.maps->SetScale(region, 3, " leagues ").Success);
    EXPECT_EQ(world.maps->GetLocationMap(region)->ScaleUnit, "leagues");
    EXPECT_TRUE(world.maps->RemoveScale(region).Success);
    EXPECT_FALSE(world.maps->GetLocationMap(region)->ScaleValue);
    EXPECT_FALSE(world.maps->SetScale(9999, 3, "km").Success);
}

TEST_F(LocationMapServiceTest, ThePickerListsMappedLocationsWithTheirAncestorPath) {
    const auto child = world.AddLocation("Harrow Fen", region);
    const auto grandchild = world.AddLocation("Old Mill", child);
    ASSERT_TRUE(SetMap(200, 100).Success);
    ASSERT_TRUE(world.maps->SetImageFromFile(grandchild, (world.temp / "map.png").string()).Success);
    const auto list = world.maps->GetLocationsWithMaps();
    ASSERT_EQ(list.Locations->size(), 2u);
    using Option = std::pair<std::string, std::string>;
    std::map<std::int32_t, Option> options;
    // Harrow Fen has no map, so it is not an option itself, yet it still appears in Old Mill's
    // path. A path names the ancestors from the top down without the location, so a top-level
    // location has an empty one.
    for (const auto& option : *list.Locations) options[option->Id] = {*option->Name, *option->Path};
    EXPECT_EQ(options[region], Option("Vellmoor", ""));
    EXPECT_EQ(options[grandchild], Option("Old Mill", "Vellmoor \u203A Harrow Fen"));
}

TEST(LocationMapSnippet, CutsAtAWordInTheSecondHalfAndCollapsesWhiteSpace) {
    const std::string early = std::string(20, 'a') + " " + std::string(179, 'b');
    const std::string late = std::string(150, 'a') + " " + std::string(49, 'b');
    // With a limit of 180, the space at 150 lies in the second half and the cut falls there. The
    // space at 20 would lose too much text, so that case is cut hard at 180. In the last case the
    // cut at the space leaves "., " behind the x's, and this punctuation goes before the ellipsis
    // is added. Short text gets no ellipsis.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"  Fog \n\n over   the\tfen.  ", "Fog over the fen."},
        {late, std::string(150, 'a') + "\u2026"},
        {early, early.substr(0, 180) + "\u2026"},
        {std::string(100, 'x') + "., " + std::string(100, 'y'), std::string(100, 'x') + "\u2026"},
    };
    for (const auto& c : cases) EXPECT_EQ(LocationMapService::TruncateSnippet(c.text, 180), c.expected);
}

TEST_F(LocationMapServiceTest, TheHoverPreviewTakesTheFirstFieldWithText) {
    auto location = world.locations->Get(region);
    ASSERT_TRUE(location && location->Fields && location->Fields->size() >= 2);
    // All values are cleared first, so no other field can supply the snippet. The first field then
    // gets only spaces and must be passed over; the second holds its text as JSON insert
    // operations, which are joined and collapsed to one line.
    for (auto& field : *location->Fields) field->Value.reset();
    location->Fields->at(0)->Type = 0;
    location->Fields->at(0)->Value = "   ";
    location->Fields->at(1)->Type = 2;
    location->Fields->at(1)->Value = R"({"ops":[{"insert":"Reeds   and\n\nmist"},{"insert":"\n"}]})";
    ASSERT_TRUE(world.locations->Update(location));
    ASSERT_TRUE(SetMap(200, 100).Success);
    ASSERT_TRUE(world.maps->CreateLocationWithMarker(region, 0.5, 0.5).Success);

    const auto preview = world.maps->GetLocationPreview(region);
    EXPECT_TRUE(preview.Success);
    EXPECT_EQ(preview.Name, "Vellmoor");
    EXPECT_EQ(preview.SnippetLabel, location->Fields->at(1)->Label);
    EXPECT_EQ(preview.Snippet, "Reeds and mist");
    EXPECT_TRUE(preview.HasMap);
    EXPECT_EQ(preview.PinCount, 1);
    EXPECT_FALSE(world.maps->GetLocationPreview(9999).Success);
}

}  // namespace
}  // namespace orv::app
