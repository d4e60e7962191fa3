// Statements that the draft and shared back matter stores share.
#include "storage/repositories/BackMatterSql.h"

#include <utility>

#include "storage/PositionNormalizer.h"
#include "storage/StorageError.h"
#include "storage/Timestamps.h"

namespace orv::storage::backmatter {

// Writes back matter rows on a connection the caller supplies and commits nothing itself. One
// insert stores a complete record and hands it back with its new id; the other is a single INSERT
// ... SELECT that adds the rows for many drafts at once. A small switch turns the column choice
// into fixed SQL text.
wire::BackMatterSection InsertSection(Connection& connection, wire::BackMatterSection section) {
    auto insert = connection.Prepare(
        "INSERT INTO back_matter_section (draft_id, name, content, position, hidden, created_on, shared_section_id) "
        "VALUES (@draftId, @name, @content, @position, @hidden, @createdOn, @sharedSectionId);");
    insert.Bind("@draftId", section.DraftId)
        .Bind("@name", section.Name.value_or(std::string()))
        .Bind("@content", section.Content)
        .Bind("@position", RequireFinite(section.Position))
        .Bind("@hidden", section.Hidden)
        .Bind("@createdOn", ToTimestampText(section.CreatedOn))
        .Bind("@sharedSectionId", section.SharedSectionId);
    insert.ExecuteNonQuery();
    section.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    if (!section.Name) section.Name = std::string();
    return section;
}

int AddReferencesToAllDrafts(Connection& connection, std::int32_t sharedSectionId) {
    // Each new row goes one past the draft's highest position: after sections at 1 and 2.5 it gets
    // 3.5. In a draft without sections COALESCE turns the missing maximum into 0, so the row gets
    // 1. NOT EXISTS makes a repeated call add nothing where a link is already present.
    auto insert = connection.Prepare(
        "INSERT INTO back_matter_section (draft_id, name, content, position, hidden, created_on, shared_section_id) "
        "SELECT d.id, '', NULL, "
        "COALESCE((SELECT MAX(b.position) FROM back_matter_section b WHERE b.draft_id = d.id), 0) + 1, "
        "0, @createdOn, @sharedSectionId FROM draft d "
        "WHERE NOT EXISTS (SELECT 1 FROM back_matter_section b "
        "WHERE b.draft_id = d.id AND b.shared_section_id = @sharedSectionId) "
        "ORDER BY d.id;");
    insert.Bind("@createdOn", NowTimestampText()).Bind("@sharedSectionId", sharedSectionId);
    return insert.ExecuteNonQuery();
}

const char* ColumnName(BackMatterColumn column) {
    switch (column) {
        case BackMatterColumn::Name:
            return "name";
        case BackMatterColumn::Content:
            return "content";
    }
    // Reached only by a value cast into the enum that matches neither name.
    throw InvalidOperationError("Unknown back matter column");
}

}  // namespace orv::storage::backmatter
