// Keeps the title pages of the open project: at most one row of `title_page` per draft, found through its draft.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "storage/WorldConnectionManager.h"
#include "wire/records/TitlePage.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

class TitlePageRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit TitlePageRepository(std::shared_ptr<WorldConnectionManager> worlds);

    // A unit on the open project, for this store and every other project store the command reaches.
    UnitOfWork BeginWork(WorkKind kind) const { return worlds_->BeginWork(kind); }

    std::optional<wire::TitlePage> GetByDraftId(UnitOfWork& work, std::int32_t draftId) const;
    // A second title page for the same draft fails on the unique draft id. Static for the stores that write a title
    // page with its draft.
    wire::TitlePage Insert(UnitOfWork& work, wire::TitlePage titlePage) const;
    // Found by the record's DraftId, never its Id; every field from title to footnote is replaced.
    bool Update(UnitOfWork& work, const wire::TitlePage& titlePage) const;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
