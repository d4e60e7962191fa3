// The title page rows, bound the same way by insert and update.
#include "storage/repositories/TitlePageRepository.h"

#include <utility>

#include "storage/Connection.h"
#include "storage/Timestamps.h"

namespace orv::storage {

namespace {

// The nine values insert and update share: the draft and the fields from title to footnote.
void AddTitlePageParameters(Statement& statement, const wire::TitlePage& page) {
    // One binder serves both statements because they use the same parameter names; a new column
    // has to be added here and in both SQL texts.
    statement.Bind("@draftId", page.DraftId)
        .Bind("@title", page.Title)
        .Bind("@subtitle", page.Subtitle)
        .Bind("@series", page.Series)
        .Bind("@author", page.Author)
        .Bind("@imagePath", page.ImagePath)
        .Bind("@imagePlacement", page.ImagePlacement)
        .Bind("@imageSize", page.ImageSize)
        .Bind("@footnote", page.Footnote);
}

// Works on its own copy of the page and returns that copy with the new Id filled in. The row is
// not read back, so every other field returns as it was passed.
wire::TitlePage InsertRow(Connection& connection, wire::TitlePage titlePage) {
    auto insert = connection.Prepare(
        "INSERT INTO title_page (draft_id, title, subtitle, series, author, image_path, image_placement, image_size, "
        "footnote, created_on) VALUES (@draftId, @title, @subtitle, @series, @author, @imagePath, @imagePlacement, "
        "@imageSize, @footnote, @createdOn);");
    AddTitlePageParameters(insert, titlePage);
    // The creation time comes from the record, so the caller has to set it; Update takes its time
    // from the clock instead.
    insert.Bind("@createdOn", ToTimestampText(titlePage.CreatedOn));
    insert.ExecuteNonQuery();
    // The row id belongs to the connection's latest insert, so it is read before anything else can
    // insert on it.
    titlePage.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return titlePage;
}

}  // namespace

TitlePageRepository::TitlePageRepository(std::shared_ptr<WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {}

std::optional<wire::TitlePage> TitlePageRepository::GetByDraftId(UnitOfWork& work, std::int32_t draftId) const {
    Connection& connection = work.GetConnection();
    auto select = connection.Prepare(
        "SELECT id, draft_id, title, subtitle, series, author, image_path, image_placement, image_size, footnote, "
        "created_on, updated_on FROM title_page WHERE draft_id = @draftId;");
    select.Bind("@draftId", draftId);
    if (!select.Step()) return std::nullopt;
    wire::TitlePage page;
    // Column numbers count from 0 in the order of the SELECT list, so a column added in the middle
    // shifts all those after it.
    page.Id = select.GetInt32(0);
    page.DraftId = select.GetInt32(1);
    page.Title = select.GetOptionalString(2);
    page.Subtitle = select.GetOptionalString(3);
    page.Series = select.GetOptionalString(4);
    page.Author = select.GetOptionalString(5);
    page.ImagePath = select.GetOptionalString(6);
    page.ImagePlacement = select.GetInt32(7);
    page.ImageSize = select.GetInt32(8);
    page.Footnote = select.GetOptionalString(9);
    page.CreatedOn = ReadTimestamp(select.GetString(10));
    // Insert does not write updated_on, so this column needs the reader that accepts a missing
    // value.
    page.UpdatedOn = ReadOptionalTimestamp(select, 11);
    return page;
}

wire::TitlePage TitlePageRepository::Insert(UnitOfWork& work, wire::TitlePage titlePage) const {
    return InsertRow(work.GetConnection(), std::move(titlePage));
}

bool TitlePageRepository::Update(UnitOfWork& work, const wire::TitlePage& titlePage) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare(
        "UPDATE title_page SET title = @title, subtitle = @subtitle, series = @series, author = @author, "
        "image_path = @imagePath, image_placement = @imagePlacement, image_size = @imageSize, footnote = @footnote, "
        "updated_on = @updatedOn WHERE draft_id = @draftId;");
    // Here @draftId feeds the WHERE clause; in the insert the same binding is a stored value.
    AddTitlePageParameters(update, titlePage);
    update.Bind("@updatedOn", NowTimestampText());
    // SQLite counts matched rows even when no value changed, so false means that the draft has no
    // title page. Nothing is inserted in that case.
    return update.ExecuteNonQuery() > 0;
}

}  // namespace orv::storage
