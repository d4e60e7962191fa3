// The template rows of the application database.
#include "storage/repositories/TemplateRepository.h"

#include "storage/UnitOfWork.h"

namespace orv::storage {

// Keeps one content text per template id in the settings database. Each call begins and commits
// its own unit of work, so it cannot join a caller's transaction.
TemplateRepository::TemplateRepository(std::filesystem::path settingsDatabasePath)
    : path_(std::move(settingsDatabasePath)) {}

std::optional<std::string> TemplateRepository::GetByType(std::int32_t templateId) const {
    auto work = BeginWork(path_, WorkKind::Read);
    std::optional<std::string> content;
    {
        // The block destroys the statement before the commit; a SELECT stepped once and left
        // unfinished would keep its read open.
        auto select = work.GetConnection().Prepare("SELECT content FROM template WHERE id = @id;");
        select.Bind("@id", templateId);
        // A missing row and a stored NULL both come back as no content.
        if (select.Step()) content = select.GetOptionalString(0);
    }
    work.Commit();
    return content;
}

void TemplateRepository::Save(std::int32_t templateId, const std::optional<std::string>& content) const {
    auto work = BeginWork(path_, WorkKind::Write);
    {
        // The first save of an id inserts its row and later ones overwrite the content; saving no
        // content keeps the row with NULL.
        auto upsert = work.GetConnection().Prepare(
            "INSERT INTO template (id, content) VALUES (@id, @content) "
            "ON CONFLICT (id) DO UPDATE SET content = excluded.content;");
        upsert.Bind("@id", templateId).Bind("@content", content);
        upsert.ExecuteNonQuery();
    }
    work.Commit();
}

}  // namespace orv::storage
