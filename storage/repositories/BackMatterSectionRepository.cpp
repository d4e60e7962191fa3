// The back matter sections of drafts: resolved reads through the shared section, and the state changes between
// owned, following and customized, each operation in the caller's unit of work.
#include "storage/repositories/BackMatterSectionRepository.h"

#include <algorithm>
#include <utility>

#include "storage/PositionNormalizer.h"
#include "storage/StorageError.h"
#include "storage/Timestamps.h"
#include "storage/repositories/BackMatterSql.h"
#include "storage/repositories/SharedBackMatterSectionRepository.h"

namespace orv::storage {

namespace {

using wire::BackMatterSection;

// A following row shows the shared section's name and content; owned and customized rows show their own.
constexpr const char* kSelectResolved =
    "SELECT s.id, s.draft_id, "
    "CASE WHEN s.shared_section_id IS NOT NULL AND s.content IS NULL THEN sh.name ELSE s.name END, "
    "CASE WHEN s.shared_section_id IS NOT NULL AND s.content IS NULL THEN sh.content ELSE s.content END, "
    "s.position, s.hidden, s.created_on, s.updated_on, s.shared_section_id, "
    "CASE WHEN s.shared_section_id IS NOT NULL AND s.content IS NOT NULL THEN 1 ELSE 0 END "
    "FROM back_matter_section s "
    "LEFT JOIN shared_back_matter_section sh ON sh.id = s.shared_section_id ";

// Shared by the read repair and by moves. It leaves updated_on alone, so renumbering does not make
// untouched sections look edited.
constexpr const char* kRenumberSql = "UPDATE back_matter_section SET position = @position WHERE id = @id;";

// Expects the column order of kSelectResolved. Name and content arrive already resolved there, so
// a following row comes back with the shared text although its own columns hold none.
BackMatterSection ReadResolved(const Statement& row) {
    BackMatterSection section;
    section.Id = row.GetInt32(0);
    section.DraftId = row.GetInt32(1);
    section.Name = row.GetOptionalString(2);
    section.Content = row.GetOptionalString(3);
    section.Position = row.GetDouble(4);
    section.Hidden = row.GetBool(5);
    section.CreatedOn = ReadTimestamp(row.GetString(6));
    section.UpdatedOn = ReadOptionalTimestamp(row, 7);
    // This and the next field together give the state: no shared id is owned, a shared id with
    // Customized false is following, and a shared id with Customized true is customized.
    section.SharedSectionId = row.GetOptionalInt32(8);
    section.Customized = row.GetBool(9);
    return section;
}

std::vector<BackMatterSection> ReadByDraft(Connection& connection, std::int32_t draftId) {
    // The id breaks ties, so sections with equal positions keep the same order from one read to
    // the next.
    auto select = connection.Prepare(std::string(kSelectResolved) +
                                     "WHERE s.draft_id = @draftId ORDER BY s.position ASC, s.id ASC;");
    select.Bind("@draftId", draftId);
    std::vector<BackMatterSection> sections;
    while (select.Step()) sections.push_back(ReadResolved(select));
    return sections;
}

}  // namespace

BackMatterSectionRepository::BackMatterSectionRepository(std::shared_ptr<WorldConnectionManager> manager)
    : manager_(std::move(manager)) {
    // The manager is handed on to the shared section store in SeedNewDraft and Share, so a null
    // one is refused here, before any of them runs.
    if (!manager_) throw InvalidOperationError("The back matter store needs the project connection manager");
}

// Builds the record of a following section without storing it. Content is left unset on purpose: a
// shared id with no content is what makes a row follow.
BackMatterSection BackMatterSectionRepository::CreateReference(std::int32_t draftId, std::int32_t sharedSectionId,
                                                               double position) {
    BackMatterSection section;
    section.DraftId = draftId;
    section.Name = std::string();
    section.Position = position;
    section.SharedSectionId = sharedSectionId;
    section.CreatedOn = ReadTimestamp(NowTimestampText());
    return section;
}

// Builds an owned section: it has no shared id and carries its own name and an empty document. The
// caller stores it.
BackMatterSection BackMatterSectionRepository::CreateDefault(std::int32_t draftId) {
    BackMatterSection section;
    section.DraftId = draftId;
    section.Name = kDefaultBackMatterName;
    section.Content = kEmptyBackMatterDocument;
    section.Position = 1;
    section.CreatedOn = ReadTimestamp(NowTimestampText());
    return section;
}

// Usually a plain read, but it can write: when any position is NaN or infinite, the draft's rows
// are passed to the normalizer in the same unit.
std::vector<BackMatterSection> BackMatterSectionRepository::GetByDraftId(UnitOfWork& work, std::int32_t draftId) const {
    std::vector<BackMatterSection> sections = ReadByDraft(work.GetConnection(), draftId);
    // A non-finite position stored before such values were refused cannot be sent to the page: renumber first.
    if (std::ranges::any_of(sections,
                            [](const BackMatterSection& section) { return !IsFinitePosition(section.Position); })) {
        // The span below only points at this one parameter, so it has to live until the normalizer
        // returns.
        const DbParameter draft{"@draftId", static_cast<std::int64_t>(draftId)};
        PositionNormalizer::NormalizeIfDegenerate(
            work, "SELECT id, position FROM back_matter_section WHERE draft_id = @draftId ORDER BY position, id;",
            kRenumberSql, std::span(&draft, 1));
        // The list read earlier still holds the old positions, so it is read again after the
        // renumbering.
        sections = ReadByDraft(work.GetConnection(), draftId);
    }
    return sections;
}

// Goes through the same resolving select as the list, so a following section shows the shared text
// here too.
std::optional<BackMatterSection> BackMatterSectionRepository::GetById(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    auto select = connection.Prepare(std::string(kSelectResolved) + "WHERE s.id = @id;");
    select.Bind("@id", id);
    if (!select.Step()) return std::nullopt;
    return ReadResolved(select);
}

// A draft without sections gives 0, so a caller adding 1 starts at position 1. Hidden sections
// count as well.
double BackMatterSectionRepository::GetMaxPosition(UnitOfWork& work, std::int32_t draftId) const {
    Connection& connection = work.GetConnection();
    auto select =
        connection.Prepare("SELECT COALESCE(MAX(position), 0) FROM back_matter_section WHERE draft_id = @draftId;");
    select.Bind("@draftId", draftId);
    return select.Step() ? select.GetDouble(0) : 0.0;
}

BackMatterSection BackMatterSectionRepository::Insert(UnitOfWork& work, BackMatterSection section) const {
    return backmatter::InsertSection(work.GetConnection(), std::move(section));
}

// Gives a new draft one following section for each shared one, or a single owned default when
// there are none, so that it does not start without back matter.
void BackMatterSectionRepository::SeedNewDraft(UnitOfWork& work, std::int32_t draftId) const {
    Connection& connection = work.GetConnection();
    const auto shared = SharedBackMatterSectionRepository(manager_).GetAll(work);
    if (shared.empty()) {
        backmatter::InsertSection(connection, CreateDefault(draftId));
        return;
    }
    // Numbers the references afresh in the order GetAll returned them: three shared sections get
    // 1, 2 and 3, whatever their own positions are.
    double position = 1;
    for (const auto& section : shared) {
        backmatter::InsertSection(connection, CreateReference(draftId, section.Id, position));
        position += 1;
    }
}

int BackMatterSectionRepository::AddReferencesToAllDrafts(UnitOfWork& work, std::int32_t sharedSectionId) const {
    return backmatter::AddReferencesToAllDrafts(work.GetConnection(), sharedSectionId);
}

// Turns an owned section into a shared one in three steps: copy its text to a new shared row, make
// the section follow that row, then add references to the drafts. They belong in one unit, since
// stopping after the second would leave the other drafts without the section.
std::optional<wire::SharedBackMatterSection> BackMatterSectionRepository::Share(UnitOfWork& work,
                                                                                std::int32_t id) const {
    Connection& connection = work.GetConnection();

    wire::SharedBackMatterSection shared;
    {
        // Only an owned row matches, so an unknown id or a section already tied to a shared one
        // ends here with nothing written. The surrounding block closes this select before the
        // updates start.
        auto select = connection.Prepare(
            "SELECT name, content FROM back_matter_section WHERE id = @id AND shared_section_id IS NULL;");
        select.Bind("@id", id);
        if (!select.Step()) return std::nullopt;
        shared.Name = select.GetString(0);
        shared.Content = select.GetOptionalString(1).value_or(kEmptyBackMatterDocument);
    }
    const SharedBackMatterSectionRepository sharedSections(manager_);
    // Places the new section after the existing shared ones: with a highest position of 4 it gets
    // 5.
    shared.Position = sharedSections.GetMaxPosition(work) + 1;
    shared.CreatedOn = ReadTimestamp(NowTimestampText());
    // The returned record carries the new id, which both following steps need.
    shared = sharedSections.Insert(work, std::move(shared));

    // Runs after the text was copied, because it empties the section's own name and content.
    // Linking the row first also means its draft already holds a reference when the references are
    // added below.
    auto follow = connection.Prepare(
        "UPDATE back_matter_section SET shared_section_id = @sharedSectionId, name = '', content = NULL, "
        "updated_on = @updatedOn WHERE id = @id;");
    follow.Bind("@sharedSectionId", shared.Id).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    follow.ExecuteNonQuery();

    backmatter::AddReferencesToAllDrafts(connection, shared.Id);
    return shared;
}

// Copies the shared name and content into the section, which keeps its shared id and so can be
// reset later. Owned and already customized rows do not match and give false, so their text is
// never overwritten.
bool BackMatterSectionRepository::Customize(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    // COALESCE matters for the state, not just the text: if the shared content were NULL and were
    // copied as such, the row would still count as following.
    auto update = connection.Prepare(
        "UPDATE back_matter_section SET "
        "name = (SELECT sh.name FROM shared_back_matter_section sh "
        "WHERE sh.id = back_matter_section.shared_section_id), "
        "content = COALESCE((SELECT sh.content FROM shared_back_matter_section sh "
        "WHERE sh.id = back_matter_section.shared_section_id), @emptyDocument), "
        "updated_on = @updatedOn "
        "WHERE id = @id AND shared_section_id IS NOT NULL AND content IS NULL;");
    update.Bind("@emptyDocument", kEmptyBackMatterDocument).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

// The reverse of Customize: the section's own text is dropped and the shared text shows again.
// Requiring a shared id keeps an owned section, whose text exists nowhere else, from being
// emptied.
bool BackMatterSectionRepository::ResetToShared(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare(
        "UPDATE back_matter_section SET name = '', content = NULL, updated_on = @updatedOn "
        "WHERE id = @id AND shared_section_id IS NOT NULL AND content IS NOT NULL;");
    update.Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

// Moves a customized section's text into the shared section, so that following sections in other
// drafts show it too, and then makes this one follow again.
bool BackMatterSectionRepository::ApplyToShared(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    // Taken once so that the shared row and the section carry the same time.
    const std::string now = NowTimestampText();

    // The last subquery picks the target and filters the state. An owned row yields a NULL id and
    // a following row yields no row at all, so in both cases nothing is updated.
    auto apply = connection.Prepare(
        "UPDATE shared_back_matter_section SET "
        "name = (SELECT b.name FROM back_matter_section b WHERE b.id = @id), "
        "content = (SELECT b.content FROM back_matter_section b WHERE b.id = @id), "
        "updated_on = @updatedOn "
        "WHERE id = (SELECT b.shared_section_id FROM back_matter_section b "
        "WHERE b.id = @id AND b.content IS NOT NULL);");
    apply.Bind("@id", id).Bind("@updatedOn", now);
    const bool applied = apply.ExecuteNonQuery() > 0;
    // Clearing comes after the copy, which reads these same columns, and only when a shared row
    // took the text; otherwise an owned section would lose its content.
    if (applied) {
        auto follow = connection.Prepare(
            "UPDATE back_matter_section SET name = '', content = NULL, updated_on = @updatedOn WHERE id = @id;");
        follow.Bind("@updatedOn", now).Bind("@id", id);
        follow.ExecuteNonQuery();
    }
    return applied;
}

// The ids are the complete hidden set of the draft, not a change to it. If section 2 is hidden and
// the list is {3}, 2 is shown and 3 is hidden; an empty list shows every section.
bool BackMatterSectionRepository::UpdateHidden(UnitOfWork& work, std::int32_t draftId,
                                               const std::vector<std::int32_t>& hiddenIds) const {
    Connection& connection = work.GetConnection();
    auto showAll = connection.Prepare("UPDATE back_matter_section SET hidden = 0 WHERE draft_id = @draftId;");
    showAll.Bind("@draftId", draftId);
    showAll.ExecuteNonQuery();

    // The draft test keeps an id of another draft from hiding a section there.
    auto hide = connection.Prepare("UPDATE back_matter_section SET hidden = 1 WHERE id = @id AND draft_id = @draftId;");
    for (const std::int32_t id : hiddenIds) {
        hide.Bind("@id", id).Bind("@draftId", draftId);
        hide.ExecuteNonQuery();
        // The statement is prepared once and run for each id, so it must be reset before the next
        // round binds and runs it again.
        hide.Reset();
    }
    return true;
}

wire::MoveResult BackMatterSectionRepository::UpdatePosition(UnitOfWork& work, std::int32_t id, double position) const {
    // The sibling select finds the draft from the moved section's id, so the caller need not pass
    // the draft. Its position and id order matches the one the reads use.
    return MoveToPosition(
        work, id, position,
        {"UPDATE back_matter_section SET position = @position, updated_on = @updatedOn WHERE id = @id;",
         {},
         "SELECT id, position FROM back_matter_section "
         "WHERE draft_id = (SELECT draft_id FROM back_matter_section WHERE id = @id) ORDER BY position ASC, id ASC;",
         kRenumberSql});
}

// Works on a section in any state. The statement names only the draft's own row, not the shared
// section it may refer to.
bool BackMatterSectionRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    auto remove = connection.Prepare("DELETE FROM back_matter_section WHERE id = @id;");
    remove.Bind("@id", id);
    return remove.ExecuteNonQuery() > 0;
}

// Column names cannot be bound as parameters, so the name comes from the fixed BackMatterColumn
// choice while the value stays bound. Writing content can change the state: text put on a
// following row makes it customized, and NULL on a customized row makes it follow again.
bool BackMatterSectionRepository::UpdateColumn(UnitOfWork& work, std::int32_t id, BackMatterColumn column,
                                               const std::optional<std::string>& value) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare(std::string("UPDATE back_matter_section SET ") + backmatter::ColumnName(column) +
                                     " = @value, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@value", value).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

}  // namespace orv::storage
