// Each question opens its own connection to the open world and closes it before answering.
#include "app/worlditems/WorldItemService.h"

#include <utility>

#include "storage/repositories/WorldItemStore.h"

namespace orv::app {

WorldItemService::WorldItemService(std::shared_ptr<storage::WorldConnectionManager> worlds)
    : worlds_(std::move(worlds)) {}

std::vector<wire::ReferenceTarget> WorldItemService::GetItemsByType(std::int32_t type) const {
    storage::Connection connection = worlds_->OpenConnection();
    return storage::WorldItemStore::GetSummariesByType(connection, static_cast<wire::WorldItemType>(type));
}

std::vector<wire::Backlink> WorldItemService::GetBacklinks(std::int32_t itemId) const {
    storage::Connection connection = worlds_->OpenConnection();
    return storage::WorldItemStore::GetBacklinks(connection, itemId);
}

}  // namespace orv::app
