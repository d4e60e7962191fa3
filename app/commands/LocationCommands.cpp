// The LocationCommands group: the tree of locations, their forms and their exports. The location map commands join
// once the location maps exist.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/export/WorldExportService.h"
#include "app/worlditems/FormItemService.h"
#include "wire/contracts/CreateLocationRequest.h"
#include "wire/contracts/MoveLocationRequest.h"

namespace orv::app {

host::BraskBuilder& AddLocationCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<LocationService>;
    using Text = std::optional<std::string>;
    using Exports = std::shared_ptr<WorldExportService>;
    return RegisterCommands(
        builder, Function("getLocations", [](Service locations) { return locations->GetList(); }),
        Function("getLocation", [](std::int32_t id, Service locations) { return locations->Get(id); }),
        Function(
            "createLocation",
            [](std::optional<wire::CreateLocationRequest> request, Service locations) -> std::optional<wire::Location> {
                if (!request) return std::nullopt;
                return locations->Create(request->Name, request->ParentLocationId);
            }),
        Function("updateLocation", [](std::optional<wire::Location> location,
                                      Service locations) { return locations->Update(std::move(location)); }),
        Function("updateLocationName",
                 [](std::int32_t id, Text name, Service locations) { return locations->UpdateName(id, name); }),
        Function("moveLocation",
                 [](std::optional<wire::MoveLocationRequest> request, Service locations) {
                     if (!request) throw std::invalid_argument("The move request is missing");
                     return locations->Move(request->Id, request->NewParentId, request->NewPosition);
                 }),
        Function("deleteLocation", [](std::int32_t id, Service locations) { return locations->Delete(id); }),
        Function("exportLocation", [](std::int32_t id, Exports exports) { return exports->ExportLocation(id); }),
        Function("exportAllLocations", [](Exports exports) { return exports->ExportAllLocations(); }));
}

}  // namespace orv::app
