// Keeps the drafts of the open project (the rows of `draft`), copies a draft whole, and defines the text form of
// a draft's hidden front-matter list.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/WorldConnectionManager.h"
#include "wire/records/Draft.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// The columns UpdateColumn may write. Only these names ever reach the statement text; the value is always bound.
enum class DraftColumn { Copyright, Dedication, Foreword, Introduction, DefaultChapterImagePath, HiddenFrontMatter };

std::string_view DraftColumnName(DraftColumn column);

struct DraftCopyResult {
    wire::Draft Draft;
    // Source chapter id to the id of its copy, for copying chapter images afterwards.
    std::map<std::int32_t, std::int32_t> ChapterIdMap;
};

// Holds no connection: every operation runs in the caller's unit of work on the open project. A missing row is never an
// error here: reads answer nothing, updates and deletes false.
class DraftRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit DraftRepository(std::shared_ptr<WorldConnectionManager> worlds);

    // A unit on the open project, for this store and every other project store the command reaches.
    UnitOfWork BeginWork(WorkKind kind) const { return worlds_->BeginWork(kind); }

    // In id order.
    std::vector<wire::Draft> GetByBookId(UnitOfWork& work, std::int32_t bookId) const;
    std::optional<wire::Draft> GetById(UnitOfWork& work, std::int32_t id) const;
    // Stores name, book, the four front-matter texts and CreatedOn; the rest takes the column defaults.
    wire::Draft Insert(UnitOfWork& work, wire::Draft draft) const;
    // Copies the draft row, its chapters with their scenes and its back matter in the unit; snapshots,
    // title page, book maps and image files are not part of it. A missing source fails before anything is written.
    DraftCopyResult CopyDraft(UnitOfWork& work, std::int32_t sourceDraftId, const std::string& newName) const;
    bool UpdateName(UnitOfWork& work, std::int32_t id, const std::string& name) const;
    bool UpdateDefaultChapterImagePlacement(UnitOfWork& work, std::int32_t id, std::int32_t placement) const;
    bool UpdateColumn(UnitOfWork& work, std::int32_t id, DraftColumn column,
                      const std::optional<std::string>& value) const;
    // The book's current draft id is left as it is, even when it names this draft.
    bool Delete(UnitOfWork& work, std::int32_t id) const;

    // "0,5" style text: distinct numbers in first-seen order; unreadable pieces are skipped.
    static std::vector<std::int32_t> ParseHiddenFrontMatter(std::optional<std::string_view> text);
    static std::string SerializeHiddenFrontMatter(const std::optional<std::vector<std::int32_t>>& values);

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
