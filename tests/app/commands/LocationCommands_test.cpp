// Every location command through the bridge: the tree, forms and exports, then the maps (picture, upload, scale,
// previews, PNG export, picker, hover preview, pins and regions), each with its main path and its refusal.
#include <filesystem>
#include <fstream>

#include "app/images/Base64.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

namespace fs = std::filesystem;

// Returns the encoded bytes of a picture filled with one colour. The result depends on size,
// colour and encoder alone, and the map table relies on that: it expects the 60 by 40 picture to
// be exactly 149 bytes long, so a change to any of the three may need a new number there.
std::vector<std::uint8_t> Picture(int width, int height) {
    imaging::Bitmap bitmap(width, height);
    bitmap.Clear({40, 110, 150, 255});
    return imaging::EncodePng(bitmap);
}

// GoogleTest builds a new fixture object for each test, and both tables open by expecting an empty
// list. Neither may therefore count on locations or maps made by the other.
class LocationCommands : public CommandTableTest {};

// Two locations carry the table: $region at the top level and $fen below it. Commands treat a
// missing request differently, and the rows hold them to it: createLocation quietly makes nothing,
// while moveLocation fails the call with a message. $fen is deleted at the end, after the rows
// that rename, update, export and move it.
TEST_F(LocationCommands, TheTreeFormsAndExportsAnswerTheirMainPathAndTheirRefusal) {
    // Moving $region under $fen would close a loop, since $fen already has $region as its parent,
    // so the reply must be kNotMoved. The later move of $fen leaves out newParentId, and that
    // means the top level. The full update sends parentLocationId along with the name and expects
    // both in the reply. The exports have to come before the delete, because an unknown id answers
    // kCancelled and writes no file.
    const CommandRow rows[] = {
        {"a new world has no locations", "getLocations", "{}", Is("[]")},
        {"a top-level location is made with its form", "createLocation", R"({"request":{"name":"Vellmoor"}})",
         Has({R"("name":"Vellmoor")", R"("parentLocationId":null)"}), "region"},
        {"a child location is made under its parent", "createLocation",
         R"({"request":{"name":"Harrow Fen","parentLocationId":$region}})",
         Has({R"("name":"Harrow Fen")", R"("parentLocationId":$region)"}), "fen"},
        {"a blank name makes no location", "createLocation", R"({"request":{"name":" "}})", Is("")},
        {"no request makes no location", "createLocation", R"({"request":null})", Is("")},
        {"the location is read by its id", "getLocation", R"({"id":$fen})", Has({R"({"id":$fen,)", "Harrow Fen"})},
        {"an unknown location reads as null", "getLocation", R"({"id":999})", Is("")},
        {"the list holds both locations", "getLocations", "{}",
         Has({R"("name":"Vellmoor")", R"("name":"Harrow Fen")"})},
        {"a location is renamed", "updateLocationName", R"({"id":$fen,"name":"The Fen"})", Is(kOk)},
        {"a blank location name is refused", "updateLocationName", R"({"id":$fen,"name":""})",
         Is(R"({"success":false,"message":"Name cannot be null or empty"})")},
        {"the full update answers the stored location", "updateLocation",
         R"({"location":{"id":$fen,"name":"Harrow","parentLocationId":$region}})",
         Has({R"({"id":$fen,)", R"("name":"Harrow")", R"("parentLocationId":$region)"})},
        {"the full update of an unknown location is null", "updateLocation",
         R"({"location":{"id":999,"name":"Nobody"}})", Is("")},
        {"a parent does not move under its own child", "moveLocation",
         R"({"request":{"id":$region,"newParentId":$fen,"newPosition":1}})", Is(kNotMoved)},
        {"a move without a request fails", "moveLocation", R"({"request":null})", Fails("The move request is missing")},
        {"the location is written to the chosen file", "exportLocation", R"({"id":$fen})", Is(kExported), nullptr,
         "$folder/harrow.docx"},
        {"an unknown location exports nothing", "exportLocation", R"({"id":999})", Is(kCancelled)},
        {"every location is written to the chosen file", "exportAllLocations", "{}", Is(kExported), nullptr,
         "$folder/locations.docx"},
        {"a cancelled dialog writes nothing", "exportAllLocations", "{}", Is(kCancelled)},
        {"a child moves to the top level", "moveLocation", R"({"request":{"id":$fen,"newPosition":5}})", Is(kMoved)},
        {"a location is deleted", "deleteLocation", R"({"id":$fen})", Is(kOk)},
        {"a deleted location is not found again", "deleteLocation", R"({"id":$fen})",
         Is(R"({"success":false,"message":"Location not found"})")},
    };
    Run(rows);
    // The name was chosen by the dialog row and only happens to resemble the location's name. The
    // check shows that the single export and the full export each wrote their own file.
    EXPECT_TRUE(fs::is_regular_file(Folder() / "harrow.docx"));
    EXPECT_TRUE(fs::is_regular_file(Folder() / "locations.docx"));
}

// $coast and $town have opposite roles. $coast gets its picture early and carries the scale, pins,
// regions and previews. $town has no map for most of the table and serves the refusals, so those
// rows must stay ahead of the upload that finally gives it a tiled map. For the upload the roles
// turn: $coast has none in progress and shows the refusals. The world is then closed and opened
// again, which lets the last row prove that the tiled map was stored and not merely held in
// memory.
TEST_F(LocationCommands, TheMapsAnswerTheirMainPathAndTheirRefusal) {
    // The size is picked up again by several rows. The map must report 60 by 40, and a preview
    // with maxSize 30 must come out as 30 by 20: the longer side shrinks from 60 to 30, a factor
    // of one half, and 40 follows to 20. The plain picture is also small enough to be stored with
    // "tiled":false.
    const auto small = Picture(60, 40);
    // Has to be finished before the rows run, because setLocationMapImageFromPath opens the file
    // by its path. The temporary stream closes at the end of the statement, which guarantees that.
    std::ofstream(Folder() / "coast.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(small.data()), static_cast<std::streamsize>(small.size()));
    // Sent for $town and not for $coast, so that the refused picture also leaves $town without a
    // map for the rows that depend on it.
    std::ofstream(Folder() / "coast.txt") << "not a picture";
    // Wider than the pyramid threshold, so the upload is tiled.
    Keep("wide64", app::EncodeBase64(Picture(4200, 10)));
    // The quotes are escaped because the drawing is placed inside a JSON string. The same drawing
    // is sent under a good name and under "../castle", so the second refusal can only come from
    // the name.
    const std::string svg = R"(<svg viewBox=\"0 0 4 4\"><rect width=\"4\" height=\"4\"/></svg>)";
    // The rows for pins add up: $pin marks $town, a second pin for $town is refused, and $spot
    // brings its own new location, so the hover preview must count 2, with $spot counted although
    // it has become a region. Three points make an outline and two are refused. The chunk row asks
    // for 8 bytes, which are 12 characters in Base64, while totalLength gives the size of the
    // whole file. An upload goes through begin, append and commit, and the latter two are refused
    // for a location that never began one.
    const CommandRow rows[] = {
        {"no location has a map yet", "getLocationsWithMaps", "{}", Is(R"({"locations":[]})")},
        {"the region to map", "createLocation", R"({"request":{"name":"Coast"}})", Has({"Coast"}), "coast"},
        {"a place on the coast", "createLocation", R"({"request":{"name":"Saltmere","parentLocationId":$coast}})",
         Has({"Saltmere"}), "town"},
        {"a location with no map reads as null", "getLocationMap", R"({"id":$coast})", Is("")},
        {"the map picture is set from a file", "setLocationMapImageFromPath",
         R"({"id":$coast,"path":"$folder/coast.png"})",
         Has({R"({"success":true,"message":null,"map":{"id":)", R"("imageWidth":60,"imageHeight":40)"})},
        {"a file that is not a picture is refused", "setLocationMapImageFromPath",
         R"({"id":$town,"path":"$folder/coast.txt"})",
         Is(R"({"success":false,"message":"Could not read the selected image","map":null})")},
        {"the map is read with its size", "getLocationMap", R"({"id":$coast})",
         Has({R"("locationId":$coast)", R"("imageWidth":60)", R"("tiled":false)"})},
        {"the picture reads back as a PNG data URI", "getLocationMapImageData", R"({"id":$coast})",
         Has({R"({"data":"data:image/png;base64,)"})},
        {"a location with no map has no picture", "getLocationMapImageData", R"({"id":$town})", Is(R"({"data":null})")},
        {"a chunk of the picture is read", "getLocationMapImageChunk", R"({"id":$coast,"offset":0,"length":8})",
         Has({R"({"success":true,"data":"iVBORw0KGgo=",)", R"("totalLength":149,"extension":"png"})"})},
        {"a location with no map has no chunks", "getLocationMapImageChunk", R"({"id":$town,"offset":0,"length":8})",
         Has({R"({"success":false,)"})},
        {"the scale is set", "setLocationMapScale", R"({"id":$coast,"value":12.5,"unit":" km "})", Is(kOk)},
        {"a scale of no length is refused", "setLocationMapScale", R"({"id":$coast,"value":0,"unit":"km"})",
         Is(R"({"success":false,"message":"Invalid map scale"})")},
        {"the map keeps the trimmed scale", "getLocationMap", R"({"id":$coast})",
         Has({R"("scaleValue":12.5,"scaleUnit":"km")"})},
        {"the scale is removed", "removeLocationMapScale", R"({"id":$coast})", Is(kOk)},
        {"a location with no map has no scale to remove", "removeLocationMapScale", R"({"id":$town})", Is(kNo)},
        {"a place is pinned to the map", "createMapMarker", R"({"id":$coast,"target":$town,"x":0.5,"y":0.5})",
         Has({R"({"success":true,"message":null,"marker":{"id":)", R"("targetLocationId":$town)"}), "pin:marker"},
        {"a place is not pinned twice", "createMapMarker", R"({"id":$coast,"target":$town,"x":0.1,"y":0.1})",
         Is(R"({"success":false,"message":"That location is already pinned to this map","marker":null})")},
        {"a new place is made where the map is clicked", "createLocationWithMapMarker",
         R"({"id":$coast,"x":0.25,"y":0.75})",
         Has({R"({"success":true,"message":null,"marker":{"id":)", R"("targetName":"New Location")"}), "spot:marker"},
        {"a location with no map takes no new place", "createLocationWithMapMarker", R"({"id":$town,"x":0.1,"y":0.1})",
         Is(R"({"success":false,"message":"This location has no map","marker":null})")},
        {"a pin moves", "moveMapMarker", R"({"markerId":$pin,"x":0.6,"y":0.4})", Is(kOk)},
        {"an unknown pin does not move", "moveMapMarker", R"({"markerId":999,"x":0.6,"y":0.4})", Is(kNo)},
        {"a pin's style is stored", "updateMapMarkerStyle",
         R"({"markerId":$pin,"iconId":0,"frame":1,"color":"#aa3300","size":3,"labelMode":2,"labelText":"Port"})",
         Has({R"({"success":true,)", R"("frame":1,"color":"#aa3300")", R"("labelMode":2,"labelText":"Port")"})},
        {"a frame out of range is refused", "updateMapMarkerStyle",
         R"({"markerId":$pin,"iconId":0,"frame":9,"color":"#aa3300","size":3,"labelMode":0,"labelText":null})",
         Is(R"({"success":false,"message":"Invalid pin style","marker":null})")},
        {"a pin becomes a region", "updateMapMarkerOutline",
         R"({"request":{"markerId":$spot,"shape":1,"points":[{"x":0.1,"y":0.1},{"x":0.3,"y":0.1},{"x":0.2,"y":0.3}],)"
         R"("x":0.2,"y":0.2}})",
         Has({R"({"success":true,)", R"("shape":1)"})},
        {"a region of two points is refused", "updateMapMarkerOutline",
         R"({"request":{"markerId":$spot,"shape":1,"points":[{"x":0.1,"y":0.1},{"x":0.3,"y":0.1}],"x":0,"y":0}})",
         Is(R"({"success":false,"message":"Invalid marker outline","marker":null})")},
        {"the region's style is stored", "updateMapRegionStyle",
         R"({"request":{"markerId":$spot,"color":"#336699","fillOpacity":40,"borderWidth":1,"borderStyle":0,)"
         R"("corners":0,"size":2,"labelMode":1,"labelText":null}})",
         Has({R"({"success":true,)", R"("color":"#336699")", R"("fillOpacity":40)"})},
        {"a region style of an unknown marker is refused", "updateMapRegionStyle",
         R"({"request":{"markerId":999,"color":"#336699","fillOpacity":40,"borderWidth":1,"borderStyle":0,)"
         R"("corners":0,"size":2,"labelMode":1,"labelText":null}})",
         Is(R"({"success":false,"message":"Marker not found","marker":null})")},
        {"the map's markers are listed", "getLocationMapMarkers", R"({"id":$coast})",
         Has({R"({"id":$pin,)", R"({"id":$spot,)"})},
        {"a location with no map has no markers", "getLocationMapMarkers", R"({"id":$town})", Is("[]")},
        {"the hover preview counts the pins", "getLocationPreview", R"({"id":$coast})",
         Has({R"({"success":true,"name":"Coast",)", R"("hasMap":true,"pinCount":2})"})},
        {"an unknown location has no preview", "getLocationPreview", R"({"id":999})", Has({R"({"success":false,)"})},
        {"the picker lists the mapped location", "getLocationsWithMaps", "{}", Has({R"("name":"Coast")"})},
        {"a builtin icon is stored once", "ensureBuiltinMapIcon",
         R"({"request":{"name":"castle","svg":")" + svg + R"("}})",
         Has({R"({"success":true,)", R"("fileName":"builtin_castle.svg")"})},
        {"an icon name that climbs out of its folder is refused", "ensureBuiltinMapIcon",
         R"({"request":{"name":"../castle","svg":")" + svg + R"("}})", Has({R"("message":"Invalid icon name")"})},
        {"the map preview is rendered at the size asked", "renderLocationMapPreview",
         R"({"request":{"locationId":$coast,"maxSize":30}})",
         Has({R"({"success":true,"message":null,"data":"data:image/)", R"("width":30,"height":20})"})},
        {"a render with no request fails", "renderLocationMapPreview", R"({"request":null})",
         Fails("The render request is missing")},
        {"the map is exported as a PNG to the chosen file", "exportLocationMapPng",
         R"({"request":{"locationId":$coast,"maxSize":30}})",
         Is(R"({"success":true,"cancelled":false,"message":"Map exported"})"), nullptr, "$folder/coast-map.png"},
        {"a cancelled dialog exports no map", "exportLocationMapPng", R"({"request":{"locationId":$coast}})",
         Is(R"({"success":true,"cancelled":true,"message":null})")},
        {"an export with no request fails", "exportLocationMapPng", R"({"request":null})",
         Fails("The render request is missing")},
        {"a book to hold a book map", "createBook", R"({"request":{"title":"Harbour"}})", Has({"Harbour"}), "book"},
        {"its draft", "getDrafts", R"({"bookId":$book})", Has({"Draft 1"}), "draft"},
        {"a book map in the draft", "createMap", R"({"draftId":$draft})", Has({R"("draftId":$draft)"}), "bookMap"},
        {"the book map previews the location's map", "renderBookMapPreview",
         R"({"request":{"locationId":$coast,"mapId":$bookMap,"maxSize":30}})",
         Has({R"({"success":true,"message":null,"data":"data:image/)"})},
        {"a book map preview with no request fails", "renderBookMapPreview", R"({"request":null})",
         Fails("The render request is missing")},
        {"a pin is deleted", "deleteMapMarker", R"({"markerId":$pin})", Is(kOk)},
        {"a deleted pin is not deleted again", "deleteMapMarker", R"({"markerId":$pin})", Is(kNo)},
        {"a wide picture's upload starts", "beginLocationMapUpload", R"({"id":$town})", Is(kOk)},
        {"the picture's bytes are appended", "appendLocationMapUpload", R"({"id":$town,"chunk":"$wide64"})", Is(kOk)},
        {"bytes for an upload never begun are refused", "appendLocationMapUpload", R"({"id":$coast,"chunk":"AAAA"})",
         Is(R"({"success":false,"message":"No upload in progress"})")},
        {"the upload is committed as a tiled map", "commitLocationMapUpload", R"({"id":$town,"ext":"png"})",
         Has({R"({"success":true,)", R"("imageWidth":4200,"imageHeight":10)", R"("tiled":true)"})},
        {"a commit with no upload is refused", "commitLocationMapUpload", R"({"id":$coast,"ext":"png"})",
         Has({R"({"success":false,"message":"No upload in progress")"})},
        {"a tile of the tiled map is read", "getLocationMapTile", R"({"id":$town,"level":0,"x":0,"y":0})",
         Has({R"({"data":"data:image/)"})},
        {"a level past the pyramid has no tile", "getLocationMapTile", R"({"id":$town,"level":99,"x":0,"y":0})",
         Is(R"({"data":null})")},
        {"the map is removed", "removeLocationMap", R"({"id":$coast})", Is(kOk)},
        {"the removed map reads as null", "getLocationMap", R"({"id":$coast})", Is("")},
        {"the world is closed", "closeWorld", "{}", Is("")},
        {"no upload starts with no world open", "beginLocationMapUpload", R"({"id":$coast})", Is(kNo)},
        {"no map is removed with no world open", "removeLocationMap", R"({"id":$town})", Fails("No world is open")},
        {"the world opens again", "openWorldById", R"({"id":$world})", Has({R"("name":"Realm")"})},
        {"the tiled map is still there", "getLocationMap", R"({"id":$town})", Has({R"("tiled":true)"})},
    };
    // The value $wide64 must have been kept before this call, since the append row puts it into
    // its arguments. $world is not set by any row or by this test; it comes from the fixture and
    // is what allows the closed world to be opened again. With no world open, starting an upload
    // answers kNo, whereas removing a map fails the call.
    Run(rows);
    // The map of $coast was removed later in the table, but the exported picture is a file of its
    // own and must remain. The cancelled export that followed must not have touched it either.
    EXPECT_TRUE(fs::is_regular_file(Folder() / "coast-map.png"));
}

}  // namespace
}  // namespace orv::testing
