// Keeps the map icons of the open project: the rows of `icon`, one per source and name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "storage/UnitOfWork.h"
#include "wire/records/Icon.h"

namespace orv::storage {

// Runs in the caller's unit of work; a missing row is null, never an error.
class IconRepository {
public:
    static std::optional<wire::Icon> GetById(UnitOfWork& work, std::int32_t id);
    // Exact comparison of both texts: "castle" never finds "Castle".
    static std::optional<wire::Icon> GetBySourceAndName(UnitOfWork& work, std::string_view source,
                                                        std::string_view name);
    // A second icon with the same source and name fails on the unique pair; callers look the pair up first.
    static wire::Icon Insert(UnitOfWork& work, wire::Icon icon);
};

}  // namespace orv::storage
