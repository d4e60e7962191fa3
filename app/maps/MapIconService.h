// The built-in pin icons: a file in the world's map-icon folder and a row of the icon store for each, repaired when
// the file is missing or damaged.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/images/MapIconFiles.h"
#include "host/ServiceProvider.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/IconRepository.h"
#include "wire/contracts/MapIconResult.h"

namespace orv::app {

inline constexpr std::string_view kInvalidIconNameMessage = "Invalid icon name";
inline constexpr std::string_view kCouldNotSaveIconMessage = "Could not save the icon";
inline constexpr std::string_view kBuiltinIconSource = "builtin";

class MapIconService {
public:
    using Inject = host::ServiceList<storage::WorldConnectionManager, MapIconFiles, storage::IconRepository>;

    MapIconService(std::shared_ptr<storage::WorldConnectionManager> worlds, std::shared_ptr<MapIconFiles> images,
                   std::shared_ptr<storage::IconRepository> icons);

    wire::MapIconResult EnsureBuiltinIcon(const std::optional<std::string>& name,
                                          const std::optional<std::string>& svg) const;

    // One to 64 of a-z, 0-9 and "-": a name that is also safe inside a file name.
    static bool IsValidIconName(std::string_view name);

private:
    std::shared_ptr<storage::WorldConnectionManager> worlds_;
    std::shared_ptr<MapIconFiles> images_;
    std::shared_ptr<storage::IconRepository> icons_;
};

}  // namespace orv::app
