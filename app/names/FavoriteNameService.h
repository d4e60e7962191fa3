// Adds and removes the favourite names of the open world: blank names are refused quietly, names are kept trimmed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ServiceProvider.h"
#include "storage/repositories/FavoriteNameRepository.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/records/FavoriteName.h"

namespace orv::app {

inline constexpr const char* kFavoriteNameNotFound = "Favorite name not found";

class FavoriteNameService {
public:
    using Inject = host::ServiceList<storage::FavoriteNameRepository>;

    explicit FavoriteNameService(std::shared_ptr<storage::FavoriteNameRepository> names);

    std::vector<wire::FavoriteName> GetFavoriteNames() const;
    // None for an absent or blank name, and nothing is stored.
    std::optional<wire::FavoriteName> AddFavoriteName(const std::optional<std::string>& name) const;
    wire::FunctionResult DeleteFavoriteName(std::int32_t id) const;

private:
    std::shared_ptr<storage::FavoriteNameRepository> names_;
};

}  // namespace orv::app
