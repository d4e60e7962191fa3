// The book rows, their last-written summary and the manuscript import, each operation in the caller's unit of work.
#include "storage/repositories/BookRepository.h"

#include "storage/Connection.h"
#include "storage/PositionNormalizer.h"
#include "storage/Timestamps.h"
#include "storage/repositories/BackMatterSectionRepository.h"
#include "storage/repositories/TitlePageRepository.h"

namespace orv::storage {

namespace {

// Reads and writes book rows on the connection of the caller's unit of work, keeping nothing
// between calls. Both reads list the book columns in one order, which a shared row reader picks up
// by index; the summary read adds the latest chapter or scene time as an eleventh column. Plain
// insert and import share one row insert that leaves the current draft out. The import then works
// from the top down, book, draft, chapters, scenes, because each row needs the id of the one above
// it.
constexpr const char* kBookColumns =
    "b.id, b.title, b.subtitle, b.summary, b.genre, b.series, b.volume_number, b.current_draft_id, b.created_on, "
    "b.updated_on";

// Every stamp has the same fixed-width UTC form, so the greatest text is the latest time.
constexpr const char* kSummariesSql =
    "WITH stamps AS ("
    "  SELECT c.draft_id AS draft_id, COALESCE(c.updated_on, c.created_on) AS stamp FROM chapter c"
    "  UNION ALL"
    "  SELECT c.draft_id, COALESCE(s.updated_on, s.created_on) FROM scene s JOIN chapter c ON c.id = s.chapter_id),"
    " latest AS (SELECT draft_id, MAX(stamp) AS stamp FROM stamps GROUP BY draft_id) "
    "SELECT b.id, b.title, b.subtitle, b.summary, b.genre, b.series, b.volume_number, b.current_draft_id, "
    "b.created_on, b.updated_on, l.stamp FROM book b LEFT JOIN latest l ON l.draft_id = b.current_draft_id "
    "ORDER BY b.id;";

// The indexes follow the select lists, from id at 0 to updated_on at 9. A column added or moved in
// one list has to be changed in the other and here as well, and the summary's extra column 10
// would shift with it.
wire::Book ReadBook(const Statement& row) {
    wire::Book book;
    book.Id = row.GetInt32(0);
    book.Title = row.GetOptionalString(1);
    book.Subtitle = row.GetOptionalString(2);
    book.Summary = row.GetOptionalString(3);
    book.Genre = row.GetOptionalString(4);
    book.Series = row.GetOptionalString(5);
    book.VolumeNumber = row.GetOptionalDouble(6);
    book.CurrentDraftId = row.GetOptionalInt32(7);
    book.CreatedOn = ReadTimestamp(row.GetString(8));
    book.UpdatedOn = ReadOptionalTimestamp(row, 9);
    return book;
}

// Neither current_draft_id nor updated_on is among the columns, so values the caller has put in
// those fields are not stored. During an import the draft could not be named yet anyway, since it
// is created after its book.
std::int32_t InsertBookRow(Connection& connection, const wire::Book& book) {
    auto insert = connection.Prepare(
        "INSERT INTO book (title, subtitle, summary, genre, series, volume_number, created_on) "
        "VALUES (@title, @subtitle, @summary, @genre, @series, @volumeNumber, @createdOn);");
    insert.Bind("@title", book.Title)
        .Bind("@subtitle", book.Subtitle)
        .Bind("@summary", book.Summary)
        .Bind("@genre", book.Genre)
        .Bind("@series", book.Series)
        .Bind("@volumeNumber", book.VolumeNumber)
        .Bind("@createdOn", ToTimestampText(book.CreatedOn));
    insert.ExecuteNonQuery();
    return static_cast<std::int32_t>(connection.LastInsertRowId());
}

}  // namespace

BookRepository::BookRepository(std::shared_ptr<WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {}

std::vector<wire::Book> BookRepository::GetSummaries(UnitOfWork& work) const {
    Connection& connection = work.GetConnection();
    // A chapter or scene counts with its updated_on, or with created_on if it was never updated. A
    // chapter last changed on 3 May with a scene changed on 5 May gives 5 May. Only the current
    // draft counts, so later work in another draft of the book does not show.
    auto select = connection.Prepare(kSummariesSql);
    std::vector<wire::Book> books;
    while (select.Step()) {
        wire::Book book = ReadBook(select);
        // The left join keeps books that have no current draft, or whose current draft has no
        // chapters. Column 10 is null for them and LastWrittenOn stays as ReadBook left it.
        if (!select.IsNull(10)) book.LastWrittenOn = ReadTimestamp(select.GetString(10));
        books.push_back(std::move(book));
    }
    return books;
}

std::optional<wire::Book> BookRepository::GetById(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    // The alias b is required, because the shared column list qualifies each name with it.
    auto select = connection.Prepare(std::string("SELECT ") + kBookColumns + " FROM book b WHERE b.id = @id;");
    select.Bind("@id", id);
    if (!select.Step()) return std::nullopt;
    return ReadBook(select);
}

wire::Book BookRepository::Insert(UnitOfWork& work, wire::Book book) const {
    Connection& connection = work.GetConnection();
    // Only Id changes on the record. Its other fields go back as they came, whether or not the row
    // insert stores them.
    book.Id = InsertBookRow(connection, book);
    return book;
}

bool BookRepository::Update(UnitOfWork& work, std::int32_t id, const std::optional<std::string>& title,
                            const std::optional<std::string>& subtitle, const std::optional<std::string>& summary,
                            const std::optional<std::string>& genre, const std::optional<std::string>& series,
                            std::optional<double> volumeNumber) const {
    Connection& connection = work.GetConnection();
    // Overwrites all six descriptive fields instead of merging: an absent value clears its column.
    // A caller that changes one field has to pass the current values of the others; for the title
    // alone there is UpdateTitle.
    auto update = connection.Prepare(
        "UPDATE book SET title = @title, subtitle = @subtitle, summary = @summary, genre = @genre, "
        "series = @series, volume_number = @volumeNumber, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@title", title)
        .Bind("@subtitle", subtitle)
        .Bind("@summary", summary)
        .Bind("@genre", genre)
        .Bind("@series", series)
        .Bind("@volumeNumber", volumeNumber)
        .Bind("@updatedOn", NowTimestampText())
        .Bind("@id", id);
    // Counts the rows that the WHERE clause matched, so false means that no book has this id.
    return update.ExecuteNonQuery() > 0;
}

bool BookRepository::UpdateTitle(UnitOfWork& work, std::int32_t id, const std::string& title) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare("UPDATE book SET title = @title, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@title", title).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

bool BookRepository::UpdateCurrentDraftId(UnitOfWork& work, std::int32_t id,
                                          std::optional<std::int32_t> draftId) const {
    Connection& connection = work.GetConnection();
    // An absent draftId clears the choice, after which GetSummaries finds no writing time for the
    // book.
    auto update = connection.Prepare("UPDATE book SET current_draft_id = @draftId WHERE id = @id;");
    update.Bind("@draftId", draftId).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

bool BookRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    auto remove = connection.Prepare("DELETE FROM book WHERE id = @id;");
    remove.Bind("@id", id);
    return remove.ExecuteNonQuery() > 0;
}

wire::Book BookRepository::ImportBook(UnitOfWork& work, wire::Book book, wire::Draft draft, wire::TitlePage titlePage,
                                      std::vector<ImportChapter> chapters) const {
    // No commit happens here; the rows last only if the caller completes the unit. Parent ids
    // already present in the given records are overwritten on the way down, so the records can be
    // passed without being linked to each other.
    Connection& connection = work.GetConnection();

    book.Id = InsertBookRow(connection, book);

    draft.BookId = book.Id;
    {
        auto insert =
            connection.Prepare("INSERT INTO draft (name, book_id, created_on) VALUES (@name, @bookId, @createdOn);");
        insert.Bind("@name", draft.Name)
            .Bind("@bookId", draft.BookId)
            .Bind("@createdOn", ToTimestampText(draft.CreatedOn));
        insert.ExecuteNonQuery();
        // Has to be read before the title page and back matter are stored, because their inserts
        // on this connection would replace the last row id.
        draft.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    }

    // Book and draft refer to each other, so the link takes a second step once both rows exist.
    // The record is set too, because it is returned without being read back.
    book.CurrentDraftId = draft.Id;
    {
        auto update = connection.Prepare("UPDATE book SET current_draft_id = @draftId WHERE id = @id;");
        update.Bind("@draftId", draft.Id).Bind("@id", book.Id);
        update.ExecuteNonQuery();
    }

    titlePage.DraftId = draft.Id;
    // The other stores receive the same unit, so their rows share the fate of the book and its
    // draft.
    TitlePageRepository(worlds_).Insert(work, std::move(titlePage));

    // The import brings no back matter of its own; the draft starts with the same sections as any
    // newly seeded one.
    BackMatterSectionRepository(worlds_).SeedNewDraft(work, draft.Id);

    // Both statements are prepared once and reused: three chapters with ten scenes each take 33
    // executions but only these two preparations.
    auto insertChapter = connection.Prepare(
        "INSERT INTO chapter (title, subtitle, draft_id, position, type, content, created_on) "
        "VALUES (@title, @subtitle, @draftId, @position, @type, @content, @createdOn);");
    auto insertScene = connection.Prepare(
        "INSERT INTO scene (name, chapter_id, position, content, last_cursor_position, created_on) "
        "VALUES (@name, @chapterId, @position, @content, @lastCursorPosition, @createdOn);");
    // Positions come from the records and not from the place in the list; list order only decides
    // which row is inserted first.
    for (auto& imported : chapters) {
        wire::Chapter& chapter = imported.Chapter;
        chapter.DraftId = draft.Id;
        insertChapter.Bind("@title", chapter.Title)
            .Bind("@subtitle", chapter.Subtitle)
            .Bind("@draftId", chapter.DraftId)
            .Bind("@position", RequireFinite(chapter.Position))
            .Bind("@type", chapter.Type)
            .Bind("@content", chapter.Content)
            .Bind("@createdOn", ToTimestampText(chapter.CreatedOn));
        insertChapter.ExecuteNonQuery();
        insertChapter.Reset();
        // Read before the scene loop, whose inserts would replace it. Every scene of this chapter
        // needs this id as its parent.
        chapter.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
        for (auto& scene : imported.Scenes) {
            scene.ChapterId = chapter.Id;
            // The column is NOT NULL with an empty-text default; an absent text is stored as that default.
            insertScene.Bind("@name", scene.Name)
                .Bind("@chapterId", scene.ChapterId)
                .Bind("@position", RequireFinite(scene.Position))
                .Bind("@content", scene.Content.value_or(std::string()))
                .Bind("@lastCursorPosition", scene.LastCursorPosition)
                .Bind("@createdOn", ToTimestampText(scene.CreatedOn));
            insertScene.ExecuteNonQuery();
            insertScene.Reset();
            scene.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
        }
    }

    return book;
}

}  // namespace orv::storage
