// The location map commands through one dev-CLI session on a fresh home, with ImageMagick fixtures: a chunked upload
// that is tiled, chunked reads, previews, pins, icons and the PNG export through the save dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "MapsTestWorld.h"
#include "app/images/Base64.h"
#include "app/manuscript/SceneCliSession.h"
#include "json/BraskJsonOptions.h"
#include "json/Codec.h"
#include "support/TempFolder.h"
#include "wire/contracts/LocationMapImageChunk.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::testing::manuscript;
using orv::testing::Capture;

// A reply is a status, a tab and a JSON body. Without a tab find gives npos, and adding 1 wraps to
// 0, so the whole reply comes back.
std::string Body(const std::string& reply) {
    return reply.substr(reply.find('\t') + 1);
}

// Holds a home and an output folder inside one temporary folder, which is declared first because
// both paths are built from it. Each test gets its own home and therefore starts without earlier
// data.
class LocationCommandsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp at once, so neither folder is created and the test body does
        // not run.
        if (!orv::testing::HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
        fs::create_directories(home);
        fs::create_directories(out);
    }
    orv::testing::TempFolder folder;
    fs::path home = folder / "home";
    fs::path out = folder / "out";
};

TEST_F(LocationCommandsEndToEnd, TheMapCommandsFollowTheNineLocationCommandsInOrder) {
    const std::string registered = Registered(home);
    const std::vector<std::string> names = {"getLocations",
                                            "getLocation",
                                            "createLocation",
                                            "updateLocation",
                                            "updateLocationName",
                                            "moveLocation",
                                            "deleteLocation",
                                            "exportLocation",
                                            "exportAllLocations",
                                            "getLocationMap",
                                            "getLocationMapImageData",
                                            "getLocationMapImageChunk",
                                            "getLocationMapTile",
                                            "setLocationMapImageFromPath",
                                            "beginLocationMapUpload",
                                            "appendLocationMapUpload",
                                            "commitLocationMapUpload",
                                            "removeLocationMap",
                                            "setLocationMapScale",
                                            "removeLocationMapScale",
                                            "renderLocationMapPreview",
                                            "exportLocationMapPng",
                                            "getLocationsWithMaps",
                                            "renderBookMapPreview",
                                            "getLocationPreview",
                                            "getLocationMapMarkers",
                                            "createMapMarker",
                                            "createLocationWithMapMarker",
                                            "moveMapMarker",
                                            "deleteMapMarker",
                                            "updateMapMarkerStyle",
                                            "updateMapMarkerOutline",
                                            "updateMapRegionStyle",
                                            "ensureBuiltinMapIcon"};
    // The names are joined into one block and searched for as a whole, so a name out of order or a
    // command registered in between fails the test. The closing newline keeps a longer name from
    // passing as the last one.
    std::string expected;
    for (const auto& name : names) expected += "\n" + name;
    EXPECT_NE(registered.find(expected + "\n"), std::string::npos);
}

// One session walks a map from upload to export, and the steps build on each other: the child
// location is needed for the pins, the committed upload for tiles, reads and previews, and the two
// dialog answers are used up in order by the two exports.
TEST_F(LocationCommandsEndToEnd, AnUploadedLargeMapIsTiledReadBackPreviewedPinnedAndExported) {
    const fs::path image = orv::testing::MakeMapImage(folder / "big.png", 5000, 3000);
    const auto bytes = orv::testing::ReadAll(image);
    // The scripted answers of the save dialog: first a path without an extension, then null for a
    // dialog the user cancels.
    const std::string dialogs = "[\"" + (out / "vellmoor").string() + "\",null]";
    ::setenv("ORRINVALE_CLI_DIALOG", dialogs.c_str(), 1);
    // The variable is set just around this construction, so a session started later in the same
    // process does not inherit the answers.
    Session session(home);
    ::unsetenv("ORRINVALE_CLI_DIALOG");
    const auto world = FirstId(session.Call("createWorld", R"({"name":"Saltmere"})"));
    ASSERT_TRUE(world);
    session.Call("openWorldById", "{\"id\":" + std::to_string(*world) + "}");
    const auto region = FirstId(session.Call("createLocation", R"({"request":{"name":"Vellmoor"}})"));
    ASSERT_TRUE(region);
    const std::string id = std::to_string(*region);
    const auto child = FirstId(
        session.Call("createLocation", "{\"request\":{\"name\":\"Harrow Fen\",\"parentLocationId\":" + id + "}}"));
    ASSERT_TRUE(child);
    // A location without a map gives an empty body after the tab, while its marker list is an
    // empty array.
    EXPECT_EQ(session.Call("getLocationMap", "{\"id\":" + id + "}"), "0\t");
    EXPECT_EQ(session.Call("getLocationMapMarkers", "{\"id\":" + id + "}"), "0\t[]");
    // An append needs a begin before it; otherwise it is refused in the reply's body while the
    // status stays 0.
    EXPECT_EQ(session.Call("appendLocationMapUpload", "{\"id\":" + id + ",\"chunk\":\"AAAA\"}"),
              "0\t{\"success\":false,\"message\":\"No upload in progress\"}");

    ASSERT_EQ(session.Call("beginLocationMapUpload", "{\"id\":" + id + "}"), "0\t{\"success\":true,\"message\":null}");
    // 900,000 bytes is a multiple of 3, so a full chunk encodes to 1,200,000 Base64 characters
    // without padding. Just the last chunk can end in padding.
    constexpr std::size_t kChunk = 3 * 300000;
    for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
        // The end is capped at the file's size, because the last chunk is usually shorter than
        // kChunk. The casts are there because iterator offsets are signed.
        const std::vector<std::uint8_t> part(bytes.begin() + static_cast<long>(at),
                                             bytes.begin() + static_cast<long>(std::min(bytes.size(), at + kChunk)));
        ASSERT_EQ(session.Call("appendLocationMapUpload",
                               "{\"id\":" + id + ",\"chunk\":\"" + orv::app::EncodeBase64(part) + "\"}"),
                  "0\t{\"success\":true,\"message\":null}");
    }
    const std::string committed = session.Call("commitLocationMapUpload", "{\"id\":" + id + ",\"ext\":\"png\"}");
    EXPECT_NE(committed.find("\"success\":true"), std::string::npos) << committed;
    EXPECT_NE(committed.find("\"tiled\":true"), std::string::npos) << committed;
    EXPECT_NE(committed.find("\"imageWidth\":5000"), std::string::npos) << committed;

    // Level 4 has a tile at 0,0. Level 9 does not exist for this image, and the reply is null data
    // with status 0, not an error.
    const std::string tile = session.Call("getLocationMapTile", "{\"id\":" + id + ",\"l\":4,\"x\":0,\"y\":0}");
    EXPECT_NE(tile.find("data:image/jpeg;base64,"), std::string::npos);
    EXPECT_EQ(session.Call("getLocationMapTile", "{\"id\":" + id + ",\"l\":9,\"x\":0,\"y\":0}"), "0\t{\"data\":null}");

    std::vector<std::uint8_t> read;
    // -1 means that no reply has come yet, so the loop runs at least once. After that the total
    // comes from the reply.
    long total = -1;
    while (total < 0 || static_cast<long>(read.size()) < total) {
        // The offset is the number of decoded bytes held so far, not Base64 characters, so the
        // next chunk starts right after the last one.
        const std::string chunk =
            session.Call("getLocationMapImageChunk",
                         "{\"id\":" + id + ",\"offset\":" + std::to_string(read.size()) + ",\"length\":1000000}");
        const auto parsed =
            orv::json::Deserialize<orv::wire::LocationMapImageChunk>(Body(chunk), orv::json::HostOptions());
        ASSERT_TRUE(parsed.Success) << chunk.substr(0, 200);
        total = static_cast<long>(parsed.TotalLength);
        const auto part = orv::app::DecodeBase64(*parsed.Data);
        read.insert(read.end(), part.begin(), part.end());
    }
    // Tiling leaves the uploaded file as it was: the joined chunks equal it byte for byte.
    // Comparing inside EXPECT_TRUE keeps the bytes out of a failure message.
    EXPECT_TRUE(read == bytes);

    const std::string preview =
        session.Call("renderLocationMapPreview",
                     "{\"request\":{\"locationId\":" + id + ",\"maxSize\":1000,\"showScaleBar\":false}}");
    // The longer side becomes 1000 and the other follows: 1000 * 3000 / 5000 = 600.
    EXPECT_NE(preview.find("\"width\":1000,\"height\":600"), std::string::npos) << preview.substr(0, 200);
    const std::string whole = session.Call("renderLocationMapPreview", "{\"request\":{\"locationId\":" + id + "}}");
    // Without maxSize the longer side is held to 2048, and 2048 * 3000 / 5000 = 1228.8 is rounded
    // to 1229.
    EXPECT_NE(whole.find("\"width\":2048,\"height\":1229"), std::string::npos) << whole.substr(0, 200);

    const std::string pin = session.Call(
        "createMapMarker", "{\"id\":" + id + ",\"target\":" + std::to_string(*child) + ",\"x\":0.5,\"y\":0.5}");
    EXPECT_NE(pin.find("\"success\":true"), std::string::npos) << pin;
    // A location can be pinned once per map, so the second pin is refused even at another place.
    EXPECT_NE(session
                  .Call("createMapMarker",
                        "{\"id\":" + id + ",\"target\":" + std::to_string(*child) + ",\"x\":0.1,\"y\":0.1}")
                  .find("That location is already pinned to this map"),
              std::string::npos);
    // The roles are swapped here: the child has no map of its own and so cannot carry a pin.
    EXPECT_NE(session
                  .Call("createMapMarker",
                        "{\"id\":" + std::to_string(*child) + ",\"target\":" + id + ",\"x\":0.1,\"y\":0.1}")
                  .find("This location has no map"),
              std::string::npos);
    // The stored file name is built from the given name, "castle" becoming builtin_castle.svg.
    // That is why a name with path parts, as in the next call, is refused.
    const std::string icon = session.Call(
        "ensureBuiltinMapIcon",
        R"({"request":{"name":"castle","svg":"<svg viewBox=\"0 0 4 4\"><rect width=\"4\" height=\"4\"/></svg>"}})");
    EXPECT_NE(icon.find("\"fileName\":\"builtin_castle.svg\""), std::string::npos) << icon;
    EXPECT_NE(session.Call("ensureBuiltinMapIcon", R"({"request":{"name":"../castle","svg":"<svg/>"}})")
                  .find("Invalid icon name"),
              std::string::npos);

    const std::string exported =
        session.Call("exportLocationMapPng", "{\"request\":{\"locationId\":" + id + ",\"maxSize\":1200}}");
    // Uses the first dialog answer. The path had no extension, and the file is found below as
    // vellmoor.png.
    EXPECT_EQ(Body(exported), "{\"success\":true,\"cancelled\":false,\"message\":\"Map exported\"}");
    // Asks ImageMagick about the file on disk, so format and size do not rest on the command's own
    // reply: 1200 * 3000 / 5000 = 720. The single quotes keep the path one shell word.
    EXPECT_EQ(Capture("identify -format '%m %wx%h' '" + (out / "vellmoor.png").string() + "'"), "PNG 1200x720");
    // The second answer is null. Cancelling is not a failure, so success stays true and cancelled
    // tells the two outcomes apart.
    EXPECT_EQ(Body(session.Call("exportLocationMapPng", "{\"request\":{\"locationId\":" + id + "}}")),
              "{\"success\":true,\"cancelled\":true,\"message\":null}");

    ASSERT_EQ(session.Call("beginLocationMapUpload", "{\"id\":" + id + "}"), "0\t{\"success\":true,\"message\":null}");
    // The whole file goes in one chunk this time, as the size of a chunk is the caller's choice.
    session.Call("appendLocationMapUpload", "{\"id\":" + id + ",\"chunk\":\"" + orv::app::EncodeBase64(bytes) + "\"}");
    // The image bytes are good, so it is the extension with path parts that makes the commit fail.
    EXPECT_NE(session.Call("commitLocationMapUpload", "{\"id\":" + id + ",\"ext\":\"png/../../x\"}")
                  .find("Could not read the selected image"),
              std::string::npos);
    // The failed commit leaves the earlier map in place, still tiled.
    EXPECT_NE(session.Call("getLocationMap", "{\"id\":" + id + "}").find("\"tiled\":true"), std::string::npos);
}

// No world is created here: a fresh home already lists one, and this test checks what it contains.
TEST_F(LocationCommandsEndToEnd, TheSampleWorldShowsTheCoastMapWithPinsAndARegion) {
    Session session(home);
    const std::string worlds = session.Call("getWorlds", "{}");
    const auto world = FirstId(worlds);
    ASSERT_TRUE(world) << worlds;
    session.Call("openWorldById", "{\"id\":" + std::to_string(*world) + "}");
    const std::string listed = session.Call("getLocationsWithMaps", "{}");
    ASSERT_NE(listed.find("\"name\":\"Saltmere Coast\""), std::string::npos) << listed;
    // Takes the first id in the list for the coast, so this relies on Saltmere Coast being listed
    // first.
    const std::string coast = std::to_string(*FirstId(listed));
    const std::string markers = session.Call("getLocationMapMarkers", "{\"id\":" + coast + "}");
    std::size_t pins = 0;
    // Counts the markers by their key in the reply, searching on from one character past the last
    // hit so that the same one is not found again.
    for (auto at = markers.find("\"targetLocationId\""); at != std::string::npos;
         at = markers.find("\"targetLocationId\"", at + 1)) {
        ++pins;
    }
    EXPECT_EQ(pins, 3u) << markers;
    EXPECT_NE(markers.find("\"shape\":1"), std::string::npos) << markers;
    const std::string preview =
        session.Call("renderLocationMapPreview", "{\"request\":{\"locationId\":" + coast + ",\"maxSize\":600}}");
    EXPECT_NE(preview.find("\"success\":true"), std::string::npos) << preview.substr(0, 200);
    // The longer side is brought to the requested 600 and the height follows the image's 3 to 2
    // shape.
    EXPECT_NE(preview.find("\"width\":600,\"height\":400"), std::string::npos) << preview.substr(0, 200);
}

}  // namespace
