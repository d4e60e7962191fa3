// The TemplateCommands group: the field templates that new world items start with.
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/worlditems/TemplateService.h"
#include "base/Errors.h"
#include "wire/contracts/TemplateContent.h"

namespace orv::app {

// Registers the reading and saving of templates over TemplateService. getTemplate forwards its id
// as it is; saveTemplate turns away an absent request and then hands over type and content
// separately.
host::BraskBuilder& AddTemplateCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<TemplateService>;
    return RegisterCommands(
        builder,
        Function("getTemplate",
                 [](std::int32_t templateId, Service templates) { return templates->GetTemplate(templateId); }),
        Function("saveTemplate", [](std::optional<wire::TemplateContent> request, Service templates) {
            // Must stay ahead of the next line: reading through an empty optional is undefined
            // behaviour.
            if (!request) throw base::ArgumentError("The template request is missing");
            return templates->SaveTemplate(request->Type, request->Content);
        }));
}

}  // namespace orv::app
