// Registering a world folder in the library's table.
#include "app/library/WorldRegistration.h"

#include "json/DateTime.h"

namespace orv::app::library {

// Builds the table entry for a folder and inserts it in one write unit. Both dates come from a
// single clock reading, so a newly registered world has equal created and last opened times.
wire::World RegisterWorld(storage::WorldRepository& worlds, const std::string& name,
                          const std::filesystem::path& folder) {
    wire::World world;
    world.Name = name;
    world.FolderPath = folder.string();
    world.CreatedOn = json::DateTime::UtcNow();
    world.LastOpenedOn = world.CreatedOn;
    return storage::Complete(worlds.BeginWork(storage::WorkKind::Write),
                             [&](storage::UnitOfWork& work) { return worlds.Insert(work, std::move(world)); });
}

}  // namespace orv::app::library
