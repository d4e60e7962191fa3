// Keeps the notes of the open project: world items of kind note, arranged in a tree, each with its rich text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/WorldConnectionManager.h"
#include "storage/repositories/WorldItemStore.h"
#include "wire/contracts/MoveResult.h"
#include "wire/records/Note.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// Every operation runs in the caller's unit of work. A missing note, or an id of another kind, reads as null and
// writes nothing.
class NoteRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit NoteRepository(std::shared_ptr<WorldConnectionManager> worlds);

    // A unit on the open project, for this store and every other project store the command reaches.
    UnitOfWork BeginWork(WorkKind kind) const { return worlds_->BeginWork(kind); }

    // Every note without its text, ordered by position over all notes (not grouped by parent).
    std::vector<wire::Note> GetSummaries(UnitOfWork& work) const;
    std::optional<wire::Note> GetById(UnitOfWork& work, std::int32_t id) const;
    // Among the root notes when the parent is absent; 0 when there are none.
    double GetMaxPosition(UnitOfWork& work, std::optional<std::int32_t> parentId) const;
    wire::Note Insert(UnitOfWork& work, wire::Note note) const;
    bool UpdateContent(UnitOfWork& work, std::int32_t id, const std::optional<std::string>& content,
                       std::int32_t cursorPosition) const;
    bool UpdateName(UnitOfWork& work, std::int32_t id, const std::string& name) const;
    // Refuses a move under the note itself or one of its descendants.
    wire::MoveResult Move(UnitOfWork& work, std::int32_t id, std::optional<std::int32_t> newParentId,
                          double newPosition) const;
    // The note's whole subtree goes with it.
    bool Delete(UnitOfWork& work, std::int32_t id) const;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
    // The shared world_item rows, written in the same unit as this kind's own.
    WorldItemStore items_;
};

}  // namespace orv::storage
