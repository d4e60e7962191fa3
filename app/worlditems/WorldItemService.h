// Answers the two questions that span every kind of world item: the items of one kind and the backlinks of an item.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/ServiceProvider.h"
#include "storage/repositories/WorldItemStore.h"
#include "wire/contracts/Backlink.h"
#include "wire/contracts/ReferenceTarget.h"

namespace orv::app {

class WorldItemService {
public:
    using Inject = host::ServiceList<storage::WorldItemStore>;

    explicit WorldItemService(std::shared_ptr<storage::WorldItemStore> items);

    // Id and name of every item of the kind (1 character ... 6 organization) in the open world.
    std::vector<wire::ReferenceTarget> GetItemsByType(std::int32_t type) const;
    // Every field that references the item, then every location map whose markers point at it.
    std::vector<wire::Backlink> GetBacklinks(std::int32_t itemId) const;

private:
    std::shared_ptr<storage::WorldItemStore> items_;
};

}  // namespace orv::app
