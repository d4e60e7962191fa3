// The last edited scene of one project database, read without a trace.
#include "storage/repositories/LastEditedSceneQuery.h"

#include <sqlite3.h>

#include <cstdio>

#include "storage/Connection.h"
#include "storage/StorageError.h"

namespace orv::storage {

namespace {

constexpr const char* kLastEditedSql =
    "SELECT s.id, s.name, c.title, b.id, b.title, s.updated_on FROM scene s "
    "JOIN chapter c ON c.id = s.chapter_id JOIN draft d ON d.id = c.draft_id JOIN book b ON b.id = d.book_id "
    "WHERE s.updated_on IS NOT NULL ORDER BY s.updated_on DESC LIMIT 1;";

// RFC 3986 unreserved characters and "/" pass; everything else, "?", "#" and "%" among it, is escaped so that
// the path cannot add URI parameters.
std::string FileUri(const std::filesystem::path& path) {
    std::string uri = "file:";
    for (const unsigned char c : path.string()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?immutable=1";
}

std::optional<LastEditedScene> ReadLastEdited(Statement select) {
    if (!select.Step()) return std::nullopt;
    LastEditedScene scene;
    scene.SceneId = select.GetInt32(0);
    scene.SceneName = select.GetString(1);
    scene.ChapterTitle = select.GetOptionalString(2);
    scene.BookId = select.GetInt32(3);
    scene.BookTitle = select.GetOptionalString(4);
    scene.UpdatedOn = select.GetString(5);
    return scene;
}

}  // namespace

std::optional<LastEditedScene> QueryLastEditedScene(const std::filesystem::path& databasePath) {
    std::error_code error;
    std::filesystem::path log = databasePath;
    log += "-wal";
    // A log beside the file means the world is open (or was not closed cleanly): its newest pages live there, and
    // the log and shared-memory files already exist, so an ordinary read-only connection adds nothing.
    if (std::filesystem::exists(log, error)) {
        auto connection = Connection::Open(databasePath, OpenMode::ReadOnly);
        return ReadLastEdited(connection.Prepare(kLastEditedSql));
    }
    if (!std::filesystem::is_regular_file(databasePath, error)) {
        throw DatabaseError(SQLITE_CANTOPEN, "unable to open database file");
    }
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(FileUri(databasePath).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    SqliteHandle db(raw);
    if (rc != SQLITE_OK) {
        throw DatabaseError(raw ? sqlite3_extended_errcode(raw) : rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    }
    sqlite3_stmt* stmt = nullptr;
    const int prepared = sqlite3_prepare_v2(raw, kLastEditedSql, -1, &stmt, nullptr);
    if (prepared != SQLITE_OK) throw DatabaseError(sqlite3_extended_errcode(raw), sqlite3_errmsg(raw));
    return ReadLastEdited(Statement(raw, stmt));
}

}  // namespace orv::storage
