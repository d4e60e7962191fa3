// The two steps of a manuscript import: parse a Word file into the pending store, then commit it as a new book.
#include "app/manuscript/ImportService.h"

#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "app/manuscript/BookTextRules.h"
#include "app/manuscript/DraftService.h"
#include "base/Errors.h"
#include "base/StdioFile.h"
#include "export/delta/QuillDeltaJson.h"
#include "export/delta/SmartTypography.h"
#include "export/manuscript/ManuscriptDocxParser.h"
#include "host/UnicodeSpace.h"
#include "json/DateTime.h"
#include "storage/UnitOfWork.h"

namespace orv::app {

namespace {

using exporting::delta::QuillAttributes;
using exporting::delta::QuillDelta;
using exporting::manuscript::ManuscriptDocxParser;
using exporting::manuscript::ParsedManuscript;

// Turns a Word manuscript into a stored book in two calls joined by an import id. ParseManuscript
// reads and parses the file, fills in missing chapter titles, summarises the result for the writer
// and parks the parsed manuscript in the pending store. CommitImport fetches it back by that id,
// builds the book, draft, title page, chapters and scenes in memory, then hands them to the
// repository in one write unit. Both calls log exceptions raised by this work and answer with a
// fixed message. The pending manuscript is cleared only after a successful import, so a failed
// commit can be tried again with the same id.
constexpr std::string_view kSource = "ImportService";
constexpr const char* kDefaultBookTitle = "Imported Manuscript";
constexpr std::int32_t kChapterType = 0;
constexpr std::int32_t kPartType = 1;

// The size is checked before the file is opened or memory is reserved; a file of exactly kFileCap
// bytes still passes. A missing file already throws in file_size.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    const auto size = std::filesystem::file_size(path);
    if (size > ImportService::kFileCap) throw base::NotSupportedError("the file is larger than an import takes");
    auto file = base::OpenStdioFile(path, "rb");
    if (!file) throw base::IoError("the file cannot be opened");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that shrank after its size was taken gives a short read and is refused, so the parser
    // never sees a buffer padded with zeros. An empty file passes here as an empty vector.
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        throw base::IoError("the file could not be read whole");
    }
    return bytes;
}

// Titled chapters use up a number too, while parts do not: a part, "Prologue" and an untitled
// chapter make the last one "Chapter 2". It has to run before the summary is built and the
// manuscript is stored, so that the preview and the imported book show the same titles.
void SynthesizeChapterTitles(ParsedManuscript& manuscript) {
    int number = 0;
    for (auto& chapter : manuscript.Chapters) {
        if (chapter.IsPart) continue;
        ++number;
        if (IsBlank(chapter.Title)) chapter.Title = "Chapter " + std::to_string(number);
    }
}

wire::ManuscriptParseResult BuildParseResult(const ParsedManuscript& manuscript, const std::filesystem::path& path) {
    wire::ManuscriptParseResult result;
    result.Success = true;
    result.FileName = path.filename().string();
    // Without a title in the document the file name stands in, less its extension: "novel.docx"
    // gives "novel".
    result.Title = manuscript.Title ? *manuscript.Title : path.stem().string();
    result.Author = manuscript.Author;
    auto& chapters = result.Chapters.emplace();
    for (const auto& chapter : manuscript.Chapters) {
        wire::ManuscriptChapterSummary summary;
        summary.Title = chapter.Title;
        summary.IsPart = chapter.IsPart;
        summary.SceneCount = static_cast<std::int32_t>(chapter.Scenes.size());
        auto& scenes = summary.Scenes.emplace();
        for (const auto& scene : chapter.Scenes) {
            wire::ManuscriptSceneSummary sceneSummary;
            sceneSummary.WordCount = scene.WordCount;
            sceneSummary.FirstLine = scene.FirstLine;
            summary.WordCount += scene.WordCount;
            scenes.emplace_back(std::move(sceneSummary));
        }
        // Parts are left out of the chapter count, but their scenes and words still count. A part
        // with one 50-word scene and a chapter with two 100-word scenes give 1 chapter, 3 scenes
        // and 250 words.
        if (!chapter.IsPart) ++result.ChapterCount;
        result.SceneCount += summary.SceneCount;
        result.WordCount += summary.WordCount;
        chapters.emplace_back(std::move(summary));
    }
    auto& warnings = result.Warnings.emplace();
    for (const auto& warning : manuscript.Warnings) warnings.emplace_back(warning);
    return result;
}

wire::ManuscriptParseResult ParseFailure(const std::filesystem::path& path, const char* message) {
    wire::ManuscriptParseResult result;
    result.FileName = path.filename().string();
    result.Message = message;
    return result;
}

// Folds blank text into "no value", so that callers can chain fallbacks with a plain test.
std::optional<std::string> NotBlank(const std::optional<std::string>& text) {
    return IsBlank(text) ? std::nullopt : text;
}

std::vector<storage::ImportChapter> BuildChapters(const ParsedManuscript& manuscript, bool underlineAsItalics,
                                                  bool smartTypography, const json::DateTime& now) {
    std::vector<storage::ImportChapter> chapters;
    double chapterPosition = 0;
    for (const auto& parsed : manuscript.Chapters) {
        storage::ImportChapter imported;
        imported.Chapter.Title = parsed.Title;
        // Parts and chapters share one running sequence, which keeps document order: a part
        // followed by two chapters gets 1, 2 and 3. Scene positions start again at 1 in each of
        // them.
        imported.Chapter.Position = ++chapterPosition;
        imported.Chapter.Type = parsed.IsPart ? kPartType : kChapterType;
        imported.Chapter.CreatedOn = now;
        double scenePosition = 0;
        for (const auto& scene : parsed.Scenes) {
            // Works on a new delta and leaves the pending manuscript as parsed, so a second commit
            // after a failure can use other options.
            QuillDelta content =
                underlineAsItalics ? ImportService::ConvertUnderlineToItalics(scene.Delta) : scene.Delta;
            if (smartTypography) content = exporting::delta::SmartTypography::ConvertDelta(content);
            wire::Scene stored;
            stored.Position = ++scenePosition;
            // The position is a double; without the cast to int the name would read "Scene
            // 1.000000".
            stored.Name = "Scene " + std::to_string(static_cast<int>(scenePosition));
            stored.Content = exporting::delta::QuillDeltaJson::Write(content);
            stored.CreatedOn = now;
            imported.Scenes.push_back(std::move(stored));
        }
        // A chapter without scenes gets one empty scene, while a part without scenes is stored
        // with none.
        if (!parsed.IsPart && parsed.Scenes.empty()) {
            wire::Scene empty;
            empty.Position = 1;
            empty.Name = "Scene 1";
            empty.Content = exporting::delta::EmptyDeltaJson;
            empty.CreatedOn = now;
            imported.Scenes.push_back(std::move(empty));
        }
        chapters.push_back(std::move(imported));
    }
    return chapters;
}

}  // namespace

ImportService::ImportService(std::shared_ptr<PendingManuscriptStore> pending,
                             std::shared_ptr<storage::BookRepository> books,
                             std::shared_ptr<storage::AppSettingsRepository> settings,
                             std::shared_ptr<ILoggingService> log)
    : pending_(std::move(pending)), books_(std::move(books)), settings_(std::move(settings)), log_(std::move(log)) {}

wire::ManuscriptParseResult ImportService::ParseManuscript(const std::string& path) const {
    const std::filesystem::path file(path);
    try {
        ParsedManuscript manuscript = ManuscriptDocxParser::Parse(ReadWholeFile(file));
        if (manuscript.Chapters.empty()) return ParseFailure(file, kManuscriptEmpty);
        SynthesizeChapterTitles(manuscript);
        wire::ManuscriptParseResult result = BuildParseResult(manuscript, file);
        // Storing comes last because it moves the manuscript away, and the summary must be read
        // from it first. The new id replaces the previous one, so an earlier parse can no longer
        // be committed; a parse that fails before this point leaves the earlier one pending.
        result.ImportId = pending_->Store(std::move(manuscript));
        return result;
    } catch (const std::exception& error) {
        log_->Error(kSource, "Failed to parse manuscript '" + path + "'", error);
        return ParseFailure(file, kManuscriptUnreadable);
    }
}

wire::ManuscriptImportResult ImportService::CommitImport(const wire::ImportManuscriptRequest& request) const {
    wire::ManuscriptImportResult result;
    // The local pointer shares ownership, so the manuscript stays alive here even if another call
    // clears or replaces the pending one. After a successful import the same id finds nothing and
    // gets the expired message.
    const auto manuscript = pending_->Get(request.ImportId);
    if (!manuscript) {
        result.Message = kImportExpired;
        return result;
    }
    try {
        const json::DateTime now = json::DateTime::UtcNow();
        wire::Book book;
        // The writer's title wins, then the document's, then the default. The last choice always
        // has a value, which makes the dereference below valid.
        const auto title = NotBlank(request.BookTitle)   ? request.BookTitle
                           : NotBlank(manuscript->Title) ? manuscript->Title
                                                         : std::optional<std::string>(kDefaultBookTitle);
        book.Title = std::string(host::TrimWhiteSpace(*title));
        book.CreatedOn = now;

        wire::Draft draft;
        draft.Name = "Draft 1";
        draft.HiddenFrontMatter.emplace();
        draft.CreatedOn = now;

        wire::TitlePage titlePage;
        titlePage.Title = book.Title;
        titlePage.ImagePlacement = 0;
        titlePage.ImageSize = 1;
        titlePage.CreatedOn = now;
        titlePage.Author = NotBlank(manuscript->Author);
        // Settings are read only when the document names no author, and that read unit is finished
        // before the write unit begins.
        if (!titlePage.Author) {
            titlePage.Author = DraftService::GetDefaultAuthor(
                storage::Complete(settings_->BeginWork(storage::WorkKind::Read),
                                  [&](storage::UnitOfWork& work) { return settings_->Get(work); }));
        }

        // Chapters are converted before the write unit opens, so an error in the conversion
        // happens before anything is written.
        auto chapters = BuildChapters(*manuscript, request.UnderlineAsItalics, request.SmartTypography, now);
        result.Book = storage::Complete(books_->BeginWork(storage::WorkKind::Write), [&](storage::UnitOfWork& work) {
            return books_->ImportBook(work, std::move(book), std::move(draft), std::move(titlePage),
                                      std::move(chapters));
        });
        pending_->Clear();
        result.Success = true;
    } catch (const std::exception& error) {
        log_->Error(kSource, "Failed to import manuscript", error);
        // Starts again from a blank answer, so a failure cannot carry a book or a success flag set
        // earlier.
        result = {};
        result.Message = kBookNotCreated;
    }
    return result;
}

// A delta without ops comes back without ops, not with an empty list.
QuillDelta ImportService::ConvertUnderlineToItalics(const QuillDelta& delta) {
    QuillDelta converted;
    if (!delta.Ops) return converted;
    auto& ops = converted.Ops.emplace();
    ops.reserve(delta.Ops->size());
    for (const auto& op : *delta.Ops) {
        auto copy = op;
        if (op.Attributes && op.Attributes->Underline == true) {
            // Built afresh instead of edited, so only bold, strike and the new italic survive on
            // an underlined op: bold with underline becomes bold with italic. Ops whose underline
            // is absent or false are copied unchanged.
            QuillAttributes attributes;
            attributes.Bold = op.Attributes->Bold;
            attributes.Strike = op.Attributes->Strike;
            attributes.Italic = true;
            copy.Attributes = attributes;
        }
        ops.push_back(std::move(copy));
    }
    return converted;
}

}  // namespace orv::app
