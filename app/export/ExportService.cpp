// Book exports: dialog suggestion, request building from the stored book, rendering and the file write.
#include "app/export/ExportService.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "app/export/BookMapExports.h"
#include "app/images/Base64.h"
#include "base/Errors.h"
#include "export/delta/QuillDeltaJson.h"
#include "export/delta/QuillDeltaText.h"
#include "export/delta/Utf8Text.h"
#include "export/fonts/ExportFontCatalog.h"
#include "export/io/AtomicFile.h"
#include "export/request/ExportErrors.h"
#include "export/request/PageGeometry.h"
#include "imaging/ImageCodec.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>
#include "storage/repositories/ChapterRepository.h"
#include "storage/repositories/GlossaryRepository.h"
#include "wire/contracts/ExportEnums.h"

namespace orv::app {
namespace {

using exporting::ExportChapter;
using exporting::ExportRequest;
namespace delta = exporting::delta;

// Turns a stored book into an export. Export, which ExportToFile also uses, and the preview build
// an ExportRequest from the repositories and pass it to the exporter picked by format and file
// type. BuildExportRequest does the gathering, with helpers for chapters, back matter, inline
// images and the glossary. Building and rendering run inside the session's RunExclusive, because
// the map cache they fill lives in that session and ClearMapCache empties it the same way. The
// dialog suggestion is separate and needs just a scene or book title.
std::optional<delta::QuillDelta> ParseDelta(const std::optional<std::string>& json) {
    if (!json || json->empty()) return std::nullopt;
    return delta::QuillDeltaJson::Parse(*json);
}

std::string LocalStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d_%H%M", &local);
    return buffer;
}

// An absent list is refused, but an empty one passes and simply selects nothing. The returned
// reference points into the options, so it is valid only as long as they are.
const std::vector<std::int32_t>& Required(const json::IntList& list, const char* what) {
    if (!list) throw base::ArgumentError(std::string("The export options do not list the ") + what + ".");
    return *list;
}

}  // namespace

// maps and mapExports may be null, in which case exports carry no maps; the other dependencies are
// used without a test and must be set.
ExportService::ExportService(
    std::shared_ptr<storage::BookRepository> books, std::shared_ptr<storage::DraftRepository> drafts,
    std::shared_ptr<storage::ChapterRepository> chapters, std::shared_ptr<storage::SceneRepository> scenes,
    std::shared_ptr<storage::BackMatterSectionRepository> backMatter,
    std::shared_ptr<storage::TitlePageRepository> titlePages, std::shared_ptr<storage::GlossaryRepository> glossary,
    std::shared_ptr<RecordImages> images, std::shared_ptr<InlineImages> inlineImages,
    std::shared_ptr<SceneBreakOrnaments> ornaments, std::shared_ptr<AppSettingsService> settings,
    std::shared_ptr<ExportSession> session, std::shared_ptr<ExporterFactory> factory,
    std::shared_ptr<storage::MapRepository> maps, std::shared_ptr<MapExportService> mapExports)
    : books_(std::move(books)),
      drafts_(std::move(drafts)),
      chapters_(std::move(chapters)),
      scenes_(std::move(scenes)),
      backMatter_(std::move(backMatter)),
      titlePages_(std::move(titlePages)),
      glossary_(std::move(glossary)),
      images_(std::move(images)),
      inlineImages_(std::move(inlineImages)),
      ornaments_(std::move(ornaments)),
      settings_(std::move(settings)),
      session_(std::move(session)),
      factory_(std::move(factory)),
      maps_(std::move(maps)),
      mapExports_(std::move(mapExports)) {}

// Replaces spaces, slashes and NUL characters, so "Part 1/2" becomes "Part_1_2"; an empty name
// becomes "Export".
std::string ExportService::SanitizeFileName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c == ' ' || c == '/' || c == '\0') c = '_';
    }
    return delta::utf8::IsBlank(out) ? "Export" : out;
}

std::string ExportService::GetFileExtension(std::int32_t fileType) {
    switch (static_cast<wire::ExportFileType>(fileType)) {
        case wire::ExportFileType::Pdf:
            return ".pdf";
        case wire::ExportFileType::Docx:
            return ".docx";
        case wire::ExportFileType::Epub:
            return ".epub";
    }
    // Reached for a number outside the three types above. The switch has no default, so a compiler
    // can warn when a new enumerator is not handled.
    return ".txt";
}

std::string ExportService::GetFilterString(std::int32_t fileType) {
    return GetFileExtension(fileType).substr(1);
}

// Adds an extension only when the path has none: "Novel" with the PDF type becomes "Novel.pdf",
// while "Novel.txt" stays as it is.
std::string ExportService::CompletePath(const std::string& path, std::int32_t fileType) {
    const std::string extension = std::filesystem::path(path).extension().string();
    if (delta::utf8::IsBlank(extension) || extension == ".") return path + GetFileExtension(fileType);
    return path;
}

// A selection of one scene from at most one chapter is named after the scene, anything else after
// the book. When the scene or book looked up is not found, the name starts with "Export".
ExportDialogInfo ExportService::GetExportDialogInfo(const wire::ExportOptions& options) const {
    std::optional<std::string> title;
    const bool oneScene = options.SelectedSceneIds && options.SelectedSceneIds->size() == 1;
    const bool fewChapters = !options.SelectedChapterIds || options.SelectedChapterIds->size() < 2;
    auto work = books_->BeginWork(storage::WorkKind::Read);
    if (oneScene && fewChapters) {
        if (auto scene = scenes_->GetById(work, options.SelectedSceneIds->front())) title = scene->Name;
    } else if (auto book = books_->GetById(work, options.BookId)) {
        title = book->Title;
    }
    ExportDialogInfo info;
    info.FileName =
        SanitizeFileName(title.value_or("Export")) + "_" + LocalStamp() + GetFileExtension(options.FileType);
    info.Filter = GetFilterString(options.FileType);
    info.DefaultPath = settings_->GetAppSettings().DefaultExportPath.value_or(std::string());
    return info;
}

std::vector<std::uint8_t> ExportService::Export(const wire::ExportOptions& options) const {
    // The request is built inside the session call too, because BuildMaps reads and fills the
    // cache without any guard of its own.
    return session_->RunExclusive([&] {
        const ExportRequest request = BuildExportRequest(options);
        return factory_->GetBookExporter(options.ExportFormat, options.FileType).Export(request);
    });
}

std::optional<std::vector<std::uint8_t>> ExportService::TryGeneratePreviewPdf(const wire::ExportOptions& options,
                                                                              std::int32_t generation) const {
    // The preview is a PDF whatever options.FileType says; the book format still comes from the
    // options.
    constexpr std::int32_t kPdf = 0;
    return session_->RunExclusive([&]() -> std::optional<std::vector<std::uint8_t>> {
        // Compared only once this call has its turn, so a preview overtaken while waiting is
        // dropped before any work: number 4 returns nothing if the session is at 5 by then. The
        // number is not looked at again, so a render that has started runs to its end.
        if (generation != session_->PreviewGeneration()) return std::nullopt;
        const ExportRequest request = BuildExportRequest(options);
        return factory_->GetBookExporter(options.ExportFormat, kPdf).Export(request);
    });
}

wire::FunctionResult ExportService::ExportToFile(const wire::ExportOptions& options, const std::string& path) const {
    // Rendering comes first, so a failed export neither records a destination nor touches the
    // file.
    const std::vector<std::uint8_t> bytes = Export(options);
    const std::string destination = CompletePath(path, options.FileType);
    settings_->NoteExportDestination(destination);
    exporting::io::WriteFileAtomically(destination, bytes);
    return wire::MakeFunctionResult(true, std::string(kExportCompletedMessage));
}

bool ExportService::ClearMapCache() const {
    return session_->RunExclusive([&] {
        session_->MapCache().clear();
        return true;
    });
}

std::optional<std::string> ExportService::ChapterOwnImage(std::int32_t chapterId) const {
    return images_->GetChapterImage(chapterId);
}

// Fills the chapters and, in step with them, sceneNames: both lists gain one entry per exported
// chapter or part, which CheckExportPictures relies on to name a scene.
std::vector<ExportChapter> ExportService::BuildChapters(storage::UnitOfWork& work, const wire::ExportOptions& options,
                                                        const wire::Draft& draft, ExportSceneNames& sceneNames) const {
    const auto& chapterIds = Required(options.SelectedChapterIds, "selected chapters");
    const auto& sceneIds = Required(options.SelectedSceneIds, "selected scenes");
    // Sets make the lookups quick and ignore repeats and the order of the selection; chapters and
    // scenes come out in the order the repositories return them.
    const std::set<std::int32_t> chapters(chapterIds.begin(), chapterIds.end());
    const std::set<std::int32_t> scenes(sceneIds.begin(), sceneIds.end());
    std::optional<std::string> defaultImage;
    if (draft.DefaultChapterImagePath && !draft.DefaultChapterImagePath->empty()) {
        defaultImage = images_->GetDraftDefaultChapterImage(draft.Id);
    }
    std::vector<ExportChapter> result;
    for (const wire::Chapter& chapter : chapters_->GetByDraftId(work, draft.Id)) {
        if (!chapters.contains(chapter.Id)) continue;
        ExportChapter entry;
        entry.Title = chapter.Title;
        entry.Subtitle = chapter.Subtitle;
        const bool ownImage = chapter.HeaderImagePath && !chapter.HeaderImagePath->empty();
        // A part page prints its own Content and has no scenes. The draft's default picture and
        // placement do not apply to it: without its own picture it has none.
        if (chapter.Type == static_cast<std::int32_t>(storage::ChapterType::PartPage)) {
            entry.IsActPage = true;
            entry.Content = ParseDelta(chapter.Content);
            entry.ImagePlacement = chapter.HeaderImagePlacement.value_or(0);
            if (ownImage) entry.Image = ChapterOwnImage(chapter.Id);
            result.push_back(std::move(entry));
            // An empty list keeps the indexes aligned with result.
            sceneNames.emplace_back();
            continue;
        }
        // Scenes that print nothing (never written, or emptied) are left out here, once for every writer: a
        // scene break then always stands between two scenes that print, and the first printed scene is the one
        // that opens the chapter. A chapter none of whose scenes print keeps one, as it always has.
        std::optional<delta::QuillDelta> blank;
        std::vector<std::string> names;
        for (const wire::Scene& scene : scenes_->GetByChapterId(work, chapter.Id)) {
            if (!scenes.contains(scene.Id) || !scene.Content || scene.Content->empty()) continue;
            delta::QuillDelta text = ParseDelta(scene.Content).value_or(delta::QuillDelta{});
            if (delta::QuillDeltaText::HasContent(text)) {
                entry.Scenes.push_back(std::move(text));
                names.push_back(scene.Name.value_or(std::string()));
            } else if (!blank) {
                // Just the first blank scene is remembered: with scenes blank, "Storm", blank the
                // chapter prints "Storm" alone, and with two blank ones it keeps the first.
                blank = std::move(text);
            }
        }
        if (entry.Scenes.empty() && blank) entry.Scenes.push_back(std::move(*blank));
        // No selected scene had any content, so the chapter is dropped before either list grows.
        if (entry.Scenes.empty()) continue;
        // A chapter with its own picture path does not fall back to the default, even when loading
        // that picture gives nothing.
        entry.Image = ownImage ? ChapterOwnImage(chapter.Id) : defaultImage;
        entry.ImagePlacement = chapter.HeaderImagePlacement.value_or(draft.DefaultChapterImagePlacement);
        result.push_back(std::move(entry));
        sceneNames.push_back(std::move(names));
    }
    return result;
}

std::vector<exporting::ExportBackMatterSection> ExportService::BuildBackMatter(storage::UnitOfWork& work,
                                                                               const wire::ExportOptions& options,
                                                                               const wire::Draft& draft) const {
    std::vector<exporting::ExportBackMatterSection> result;
    // Unlike the chapter and scene lists, an absent list is allowed here and means no back matter.
    if (!options.SelectedBackMatterSectionIds || options.SelectedBackMatterSectionIds->empty()) return result;
    const std::set<std::int32_t> selected(options.SelectedBackMatterSectionIds->begin(),
                                          options.SelectedBackMatterSectionIds->end());
    for (const auto& section : backMatter_->GetByDraftId(work, draft.Id)) {
        if (!selected.contains(section.Id) || !section.Content ||
            !delta::QuillDeltaText::HasContent(*section.Content)) {
            continue;
        }
        result.push_back({section.Name, ParseDelta(section.Content).value_or(delta::QuillDelta{})});
    }
    return result;
}

// Maps each picture reference in the scenes and back matter to its data URI, so both must already
// be in the request. A reference that does not resolve is left out, and the picture check passes
// over it.
std::map<std::string, std::string> ExportService::ResolveInlineImages(const ExportRequest& request) const {
    std::map<std::string, std::string> images;
    auto walk = [&](const delta::QuillDelta& text) {
        if (!text.Ops) return;
        for (const auto& op : *text.Ops) {
            if (!op.Insert || !op.Insert->Image || images.contains(*op.Insert->Image)) continue;
            if (auto uri = inlineImages_->GetInlineImage(*op.Insert->Image)) images.emplace(*op.Insert->Image, *uri);
        }
    };
    for (const auto& chapter : request.Chapters) {
        for (const auto& scene : chapter.Scenes) walk(scene);
    }
    if (request.BackMatter) {
        for (const auto& section : *request.BackMatter) walk(section.Content);
    }
    return images;
}

namespace {

// Every glossary entry of the world in the reader's alphabetical order (a stable sort, so equal words keep their
// stored order).
std::vector<wire::GlossaryEntry> SortedGlossary(const storage::GlossaryRepository& glossary,
                                                storage::UnitOfWork& work) {
    std::vector<wire::GlossaryEntry> entries = glossary.GetAll(work);
    // The C locale reads as "en_US_POSIX", whose order is by code point; the invariant order suits it better.
    icu::Locale locale = icu::Locale::getDefault();
    if (std::string_view(locale.getName()) == "en_US_POSIX") locale = icu::Locale::getRoot();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    // Without a collator the entries stay in stored order instead of failing the export.
    if (U_FAILURE(status) || !collator) return entries;
    std::stable_sort(entries.begin(), entries.end(), [&](const wire::GlossaryEntry& a, const wire::GlossaryEntry& b) {
        // ICU calls do nothing when handed a status that already reports failure, so each
        // comparison starts with a new one.
        UErrorCode compare = U_ZERO_ERROR;
        return collator->compareUTF8(a.Word.value_or(""), b.Word.value_or(""), compare) == UCOL_LESS;
    });
    return entries;
}

}  // namespace

// Runs in a fixed order: look up book and draft, build the chapters, settle typography and the
// scene break, then fill the request. A standard manuscript returns early with author details and
// a word count; other formats go on to the title page, front matter, maps, back matter, pictures,
// glossary and cover. A missing book, draft or ornament, or an unreadable picture found by the
// check, throws, so no partial request gets out.
ExportRequest ExportService::BuildExportRequest(const wire::ExportOptions& options) const {
    // One read snapshot for the whole request, so a save landing mid-export cannot mix two states of the book.
    auto work = books_->BeginWork(storage::WorkKind::Read);
    const auto book = books_->GetById(work, options.BookId);
    if (!book) throw base::ArgumentError("The book to export was not found.");
    const auto draft = drafts_->GetById(work, options.DraftId);
    if (!draft) throw base::ArgumentError("The draft to export was not found.");
    ExportSceneNames sceneNames;
    std::vector<ExportChapter> chapters = BuildChapters(work, options, *draft, sceneNames);

    const bool manuscript =
        static_cast<wire::ExportFormat>(options.ExportFormat) == wire::ExportFormat::StandardManuscript;
    double fontSize;
    float lineHeight;
    if (manuscript) {
        // Sizes of zero or less count as not chosen: a manuscript then gets 12 and 2.0, while the
        // other formats leave the choice to ExportTypography, which is also given the font and,
        // for the size, the page.
        fontSize = options.FontSize > 0 ? options.FontSize : 12.0;
        lineHeight = options.LineHeight > 0 ? options.LineHeight : 2.0f;
    } else {
        fontSize = exporting::ExportTypography::ResolveFontSize(options.Font, options.PageSize, options.FontSize);
        lineHeight = exporting::ExportTypography::ResolveLineHeight(options.Font, options.LineHeight);
    }

    std::optional<std::string> sceneBreakValue = options.SceneBreakValue;
    // For type 0 a non-empty value names an ornament and is replaced by the path of its file; for
    // other types the value passes through unchanged.
    if (options.SceneBreakType == 0 && options.SceneBreakValue && !options.SceneBreakValue->empty()) {
        const auto ornament = ornaments_->ResolveSceneBreakPath(*options.SceneBreakValue);
        if (!ornament) throw exporting::FileNotFoundError(std::string(kMissingOrnamentMessage));
        sceneBreakValue = ornament->string();
    }

    ExportRequest request;
    request.Title = book->Title;
    request.FontFamily = exporting::fonts::ExportFontCatalog::GetFamilyName(options.Font);
    request.FontSize = fontSize;
    request.LineHeight = lineHeight;
    request.PageWidth = exporting::MapPageWidth(options.PageSize);
    request.PageHeight = exporting::MapPageHeight(options.PageSize);
    request.OutsideMargin = exporting::MapOutsideMargin(options.PageSize);
    request.IndentParagraphs = options.IndentParagraphs;
    request.UseDropCap = options.UseDropCap;
    request.SceneBreakType = options.SceneBreakType;
    request.SceneBreakValue = sceneBreakValue;
    request.EvenPageHeader = options.EvenPageHeader;
    request.OddPageHeader = options.OddPageHeader;
    request.PageNumbers = options.PageNumbers;
    request.SuppressHeaderOnFirstPage = options.SuppressHeaderOnFirstPage;
    request.SuppressPageNumberOnFirstPage = options.SuppressPageNumberOnFirstPage;
    request.HeaderStyle = options.HeaderStyle;
    request.ChapterImageSize = options.ChapterImageSize;
    request.StartChaptersOnRightPage = options.StartChaptersOnRightPage;
    request.IncludeTableOfContents = options.IncludeTableOfContents;
    request.Chapters = std::move(chapters);
    // Needs the chapters and the fields set above, since it is handed the request itself; moving
    // it up would pass it an unfinished one.
    request.InsideMargin = exporting::MapInsideMargin(options.PageSize, options.PrintLayout, request.Chapters, request);
    // For a font size of 12 this is 12 / 72 + 0.5 + 0.2, about 0.867.
    request.HeaderDistance = static_cast<float>(request.FontSize / 72.0 + 0.5 + 0.2);

    if (manuscript) {
        request.AuthorFirstName = options.AuthorFirstName.value_or(std::string());
        request.AuthorLastName = options.AuthorLastName.value_or(std::string());
        request.AuthorAddress = options.AuthorAddress.value_or(std::string());
        request.AuthorPhone = options.AuthorPhone.value_or(std::string());
        request.AuthorEmail = options.AuthorEmail.value_or(std::string());
        request.WordCount = exporting::CountWords(request.Chapters);
        // The steps below are for the other formats, so a manuscript carries no maps, back matter,
        // inline pictures or cover, and its names are not replaced by pen names.
        return request;
    }

    auto pick = [](const std::optional<std::string>& pen, const std::optional<std::string>& legal) {
        return pen && !pen->empty() ? *pen : legal.value_or(std::string());
    };
    request.AuthorFirstName = pick(options.PenFirstName, options.AuthorFirstName);
    request.AuthorLastName = pick(options.PenLastName, options.AuthorLastName);
    if (options.IncludeTitlePage) {
        request.TitlePage = titlePages_->GetByDraftId(work, draft->Id);
        if (request.TitlePage && request.TitlePage->ImagePath && !request.TitlePage->ImagePath->empty()) {
            request.TitlePageImage = images_->GetTitlePageImage(draft->Id);
        }
    }
    // ParseDelta gives nothing for absent or empty text, so a section that is switched on but
    // unwritten stays out of the request.
    if (options.IncludeCopyright) request.Copyright = ParseDelta(draft->Copyright);
    if (options.IncludeDedication) request.Dedication = ParseDelta(draft->Dedication);
    if (options.IncludeForeword) request.Foreword = ParseDelta(draft->Foreword);
    if (options.IncludeIntroduction) request.Introduction = ParseDelta(draft->Introduction);
    if (options.IncludeMaps && maps_ && mapExports_) {
        request.Maps = BuildMaps(work, *maps_, *mapExports_, session_->MapCache(), draft->Id);
    }
    // This step and the next two depend on their order: inline pictures are collected from the
    // back matter just set, and the check can only read pictures that have been resolved.
    request.BackMatter = BuildBackMatter(work, options, *draft);
    request.InlineImages = ResolveInlineImages(request);
    CheckExportPictures(request, sceneNames);
    if (options.IncludeGlossary) request.GlossaryEntries = SortedGlossary(*glossary_, work);
    if (options.IncludeCoverImage) {
        const auto cover = images_->GetBookCover(options.BookId);
        if (cover && !cover->empty()) request.CoverImage = NormalizeCoverImage(*cover);
    }
    return request;
}

// PNG and JPEG covers are returned as they are, without being decoded; other types are decoded and
// encoded again as PNG.
std::string NormalizeCoverImage(const std::string& dataUri) {
    const auto comma = dataUri.find(',');
    const auto colon = dataUri.find(':');
    if (comma == std::string::npos || colon == std::string::npos || colon > comma) {
        throw base::ArgumentError("The cover image is not a valid data URI.");
    }
    const std::string head = dataUri.substr(0, comma);
    // In "data:image/webp;base64" the colon is at 4 and the semicolon at 15, so the type is the 10
    // characters "image/webp"; without a semicolon it runs to the end of the head.
    const auto semicolon = head.find(';', colon);
    const std::string mime =
        head.substr(colon + 1, semicolon == std::string::npos ? std::string::npos : semicolon - colon - 1);
    if (mime == "image/png" || mime == "image/jpeg" || mime == "image/jpg") return dataUri;
    try {
        const auto png =
            imaging::EncodePng(imaging::DecodeImage(DecodeBase64(std::string_view(dataUri).substr(comma + 1))));
        return "data:image/png;base64," + EncodeBase64(png);
    } catch (const std::exception&) {
        throw base::ArgumentError("The cover image could not be read.");
    }
}

}  // namespace orv::app
