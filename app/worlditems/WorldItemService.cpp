// Each question is one read unit of work on the open world.
#include "app/worlditems/WorldItemService.h"

#include <utility>

#include "storage/UnitOfWork.h"

namespace orv::app {

// Answers both questions through the shared store: each method begins a Read unit and gives it,
// with the query to run on it, to storage::Complete, whose result it returns.
WorldItemService::WorldItemService(std::shared_ptr<storage::WorldItemStore> items) : items_(std::move(items)) {}

std::vector<wire::ReferenceTarget> WorldItemService::GetItemsByType(std::int32_t type) const {
    return storage::Complete(items_->BeginWork(storage::WorkKind::Read), [&](storage::UnitOfWork& work) {
        // The number becomes the enum by a plain cast, so the enum's values must match the numbers
        // callers send.
        return items_->GetSummariesByType(work, static_cast<wire::WorldItemType>(type));
    });
}

std::vector<wire::Backlink> WorldItemService::GetBacklinks(std::int32_t itemId) const {
    return storage::Complete(items_->BeginWork(storage::WorkKind::Read),
                             [&](storage::UnitOfWork& work) { return items_->GetBacklinks(work, itemId); });
}

}  // namespace orv::app
