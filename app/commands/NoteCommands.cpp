// The NoteCommands group: the tree of notes and their text.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/export/WorldExportService.h"
#include "app/worlditems/NoteService.h"
#include "base/Errors.h"
#include "wire/contracts/CreateNoteRequest.h"
#include "wire/contracts/MoveNoteRequest.h"

namespace orv::app {

// Connects the note commands to NoteService, which keeps the tree and the text, and to
// WorldExportService for exports. Creating and moving take a request object that is unpacked here;
// the other handlers pass plain ids and texts straight through. Content and name are updated by
// separate commands, so saving text does not send the name along.
host::BraskBuilder& AddNoteCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<NoteService>;
    using Text = std::optional<std::string>;
    using Exports = std::shared_ptr<WorldExportService>;
    return RegisterCommands(
        builder, Function("getNoteSummaries", [](Service notes) { return notes->GetNoteSummaries(); }),
        Function("getNote", [](std::int32_t id, Service notes) { return notes->GetNote(id); }),
        Function("createNote",
                 [](std::optional<wire::CreateNoteRequest> request, Service notes) -> std::optional<wire::Note> {
                     // Without a request nothing is created and the answer is empty; the declared
                     // return type lets the lambda return either this or a note.
                     if (!request) return std::nullopt;
                     return notes->CreateNote(request->Name, request->ParentNoteId);
                 }),
        Function("moveNote",
                 [](std::optional<wire::MoveNoteRequest> request, Service notes) {
                     // A missing move is an error, not an empty answer, and the check has to come
                     // before the request is dereferenced below.
                     if (!request) throw base::ArgumentError("The move request is missing");
                     return notes->MoveNote(request->Id, request->NewParentId, request->NewPosition);
                 }),
        Function("updateNoteContent",
                 [](std::int32_t id, Text content, std::int32_t cursorPosition, Service notes) {
                     // The cursor position is sent along with the text in one call, so the service
                     // receives both from the same moment of editing.
                     return notes->UpdateNoteContent(id, content, cursorPosition);
                 }),
        Function("updateNoteName",
                 [](std::int32_t id, Text name, Service notes) { return notes->UpdateNoteName(id, name); }),
        Function("deleteNote", [](std::int32_t id, Service notes) { return notes->DeleteNote(id); }),
        Function("exportNote", [](std::int32_t id, Exports exports) { return exports->ExportNote(id); }),
        Function("exportAllNotes", [](Exports exports) { return exports->ExportAllNotes(); }));
}

}  // namespace orv::app
