// The back matter sections shared by every draft of a world.
#include "storage/repositories/SharedBackMatterSectionRepository.h"

#include <utility>

#include "storage/PositionNormalizer.h"
#include "storage/StorageError.h"
#include "storage/Timestamps.h"
#include "storage/repositories/BackMatterSql.h"

namespace orv::storage {

namespace {

using wire::SharedBackMatterSection;

std::vector<SharedBackMatterSection> ReadAll(Connection& connection) {
    auto select = connection.Prepare(
        "SELECT id, name, content, position, created_on, updated_on FROM shared_back_matter_section "
        "ORDER BY position ASC, id ASC;");
    std::vector<SharedBackMatterSection> sections;
    while (select.Step()) {
        SharedBackMatterSection section;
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

double ReadMaxPosition(Connection& connection) {
    auto select = connection.Prepare("SELECT COALESCE(MAX(position), 0) FROM shared_back_matter_section;");
    return select.Step() ? select.GetDouble(0) : 0.0;
}

SharedBackMatterSection InsertShared(Connection& connection, SharedBackMatterSection section) {
    auto insert = connection.Prepare(
        "INSERT INTO shared_back_matter_section (name, content, position, created_on) "
        "VALUES (@name, @content, @position, @createdOn);");
    insert.Bind("@name", section.Name)
        .Bind("@content", section.Content)
        .Bind("@position", section.Position)
        .Bind("@createdOn", ToTimestampText(section.CreatedOn));
    insert.ExecuteNonQuery();
    section.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return section;
}

}  // namespace

SharedBackMatterSectionRepository::SharedBackMatterSectionRepository(std::shared_ptr<WorldConnectionManager> manager)
    : manager_(std::move(manager)) {
    if (!manager_) throw InvalidOperationError("The shared back matter store needs the project connection manager");
}

Connection SharedBackMatterSectionRepository::Open() const {
    return manager_->OpenConnection();
}

SharedBackMatterSection SharedBackMatterSectionRepository::CreateDefault() {
    SharedBackMatterSection section;
    section.Name = kDefaultBackMatterName;
    section.Content = kEmptyBackMatterDocument;
    section.Position = 1;
    section.CreatedOn = ReadTimestamp(NowTimestampText());
    return section;
}

std::vector<SharedBackMatterSection> SharedBackMatterSectionRepository::GetAll() const {
    auto connection = Open();
    return ReadAll(connection);
}

std::vector<SharedBackMatterSection> SharedBackMatterSectionRepository::GetAll(Connection& connection,
                                                                               const Transaction& transaction) {
    RequireTransaction(connection, transaction);
    return ReadAll(connection);
}

double SharedBackMatterSectionRepository::GetMaxPosition() const {
    auto connection = Open();
    return ReadMaxPosition(connection);
}

double SharedBackMatterSectionRepository::GetMaxPosition(Connection& connection, const Transaction& transaction) {
    RequireTransaction(connection, transaction);
    return ReadMaxPosition(connection);
}

SharedBackMatterSection SharedBackMatterSectionRepository::Insert(SharedBackMatterSection section) const {
    auto connection = Open();
    return InsertShared(connection, std::move(section));
}

SharedBackMatterSection SharedBackMatterSectionRepository::Insert(Connection& connection,
                                                                  const Transaction& transaction,
                                                                  SharedBackMatterSection section) {
    RequireTransaction(connection, transaction);
    return InsertShared(connection, std::move(section));
}

wire::MoveResult SharedBackMatterSectionRepository::UpdatePosition(std::int32_t id, double position) const {
    auto connection = Open();
    Transaction transaction(connection);
    auto move = connection.Prepare(
        "UPDATE shared_back_matter_section SET position = @position, updated_on = @updatedOn WHERE id = @id;");
    move.Bind("@position", position).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);

    const bool moved = move.ExecuteNonQuery() > 0;
    std::vector<ItemPosition> renumbered;
    if (moved) {
        renumbered = PositionNormalizer::NormalizeIfDegenerate(
            connection, transaction,
            "SELECT id, position FROM shared_back_matter_section ORDER BY position ASC, id ASC;",
            "UPDATE shared_back_matter_section SET position = @position WHERE id = @id;");
    }
    transaction.Commit();
    return ToMoveResult(moved, renumbered);
}

bool SharedBackMatterSectionRepository::Delete(std::int32_t id) const {
    auto connection = Open();
    Transaction transaction(connection);
    // Customized copies keep their own name and text as owned sections; followers go with the shared section
    // through the schema's cascade.
    auto detach = connection.Prepare(
        "UPDATE back_matter_section SET shared_section_id = NULL "
        "WHERE shared_section_id = @id AND content IS NOT NULL;");
    detach.Bind("@id", id);
    detach.ExecuteNonQuery();

    auto remove = connection.Prepare("DELETE FROM shared_back_matter_section WHERE id = @id;");
    remove.Bind("@id", id);
    const bool deleted = remove.ExecuteNonQuery() > 0;
    transaction.Commit();
    return deleted;
}

int SharedBackMatterSectionRepository::Count(std::int32_t id, SharedSectionCount condition) const {
    auto connection = Open();
    auto count = connection.Prepare(condition == SharedSectionCount::Followers
                                        ? "SELECT COUNT(*) FROM back_matter_section "
                                          "WHERE shared_section_id = @id AND content IS NULL;"
                                        : "SELECT COUNT(*) FROM back_matter_section WHERE shared_section_id = @id;");
    count.Bind("@id", id);
    return count.Step() ? count.GetInt32(0) : 0;
}

bool SharedBackMatterSectionRepository::UpdateColumn(std::int32_t id, BackMatterColumn column,
                                                     const std::optional<std::string>& value) const {
    auto connection = Open();
    auto update =
        connection.Prepare(std::string("UPDATE shared_back_matter_section SET ") + backmatter::ColumnName(column) +
                           " = @value, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@value", value).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

}  // namespace orv::storage
