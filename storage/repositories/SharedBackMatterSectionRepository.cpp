// The back matter sections shared by every draft of a world.
#include "storage/repositories/SharedBackMatterSectionRepository.h"

#include <algorithm>
#include <utility>

#include "storage/PositionNormalizer.h"
#include "storage/StorageError.h"
#include "storage/Timestamps.h"
#include "storage/repositories/BackMatterSql.h"

namespace orv::storage {

namespace {

using wire::SharedBackMatterSection;

// Reads and writes the rows of shared_back_matter_section on the connection of the unit of work
// each caller passes in. GetAll and GetMaxPosition can write as well as read: on meeting a
// non-finite position they have the rows renumbered, then read again. Reordering hands the same
// sibling and renumber statements to MoveToPosition, so both paths list the sections alike. Delete
// and Count also reach back_matter_section, whose rows point here through shared_section_id and
// count as followers while their content is NULL.
std::vector<SharedBackMatterSection> ReadAll(Connection& connection) {
    auto select = connection.Prepare(
        "SELECT id, name, content, position, created_on, updated_on FROM shared_back_matter_section "
        "ORDER BY position ASC, id ASC;");
    std::vector<SharedBackMatterSection> sections;
    while (select.Step()) {
        SharedBackMatterSection section;
        // The indexes follow the column list of the SELECT above, so a column added or moved there
        // must be matched here.
        section.Id = select.GetInt32(0);
        section.Name = select.GetOptionalString(1);
        section.Content = select.GetOptionalString(2);
        section.Position = select.GetDouble(3);
        section.CreatedOn = ReadTimestamp(select.GetString(4));
        section.UpdatedOn = ReadOptionalTimestamp(select, 5);
        sections.push_back(std::move(section));
    }
    return sections;
}

// Equal positions fall back to the id just as in ReadAll, so sections sharing a position reach the
// normalizer in the order GetAll shows them.
constexpr const char* kSiblingsSql =
    "SELECT id, position FROM shared_back_matter_section ORDER BY position ASC, id ASC;";
constexpr const char* kRenumberSql = "UPDATE shared_back_matter_section SET position = @position WHERE id = @id;";

// MAX over an empty table is NULL, which COALESCE turns into 0; positions 1 and 2.5 give 2.5.
double ReadMaxPosition(Connection& connection) {
    auto select = connection.Prepare("SELECT COALESCE(MAX(position), 0) FROM shared_back_matter_section;");
    return select.Step() ? select.GetDouble(0) : 0.0;
}

// Takes the record by value, so the caller's own copy keeps its old Id; the new one is only in the
// answer. updated_on is not written, even if the record carries one.
SharedBackMatterSection InsertShared(Connection& connection, SharedBackMatterSection section) {
    auto insert = connection.Prepare(
        "INSERT INTO shared_back_matter_section (name, content, position, created_on) "
        "VALUES (@name, @content, @position, @createdOn);");
    insert.Bind("@name", section.Name)
        .Bind("@content", section.Content)
        .Bind("@position", RequireFinite(section.Position))
        .Bind("@createdOn", ToTimestampText(section.CreatedOn));
    insert.ExecuteNonQuery();
    // The row id belongs to the connection's latest insert, so it must be read before anything
    // else inserts on this connection.
    section.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return section;
}

}  // namespace

SharedBackMatterSectionRepository::SharedBackMatterSectionRepository(std::shared_ptr<WorldConnectionManager> manager)
    : manager_(std::move(manager)) {
    // Tests the member, because the parameter has already been moved from.
    if (!manager_) throw InvalidOperationError("The shared back matter store needs the project connection manager");
}

// Only builds the record: nothing is stored and Id is not set until the record goes through
// Insert.
SharedBackMatterSection SharedBackMatterSectionRepository::CreateDefault() {
    SharedBackMatterSection section;
    section.Name = kDefaultBackMatterName;
    section.Content = kEmptyBackMatterDocument;
    section.Position = 1;
    // The current time goes through its text form and back, so the record holds just what the
    // stored text can keep.
    section.CreatedOn = ReadTimestamp(NowTimestampText());
    return section;
}

std::vector<SharedBackMatterSection> SharedBackMatterSectionRepository::GetAll(UnitOfWork& work) const {
    std::vector<SharedBackMatterSection> sections = ReadAll(work.GetConnection());
    // A non-finite position stored before such values were refused cannot be sent to the page: renumber first.
    if (std::ranges::any_of(
            sections, [](const SharedBackMatterSection& section) { return !IsFinitePosition(section.Position); })) {
        PositionNormalizer::NormalizeIfDegenerate(work, kSiblingsSql, kRenumberSql);
        // Renumbering changes the rows, not the list already read, which still holds the old
        // positions.
        sections = ReadAll(work.GetConnection());
    }
    return sections;
}

// One infinite position would be the maximum, and infinity plus one is still infinity, so nothing
// could be placed behind it. The rows are therefore renumbered and the maximum is read again.
double SharedBackMatterSectionRepository::GetMaxPosition(UnitOfWork& work) const {
    const double largest = ReadMaxPosition(work.GetConnection());
    if (IsFinitePosition(largest)) return largest;
    PositionNormalizer::NormalizeIfDegenerate(work, kSiblingsSql, kRenumberSql);
    return ReadMaxPosition(work.GetConnection());
}

SharedBackMatterSection SharedBackMatterSectionRepository::Insert(UnitOfWork& work,
                                                                  SharedBackMatterSection section) const {
    return InsertShared(work.GetConnection(), std::move(section));
}

// The renumber statement sets no updated_on, so when a move leads to renumbering, only the moved
// section is stamped as changed.
wire::MoveResult SharedBackMatterSectionRepository::UpdatePosition(UnitOfWork& work, std::int32_t id,
                                                                   double position) const {
    return MoveToPosition(
        work, id, position,
        {"UPDATE shared_back_matter_section SET position = @position, updated_on = @updatedOn WHERE id = @id;",
         {},
         kSiblingsSql,
         kRenumberSql});
}

bool SharedBackMatterSectionRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    // Customized copies keep their own name and text as owned sections; followers go with the shared section
    // through the schema's cascade.
    auto detach = connection.Prepare(
        "UPDATE back_matter_section SET shared_section_id = NULL "
        "WHERE shared_section_id = @id AND content IS NOT NULL;");
    detach.Bind("@id", id);
    detach.ExecuteNonQuery();

    // Must run after the detach: with the link still set, the cascade would take the customized
    // copies along with the followers.
    auto remove = connection.Prepare("DELETE FROM shared_back_matter_section WHERE id = @id;");
    remove.Bind("@id", id);
    // Tells whether the shared row itself was removed; copies detached above have no part in the
    // answer.
    const bool deleted = remove.ExecuteNonQuery() > 0;
    return deleted;
}

// With three linked sections, one of them with its own content, Usage gives 3 and Followers 2. The
// test is for NULL, so an empty text counts as customized.
int SharedBackMatterSectionRepository::Count(UnitOfWork& work, std::int32_t id, SharedSectionCount condition) const {
    Connection& connection = work.GetConnection();
    auto count = connection.Prepare(condition == SharedSectionCount::Followers
                                        ? "SELECT COUNT(*) FROM back_matter_section "
                                          "WHERE shared_section_id = @id AND content IS NULL;"
                                        : "SELECT COUNT(*) FROM back_matter_section WHERE shared_section_id = @id;");
    count.Bind("@id", id);
    return count.Step() ? count.GetInt32(0) : 0;
}

bool SharedBackMatterSectionRepository::UpdateColumn(UnitOfWork& work, std::int32_t id, BackMatterColumn column,
                                                     const std::optional<std::string>& value) const {
    Connection& connection = work.GetConnection();
    // SQL cannot bind a column name as a parameter, so it is joined into the text from the
    // BackMatterColumn value; the value and the id are bound.
    auto update =
        connection.Prepare(std::string("UPDATE shared_back_matter_section SET ") + backmatter::ColumnName(column) +
                           " = @value, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@value", value).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    // Counts the rows matched by id, so writing the value already stored still answers true.
    return update.ExecuteNonQuery() > 0;
}

}  // namespace orv::storage
