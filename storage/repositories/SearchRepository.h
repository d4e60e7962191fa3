// The read side of the search across a world: rich-text contents streamed through one reused buffer, and the
// small rows of world items, their text fields, glossary entries and plots.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage/UnitOfWork.h"
#include "storage/WorldConnectionManager.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

struct SearchSceneRow {
    std::int32_t SceneId = 0;
    std::string SceneName;
    std::string ChapterTitle;
    std::int32_t BookId = 0;
    std::string BookTitle;
};

struct SearchChapterRow {
    std::int32_t ChapterId = 0;
    std::string ChapterTitle;
    std::optional<std::string> ChapterSubtitle;
    std::int32_t BookId = 0;
    std::string BookTitle;
};

struct SearchNoteRow {
    std::int32_t NoteId = 0;
    std::string NoteName;
    std::optional<std::int32_t> ParentNoteId;
};

struct SearchWorldItemRow {
    std::int32_t ItemId = 0;
    std::int32_t ItemType = 0;
    std::string Name;
};

struct SearchFieldRow {
    std::string Label;
    std::int32_t FieldType = 0;
    std::string Value;
};

struct SearchGlossaryRow {
    std::int32_t EntryId = 0;
    std::string Word;
    std::optional<std::string> Definition;
    std::optional<std::string> Etymology;
    std::optional<std::string> UsageExample;
};

struct SearchPlotRow {
    std::int32_t PlotId = 0;
    std::string PlotName;
    std::optional<std::string> Archetype;
    std::optional<std::string> Summary;
    std::int32_t StorylineId = 0;
    std::string StorylineName;
    std::vector<std::string> EventTexts;
};

// The row and its content's UTF-8 bytes (empty for NULL); both are valid only during the call.
template <class Row>
using SearchContentHandler = std::function<void(const Row& row, std::span<const char> content)>;
// Whether the handler needs a content at all; one it turns down reaches the handler as an empty span.
using SearchContentFilter = std::function<bool(std::span<const char> content)>;

// One instance serves one search at a time: its read buffer is shared by every row of that search.
class SearchRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    static constexpr std::size_t kInitialBufferSize = 65536;

    explicit SearchRepository(std::shared_ptr<WorldConnectionManager> worlds);

    UnitOfWork BeginWork(WorkKind kind) const;

    // Scenes of each book's current draft, by book title (ignoring ASCII case), book id, chapter and scene position.
    // With a filter, every content is read once in table order and only the contents it wants are read again in
    // the search's order: for a phrase that few scenes hold, that is most of the reading saved.
    void ReadScenes(UnitOfWork& work, const SearchContentHandler<SearchSceneRow>& handler,
                    const SearchContentFilter& wanted = {});
    // Chapters of each book's current draft, in the same book order, then by position.
    void ReadChapters(UnitOfWork& work, const SearchContentHandler<SearchChapterRow>& handler);
    // Every note, in no particular order (for breadcrumbs).
    std::vector<SearchNoteRow> GetNotes(UnitOfWork& work) const;
    // Notes by name, then id, with their content.
    void ReadNotes(UnitOfWork& work, const SearchContentHandler<SearchNoteRow>& handler);
    // Items of the given kinds by kind, name and id. The kinds come from the service's fixed table only.
    std::vector<SearchWorldItemRow> GetWorldItems(UnitOfWork& work, const std::vector<std::int32_t>& itemTypes) const;
    // The non-empty text-like fields (text input, text area, rich text, dropdown, text list) of items of the given
    // kinds, by owner, each owner's fields in field order.
    std::unordered_map<std::int32_t, std::vector<SearchFieldRow>> GetTextFields(
        UnitOfWork& work, const std::vector<std::int32_t>& itemTypes) const;
    // Glossary entries by word.
    std::vector<SearchGlossaryRow> GetGlossaryEntries(UnitOfWork& work) const;
    // Plots by storyline position and plot position, each with its non-empty event texts in event order.
    std::vector<SearchPlotRow> GetPlots(UnitOfWork& work) const;

    // The read buffer's present size, which only grows.
    std::size_t BufferSize() const { return buffer_.size(); }

private:
    // Runs the one-column content lookup for the row id and copies its bytes into the read buffer, growing it to the
    // larger of twice its size and the need; a missing row or NULL reads as empty. With `name`, the lookup's second
    // column is copied there.
    std::span<const char> ReadContent(Statement& lookup, std::int32_t id, std::string* name = nullptr);
    // Grows the read buffer, as ReadContent does, to hold a content of this size.
    void MakeRoomFor(std::size_t size);
    // Copies a row's content column into the read buffer, growing it as ReadContent does.
    std::span<const char> CopyContent(const Statement& row, int column);

    std::shared_ptr<WorldConnectionManager> worlds_;
    std::vector<char> buffer_;
};

}  // namespace orv::storage
