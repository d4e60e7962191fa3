// Keeps the map icons of the open project: the rows of `icon`, one per source and name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "storage/WorldConnectionManager.h"
#include "wire/records/Icon.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// Runs in the caller's unit of work; a missing row is null, never an error.
class IconRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit IconRepository(std::shared_ptr<WorldConnectionManager> worlds);

    // A unit on the open project, for this store and every other project store the command reaches.
    UnitOfWork BeginWork(WorkKind kind) const { return worlds_->BeginWork(kind); }

    std::optional<wire::Icon> GetById(UnitOfWork& work, std::int32_t id) const;
    // Exact comparison of both texts: "castle" never finds "Castle".
    std::optional<wire::Icon> GetBySourceAndName(UnitOfWork& work, std::string_view source,
                                                 std::string_view name) const;
    // A second icon with the same source and name fails on the unique pair; callers look the pair up first.
    wire::Icon Insert(UnitOfWork& work, wire::Icon icon) const;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
