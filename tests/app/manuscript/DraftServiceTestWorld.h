// An open world on real settings and project databases, with the book, draft, chapter and book map services made
// the way the container makes them, and helpers for image files.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/images/InlineImages.h"
#include "app/images/RecordImages.h"
#include "app/images/SceneBreakOrnaments.h"
#include "app/manuscript/BookService.h"
#include "app/manuscript/ChapterService.h"
#include "app/manuscript/DraftService.h"
#include "app/manuscript/MapService.h"
#include "app/startup/Config.h"
#include "storage/ConnectionPool.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/GlossaryRepository.h"
#include "storage/schema/AppDatabase.h"
#include "support/CommittedWork.h"
#include "support/TempFolder.h"

using orv::testing::Committed;

namespace orv::app::testing {

// Sets up a complete world in a temporary folder, so that tests can act through the services and
// then look straight at the rows and image files. The project repositories share one connection
// manager, and the services are built on those same repositories, so a row written through a store
// is visible to a service and the other way round. The constructor body creates the folders and
// databases once all members exist, and the destructor closes the world again. The document
// constant is compared as exact text, spacing included.
inline constexpr const char* kEmptyDocument = R"({"ops":[{"insert":"\n"}]})";

// Member order matters here. The folder, pool, config and connection manager come first because
// later initializers read them, and destruction runs in reverse, so the temporary folder goes
// last.
class DraftServiceTestWorld {
public:
    // The repositories and services already exist when this body runs, but a test cannot call them
    // until it has finished. Each folder is created before the database file that goes into it.
    DraftServiceTestWorld() {
        std::filesystem::create_directories(config_->DataFolder);
        storage::MigrateAppDatabase(config_->SettingsDatabasePath);
        std::filesystem::create_directories(ProjectFolder());
        worlds_->Create(ProjectFolder() / "Realm.orrinvale");
    }
    // Closes the world while the pool and the temporary folder are still alive, as members are
    // destroyed only after this body.
    ~DraftServiceTestWorld() { worlds_->Close(); }

    std::filesystem::path ProjectFolder() const { return folder_ / "worlds" / "Realm"; }
    std::filesystem::path ImageFile(const std::string& folder, const std::string& name) const {
        return ProjectFolder() / "Images" / folder / name;
    }
    void WriteImage(const std::string& folder, const std::string& name, const std::string& bytes = "png bytes") {
        const auto path = ImageFile(folder, name);
        // An output stream does not create missing folders. The stream below is a temporary that
        // closes at the end of its statement, so the file is complete when this returns.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string, just like an empty file. Comparing with the
    // expected bytes therefore also proves that the file exists, provided those bytes are not
    // empty.
    std::string ReadImage(const std::string& folder, const std::string& name) const {
        std::ifstream in(ImageFile(folder, name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A book and a bare draft written straight through the stores, without the draft's starting content.
    std::int32_t AddBook(const std::string& title = "Book") {
        wire::Book book;
        book.Title = title;
        book.CreatedOn = json::DateTime::UtcNow();
        return Books->Insert(Committed(Books), book).Id;
    }
    // The book must already be stored, as a draft is tied to its book by a foreign key.
    std::int32_t AddBareDraft(std::int32_t bookId) {
        wire::Draft draft;
        draft.Name = "Bare";
        draft.BookId = bookId;
        draft.CreatedOn = json::DateTime::UtcNow();
        return Drafts->Insert(Committed(Drafts), draft).Id;
    }

    // Gives the first column of the first row as text. A missing row and a null come back as
    // ordinary strings, so a stored "NULL" would look the same as a real null.
    std::string Scalar(const std::string& sql) {
        auto connection = worlds_->OpenConnection();
        auto statement = connection.Prepare(sql);
        if (!statement.Step()) return "no row";
        return statement.IsNull(0) ? "NULL" : statement.GetString(0);
    }
    // The default condition is true for every row, so without one the whole table is counted. Both
    // arguments go into the SQL exactly as written.
    int Count(const std::string& table, const std::string& where = "1") {
        return std::stoi(Scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where + ";"));
    }
    void Execute(const std::string& sql) { worlds_->OpenConnection().Execute(sql); }

private:
    // Made before the members that read its paths.
    static std::shared_ptr<Config> MakeConfig(const std::filesystem::path& root) {
        auto config = std::make_shared<Config>();
        config->DataFolder = (root / "data").string();
        config->SettingsDatabasePath = (root / "settings.db").string();
        // Has to stay in step with ProjectFolder(), which places the world under the same "worlds"
        // folder.
        config->WorldsFolder = (root / "worlds").string();
        return config;
    }

    orv::testing::TempFolder folder_;
    storage::ConnectionPool pool_;
    std::shared_ptr<Config> config_ = MakeConfig(folder_.Path());
    std::shared_ptr<storage::WorldConnectionManager> worlds_ = std::make_shared<storage::WorldConnectionManager>(pool_);

public:
    std::shared_ptr<storage::AppSettingsRepository> Settings =
        std::make_shared<storage::AppSettingsRepository>(config_->SettingsDatabasePath, pool_);
    std::shared_ptr<storage::BookRepository> Books = std::make_shared<storage::BookRepository>(worlds_);
    std::shared_ptr<storage::DraftRepository> Drafts = std::make_shared<storage::DraftRepository>(worlds_);
    std::shared_ptr<storage::TitlePageRepository> TitlePages = std::make_shared<storage::TitlePageRepository>(worlds_);
    std::shared_ptr<storage::ChapterRepository> Chapters = std::make_shared<storage::ChapterRepository>(worlds_);
    std::shared_ptr<storage::SceneRepository> Scenes = std::make_shared<storage::SceneRepository>(worlds_);
    std::shared_ptr<storage::MapRepository> Maps = std::make_shared<storage::MapRepository>(worlds_);
    std::shared_ptr<storage::BackMatterSectionRepository> BackMatter =
        std::make_shared<storage::BackMatterSectionRepository>(worlds_);
    std::shared_ptr<storage::GlossaryRepository> Glossary = std::make_shared<storage::GlossaryRepository>(worlds_);
    std::shared_ptr<ImageFolders> Folders = std::make_shared<ImageFolders>(worlds_, config_);
    std::shared_ptr<RecordImages> Images = std::make_shared<RecordImages>(Folders);
    std::shared_ptr<InlineImages> Inline = std::make_shared<InlineImages>(Folders);
    std::shared_ptr<SceneBreakOrnaments> Ornaments = std::make_shared<SceneBreakOrnaments>(Folders);
    std::shared_ptr<DraftService> DraftServ =
        std::make_shared<DraftService>(Drafts, TitlePages, Maps, Books, Settings, Chapters, Scenes, BackMatter, Images);
    // Takes the draft service made just above, so creating a book goes through the same draft code
    // that tests call directly.
    std::shared_ptr<BookService> BookServ = std::make_shared<BookService>(Books, Drafts, DraftServ, Images);
    std::shared_ptr<ChapterService> ChapterServ = std::make_shared<ChapterService>(Chapters, Scenes);
    std::shared_ptr<MapService> MapServ = std::make_shared<MapService>(Maps, Images);
};

}  // namespace orv::app::testing
