// Keeps the notes of the open project: world items of kind note, arranged in a tree, each with its rich text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/UnitOfWork.h"
#include "wire/contracts/MoveResult.h"
#include "wire/records/Note.h"

namespace orv::storage {

// Every operation runs in the caller's unit of work. A missing note, or an id of another kind, reads as null and
// writes nothing.
class NoteRepository {
public:
    // Every note without its text, ordered by position over all notes (not grouped by parent).
    static std::vector<wire::Note> GetSummaries(UnitOfWork& work);
    static std::optional<wire::Note> GetById(UnitOfWork& work, std::int32_t id);
    // Among the root notes when the parent is absent; 0 when there are none.
    static double GetMaxPosition(UnitOfWork& work, std::optional<std::int32_t> parentId);
    static wire::Note Insert(UnitOfWork& work, wire::Note note);
    static bool UpdateContent(UnitOfWork& work, std::int32_t id, const std::optional<std::string>& content,
                              std::int32_t cursorPosition);
    static bool UpdateName(UnitOfWork& work, std::int32_t id, const std::string& name);
    // Refuses a move under the note itself or one of its descendants.
    static wire::MoveResult Move(UnitOfWork& work, std::int32_t id, std::optional<std::int32_t> newParentId,
                                 double newPosition);
    // The note's whole subtree goes with it.
    static bool Delete(UnitOfWork& work, std::int32_t id);
};

}  // namespace orv::storage
