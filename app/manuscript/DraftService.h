// Carries out the draft commands: new drafts with everything they start with, copies of drafts, renames and
// deletes, the front matter and its hidden sections, the title page and the default chapter image.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/images/RecordImages.h"
#include "app/manuscript/BookTextRules.h"
#include "host/ServiceProvider.h"
#include "storage/repositories/AppSettingsRepository.h"
#include "storage/repositories/BackMatterSectionRepository.h"
#include "storage/repositories/BookRepository.h"
#include "storage/repositories/ChapterRepository.h"
#include "storage/repositories/DraftRepository.h"
#include "storage/repositories/MapRepository.h"
#include "storage/repositories/SceneRepository.h"
#include "storage/repositories/TitlePageRepository.h"
#include "wire/contracts/FrontMatterStatusResult.h"
#include "wire/contracts/FrontMatterType.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/records/AppSettings.h"
#include "wire/records/Book.h"
#include "wire/records/Draft.h"
#include "wire/records/TitlePage.h"

namespace orv::app {

inline constexpr const char* kDraftNotFound = "Draft not found";

class DraftService {
public:
    using Inject =
        host::ServiceList<storage::DraftRepository, storage::TitlePageRepository, storage::MapRepository,
                          storage::BookRepository, storage::AppSettingsRepository, storage::ChapterRepository,
                          storage::SceneRepository, storage::BackMatterSectionRepository, RecordImages>;

    DraftService(std::shared_ptr<storage::DraftRepository> drafts,
                 std::shared_ptr<storage::TitlePageRepository> titlePages, std::shared_ptr<storage::MapRepository> maps,
                 std::shared_ptr<storage::BookRepository> books,
                 std::shared_ptr<storage::AppSettingsRepository> settings,
                 std::shared_ptr<storage::ChapterRepository> chapters, std::shared_ptr<storage::SceneRepository> scenes,
                 std::shared_ptr<storage::BackMatterSectionRepository> backMatter,
                 std::shared_ptr<RecordImages> images);

    std::vector<wire::Draft> GetDrafts(std::int32_t bookId) const;
    std::optional<wire::TitlePage> GetTitlePage(std::int32_t draftId) const;
    bool DraftExists(std::int32_t draftId) const;

    // The draft, its title page, back matter, "Chapter 1" and "Scene 1", stored together or not at all. Null for a
    // blank name.
    std::optional<wire::Draft> CreateDraft(std::int32_t bookId, const std::optional<std::string>& name) const;
    // The same inside the caller's unit, for a book created with its first draft.
    std::optional<wire::Draft> CreateDraft(storage::UnitOfWork& work, std::int32_t bookId,
                                           const std::optional<std::string>& name) const;
    // The copy's rows, title page, book maps and image paths in one unit; the image files copied for it are removed
    // again when the unit fails. Null for a blank name.
    std::optional<wire::Draft> CreateDraftFromExisting(std::int32_t sourceDraftId,
                                                       const std::optional<std::string>& name) const;
    wire::FunctionResult RenameDraft(std::int32_t draftId, const std::optional<std::string>& name) const;
    // Leaves image files and the book's current draft id alone.
    wire::FunctionResult DeleteDraft(std::int32_t draftId) const;
    wire::FunctionResult UpdateDefaultChapterImagePath(std::int32_t draftId,
                                                       const std::optional<std::string>& fileName) const;
    wire::FunctionResult UpdateDefaultChapterImagePlacement(std::int32_t draftId, std::int32_t placement) const;
    // Only the four text sections (types 1 to 4) can be written.
    wire::FunctionResult UpdateFrontMatter(std::int32_t draftId, std::int32_t type,
                                           const std::optional<std::string>& content) const;
    // Six entries, always in the order title page, maps, copyright, dedication, foreword, introduction.
    wire::FrontMatterStatusResult GetFrontMatterStatus(std::int32_t draftId) const;
    // Keeps front-matter values only, first occurrence of each.
    wire::FunctionResult UpdateHiddenFrontMatter(std::int32_t draftId,
                                                 const std::optional<std::vector<std::int32_t>>& hidden) const;
    wire::FunctionResult UpdateTitlePage(const std::optional<wire::TitlePage>& titlePage) const;

    // The title page a new draft starts with, not yet stored.
    wire::TitlePage CreateDefaultTitlePage(storage::UnitOfWork& work, const wire::Draft& draft) const;
    // The pen name when it is not blank, else the author's name, else none.
    static std::optional<std::string> GetDefaultAuthor(const std::optional<wire::AppSettings>& settings);
    // "Series, Book 2" style; none without a series.
    static std::optional<std::string> BuildSeriesText(const std::optional<wire::Book>& book);

private:
    wire::FunctionResult UpdateColumn(std::int32_t draftId, storage::DraftColumn column,
                                      const std::optional<std::string>& value) const;

    std::shared_ptr<storage::DraftRepository> drafts_;
    std::shared_ptr<storage::TitlePageRepository> titlePages_;
    std::shared_ptr<storage::MapRepository> maps_;
    std::shared_ptr<storage::BookRepository> books_;
    std::shared_ptr<storage::AppSettingsRepository> settings_;
    std::shared_ptr<storage::ChapterRepository> chapters_;
    std::shared_ptr<storage::SceneRepository> scenes_;
    std::shared_ptr<storage::BackMatterSectionRepository> backMatter_;
    std::shared_ptr<RecordImages> images_;
};

}  // namespace orv::app
