// Drafts: creation with their starting content, copies, front matter and the title page.
#include "app/manuscript/DraftService.h"

#include <algorithm>
#include <charconv>

#include "app/manuscript/SceneService.h"
#include "export/delta/QuillDeltaText.h"
#include "host/UnicodeSpace.h"
#include "json/DateTime.h"

namespace orv::app {

namespace {

using storage::DraftColumn;
using storage::UnitOfWork;
using storage::WorkKind;
using wire::FrontMatterType;

// Image files copied for rows of an uncommitted unit: removed again unless kept once the unit has committed.
class CopiedImages {
public:
    // Keeps a plain reference, so the RecordImages must outlive this object.
    // CreateDraftFromExisting passes the one its service holds.
    explicit CopiedImages(const RecordImages& images) : images_(images) {}
    // Not copyable: two objects with the same list would both clean up, and one that was not kept
    // would remove files the other had kept.
    CopiedImages(const CopiedImages&) = delete;
    CopiedImages& operator=(const CopiedImages&) = delete;
    // Runs on every way out of the scope, so an exception between the first copy and the commit
    // still clears the files made so far.
    ~CopiedImages() {
        if (kept_) return;
        for (const auto& [slot, id] : made_) {
            // The catch sits inside the loop so that one failed removal does not stop the others.
            // Nothing may escape either, as an exception leaving a destructor ends the program.
            try {
                images_.RemoveImage(slot, id);
            } catch (...) {
                // The command's own failure is the one to report; a file left behind is only residue.
            }
        }
    }

    // Copies the picture of sourceId for targetId and returns the new file's name, or null when
    // CopyImage gives none.
    std::optional<std::string> Copy(ImageSlot slot, std::int64_t sourceId, std::int64_t targetId) {
        auto name = images_.CopyImage(slot, sourceId, targetId);
        // Only real copies are noted for removal. With equal ids the target is the source's own
        // picture, and undoing it would delete the original.
        if (name && sourceId != targetId) made_.emplace_back(slot, targetId);
        return name;
    }
    // Call this only after the commit; from then on the rows refer to the files and the destructor
    // must leave them alone.
    void Keep() noexcept { kept_ = true; }

private:
    const RecordImages& images_;
    // Slot and target id of each copy, which is what RemoveImage needs to find the file again.
    std::vector<std::pair<ImageSlot, std::int64_t>> made_;
    bool kept_ = false;
};

bool HasText(const std::optional<std::string>& text) {
    return !IsBlank(text);
}

// Rich text is stored as delta JSON, and even an empty document is a non-blank string, so the
// plain blank test would report content where there is none.
bool HasRichText(const std::optional<std::string>& deltaJson) {
    return exporting::delta::QuillDeltaText::HasContent(deltaJson);
}

// The column that holds a front-matter text section; none for the title page, the maps and unknown values.
std::optional<DraftColumn> TextColumnOf(std::int32_t type) {
    switch (static_cast<FrontMatterType>(type)) {
        case FrontMatterType::Copyright:
            return DraftColumn::Copyright;
        case FrontMatterType::Dedication:
            return DraftColumn::Dedication;
        case FrontMatterType::Foreword:
            return DraftColumn::Foreword;
        case FrontMatterType::Introduction:
            return DraftColumn::Introduction;
        default:
            return std::nullopt;
    }
}

// Trimming removes the joining space when one part is absent: "Ann" with no last name gives "Ann
// ", then "Ann". Two absent parts give an empty string, which GetDefaultAuthor takes as no name.
std::string JoinName(const std::optional<std::string>& first, const std::optional<std::string>& last) {
    const std::string joined = first.value_or("") + " " + last.value_or("");
    return std::string(host::TrimWhiteSpace(joined));
}

// The general numeric form: the shortest digits that read back as the same number, written out in full unless
// the decimal exponent is -5 and below or 15 and above, where "1E+15" and "1E-05" are used. Choosing between the two
// by length alone would turn a volume 100000 into "1e+05".
std::string FormatNumber(double value) {
    char buffer[64];
    // The scientific form is made first because it exposes the decimal exponent: 2.5 becomes
    // "2.5e+00" and 100000 becomes "1e+05".
    const auto scientificEnd = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    std::string scientific(buffer, scientificEnd);
    const auto mark = scientific.find('e');
    if (mark == std::string::npos) return scientific;  // infinity or not a number
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so a plus is skipped: "+15" is read from
    // "15", while "-05" is read whole as -5. Without the skip the exponent would stay 0 and large
    // numbers would be written out in full.
    std::from_chars(scientific.data() + mark + 1 + (scientific[mark + 1] == '+'), scientific.data() + scientific.size(),
                    exponent);
    // 100000 has exponent 5 and goes on to the fixed form, and so does 0.0001 with exponent -4.
    // 0.00001 has exponent -5 and leaves here as "1E-05".
    if (value != 0 && (exponent >= 15 || exponent <= -5)) {
        scientific[mark] = 'E';
        return scientific;
    }
    // The buffer can be reused because the scientific text was copied into its own string. It is
    // large enough, since only exponents from -4 to 14 get here.
    const auto fixedEnd = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    return std::string(buffer, fixedEnd);
}

wire::FrontMatterSectionStatus Status(FrontMatterType type, bool hasContent) {
    wire::FrontMatterSectionStatus status;
    status.Type = static_cast<std::int32_t>(type);
    status.HasContent = hasContent;
    return status;
}

}  // namespace

// Builds, copies and edits drafts together with the rows that hang off them: title page, maps,
// back matter, chapters and scenes. Creating or copying a draft passes one write unit through
// several repositories, so the draft appears complete or not at all. Simple edits are mostly
// funnelled through UpdateColumn, one unit per call. When a draft is copied, image files lie
// outside the transaction, and CopiedImages ties their fate to the commit.
DraftService::DraftService(std::shared_ptr<storage::DraftRepository> drafts,
                           std::shared_ptr<storage::TitlePageRepository> titlePages,
                           std::shared_ptr<storage::MapRepository> maps, std::shared_ptr<storage::BookRepository> books,
                           std::shared_ptr<storage::AppSettingsRepository> settings,
                           std::shared_ptr<storage::ChapterRepository> chapters,
                           std::shared_ptr<storage::SceneRepository> scenes,
                           std::shared_ptr<storage::BackMatterSectionRepository> backMatter,
                           std::shared_ptr<RecordImages> images)
    : drafts_(std::move(drafts)),
      titlePages_(std::move(titlePages)),
      maps_(std::move(maps)),
      books_(std::move(books)),
      settings_(std::move(settings)),
      chapters_(std::move(chapters)),
      scenes_(std::move(scenes)),
      backMatter_(std::move(backMatter)),
      images_(std::move(images)) {}

std::vector<wire::Draft> DraftService::GetDrafts(std::int32_t bookId) const {
    return storage::Complete(drafts_->BeginWork(WorkKind::Read),
                             [&](UnitOfWork& work) { return drafts_->GetByBookId(work, bookId); });
}

std::optional<wire::TitlePage> DraftService::GetTitlePage(std::int32_t draftId) const {
    return storage::Complete(drafts_->BeginWork(WorkKind::Read),
                             [&](UnitOfWork& work) { return titlePages_->GetByDraftId(work, draftId); });
}

bool DraftService::DraftExists(std::int32_t draftId) const {
    return storage::Complete(drafts_->BeginWork(WorkKind::Read),
                             [&](UnitOfWork& work) { return drafts_->GetById(work, draftId).has_value(); });
}

std::optional<wire::Draft> DraftService::CreateDraft(std::int32_t bookId,
                                                     const std::optional<std::string>& name) const {
    if (IsBlank(name)) return std::nullopt;
    return storage::Complete(drafts_->BeginWork(WorkKind::Write),
                             [&](UnitOfWork& work) { return CreateDraft(work, bookId, name); });
}

std::optional<wire::Draft> DraftService::CreateDraft(UnitOfWork& work, std::int32_t bookId,
                                                     const std::optional<std::string>& name) const {
    // Checked here as well, because a caller with its own unit, such as BookService::CreateBook,
    // does not pass through the overload above.
    if (IsBlank(name)) return std::nullopt;

    wire::Draft draft;
    draft.Name = name;
    draft.BookId = bookId;
    // Starts as a present but empty list, meaning that nothing is hidden.
    draft.HiddenFrontMatter.emplace();
    draft.CreatedOn = json::DateTime::UtcNow();
    // The returned record carries the new Id, which the title page, the back matter and the
    // chapter below refer to, so this insert comes first.
    draft = drafts_->Insert(work, std::move(draft));

    titlePages_->Insert(work, CreateDefaultTitlePage(work, draft));
    backMatter_->SeedNewDraft(work, draft.Id);

    wire::Chapter chapter;
    chapter.Title = "Chapter 1";
    chapter.DraftId = draft.Id;
    chapter.Position = 1;
    chapter.Type = static_cast<std::int32_t>(storage::ChapterType::Chapter);
    chapter.CreatedOn = json::DateTime::UtcNow();
    // Reassigned for the same reason: the scene needs the stored chapter's Id.
    chapter = chapters_->Insert(work, std::move(chapter));

    scenes_->Insert(work, SceneService::NewScene(chapter.Id, "Scene 1", 1));

    return draft;
}

// Copies the database rows first, then the pictures, because each file is copied for the id of a
// row that must already exist. The rows arrive with the source's image paths, and the later steps
// replace these with the paths of the new files.
std::optional<wire::Draft> DraftService::CreateDraftFromExisting(std::int32_t sourceDraftId,
                                                                 const std::optional<std::string>& name) const {
    if (IsBlank(name)) return std::nullopt;

    // Declared before the copied images and so destroyed after them: on failure the files are
    // removed while this unit is still open, before its rollback frees the ids.
    auto work = drafts_->BeginWork(WorkKind::Write);
    // Files copied for rows of this unit carry the rows' new ids; ids that a rollback frees are handed out again, so
    // the files must go with the rows they were made for.
    CopiedImages copied(*images_);

    // Kept for the header picture loop below, which needs the old chapter ids to look up the new
    // ones in ChapterIdMap.
    const std::vector<wire::Chapter> sourceChapters = chapters_->GetByDraftId(work, sourceDraftId);
    storage::DraftCopyResult copy = drafts_->CopyDraft(work, sourceDraftId, *name);
    // A reference into the copy result, so the image path set further down is also in the draft
    // that is returned.
    wire::Draft& draft = copy.Draft;

    if (const auto sourcePage = titlePages_->GetByDraftId(work, sourceDraftId)) {
        wire::TitlePage page = *sourcePage;
        // Clears the source's identity and edit time so that the page goes in as a new row of the
        // new draft. Its ImagePath still names the source's picture until the step further down.
        page.Id = 0;
        page.DraftId = draft.Id;
        page.CreatedOn = json::DateTime::UtcNow();
        page.UpdatedOn = std::nullopt;
        titlePages_->Insert(work, std::move(page));
    }

    for (const wire::Chapter& chapter : sourceChapters) {
        if (!chapter.HeaderImagePath || chapter.HeaderImagePath->empty()) continue;
        const auto target = copy.ChapterIdMap.find(chapter.Id);
        // A source chapter without an entry in the map has no counterpart to receive a picture and
        // is skipped.
        if (target == copy.ChapterIdMap.end()) continue;
        chapters_->UpdateHeaderImagePath(work, target->second,
                                         copied.Copy(ImageSlot::ChapterImage, chapter.Id, target->second));
    }

    if (draft.DefaultChapterImagePath && !draft.DefaultChapterImagePath->empty()) {
        // Updates the record in memory and then the column, so the returned draft and the stored
        // row agree.
        draft.DefaultChapterImagePath = copied.Copy(ImageSlot::DraftDefaultChapterImage, sourceDraftId, draft.Id);
        drafts_->UpdateColumn(work, draft.Id, DraftColumn::DefaultChapterImagePath, draft.DefaultChapterImagePath);
    }

    // Read again because the inserted page was moved away and Update needs the stored row. The
    // picture is copied by draft ids, not by the title page's own id.
    if (auto page = titlePages_->GetByDraftId(work, draft.Id); page && page->ImagePath && !page->ImagePath->empty()) {
        page->ImagePath = copied.Copy(ImageSlot::TitlePageImage, sourceDraftId, draft.Id);
        titlePages_->Update(work, *page);
    }

    for (const wire::Map& sourceMap : maps_->GetByDraftId(work, sourceDraftId)) {
        wire::Map map = sourceMap;
        map.Id = 0;
        map.DraftId = draft.Id;
        map.CreatedOn = json::DateTime::UtcNow();
        map.UpdatedOn = std::nullopt;
        // The map goes in before its picture is copied, since the copy needs the new id. If map 4
        // is stored as 9, the picture of 4 is copied for 9 and the path of 9 is then rewritten.
        map = maps_->Insert(work, std::move(map));
        if (sourceMap.ImagePath && !sourceMap.ImagePath->empty()) {
            maps_->UpdateImagePath(work, map.Id, copied.Copy(ImageSlot::MapImage, sourceMap.Id, map.Id));
        }
    }

    work.Commit();
    // Must come after the commit: if Commit throws, the copies are still unkept and get removed.
    // Nothing that can throw stands between the two lines.
    copied.Keep();
    return draft;
}

wire::FunctionResult DraftService::RenameDraft(std::int32_t draftId, const std::optional<std::string>& name) const {
    if (IsBlank(name)) return wire::MakeFunctionResult(false, kNameCannotBeEmpty);
    return wire::MakeFunctionResult(storage::Complete(drafts_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        return drafts_->UpdateName(work, draftId, *name);
    }));
}

wire::FunctionResult DraftService::DeleteDraft(std::int32_t draftId) const {
    const bool deleted = storage::Complete(drafts_->BeginWork(WorkKind::Write),
                                           [&](UnitOfWork& work) { return drafts_->Delete(work, draftId); });
    if (deleted) return wire::MakeFunctionResult(true);
    return wire::MakeFunctionResult(false, kDraftNotFound);
}

wire::FunctionResult DraftService::UpdateDefaultChapterImagePath(std::int32_t draftId,
                                                                 const std::optional<std::string>& fileName) const {
    return UpdateColumn(draftId, DraftColumn::DefaultChapterImagePath, fileName);
}

wire::FunctionResult DraftService::UpdateDefaultChapterImagePlacement(std::int32_t draftId,
                                                                      std::int32_t placement) const {
    return wire::MakeFunctionResult(storage::Complete(drafts_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        return drafts_->UpdateDefaultChapterImagePlacement(work, draftId, placement);
    }));
}

wire::FunctionResult DraftService::UpdateFrontMatter(std::int32_t draftId, std::int32_t type,
                                                     const std::optional<std::string>& content) const {
    // The title page, the maps and unknown types have no text column, so they are refused before a
    // unit is opened.
    const auto column = TextColumnOf(type);
    if (!column) return wire::MakeFunctionResult(false);
    return UpdateColumn(draftId, *column, content);
}

wire::FunctionResult DraftService::UpdateColumn(std::int32_t draftId, DraftColumn column,
                                                const std::optional<std::string>& value) const {
    return wire::MakeFunctionResult(storage::Complete(drafts_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        return drafts_->UpdateColumn(work, draftId, column, value);
    }));
}

wire::FrontMatterStatusResult DraftService::GetFrontMatterStatus(std::int32_t draftId) const {
    // One read unit covers the three queries so that they describe the same state of the draft. It
    // ends before the texts are examined, which needs no database.
    auto work = drafts_->BeginWork(WorkKind::Read);
    const auto draft = drafts_->GetById(work, draftId);
    const auto page = titlePages_->GetByDraftId(work, draftId);
    const auto maps = maps_->GetByDraftId(work, draftId);
    work.Commit();

    const bool titlePageHasContent =
        page && (HasText(page->Title) || HasText(page->Subtitle) || HasText(page->Series) || HasText(page->Author) ||
                 HasText(page->ImagePath));
    // A map counts once it has a picture or a linked location; a map fresh from
    // MapService::CreateMap has neither and does not count.
    const bool mapsHaveContent = std::any_of(maps.begin(), maps.end(), [](const wire::Map& map) {
        return HasText(map.ImagePath) || map.LocationId.has_value();
    });

    wire::FrontMatterStatusResult result;
    // The list always has the same six entries in the same order. For a draft that is not found,
    // the four text sections report no content instead of failing.
    result.Sections.emplace();
    auto& sections = *result.Sections;
    sections.emplace_back(Status(FrontMatterType::TitlePage, titlePageHasContent));
    sections.emplace_back(Status(FrontMatterType::Map, mapsHaveContent));
    sections.emplace_back(Status(FrontMatterType::Copyright, draft && HasRichText(draft->Copyright)));
    sections.emplace_back(Status(FrontMatterType::Dedication, draft && HasRichText(draft->Dedication)));
    sections.emplace_back(Status(FrontMatterType::Foreword, draft && HasRichText(draft->Foreword)));
    sections.emplace_back(Status(FrontMatterType::Introduction, draft && HasRichText(draft->Introduction)));
    return result;
}

wire::FunctionResult DraftService::UpdateHiddenFrontMatter(
    std::int32_t draftId, const std::optional<std::vector<std::int32_t>>& hidden) const {
    // Collects the known values once each, in order of first appearance: the title page sent twice
    // with an unknown number leaves one entry.
    std::vector<std::int32_t> kept;
    if (hidden) {
        for (std::int32_t value : *hidden) {
            // The range test relies on TitlePage being the lowest and Map the highest front matter
            // value; a new type outside that range would be dropped here.
            const bool known = value >= static_cast<std::int32_t>(FrontMatterType::TitlePage) &&
                               value <= static_cast<std::int32_t>(FrontMatterType::Map);
            if (known && std::find(kept.begin(), kept.end(), value) == kept.end()) kept.push_back(value);
        }
    }
    // An absent list is stored the same way as an empty one, so it clears what was hidden before.
    return UpdateColumn(draftId, DraftColumn::HiddenFrontMatter,
                        storage::DraftRepository::SerializeHiddenFrontMatter(kept));
}

wire::FunctionResult DraftService::UpdateTitlePage(const std::optional<wire::TitlePage>& titlePage) const {
    if (!titlePage) return wire::MakeFunctionResult(false);
    return wire::MakeFunctionResult(storage::Complete(
        drafts_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) { return titlePages_->Update(work, *titlePage); }));
}

wire::TitlePage DraftService::CreateDefaultTitlePage(UnitOfWork& work, const wire::Draft& draft) const {
    // Must be read through the caller's unit: when BookService::CreateBook calls, the book was
    // inserted in that same unit and is not committed yet.
    const std::optional<wire::Book> book = books_->GetById(work, draft.BookId);
    // The settings come through a unit of their own, begun by the settings repository while the
    // caller's write unit is still open.
    const std::optional<wire::AppSettings> settings = storage::Complete(
        settings_->BeginWork(WorkKind::Read), [&](UnitOfWork& settingsWork) { return settings_->Get(settingsWork); });

    wire::TitlePage page;
    page.DraftId = draft.Id;
    if (book) {
        page.Title = book->Title;
        page.Subtitle = book->Subtitle;
    }
    page.Series = BuildSeriesText(book);
    page.Author = GetDefaultAuthor(settings);
    page.ImagePlacement = 0;
    page.ImageSize = 1;
    page.CreatedOn = json::DateTime::UtcNow();
    return page;
}

// The pen name wins over the author name as a whole, and the two are not mixed: a pen first name
// alone is used even if both author names are filled in. Null when neither yields any text.
std::optional<std::string> DraftService::GetDefaultAuthor(const std::optional<wire::AppSettings>& settings) {
    if (!settings) return std::nullopt;
    std::string pen = JoinName(settings->PenFirstName, settings->PenLastName);
    if (!pen.empty()) return pen;
    std::string author = JoinName(settings->AuthorFirstName, settings->AuthorLastName);
    if (!author.empty()) return author;
    return std::nullopt;
}

// A volume number without a series gives null. The series "Tides" alone stays "Tides", with volume
// 3 it becomes "Tides, Book 3", and with 2.5 "Tides, Book 2.5".
std::optional<std::string> DraftService::BuildSeriesText(const std::optional<wire::Book>& book) {
    if (!book || IsBlank(book->Series)) return std::nullopt;
    if (!book->VolumeNumber) return book->Series;
    return *book->Series + ", Book " + FormatNumber(*book->VolumeNumber);
}

}  // namespace orv::app
