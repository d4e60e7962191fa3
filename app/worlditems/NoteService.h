// Carries out the note commands: notes created at the end of their parent's children, their text saved with the
// cursor, renamed, moved inside the tree and deleted with their subtree.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ServiceProvider.h"
#include "storage/repositories/NoteRepository.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/contracts/MoveResult.h"
#include "wire/records/Note.h"

namespace orv::app {

inline constexpr const char* kNoteNotFound = "Note not found";

// Each operation is one unit of work on the open world.
class NoteService {
public:
    using Inject = host::ServiceList<storage::NoteRepository>;

    explicit NoteService(std::shared_ptr<storage::NoteRepository> notes);

    std::vector<wire::Note> GetNoteSummaries() const;
    std::optional<wire::Note> GetNote(std::int32_t id) const;
    // Null for a blank name; the name is stored as given.
    std::optional<wire::Note> CreateNote(const std::optional<std::string>& name,
                                         std::optional<std::int32_t> parentNoteId) const;
    wire::MoveResult MoveNote(std::int32_t id, std::optional<std::int32_t> newParentId, double newPosition) const;
    // The content is stored as given, an absent one as NULL.
    wire::FunctionResult UpdateNoteContent(std::int32_t id, const std::optional<std::string>& content,
                                           std::int32_t cursorPosition) const;
    wire::FunctionResult UpdateNoteName(std::int32_t id, const std::optional<std::string>& name) const;
    wire::FunctionResult DeleteNote(std::int32_t id) const;

private:
    std::shared_ptr<storage::NoteRepository> notes_;
};

}  // namespace orv::app
