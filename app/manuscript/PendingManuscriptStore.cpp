// The one parsed manuscript waiting for the writer to confirm its import.
#include "app/manuscript/PendingManuscriptStore.h"

#include <utility>

namespace orv::app {

std::int32_t PendingManuscriptStore::Store(exporting::manuscript::ParsedManuscript manuscript) {
    auto held = std::make_shared<const exporting::manuscript::ParsedManuscript>(std::move(manuscript));
    std::lock_guard guard(lock_);
    manuscript_ = std::move(held);
    return ++counter_;
}

PendingManuscriptStore::Manuscript PendingManuscriptStore::Get(std::int32_t importId) const {
    std::lock_guard guard(lock_);
    return importId == counter_ ? manuscript_ : nullptr;
}

void PendingManuscriptStore::Clear() {
    std::lock_guard guard(lock_);
    manuscript_.reset();
}

}  // namespace orv::app
