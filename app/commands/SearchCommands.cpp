// The SearchCommands group: the search across the open world, answered from a pool thread.
#include <memory>
#include <optional>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandPool.h"
#include "app/commands/CommandRegistrar.h"
#include "app/search/SearchService.h"
#include "wire/contracts/SearchRequest.h"

namespace orv::app {

host::BraskBuilder& AddSearchCommands(host::BraskBuilder& builder) {
    return RegisterCommands(
        builder, Function("search", [](std::optional<wire::SearchRequest> request, std::shared_ptr<SearchService> service) {
            // A search reads the whole world; the window thread goes on serving other commands meanwhile.
            return CommandPool().Run([request = std::move(request), service] { return service->SearchReply(request); });
        }));
}

}  // namespace orv::app
