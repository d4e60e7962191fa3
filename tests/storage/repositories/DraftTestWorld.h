// A fresh world database for the book, draft, title page, chapter and book map store tests, with small builders
// for the rows those stores read.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "storage/ConnectionPool.h"
#include "storage/Timestamps.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/BackMatterSectionRepository.h"
#include "storage/repositories/BookRepository.h"
#include "storage/repositories/ChapterRepository.h"
#include "storage/repositories/DraftRepository.h"
#include "storage/repositories/MapRepository.h"
#include "storage/repositories/SceneRepository.h"
#include "storage/repositories/SharedBackMatterSectionRepository.h"
#include "storage/repositories/TitlePageRepository.h"
#include "support/CommittedWork.h"
#include "support/TempFolder.h"

using orv::testing::Committed;

namespace orv::storage::testing {

// In a raw string the \n stays a backslash and a letter, so the text holds a JSON escape and not a
// real line break. Tests compare it character by character.
inline constexpr const char* kEmptyDocument = R"({"ops":[{"insert":"\n"}]})";

// All stores share one connection manager and so work on the same database. Each builder fills
// just the fields it has parameters for plus the creation time, inserts one row in its own unit of
// work and returns the new id, which the next builder takes as its parent.
class DraftTestWorld {
public:
    // The stores are already constructed when this body runs, but none may be used before Create
    // has made the world. The folder comes first because the database file is placed in it.
    DraftTestWorld() {
        std::filesystem::create_directories(folder_ / "World");
        worlds_->Create(folder_ / "World" / "World.orrinvale");
    }
    // Runs before any member is destroyed, so the world closes while the pool and the folder still
    // exist. The explicit call matters because a caller of Worlds() may still share the manager.
    ~DraftTestWorld() { worlds_->Close(); }

    std::int32_t AddBook(const std::string& title = "Book") {
        wire::Book book;
        book.Title = title;
        book.CreatedOn = json::DateTime::UtcNow();
        return Books.Insert(Committed(Books), book).Id;
    }
    std::int32_t AddDraft(std::int32_t bookId, const std::string& name = "Draft") {
        wire::Draft draft;
        draft.Name = name;
        draft.BookId = bookId;
        draft.CreatedOn = json::DateTime::UtcNow();
        return Drafts.Insert(Committed(Drafts), draft).Id;
    }
    // The position is stored as given, without renumbering, so tests can insert chapters out of
    // order.
    std::int32_t AddChapter(std::int32_t draftId, const std::string& title, double position, std::int32_t type = 0) {
        wire::Chapter chapter;
        chapter.Title = title;
        chapter.DraftId = draftId;
        chapter.Position = position;
        chapter.Type = type;
        chapter.CreatedOn = json::DateTime::UtcNow();
        return Chapters.Insert(Committed(Chapters), chapter).Id;
    }
    std::int32_t AddScene(std::int32_t chapterId, const std::string& name, double position,
                          const std::string& content = kEmptyDocument) {
        wire::Scene scene;
        scene.Name = name;
        scene.ChapterId = chapterId;
        scene.Position = position;
        scene.Content = content;
        scene.CreatedOn = json::DateTime::UtcNow();
        return Scenes.Insert(Committed(Scenes), scene).Id;
    }
    std::int32_t AddMap(std::int32_t draftId, double position) {
        wire::Map map;
        map.DraftId = draftId;
        map.Position = position;
        map.CreatedOn = json::DateTime::UtcNow();
        return Maps.Insert(Committed(Maps), map).Id;
    }

    // Runs one statement and answers its first column as text ("NULL" for NULL, "no row" without a row).
    std::string Scalar(const std::string& sql) {
        // Opens a connection of its own, so it sees committed work and not what an open unit of
        // work still holds.
        auto connection = worlds_->OpenConnection();
        auto statement = connection.Prepare(sql);
        if (!statement.Step()) return "no row";
        // Empty text comes back as "", which keeps it apart from a null column.
        return statement.IsNull(0) ? "NULL" : statement.GetString(0);
    }
    // The default condition "1" is true for every row. COUNT gives one row even for an empty
    // table, so stoi gets a number. Both arguments are pasted into the SQL unquoted.
    int Count(const std::string& table, const std::string& where = "1") {
        return std::stoi(Scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where + ";"));
    }
    // The temporary connection lives until the end of the statement, long enough for Execute to
    // finish.
    void Execute(const std::string& sql) { worlds_->OpenConnection().Execute(sql); }

    std::shared_ptr<WorldConnectionManager> Worlds() { return worlds_; }

private:
    // Declaration order matters: the manager is built from the pool, and the stores below are
    // built from the manager. Destruction runs the other way, so the stores go first and the
    // folder last.
    orv::testing::TempFolder folder_;
    ConnectionPool pool_;
    std::shared_ptr<WorldConnectionManager> worlds_ = std::make_shared<WorldConnectionManager>(pool_);

public:
    BookRepository Books{worlds_};
    DraftRepository Drafts{worlds_};
    TitlePageRepository TitlePages{worlds_};
    ChapterRepository Chapters{worlds_};
    SceneRepository Scenes{worlds_};
    MapRepository Maps{worlds_};
    BackMatterSectionRepository BackMatter{worlds_};
    SharedBackMatterSectionRepository SharedBackMatter{worlds_};
};

}  // namespace orv::storage::testing
