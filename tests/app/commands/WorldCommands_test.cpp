// Every world command through the bridge: the library, opening and closing, backups and imports, and the world's
// items and backlinks, each with its main path and its refusal.
#include <filesystem>
#include <fstream>

#include "support/CommandTable.h"

namespace orv::testing {
namespace {

namespace fs = std::filesystem;

// Takes a library of worlds through making, renaming, deleting, linking, backup, import and
// closing, then through finding a world folder that was put there by hand. The work is split into
// two tables because files must be laid down between them. Values kept by the first table, such as
// $realmFolder, are still available to the code between the tables and to the second one. The
// first table ends with no world open, and the second opens one again.
class WorldCommands : public CommandTableTest {};

TEST_F(WorldCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // Deleting $harbour also closes the open world, so Realm must be opened again before the item
    // rows. The backlink needs its location and character first: the character's Home field
    // targets $town, so $town gains a backlink and $keeper has none. The backup writes realm.zip,
    // which the import rows then read; as Realm is still in the library, keeping both yields
    // "Realm (2)". That row's raw string uses the delimiter re because the name ends in a
    // parenthesis followed by a quote, which would end a plain raw string early.
    const CommandRow library[] = {
        {"the open world is in the library", "getWorlds", "{}", Has({R"("id":$world,"name":"Realm")"})},
        {"the world is read by its id with its folder", "getWorld", R"({"id":$world})",
         Has({R"({"id":$world,"name":"Realm","folderPath":")"}), "realmFolder:folderPath"},
        {"an unknown world reads as null", "getWorld", R"({"id":999})", Is("")},
        {"a second world is made", "createWorld", R"({"name":"Harbour"})", Has({R"("name":"Harbour")"}), "harbour"},
        {"a blank name makes no world", "createWorld", R"({"name":" "})", Is("")},
        {"a world whose folder exists is not made again", "createWorld", R"({"name":"Harbour"})", Is("")},
        {"a world is renamed", "updateWorldName", R"({"id":$harbour,"name":"Haven"})", Is(kOk)},
        {"a blank world name is refused", "updateWorldName", R"({"id":$harbour,"name":""})",
         Is(R"({"success":false,"message":"Name cannot be null or empty"})")},
        {"a world is deleted with its folder", "deleteWorld", R"({"id":$harbour})", Is(kOk)},
        {"a deleted world is not found again", "deleteWorld", R"({"id":$harbour})",
         Is(R"({"success":false,"message":"World not found"})")},
        {"a delete closes whichever world was open, so it opens again", "openWorldById", R"({"id":$world})",
         Has({R"({"id":$world,"name":"Realm")"})},
        {"a location to point at", "createLocation", R"({"request":{"name":"Saltmere"}})", Has({"Saltmere"}), "town"},
        {"a character", "createCharacter", R"({"name":"Keeper"})", Has({"Keeper"}), "keeper"},
        {"the character's form points at the location", "updateCharacter",
         R"({"character":{"id":$keeper,"name":"Keeper","fields":[{"label":"Home","type":7,"targetTypeId":2,)"
         R"("targets":[{"id":$town,"name":"Saltmere"}]}]}})",
         Has({R"("label":"Home")"})},
        {"the characters are listed by kind", "getWorldItemsByType", R"({"type":1})",
         Has({R"("id":$keeper,)", R"("name":"Keeper")"})},
        {"a kind with no items lists nothing", "getWorldItemsByType", R"({"type":6})", Is("[]")},
        {"the location's backlink names the character's field", "getBacklinks", R"({"id":$town})",
         Has({R"({"ownerId":$keeper,"ownerName":"Keeper","ownerTypeId":1,"fieldLabel":"Home",)",
              R"("fromMapMarker":false})"})},
        {"an item nobody points at has no backlinks", "getBacklinks", R"({"id":$keeper})", Is("[]")},
        {"the open world is backed up to the chosen file", "backupWorld", R"({"id":$world,"name":"Realm"})",
         Is(R"({"success":true,"cancelled":false,"message":"Backup completed successfully."})"), nullptr,
         "$folder/realm.zip"},
        {"a cancelled dialog writes no backup", "backupWorld", R"({"id":$world,"name":"Realm"})",
         Is(R"({"success":false,"cancelled":true,"message":null})")},
        {"a backup of a world in the library asks what to do", "importWorld", "{}",
         Has({R"("success":true)", R"("hasConflict":true,"conflictName":"Realm","filePath":"$folder/realm.zip")"}),
         nullptr, "$folder/realm.zip"},
        {"a cancelled dialog imports nothing", "importWorld", "{}", Has({R"({"success":false,"cancelled":true,)"})},
        {"the import keeps both worlds when asked to", "completeImport",
         R"({"path":"$folder/realm.zip","replace":false})", Has({R"("success":true)", R"re("name":"Realm (2)")re"})},
        {"a file that is not there imports nothing", "completeImport",
         R"({"path":"$folder/missing.zip","replace":false})", Has({R"({"success":false,)", R"("Import failed.")"})},
        {"the world is closed", "closeWorld", "{}", Is("")},
        {"a close with no world open does nothing", "closeWorld", "{}", Is("")},
        {"the world's items are not read with no world open", "getWorldItemsByType", R"({"type":1})", FailsWith({})},
        {"backlinks are not read with no world open", "getBacklinks", R"({"id":$town})", FailsWith({})},
        {"nothing new is found in the library", "importDiscoveredWorlds", "{}", Is("[]")},
    };
    // Must finish before the folder is planted: it supplies $realmFolder, and its last row shows
    // that discovery finds nothing beforehand.
    Run(library);

    // A world folder copied into the library by hand, as a sync tool would.
    const fs::path found = fs::path(Fill("$realmFolder")).parent_path() / "Found";
    // The folder must exist first, as opening an output stream does not create missing parent
    // folders.
    fs::create_directories(found);
    // Opening the stream creates the file, and the empty text adds no bytes. The temporary stream
    // closes at the end of the statement, so the file is complete before discovery runs.
    std::ofstream(found / "Found.orrinvale") << "";
    // Registering the folder must not disturb Realm, so both names are looked for in the listing.
    // The unknown id is tried before $world is opened for the last time.
    const CommandRow discovered[] = {
        {"a world folder found in the library is registered", "importDiscoveredWorlds", "{}",
         Has({R"("name":"Found")"})},
        {"the found world is listed", "getWorlds", "{}", Has({R"("name":"Found")", R"("name":"Realm")"})},
        {"an unknown world does not open", "openWorldById", R"({"id":999})", Is("")},
        {"the world opens again", "openWorldById", R"({"id":$world})", Has({R"({"id":$world,"name":"Realm")"})},
    };
    // Runs with the ids kept from the first table, so $world still means Realm here.
    Run(discovered);
}

}  // namespace
}  // namespace orv::testing
