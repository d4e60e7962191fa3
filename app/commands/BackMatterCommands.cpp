// The BackMatterCommands group: the back matter of drafts and the world's shared sections.
#include <cstdint>
#include <memory>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/manuscript/BackMatterService.h"
#include "storage/repositories/SharedBackMatterSectionRepository.h"
#include "wire/contracts/CountResult.h"
#include "wire/contracts/HiddenBackMatterRequest.h"

namespace orv::app {

namespace {

// Publishes the back matter commands in two families, one for the sections of a draft and one for
// the shared sections, both served by the same BackMatterService. The handlers only forward, apart
// from the hidden-section update, which unpacks a request, and the two counts. Those come from one
// service method called with different selectors, and the helper here wraps the number so that the
// reply is an object with a Count field.
wire::CountResult CountOf(int count) {
    wire::CountResult result;
    result.Count = count;
    return result;
}

}  // namespace

// Several draft and shared commands come in pairs with the same parameter types, such as the two
// renames. An id passed to the wrong one of the pair still compiles, so check the service method
// as well as the command name when editing a row.
host::BraskBuilder& AddBackMatterCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<BackMatterService>;
    using storage::SharedSectionCount;
    // Section names are plain strings while section content is optional, so missing content
    // reaches the service as an empty optional, distinct from empty text.
    return RegisterCommands(
        builder,
        Function("getBackMatterSections",
                 [](std::int32_t draftId, Service service) { return service->GetSections(draftId); }),
        Function("createBackMatterSection", [](std::int32_t draftId, std::string name,
                                               Service service) { return service->CreateSection(draftId, name); }),
        Function("renameBackMatterSection",
                 [](std::int32_t id, std::string name, Service service) { return service->RenameSection(id, name); }),
        Function("updateBackMatterSectionContent", [](std::int32_t id, std::optional<std::string> content,
                                                      Service service) { return service->UpdateContent(id, content); }),
        Function("reorderBackMatterSection", [](std::int32_t id, double position,
                                                Service service) { return service->ReorderSection(id, position); }),
        Function("deleteBackMatterSection",
                 [](std::int32_t id, Service service) { return service->DeleteSection(id); }),
        Function("getBackMatterStatus",
                 [](std::int32_t draftId, Service service) { return service->GetStatus(draftId); }),
        Function("updateHiddenBackMatter",
                 [](wire::HiddenBackMatterRequest request, Service service) {
                     // The request is taken by value, not as an optional, so this handler has no
                     // branch for a missing one, unlike updateHiddenFrontMatter in the draft
                     // commands.
                     return service->UpdateHidden(request.DraftId, request.Hidden);
                 }),
        Function("shareBackMatterSection", [](std::int32_t id, Service service) { return service->ShareSection(id); }),
        Function("customizeBackMatterSection",
                 [](std::int32_t id, Service service) { return service->CustomizeSection(id); }),
        Function("resetBackMatterSectionToShared",
                 [](std::int32_t id, Service service) { return service->ResetSectionToShared(id); }),
        Function("applyBackMatterSectionToShared",
                 [](std::int32_t id, Service service) { return service->ApplySectionToShared(id); }),
        Function("getSharedBackMatterSections", [](Service service) { return service->GetSharedSections(); }),
        Function("createSharedBackMatterSection",
                 [](std::string name, Service service) { return service->CreateSharedSection(name); }),
        Function(
            "renameSharedBackMatterSection",
            [](std::int32_t id, std::string name, Service service) { return service->RenameSharedSection(id, name); }),
        Function("updateSharedBackMatterSectionContent",
                 [](std::int32_t id, std::optional<std::string> content, Service service) {
                     // The optional goes on untouched; telling absent content from empty text is
                     // left to the service.
                     return service->UpdateSharedContent(id, content);
                 }),
        Function("reorderSharedBackMatterSection",
                 [](std::int32_t id, double position, Service service) {
                     // The position is a double and is passed on unrounded, so a value such as 1.5
                     // arrives as it is.
                     return service->ReorderSharedSection(id, position);
                 }),
        Function("getSharedBackMatterSectionUsage",
                 [](std::int32_t id, Service service) {
                     // Usage and Followers select different counts from the same method.
                     return CountOf(service->CountSharedSection(id, SharedSectionCount::Usage));
                 }),
        Function("getSharedBackMatterSectionFollowers",
                 [](std::int32_t id, Service service) {
                     // Differs from the row above only in the selector. Both counts are plain
                     // integers, so a mixed-up selector would compile and still answer a
                     // believable number.
                     return CountOf(service->CountSharedSection(id, SharedSectionCount::Followers));
                 }),
        Function("deleteSharedBackMatterSection",
                 [](std::int32_t id, Service service) { return service->DeleteSharedSection(id); }));
}

}  // namespace orv::app
