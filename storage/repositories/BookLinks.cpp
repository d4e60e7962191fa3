// Reading and replacing the book links of storylines and plots.
#include "storage/repositories/BookLinks.h"

#include <algorithm>
#include <string>

namespace orv::storage {

namespace {

// Table and column names come from this fixed table only; no caller text reaches the statements.
struct LinkSql {
    const char* Select;
    const char* DeleteAll;
    const char* Insert;
};

// Both sets have static storage, so the returned reference stays valid after the call. They use
// the same parameter names, which lets the callers bind without knowing which table was chosen.
const LinkSql& SqlOf(BookLinkTable table) {
    static const LinkSql storyline{
        "SELECT book_id FROM storyline_book WHERE storyline_id = @ownerId;",
        "DELETE FROM storyline_book WHERE storyline_id = @ownerId;",
        "INSERT INTO storyline_book (storyline_id, book_id) VALUES (@ownerId, @bookId);",
    };
    static const LinkSql plot{
        "SELECT book_id FROM plot_book WHERE plot_id = @ownerId;",
        "DELETE FROM plot_book WHERE plot_id = @ownerId;",
        "INSERT INTO plot_book (plot_id, book_id) VALUES (@ownerId, @bookId);",
    };
    return table == BookLinkTable::Storyline ? storyline : plot;
}

}  // namespace

std::vector<std::int32_t> GetBookLinks(UnitOfWork& work, BookLinkTable table, std::int32_t ownerId) {
    auto select = work.GetConnection().Prepare(SqlOf(table).Select);
    select.Bind("@ownerId", ownerId);
    std::vector<std::int32_t> ids;
    while (select.Step()) ids.push_back(select.GetInt32(0));
    return ids;
}

void ReplaceBookLinks(UnitOfWork& work, BookLinkTable table, std::int32_t ownerId,
                      const std::optional<std::vector<std::int32_t>>& bookIds) {
    Connection& connection = work.GetConnection();
    // Checked before the first write, because the delete and the inserts belong together: a failed
    // insert must not leave the owner stripped of its earlier links.
    RequireTransaction(connection, work.GetTransaction());
    const LinkSql& sql = SqlOf(table);
    auto remove = connection.Prepare(sql.DeleteAll);
    remove.Bind("@ownerId", ownerId).ExecuteNonQuery();
    // An absent list has the same result as an empty one: the owner ends with no links. It does
    // not mean "leave them as they are".
    if (!bookIds) return;
    auto insert = connection.Prepare(sql.Insert);
    // Remembers what this call has inserted, so the list 4, 7, 4 gives two rows, 4 and then 7.
    std::vector<std::int32_t> linked;
    for (const std::int32_t bookId : *bookIds) {
        if (std::find(linked.begin(), linked.end(), bookId) != linked.end()) continue;
        linked.push_back(bookId);
        insert.Bind("@ownerId", ownerId).Bind("@bookId", bookId);
        insert.ExecuteNonQuery();
        // The same prepared insert serves the whole list and must be reset before the next id can
        // be bound.
        insert.Reset();
    }
}

}  // namespace orv::storage
