// The chapter rows and their reorder with renumbering.
#include "storage/repositories/ChapterRepository.h"

#include "storage/Connection.h"
#include "storage/PositionNormalizer.h"
#include "storage/Timestamps.h"

namespace orv::storage {

namespace {

wire::Chapter ReadChapter(const Statement& row) {
    wire::Chapter chapter;
    chapter.Id = row.GetInt32(0);
    chapter.Title = row.GetOptionalString(1);
    chapter.Subtitle = row.GetOptionalString(2);
    chapter.HeaderImagePath = row.GetOptionalString(3);
    chapter.HeaderImagePlacement = row.GetOptionalInt32(4);
    chapter.DraftId = row.GetInt32(5);
    chapter.Position = row.GetDouble(6);
    chapter.Type = row.GetInt32(7);
    chapter.Content = row.GetOptionalString(8);
    chapter.CreatedOn = ReadTimestamp(row.GetString(9));
    chapter.UpdatedOn = ReadOptionalTimestamp(row, 10);
    return chapter;
}

}  // namespace

ChapterRepository::ChapterRepository(std::shared_ptr<WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {}

std::vector<wire::Chapter> ChapterRepository::GetByDraftId(std::int32_t draftId) const {
    auto connection = worlds_->OpenConnection();
    auto select = connection.Prepare(
        "SELECT id, title, subtitle, header_image_path, header_image_placement, draft_id, position, type, content, "
        "created_on, updated_on FROM chapter WHERE draft_id = @draftId ORDER BY position;");
    select.Bind("@draftId", draftId);
    std::vector<wire::Chapter> chapters;
    while (select.Step()) chapters.push_back(ReadChapter(select));
    return chapters;
}

double ChapterRepository::GetMaxPosition(std::int32_t draftId) const {
    auto connection = worlds_->OpenConnection();
    auto select = connection.Prepare("SELECT COALESCE(MAX(position), 0) FROM chapter WHERE draft_id = @draftId;");
    select.Bind("@draftId", draftId);
    select.Step();
    return select.GetDouble(0);
}

wire::Chapter ChapterRepository::Insert(wire::Chapter chapter) const {
    auto connection = worlds_->OpenConnection();
    auto insert = connection.Prepare(
        "INSERT INTO chapter (title, draft_id, position, type, content, created_on) "
        "VALUES (@title, @draftId, @position, @type, @content, @createdOn);");
    insert.Bind("@title", chapter.Title)
        .Bind("@draftId", chapter.DraftId)
        .Bind("@position", chapter.Position)
        .Bind("@type", chapter.Type)
        .Bind("@content", chapter.Content)
        .Bind("@createdOn", ToTimestampText(chapter.CreatedOn));
    insert.ExecuteNonQuery();
    chapter.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return chapter;
}

bool ChapterRepository::UpdateTitle(std::int32_t id, const std::string& title) const {
    auto connection = worlds_->OpenConnection();
    auto update = connection.Prepare("UPDATE chapter SET title = @title, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@title", title).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

bool ChapterRepository::Update(const wire::Chapter& chapter) const {
    auto connection = worlds_->OpenConnection();
    auto update = connection.Prepare(
        "UPDATE chapter SET title = @title, subtitle = @subtitle, header_image_path = @imagePath, "
        "header_image_placement = @placement, content = @content, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@title", chapter.Title)
        .Bind("@subtitle", chapter.Subtitle)
        .Bind("@imagePath", chapter.HeaderImagePath)
        .Bind("@placement", chapter.HeaderImagePlacement)
        .Bind("@content", chapter.Content)
        .Bind("@updatedOn", NowTimestampText())
        .Bind("@id", chapter.Id);
    return update.ExecuteNonQuery() > 0;
}

bool ChapterRepository::UpdateHeaderImagePath(std::int32_t id, const std::optional<std::string>& path) const {
    auto connection = worlds_->OpenConnection();
    auto update =
        connection.Prepare("UPDATE chapter SET header_image_path = @path, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@path", path).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

wire::MoveResult ChapterRepository::UpdatePosition(std::int32_t id, double position) const {
    auto connection = worlds_->OpenConnection();
    Transaction transaction(connection);
    auto update =
        connection.Prepare("UPDATE chapter SET position = @position, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@position", position).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    const bool changed = update.ExecuteNonQuery() > 0;
    std::vector<ItemPosition> renumbered;
    if (changed) {
        const DbParameter parameters[] = {{"@id", static_cast<std::int64_t>(id)}};
        renumbered = PositionNormalizer::NormalizeIfDegenerate(
            connection, transaction,
            "SELECT id, position FROM chapter WHERE draft_id = (SELECT draft_id FROM chapter WHERE id = @id) "
            "ORDER BY position, id;",
            "UPDATE chapter SET position = @position WHERE id = @id;", parameters);
    }
    transaction.Commit();
    return ToMoveResult(changed, renumbered);
}

bool ChapterRepository::Delete(std::int32_t id) const {
    auto connection = worlds_->OpenConnection();
    auto remove = connection.Prepare("DELETE FROM chapter WHERE id = @id;");
    remove.Bind("@id", id);
    return remove.ExecuteNonQuery() > 0;
}

}  // namespace orv::storage
