// The draft rows, the whole-draft copy and the hidden front-matter text, each operation in the caller's unit of work.
#include "storage/repositories/DraftRepository.h"

#include <algorithm>
#include <array>
#include <limits>

#include "storage/Connection.h"
#include "storage/StorageError.h"
#include "storage/Timestamps.h"
#include "storage/repositories/BackMatterSectionRepository.h"

namespace orv::storage {

namespace {

// Reads and writes `draft` rows, and duplicates a draft together with its chapters, scenes and
// back-matter sections. Reads go through one shared column list, and ReadDraft picks the values
// out by position, so a column added or moved here must be matched there. CopyDraft starts from
// the same read, then writes each parent row before its children, because a child row needs the
// parent's new id. Inserts set created_on, while the update methods also stamp updated_on. The
// database operations work on the connection of the unit passed in, and no method here commits it.
constexpr const char* kSelectDraft =
    "SELECT id, name, book_id, copyright, dedication, foreword, introduction, default_chapter_image_path, "
    "default_chapter_image_placement, created_on, updated_on, hidden_front_matter FROM draft ";

// The indexes follow the column order of kSelectDraft, and the statement must already stand on a
// row.
wire::Draft ReadDraft(const Statement& row) {
    wire::Draft draft;
    draft.Id = row.GetInt32(0);
    draft.Name = row.GetOptionalString(1);
    draft.BookId = row.GetInt32(2);
    draft.Copyright = row.GetOptionalString(3);
    draft.Dedication = row.GetOptionalString(4);
    draft.Foreword = row.GetOptionalString(5);
    draft.Introduction = row.GetOptionalString(6);
    draft.DefaultChapterImagePath = row.GetOptionalString(7);
    draft.DefaultChapterImagePlacement = row.GetInt32(8);
    draft.CreatedOn = ReadTimestamp(row.GetString(9));
    // A draft never updated has no time here, so this column is read as optional, unlike
    // created_on.
    draft.UpdatedOn = ReadOptionalTimestamp(row, 10);
    const auto hidden = row.GetOptionalString(11);
    // NULL and empty text both parse to an empty list, so a draft read from the database has this
    // field set even when nothing is hidden.
    draft.HiddenFrontMatter = DraftRepository::ParseHiddenFrontMatter(hidden);
    return draft;
}

// Takes a connection rather than a unit, so GetById and CopyDraft share one lookup.
std::optional<wire::Draft> ReadDraftById(Connection& connection, std::int32_t id) {
    auto select = connection.Prepare(std::string(kSelectDraft) + "WHERE id = @id;");
    select.Bind("@id", id);
    if (!select.Step()) return std::nullopt;
    return ReadDraft(select);
}

// Covers the six ASCII blanks directly; std::isspace would depend on the locale and is undefined
// for negative char values.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Returns a view into the caller's text, so it is valid only as long as that text; a piece made of
// blanks alone comes back empty.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// An optional sign and decimal digits, nothing else, within the 32-bit range.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A lone "+" or "-" ends here instead of reading as 0.
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so a long run of digits cannot overflow the 64-bit value. The
        // bound is one above the 32-bit maximum because "-2147483648" passes through 2147483648
        // before its sign is applied.
        if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // The sign decides the last case: 2147483648 is refused here, while -2147483648 fits and is
    // returned.
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

// The names are string literals, so the returned view stays valid for the whole run. A new
// DraftColumn value needs its own case here, or UpdateColumn throws for it.
std::string_view DraftColumnName(DraftColumn column) {
    switch (column) {
        case DraftColumn::Copyright:
            return "copyright";
        case DraftColumn::Dedication:
            return "dedication";
        case DraftColumn::Foreword:
            return "foreword";
        case DraftColumn::Introduction:
            return "introduction";
        case DraftColumn::DefaultChapterImagePath:
            return "default_chapter_image_path";
        case DraftColumn::HiddenFrontMatter:
            return "hidden_front_matter";
    }
    // Reached only by a value outside the listed cases, which keeps an unknown name out of the SQL
    // text.
    throw InvalidOperationError("Unknown draft column");
}

DraftRepository::DraftRepository(std::shared_ptr<WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {}

// A book without drafts, or an unknown book id, gives an empty list.
std::vector<wire::Draft> DraftRepository::GetByBookId(UnitOfWork& work, std::int32_t bookId) const {
    Connection& connection = work.GetConnection();
    auto select = connection.Prepare(std::string(kSelectDraft) + "WHERE book_id = @bookId ORDER BY id;");
    select.Bind("@bookId", bookId);
    std::vector<wire::Draft> drafts;
    while (select.Step()) drafts.push_back(ReadDraft(select));
    return drafts;
}

std::optional<wire::Draft> DraftRepository::GetById(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    return ReadDraftById(connection, id);
}

// Takes the draft by value and returns it with the new id. The row is not read back, so fields
// left out of the statement come back as the caller set them, not as the column defaults.
wire::Draft DraftRepository::Insert(UnitOfWork& work, wire::Draft draft) const {
    Connection& connection = work.GetConnection();
    auto insert = connection.Prepare(
        "INSERT INTO draft (name, book_id, copyright, dedication, foreword, introduction, created_on) "
        "VALUES (@name, @bookId, @copyright, @dedication, @foreword, @introduction, @createdOn);");
    insert.Bind("@name", draft.Name)
        .Bind("@bookId", draft.BookId)
        .Bind("@copyright", draft.Copyright)
        .Bind("@dedication", draft.Dedication)
        .Bind("@foreword", draft.Foreword)
        .Bind("@introduction", draft.Introduction)
        .Bind("@createdOn", ToTimestampText(draft.CreatedOn));
    insert.ExecuteNonQuery();
    // Must follow the insert on the same connection, before any other insert replaces the last row
    // id.
    draft.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return draft;
}

DraftCopyResult DraftRepository::CopyDraft(UnitOfWork& work, std::int32_t sourceDraftId,
                                           const std::string& newName) const {
    Connection& connection = work.GetConnection();
    // Read before the first write, so an unknown id throws with nothing inserted.
    const std::optional<wire::Draft> source = ReadDraftById(connection, sourceDraftId);
    if (!source) throw InvalidOperationError("Source draft not found");

    DraftCopyResult result;
    // A reference into the result: what is set on copy, including its id later, is what the caller
    // receives.
    wire::Draft& copy = result.Draft;
    copy.Name = newName;
    copy.BookId = source->BookId;
    copy.Copyright = source->Copyright;
    copy.Dedication = source->Dedication;
    copy.Foreword = source->Foreword;
    copy.Introduction = source->Introduction;
    copy.DefaultChapterImagePath = source->DefaultChapterImagePath;
    copy.DefaultChapterImagePlacement = source->DefaultChapterImagePlacement;
    // Always holds a list, so the copy returned has the same shape as a draft read from the
    // database.
    copy.HiddenFrontMatter = source->HiddenFrontMatter ? *source->HiddenFrontMatter : std::vector<std::int32_t>{};
    copy.CreatedOn = json::DateTime::UtcNow();
    // One moment is taken for the whole copy; the draft, its chapters and its scenes all carry
    // this same created_on text.
    const std::string now = ToTimestampText(copy.CreatedOn);
    {
        auto insert = connection.Prepare(
            "INSERT INTO draft (name, book_id, copyright, dedication, foreword, introduction, "
            "default_chapter_image_path, default_chapter_image_placement, hidden_front_matter, created_on) "
            "VALUES (@name, @bookId, @copyright, @dedication, @foreword, @introduction, @imagePath, @placement, "
            "@hidden, @createdOn);");
        insert.Bind("@name", copy.Name)
            .Bind("@bookId", copy.BookId)
            .Bind("@copyright", copy.Copyright)
            .Bind("@dedication", copy.Dedication)
            .Bind("@foreword", copy.Foreword)
            .Bind("@introduction", copy.Introduction)
            .Bind("@imagePath", copy.DefaultChapterImagePath)
            .Bind("@placement", copy.DefaultChapterImagePlacement)
            .Bind("@hidden", SerializeHiddenFrontMatter(copy.HiddenFrontMatter))
            .Bind("@createdOn", now);
        insert.ExecuteNonQuery();
        copy.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    }

    // The columns that are only passed on stay as raw database values, so they are copied without
    // being interpreted; only the id is needed as a number.
    struct SourceChapter {
        std::int32_t Id;
        DbValue Title, Subtitle, HeaderImagePath, HeaderImagePlacement, Position, Type, Content;
    };
    // All source chapters are collected before the first insert, since the copies go into the same
    // table this query reads.
    std::vector<SourceChapter> chapters;
    {
        auto select = connection.Prepare(
            "SELECT id, title, subtitle, header_image_path, header_image_placement, position, type, content "
            "FROM chapter WHERE draft_id = @draftId ORDER BY position;");
        select.Bind("@draftId", sourceDraftId);
        while (select.Step()) {
            chapters.push_back({select.GetInt32(0), select.GetValue(1), select.GetValue(2), select.GetValue(3),
                                select.GetValue(4), select.GetValue(5), select.GetValue(6), select.GetValue(7)});
        }
    }
    // The three statements are prepared once and reused for each chapter, which is why each is
    // reset after it has run.
    auto insertChapter = connection.Prepare(
        "INSERT INTO chapter (title, subtitle, header_image_path, header_image_placement, draft_id, position, type, "
        "content, created_on) VALUES (@title, @subtitle, @imagePath, @placement, @draftId, @position, @type, "
        "@content, @createdOn);");
    auto selectScenes = connection.Prepare(
        "SELECT name, position, content, last_cursor_position, word_count_target FROM scene "
        "WHERE chapter_id = @chapterId ORDER BY position;");
    auto insertScene = connection.Prepare(
        "INSERT INTO scene (name, chapter_id, position, content, last_cursor_position, word_count_target, "
        "created_on) VALUES (@name, @chapterId, @position, @content, @cursor, @target, @createdOn);");
    for (const SourceChapter& chapter : chapters) {
        insertChapter.Bind("@title", chapter.Title)
            .Bind("@subtitle", chapter.Subtitle)
            .Bind("@imagePath", chapter.HeaderImagePath)
            .Bind("@placement", chapter.HeaderImagePlacement)
            .Bind("@draftId", copy.Id)
            .Bind("@position", chapter.Position)
            .Bind("@type", chapter.Type)
            .Bind("@content", chapter.Content)
            .Bind("@createdOn", now);
        insertChapter.ExecuteNonQuery();
        insertChapter.Reset();
        // Taken before the scenes are written, because each scene insert changes the connection's
        // last row id.
        const auto newChapterId = static_cast<std::int32_t>(connection.LastInsertRowId());
        // If chapter 12 is copied as chapter 40, the map holds 12 -> 40.
        result.ChapterIdMap[chapter.Id] = newChapterId;

        // Read whole before writing, so the inserts never run under an open cursor of the same table.
        std::vector<std::array<DbValue, 5>> scenes;
        // Looks up scenes by the source chapter's id, while the inserts below use newChapterId;
        // swapping the two would leave the copy without its scenes.
        selectScenes.Bind("@chapterId", chapter.Id);
        while (selectScenes.Step()) {
            scenes.push_back({selectScenes.GetValue(0), selectScenes.GetValue(1), selectScenes.GetValue(2),
                              selectScenes.GetValue(3), selectScenes.GetValue(4)});
        }
        selectScenes.Reset();
        for (const auto& scene : scenes) {
            // The array indexes follow the column order of selectScenes: name, position, content,
            // cursor, target.
            insertScene.Bind("@name", scene[0])
                .Bind("@chapterId", newChapterId)
                .Bind("@position", scene[1])
                .Bind("@content", scene[2])
                .Bind("@cursor", scene[3])
                .Bind("@target", scene[4])
                .Bind("@createdOn", now);
            insertScene.ExecuteNonQuery();
            insertScene.Reset();
        }
    }

    // A follower is read resolved, so the copy holds the shared section's name and text of this moment.
    const BackMatterSectionRepository sections(worlds_);
    // Each section is a local copy, so it can be changed and moved into Insert; the source rows
    // are left alone.
    for (wire::BackMatterSection section : sections.GetByDraftId(work, sourceDraftId)) {
        section.Id = 0;
        // Ties the section to the new draft; without this it would be inserted under the source
        // draft again.
        section.DraftId = copy.Id;
        section.CreatedOn = copy.CreatedOn;
        section.UpdatedOn = std::nullopt;
        sections.Insert(work, std::move(section));
    }

    return result;
}

bool DraftRepository::UpdateName(UnitOfWork& work, std::int32_t id, const std::string& name) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare("UPDATE draft SET name = @name, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@name", name).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    // False means no draft has this id. Setting the name it already has still counts as an update
    // and renews updated_on.
    return update.ExecuteNonQuery() > 0;
}

bool DraftRepository::UpdateDefaultChapterImagePlacement(UnitOfWork& work, std::int32_t id,
                                                         std::int32_t placement) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare(
        "UPDATE draft SET default_chapter_image_placement = @placement, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@placement", placement).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

// For HiddenFrontMatter the value must be in the text form SerializeHiddenFrontMatter gives,
// because it is stored unchecked and pieces that do not parse are dropped on the next read.
bool DraftRepository::UpdateColumn(UnitOfWork& work, std::int32_t id, DraftColumn column,
                                   const std::optional<std::string>& value) const {
    Connection& connection = work.GetConnection();
    // A column name cannot be a bound parameter, so it is joined into the text, taken only from
    // the fixed names of DraftColumnName.
    auto update = connection.Prepare("UPDATE draft SET " + std::string(DraftColumnName(column)) +
                                     " = @value, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@value", value).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

bool DraftRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    auto remove = connection.Prepare("DELETE FROM draft WHERE id = @id;");
    remove.Bind("@id", id);
    return remove.ExecuteNonQuery() > 0;
}

// "3, 5,x,3" gives {3, 5}: blanks around a piece are trimmed, "x" does not parse and the second 3
// is already in the list.
std::vector<std::int32_t> DraftRepository::ParseHiddenFrontMatter(std::optional<std::string_view> text) {
    std::vector<std::int32_t> values;
    if (!text || text->empty()) return values;
    std::string_view rest = *text;
    while (true) {
        const std::size_t comma = rest.find(',');
        // Without a further comma the position is npos, and substr then takes all the remaining
        // text as the last piece.
        const std::string_view piece = Trim(rest.substr(0, comma));
        if (!piece.empty()) {
            const auto value = ParseInt32(piece);
            if (value && std::find(values.begin(), values.end(), *value) == values.end()) values.push_back(*value);
        }
        // Tested after the piece is handled, so the last one is kept; it also guards the step
        // below, where npos + 1 would wrap to 0 and the loop would never end.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return values;
}

// {0, 5} becomes "0,5". No list and an empty list both become empty text, so the difference is
// lost when it is parsed again. Duplicates are written as they stand.
std::string DraftRepository::SerializeHiddenFrontMatter(const std::optional<std::vector<std::int32_t>>& values) {
    std::string text;
    if (!values) return text;
    for (std::int32_t value : *values) {
        if (!text.empty()) text += ',';
        text += std::to_string(value);
    }
    return text;
}

}  // namespace orv::storage
