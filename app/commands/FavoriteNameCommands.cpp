// The FavoriteNameCommands group: the favourite names of the open world.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/names/FavoriteNameService.h"

namespace orv::app {

// Connects three commands for favourite names to the FavoriteNameService: list, add and delete.
// The handlers hold no logic of their own; a missing name is passed on as an absent optional, so
// the service decides what it means, and deletion goes by numeric id.
host::BraskBuilder& AddFavoriteNameCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<FavoriteNameService>;
    return RegisterCommands(
        builder, Function("getFavoriteNames", [](Service names) { return names->GetFavoriteNames(); }),
        Function("addFavoriteName",
                 [](std::optional<std::string> name, Service names) { return names->AddFavoriteName(name); }),
        Function("deleteFavoriteName", [](std::int32_t id, Service names) { return names->DeleteFavoriteName(id); }));
}

}  // namespace orv::app
