// A fresh world database for the back matter store tests, with books and drafts written by plain SQL.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "storage/Connection.h"
#include "storage/Timestamps.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/BackMatterSectionRepository.h"
#include "storage/repositories/SharedBackMatterSectionRepository.h"
#include "support/CommittedWork.h"
#include "support/TempFolder.h"

using orv::testing::Committed;

namespace orv::storage::testing {

// Sets up a world database in a temporary folder and keeps two back matter repositories on one
// shared connection manager. Books and drafts are inserted by plain SQL, while sections go through
// the repositories, which are first asked for the highest position in use. AddDraft comes before
// AddOwned, which needs a draft id. Scalar and Execute open a connection per call, so a test can
// check or change stored rows without going through a repository.
class BackMatterTestWorld {
public:
    BackMatterTestWorld() {
        // The folder is made first because the database file goes inside it.
        std::filesystem::create_directories(folder_ / "World");
        manager_->Create(folder_ / "World" / "World.orrinvale");
    }
    // A destructor body runs before the members are destroyed, so the manager is closed while
    // folder_ still exists.
    ~BackMatterTestWorld() { manager_->Close(); }

    // A new book with one draft; answers the draft's id.
    std::int32_t AddDraft(const std::string& name = "Draft 1") {
        auto connection = manager_->OpenConnection();
        auto book = connection.Prepare("INSERT INTO book (title, created_on) VALUES ('Book', @createdOn);");
        book.Bind("@createdOn", NowTimestampText()).ExecuteNonQuery();
        auto draft =
            connection.Prepare("INSERT INTO draft (name, book_id, created_on) VALUES (@name, @bookId, @createdOn);");
        // The last row id is read before this insert runs, so it is still the id of the book
        // inserted above.
        draft.Bind("@name", name)
            .Bind("@bookId", connection.LastInsertRowId())
            .Bind("@createdOn", NowTimestampText())
            .ExecuteNonQuery();
        // The same call now yields the draft's id, because the draft is the latest insert on this
        // connection.
        return static_cast<std::int32_t>(connection.LastInsertRowId());
    }

    // An owned section with its own name and text, placed last in the draft.
    wire::BackMatterSection AddOwned(std::int32_t draftId, const std::string& name,
                                     std::optional<std::string> content) {
        auto section = BackMatterSectionRepository::CreateDefault(draftId);
        section.Name = name;
        section.Content = std::move(content);
        // With a highest position of 2 in this draft, the new section gets 3.
        section.Position = Sections().GetMaxPosition(Committed(Sections()), draftId) + 1;
        return Sections().Insert(Committed(Sections()), section);
    }

    wire::SharedBackMatterSection AddShared(const std::string& name, std::optional<std::string> content) {
        auto section = SharedBackMatterSectionRepository::CreateDefault();
        section.Name = name;
        section.Content = std::move(content);
        // Shared sections belong to no draft, so the highest position is asked for without a draft
        // id.
        section.Position = Shared().GetMaxPosition(Committed(Shared())) + 1;
        return Shared().Insert(Committed(Shared()), section);
    }

    // Runs one statement and answers its first column as text ("NULL" for NULL).
    std::string Scalar(const std::string& sql) {
        auto connection = manager_->OpenConnection();
        auto statement = connection.Prepare(sql);
        // A missing row gets its own text, so a test can tell it from a stored NULL.
        if (!statement.Step()) return "no row";
        return statement.IsNull(0) ? "NULL" : statement.GetString(0);
    }
    void Execute(const std::string& sql) {
        auto connection = manager_->OpenConnection();
        connection.Execute(sql);
    }

    BackMatterSectionRepository& Sections() { return sections_; }
    SharedBackMatterSectionRepository& Shared() { return shared_; }
    WorldConnectionManager& Manager() { return *manager_; }

private:
    // Members are built in this order and destroyed in reverse: both repositories take manager_,
    // so it has to precede them, and the folder outlives them all.
    orv::testing::TempFolder folder_;
    std::shared_ptr<WorldConnectionManager> manager_ = std::make_shared<WorldConnectionManager>();
    BackMatterSectionRepository sections_{manager_};
    SharedBackMatterSectionRepository shared_{manager_};
};

}  // namespace orv::storage::testing
