// Each question is one read unit of work on the open world.
#include "app/worlditems/WorldItemService.h"

#include <utility>

#include "storage/UnitOfWork.h"
#include "storage/repositories/WorldItemStore.h"

namespace orv::app {

WorldItemService::WorldItemService(std::shared_ptr<storage::WorldConnectionManager> worlds)
    : worlds_(std::move(worlds)) {}

std::vector<wire::ReferenceTarget> WorldItemService::GetItemsByType(std::int32_t type) const {
    return storage::Complete(worlds_->BeginWork(storage::WorkKind::Read), [&](storage::UnitOfWork& work) {
        return storage::WorldItemStore::GetSummariesByType(work.GetConnection(),
                                                           static_cast<wire::WorldItemType>(type));
    });
}

std::vector<wire::Backlink> WorldItemService::GetBacklinks(std::int32_t itemId) const {
    return storage::Complete(worlds_->BeginWork(storage::WorkKind::Read), [&](storage::UnitOfWork& work) {
        return storage::WorldItemStore::GetBacklinks(work.GetConnection(), itemId);
    });
}

}  // namespace orv::app
