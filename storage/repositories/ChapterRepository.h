// Keeps the chapters and part pages of the open project: the rows of `chapter`, ordered by position in a draft.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/WorldConnectionManager.h"
#include "wire/contracts/MoveResult.h"
#include "wire/records/Chapter.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// The kinds stored in `chapter.type`. Other values are stored as given and treated as ordinary chapters.
enum class ChapterType : std::int32_t { Chapter = 0, PartPage = 1 };

// Holds no connection: every operation runs in the caller's unit of work on the open project. A missing row is never an
// error here: updates and deletes answer false, a reorder a failed MoveResult.
class ChapterRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit ChapterRepository(std::shared_ptr<WorldConnectionManager> worlds);

    // A unit on the open project, for this store and every other project store the command reaches.
    UnitOfWork BeginWork(WorkKind kind) const { return worlds_->BeginWork(kind); }

    // By position only; equal positions come in no promised order.
    std::vector<wire::Chapter> GetByDraftId(UnitOfWork& work, std::int32_t draftId) const;
    // 0 for a draft without chapters, so the first chapter gets position 1.
    double GetMaxPosition(UnitOfWork& work, std::int32_t draftId) const;
    // Stores title, draft, position, type, content and CreatedOn; subtitle and header image stay empty.
    wire::Chapter Insert(UnitOfWork& work, wire::Chapter chapter) const;
    bool UpdateTitle(UnitOfWork& work, std::int32_t id, const std::string& title) const;
    // Title, subtitle, header image and placement, content; never position, type or draft.
    bool Update(UnitOfWork& work, const wire::Chapter& chapter) const;
    bool UpdateHeaderImagePath(UnitOfWork& work, std::int32_t id, const std::optional<std::string>& path) const;
    // Reorder within the chapter's draft; the draft is renumbered 1..n when neighbours have collapsed.
    wire::MoveResult UpdatePosition(UnitOfWork& work, std::int32_t id, double position) const;
    // Scenes and snapshots go through the schema's cascade; the other chapters keep their positions.
    bool Delete(UnitOfWork& work, std::int32_t id) const;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
