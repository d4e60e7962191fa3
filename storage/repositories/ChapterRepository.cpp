// The chapter rows and their reorder with renumbering, each operation in the caller's unit of work.
#include "storage/repositories/ChapterRepository.h"

#include <algorithm>

#include "storage/Connection.h"
#include "storage/PositionNormalizer.h"
#include "storage/Timestamps.h"

namespace orv::storage {

namespace {

// Keeps the chapters of a draft in order by a floating-point position, so that a move can usually
// be stored by writing one row. The two reads that work on a whole draft also look for positions
// that are not finite; on finding one they renumber the draft and read again, so these reads can
// write. The edits by id stamp updated_on, while renumbering does not. The row reader takes its
// values by index, in the order of the draft query's select list.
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

// Shared by the repair and the reorder. It leaves updated_on alone, so chapters that are merely
// renumbered do not appear as freshly written in the book summaries.
constexpr const char* kRenumberSql = "UPDATE chapter SET position = @position WHERE id = @id;";

// Sorts by position alone. The renumbering queries add the id, because there equal positions must
// be put into one definite order.
std::vector<wire::Chapter> ReadDraft(UnitOfWork& work, std::int32_t draftId) {
    auto select = work.GetConnection().Prepare(
        "SELECT id, title, subtitle, header_image_path, header_image_placement, draft_id, position, type, content, "
        "created_on, updated_on FROM chapter WHERE draft_id = @draftId ORDER BY position;");
    select.Bind("@draftId", draftId);
    std::vector<wire::Chapter> chapters;
    while (select.Step()) chapters.push_back(ReadChapter(select));
    return chapters;
}

// A draft that holds a non-finite position (stored before such values were refused) cannot be sent to the page, so
// reading it renumbers it first.
void RepairDraft(UnitOfWork& work, std::int32_t draftId) {
    const DbParameter draft{"@draftId", static_cast<std::int64_t>(draftId)};
    // The span views the single parameter without copying it, so `draft` has to be a named
    // variable that lives until the call returns.
    PositionNormalizer::NormalizeIfDegenerate(
        work, "SELECT id, position FROM chapter WHERE draft_id = @draftId ORDER BY position, id;", kRenumberSql,
        std::span(&draft, 1));
}

}  // namespace

ChapterRepository::ChapterRepository(std::shared_ptr<WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {}

std::vector<wire::Chapter> ChapterRepository::GetByDraftId(UnitOfWork& work, std::int32_t draftId) const {
    std::vector<wire::Chapter> chapters = ReadDraft(work, draftId);
    // One bad position is enough to trigger the repair. The whole list is then read again, because
    // renumbering can change chapters other than the bad one. A draft with finite positions
    // throughout costs one query and no write.
    if (std::ranges::any_of(chapters,
                            [](const wire::Chapter& chapter) { return !IsFinitePosition(chapter.Position); })) {
        RepairDraft(work, draftId);
        chapters = ReadDraft(work, draftId);
    }
    return chapters;
}

double ChapterRepository::GetMaxPosition(UnitOfWork& work, std::int32_t draftId) const {
    auto select =
        work.GetConnection().Prepare("SELECT COALESCE(MAX(position), 0) FROM chapter WHERE draft_id = @draftId;");
    select.Bind("@draftId", draftId);
    // An aggregate without GROUP BY yields one row even for a draft without chapters, so the
    // result of Step needs no check.
    select.Step();
    // One past infinity is still infinity, so a chapter could not be appended behind such a
    // maximum. The draft is repaired before an answer is given.
    if (IsFinitePosition(select.GetDouble(0))) return select.GetDouble(0);
    // Ends the read before the repair writes to the same table, and readies the statement for a
    // second run. That run relies on @draftId still being bound.
    select.Reset();
    RepairDraft(work, draftId);
    select.Step();
    return select.GetDouble(0);
}

wire::Chapter ChapterRepository::Insert(UnitOfWork& work, wire::Chapter chapter) const {
    Connection& connection = work.GetConnection();
    // The position is the caller's choice: to append after a highest position of 3, it takes that
    // from GetMaxPosition and passes 4. RequireFinite is evaluated while binding, before any row
    // is written.
    auto insert = connection.Prepare(
        "INSERT INTO chapter (title, draft_id, position, type, content, created_on) "
        "VALUES (@title, @draftId, @position, @type, @content, @createdOn);");
    insert.Bind("@title", chapter.Title)
        .Bind("@draftId", chapter.DraftId)
        .Bind("@position", RequireFinite(chapter.Position))
        .Bind("@type", chapter.Type)
        .Bind("@content", chapter.Content)
        .Bind("@createdOn", ToTimestampText(chapter.CreatedOn));
    insert.ExecuteNonQuery();
    chapter.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return chapter;
}

bool ChapterRepository::UpdateTitle(UnitOfWork& work, std::int32_t id, const std::string& title) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare("UPDATE chapter SET title = @title, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@title", title).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

bool ChapterRepository::Update(UnitOfWork& work, const wire::Chapter& chapter) const {
    Connection& connection = work.GetConnection();
    // An absent subtitle, image path, placement or content clears its column, so the caller passes
    // the complete record and not just the changed fields.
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

bool ChapterRepository::UpdateHeaderImagePath(UnitOfWork& work, std::int32_t id,
                                              const std::optional<std::string>& path) const {
    Connection& connection = work.GetConnection();
    // An absent path clears the image reference; header_image_placement keeps its value.
    auto update =
        connection.Prepare("UPDATE chapter SET header_image_path = @path, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@path", path).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

wire::MoveResult ChapterRepository::UpdatePosition(UnitOfWork& work, std::int32_t id, double position) const {
    // A chapter moved between 1 and 2 can be given 1.5 without touching its neighbours. Repeated
    // halving of the same gap finally leaves no distinct number between them, which is when the
    // last two statements are needed. The list query finds the draft through the moved chapter's
    // id, so the caller need not know it.
    return MoveToPosition(work, id, position,
                          {"UPDATE chapter SET position = @position, updated_on = @updatedOn WHERE id = @id;",
                           {},
                           "SELECT id, position FROM chapter WHERE draft_id = "
                           "(SELECT draft_id FROM chapter WHERE id = @id) ORDER BY position, id;",
                           kRenumberSql});
}

bool ChapterRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    // Gaps are harmless to the order: removing 2 from 1, 2, 3 leaves 1 and 3, and a chapter
    // appended next still gets 4.
    auto remove = connection.Prepare("DELETE FROM chapter WHERE id = @id;");
    remove.Bind("@id", id);
    return remove.ExecuteNonQuery() > 0;
}

}  // namespace orv::storage
