// The one entry to the book exports: the save dialog's suggestion, the request built from storage, the file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/export/ExportPictures.h"
#include "app/export/ExportSession.h"
#include "app/export/ExporterFactory.h"
#include "app/images/InlineImages.h"
#include "app/images/RecordImages.h"
#include "app/images/SceneBreakOrnaments.h"
#include "app/maps/MapExportService.h"
#include "app/settings/AppSettingsService.h"
#include "export/request/ExportRequest.h"
#include "host/ServiceProvider.h"
#include "storage/UnitOfWork.h"
#include "storage/repositories/BackMatterSectionRepository.h"
#include "storage/repositories/BookRepository.h"
#include "storage/repositories/ChapterRepository.h"
#include "storage/repositories/DraftRepository.h"
#include "storage/repositories/GlossaryRepository.h"
#include "storage/repositories/MapRepository.h"
#include "storage/repositories/SceneRepository.h"
#include "storage/repositories/TitlePageRepository.h"
#include "wire/contracts/ExportOptions.h"
#include "wire/contracts/FunctionResult.h"

namespace orv::app {

inline constexpr std::string_view kExportCompletedMessage = "Export completed successfully.";
inline constexpr std::string_view kMissingOrnamentMessage =
    "The selected scene break image could not be found. Choose a different ornament in the Export dialog.";

// What the save dialog of a book export starts from.
struct ExportDialogInfo {
    std::string Filter;
    std::string DefaultPath;
    std::string FileName;
};

class ExportService {
public:
    using Inject =
        host::ServiceList<storage::BookRepository, storage::DraftRepository, storage::ChapterRepository,
                          storage::SceneRepository, storage::BackMatterSectionRepository, storage::TitlePageRepository,
                          storage::GlossaryRepository, RecordImages, InlineImages, SceneBreakOrnaments,
                          AppSettingsService, ExportSession, ExporterFactory, storage::MapRepository, MapExportService>;

    ExportService(std::shared_ptr<storage::BookRepository> books, std::shared_ptr<storage::DraftRepository> drafts,
                  std::shared_ptr<storage::ChapterRepository> chapters,
                  std::shared_ptr<storage::SceneRepository> scenes,
                  std::shared_ptr<storage::BackMatterSectionRepository> backMatter,
                  std::shared_ptr<storage::TitlePageRepository> titlePages,
                  std::shared_ptr<storage::GlossaryRepository> glossary, std::shared_ptr<RecordImages> images,
                  std::shared_ptr<InlineImages> inlineImages, std::shared_ptr<SceneBreakOrnaments> ornaments,
                  std::shared_ptr<AppSettingsService> settings, std::shared_ptr<ExportSession> session,
                  std::shared_ptr<ExporterFactory> factory, std::shared_ptr<storage::MapRepository> maps = nullptr,
                  std::shared_ptr<MapExportService> mapExports = nullptr);

    ExportDialogInfo GetExportDialogInfo(const wire::ExportOptions& options) const;
    // Builds and renders the whole document before the file is touched; the file is then replaced whole.
    wire::FunctionResult ExportToFile(const wire::ExportOptions& options, const std::string& path) const;
    std::vector<std::uint8_t> Export(const wire::ExportOptions& options) const;
    // Waits for the export session, then renders the options' book as a PDF whatever their file type, unless a
    // newer preview has taken a generation meanwhile: then nothing.
    std::optional<std::vector<std::uint8_t>> TryGeneratePreviewPdf(const wire::ExportOptions& options,
                                                                   std::int32_t generation) const;
    bool ClearMapCache() const;

    // Inside the export session only.
    exporting::ExportRequest BuildExportRequest(const wire::ExportOptions& options) const;

    // Spaces and the characters Linux forbids in file names become "_"; a blank result is "Export".
    static std::string SanitizeFileName(std::string_view name);
    static std::string GetFileExtension(std::int32_t fileType);
    static std::string GetFilterString(std::int32_t fileType);
    // Chosen path with the file type's extension added when it has none.
    static std::string CompletePath(const std::string& path, std::int32_t fileType);

private:
    // `sceneNames` receives the stored names of the scenes taken, chapter by chapter.
    std::vector<exporting::ExportChapter> BuildChapters(storage::UnitOfWork& work, const wire::ExportOptions& options,
                                                        const wire::Draft& draft, ExportSceneNames& sceneNames) const;
    std::vector<exporting::ExportBackMatterSection> BuildBackMatter(storage::UnitOfWork& work,
                                                                    const wire::ExportOptions& options,
                                                                    const wire::Draft& draft) const;
    std::map<std::string, std::string> ResolveInlineImages(const exporting::ExportRequest& request) const;
    std::optional<std::string> ChapterOwnImage(std::int32_t chapterId) const;

    std::shared_ptr<storage::BookRepository> books_;
    std::shared_ptr<storage::DraftRepository> drafts_;
    std::shared_ptr<storage::ChapterRepository> chapters_;
    std::shared_ptr<storage::SceneRepository> scenes_;
    std::shared_ptr<storage::BackMatterSectionRepository> backMatter_;
    std::shared_ptr<storage::TitlePageRepository> titlePages_;
    std::shared_ptr<storage::GlossaryRepository> glossary_;
    std::shared_ptr<RecordImages> images_;
    std::shared_ptr<InlineImages> inlineImages_;
    std::shared_ptr<SceneBreakOrnaments> ornaments_;
    std::shared_ptr<AppSettingsService> settings_;
    std::shared_ptr<ExportSession> session_;
    std::shared_ptr<ExporterFactory> factory_;
    // Without these (tests of the other parts) a request has no maps.
    std::shared_ptr<storage::MapRepository> maps_;
    std::shared_ptr<MapExportService> mapExports_;
};

// Turns a cover of any readable format into PNG unless it is PNG or JPEG already.
std::string NormalizeCoverImage(const std::string& dataUri);

}  // namespace orv::app
