// The OrganizationCommands group: the tree of organizations, their forms and their exports.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/export/WorldExportService.h"
#include "app/worlditems/OrganizationService.h"
#include "base/Errors.h"
#include "wire/contracts/CreateOrganizationRequest.h"
#include "wire/contracts/MoveOrganizationRequest.h"

namespace orv::app {

// Connects the organization commands to OrganizationService for the tree and the forms, and to
// WorldExportService for exports. Creating and moving unpack a request object here, and each
// checks that it is present first. The remaining handlers forward their arguments as they come, so
// an absent organization or name is left to the service.
host::BraskBuilder& AddOrganizationCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<OrganizationService>;
    using Text = std::optional<std::string>;
    using Exports = std::shared_ptr<WorldExportService>;
    return RegisterCommands(
        builder, Function("getOrganizations", [](Service organizations) { return organizations->GetList(); }),
        Function("getOrganization", [](std::int32_t id, Service organizations) { return organizations->Get(id); }),
        Function("createOrganization",
                 [](std::optional<wire::CreateOrganizationRequest> request,
                    Service organizations) -> std::optional<wire::Organization> {
                     // Answers with nothing when no request came, and keeps the dereference below
                     // off an empty optional. The declared return type joins this case with the
                     // created organization.
                     if (!request) return std::nullopt;
                     return organizations->Create(request->Name, request->ParentOrganizationId);
                 }),
        Function("updateOrganization",
                 [](std::optional<wire::Organization> organization, Service organizations) {
                     // The handler owns its copy of the organization, so it can be moved on; it
                     // must not be read after this call.
                     return organizations->Update(std::move(organization));
                 }),
        Function("updateOrganizationName",
                 [](std::int32_t id, Text name, Service organizations) { return organizations->UpdateName(id, name); }),
        Function("moveOrganization",
                 [](std::optional<wire::MoveOrganizationRequest> request, Service organizations) {
                     // Unlike creation, a move without a request throws, so the caller gets an
                     // error and cannot mistake it for a finished move.
                     if (!request) throw base::ArgumentError("The move request is missing");
                     // The new parent and the new position go together in one call, so changing
                     // the parent and changing the order among siblings use the same command.
                     return organizations->Move(request->Id, request->NewParentId, request->NewPosition);
                 }),
        Function("deleteOrganization",
                 [](std::int32_t id, Service organizations) { return organizations->Delete(id); }),
        Function("exportOrganization",
                 [](std::int32_t id, Exports exports) { return exports->ExportOrganization(id); }),
        Function("exportAllOrganizations", [](Exports exports) { return exports->ExportAllOrganizations(); }));
}

}  // namespace orv::app
