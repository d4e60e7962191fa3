// Keeps the favourite names of the open project: the rows of `favorite_name`.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "storage/UnitOfWork.h"
#include "storage/WorldConnectionManager.h"
#include "wire/records/FavoriteName.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// Holds no connection; each operation runs in the caller's unit of work on the open project.
class FavoriteNameRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit FavoriteNameRepository(std::shared_ptr<WorldConnectionManager> worlds);

    // Ordered by name in binary collation: capitals sort before small letters.
    std::vector<wire::FavoriteName> GetAll(UnitOfWork& work) const;
    // Names are not unique: the same name added twice gives two rows.
    wire::FavoriteName Add(UnitOfWork& work, const std::string& name) const;
    bool Delete(UnitOfWork& work, std::int32_t id) const;

    // A unit on the open project; throws when no project is open.
    UnitOfWork BeginWork(WorkKind kind) const { return worlds_->BeginWork(kind); }

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
