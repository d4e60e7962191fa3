// The search's reads: one statement per source, contents handed over row by row.
#include "storage/repositories/SearchRepository.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "storage/StorageError.h"

namespace orv::storage {

namespace {

// Field types whose value is text worth searching: text input, text area, rich text, dropdown, text list.
constexpr std::int32_t kTextFieldTypes[] = {0, 1, 2, 3, 4};

// The kinds as decimal numbers for an IN list; they are integers from the service's own table, never request text.
std::string InList(const std::vector<std::int32_t>& itemTypes) {
    std::string list;
    for (const std::int32_t type : itemTypes) {
        if (!list.empty()) list += ", ";
        list += std::to_string(type);
    }
    return list;
}

// A chapter of some book's current draft, with what its scenes' rows carry.
struct PlacedChapter {
    std::int32_t Id;
    double Position;
    std::string Title;
    std::int32_t BookId;
    std::string BookTitle;
};

// The chapters in book order (title ignoring ASCII case, then id), then by position: a few rows, sorted by SQLite.
std::vector<PlacedChapter> ChaptersInOrder(Connection& connection) {
    auto select = connection.Prepare(
        "SELECT c.id, c.position, c.title, b.id, b.title FROM chapter c "
        "JOIN book b ON b.current_draft_id = c.draft_id "
        "ORDER BY b.title COLLATE NOCASE, b.id, c.position;");
    std::vector<PlacedChapter> chapters;
    while (select.Step()) {
        chapters.push_back({select.GetInt32(0), select.GetDouble(1), select.GetString(2), select.GetInt32(3),
                            select.GetString(4)});
    }
    return chapters;
}

struct OrderedScene {
    const PlacedChapter* Chapter;
    std::int32_t Id;
};

// The scenes of those chapters in the search's order. Every scene's chapter and position come from their index
// alone, so no content page is read, and nothing as large as a title goes through a sorter. Chapters of one book at
// one position share it: their scenes then go by scene position across them.
std::vector<OrderedScene> ScenesInOrder(Connection& connection, const std::vector<PlacedChapter>& chapters) {
    struct PlacedScene {
        std::int32_t ChapterId;
        double Position;
        std::int32_t Id;
    };
    std::vector<PlacedScene> scenes;
    auto select = connection.Prepare("SELECT chapter_id, position, id FROM scene ORDER BY chapter_id, position;");
    while (select.Step()) scenes.push_back({select.GetInt32(0), select.GetDouble(1), select.GetInt32(2)});
    const auto scenesOf = [&](std::int32_t chapterId) {
        const auto first = std::lower_bound(scenes.begin(), scenes.end(), chapterId,
                                            [](const PlacedScene& s, std::int32_t id) { return s.ChapterId < id; });
        auto last = first;
        while (last != scenes.end() && last->ChapterId == chapterId) ++last;
        return std::span<const PlacedScene>(first, last);
    };
    std::vector<OrderedScene> ordered;
    std::vector<std::pair<double, OrderedScene>> tied;
    for (std::size_t i = 0; i < chapters.size();) {
        std::size_t end = i + 1;
        while (end < chapters.size() && chapters[end].BookId == chapters[i].BookId &&
               chapters[end].Position == chapters[i].Position) {
            ++end;
        }
        if (end == i + 1) {
            for (const PlacedScene& scene : scenesOf(chapters[i].Id)) ordered.push_back({&chapters[i], scene.Id});
        } else {
            tied.clear();
            for (std::size_t k = i; k < end; ++k) {
                for (const PlacedScene& scene : scenesOf(chapters[k].Id)) {
                    tied.emplace_back(scene.Position, OrderedScene{&chapters[k], scene.Id});
                }
            }
            std::stable_sort(tied.begin(), tied.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [position, scene] : tied) ordered.push_back(scene);
        }
        i = end;
    }
    return ordered;
}

void AssignOptional(std::optional<std::string>& target, const Statement& row, int column) {
    if (row.IsNull(column)) {
        target.reset();
    } else {
        target = row.GetTextView(column);
    }
}

}  // namespace

SearchRepository::SearchRepository(std::shared_ptr<WorldConnectionManager> worlds)
    : worlds_(std::move(worlds)), buffer_(kInitialBufferSize) {
    if (!worlds_) throw InvalidOperationError("SearchRepository needs the project connection manager");
}

UnitOfWork SearchRepository::BeginWork(WorkKind kind) const {
    return worlds_->BeginWork(kind);
}

void SearchRepository::MakeRoomFor(std::size_t size) {
    if (size > buffer_.size()) buffer_.resize(std::max(buffer_.size() * 2, size));
}

std::span<const char> SearchRepository::CopyContent(const Statement& row, int column) {
    const std::string_view bytes = row.GetTextView(column);
    const std::size_t size = bytes.size();
    MakeRoomFor(size);
    if (size != 0) std::memcpy(buffer_.data(), bytes.data(), size);
    return std::span<const char>(buffer_.data(), size);
}

std::span<const char> SearchRepository::ReadContent(Statement& lookup, std::int32_t id, std::string* name) {
    lookup.Bind("@id", id);
    std::span<const char> content(buffer_.data(), 0);
    if (lookup.Step()) {
        if (name) *name = lookup.GetTextView(1);
        content = CopyContent(lookup, 0);
    } else if (name) {
        name->clear();
    }
    // The lookup lets go of the row before the handler runs, as a stream would be closed.
    lookup.Reset();
    return content;
}

// Each reader orders the small columns alone and fetches every content by its row id: sorted with the contents, a
// large manuscript went through SQLite's sorter and out to a temporary file and back.
void SearchRepository::ReadScenes(UnitOfWork& work, const SearchContentHandler<SearchSceneRow>& handler,
                                  const SearchContentFilter& wanted) {
    auto& connection = work.GetConnection();
    const std::vector<PlacedChapter> chapters = ChaptersInOrder(connection);
    const std::vector<OrderedScene> ordered = ScenesInOrder(connection, chapters);
    // With a filter: every scene's name and whether its content is wanted, by id, from one pass over the table.
    struct Scanned {
        std::int32_t Id;
        bool Wanted;
        std::string Name;
    };
    std::vector<Scanned> scanned;
    if (wanted) {
        auto scan = connection.Prepare("SELECT id, name, content FROM scene;");
        while (scan.Step()) {
            // The filter only looks, so it looks at SQLite's own bytes: a copy would be a second pass over them. The
            // buffer still grows as if the content had been read, so its size never depends on the phrase.
            const std::string_view bytes = scan.GetTextView(2);
            MakeRoomFor(bytes.size());
            const bool keep = wanted(std::span<const char>(bytes.data(), bytes.size()));
            scanned.push_back({scan.GetInt32(0), keep, std::string(scan.GetTextView(1))});
        }
        std::sort(scanned.begin(), scanned.end(), [](const Scanned& a, const Scanned& b) { return a.Id < b.Id; });
    }
    auto content = connection.Prepare("SELECT content, name FROM scene WHERE id = @id;");
    SearchSceneRow row;
    for (const auto& [chapter, sceneId] : ordered) {
        row.SceneId = sceneId;
        row.ChapterTitle = chapter->Title;
        row.BookId = chapter->BookId;
        row.BookTitle = chapter->BookTitle;
        if (!wanted) {
            handler(row, ReadContent(content, sceneId, &row.SceneName));
            continue;
        }
        const auto found = std::lower_bound(scanned.begin(), scanned.end(), sceneId,
                                            [](const Scanned& s, std::int32_t id) { return s.Id < id; });
        // A scene added since the pass above is read as any scene without a filter would be.
        if (found == scanned.end() || found->Id != sceneId || found->Wanted) {
            handler(row, ReadContent(content, sceneId, &row.SceneName));
        } else {
            row.SceneName = found->Name;
            handler(row, std::span<const char>(buffer_.data(), 0));
        }
    }
}

void SearchRepository::ReadChapters(UnitOfWork& work, const SearchContentHandler<SearchChapterRow>& handler) {
    auto& connection = work.GetConnection();
    auto select = connection.Prepare(
        "SELECT c.id, c.title, c.subtitle, b.id, b.title FROM chapter c "
        "JOIN book b ON b.current_draft_id = c.draft_id "
        "ORDER BY b.title COLLATE NOCASE, b.id, c.position;");
    auto content = connection.Prepare("SELECT content FROM chapter WHERE id = @id;");
    SearchChapterRow row;
    while (select.Step()) {
        row.ChapterId = select.GetInt32(0);
        row.ChapterTitle = select.GetTextView(1);
        AssignOptional(row.ChapterSubtitle, select, 2);
        row.BookId = select.GetInt32(3);
        row.BookTitle = select.GetTextView(4);
        handler(row, ReadContent(content, row.ChapterId));
    }
}

std::vector<SearchNoteRow> SearchRepository::GetNotes(UnitOfWork& work) const {
    auto select = work.GetConnection().Prepare("SELECT id, name, parent_item_id FROM world_item WHERE type_id = 4;");
    std::vector<SearchNoteRow> notes;
    while (select.Step()) {
        notes.push_back({select.GetInt32(0), select.GetString(1), select.GetOptionalInt32(2)});
    }
    return notes;
}

void SearchRepository::ReadNotes(UnitOfWork& work, const SearchContentHandler<SearchNoteRow>& handler) {
    auto& connection = work.GetConnection();
    auto select = connection.Prepare(
        "SELECT w.id, w.name, w.parent_item_id FROM world_item w JOIN note n ON n.id = w.id ORDER BY w.name, w.id;");
    auto content = connection.Prepare("SELECT content FROM note WHERE id = @id;");
    SearchNoteRow row;
    while (select.Step()) {
        row.NoteId = select.GetInt32(0);
        row.NoteName = select.GetTextView(1);
        row.ParentNoteId = select.GetOptionalInt32(2);
        handler(row, ReadContent(content, row.NoteId));
    }
}

std::vector<SearchWorldItemRow> SearchRepository::GetWorldItems(UnitOfWork& work,
                                                                const std::vector<std::int32_t>& itemTypes) const {
    if (itemTypes.empty()) return {};
    auto select = work.GetConnection().Prepare("SELECT id, type_id, name FROM world_item WHERE type_id IN (" +
                                               InList(itemTypes) + ") ORDER BY type_id, name, id;");
    std::vector<SearchWorldItemRow> items;
    while (select.Step()) items.push_back({select.GetInt32(0), select.GetInt32(1), select.GetString(2)});
    return items;
}

std::unordered_map<std::int32_t, std::vector<SearchFieldRow>> SearchRepository::GetTextFields(
    UnitOfWork& work, const std::vector<std::int32_t>& itemTypes) const {
    std::unordered_map<std::int32_t, std::vector<SearchFieldRow>> fields;
    if (itemTypes.empty()) return fields;
    // The fields lead the join, so their owner and position index gives the order and no value goes through the
    // sorter.
    auto select = work.GetConnection().Prepare(
        "SELECT f.owner_item_id, f.label, f.type_id, f.value FROM field f "
        "CROSS JOIN world_item w ON w.id = f.owner_item_id "
        "WHERE w.type_id IN (" +
        InList(itemTypes) +
        ") AND f.type_id IN (@t0, @t1, @t2, @t3, @t4) AND f.value IS NOT NULL AND f.value <> '' "
        "ORDER BY f.owner_item_id, f.position;");
    for (std::size_t i = 0; i < std::size(kTextFieldTypes); ++i) {
        select.Bind("@t" + std::to_string(i), kTextFieldTypes[i]);
    }
    while (select.Step()) {
        fields[select.GetInt32(0)].push_back({select.GetString(1), select.GetInt32(2), select.GetString(3)});
    }
    return fields;
}

std::vector<SearchGlossaryRow> SearchRepository::GetGlossaryEntries(UnitOfWork& work) const {
    auto select = work.GetConnection().Prepare(
        "SELECT w.id, w.name, g.definition, g.etymology, g.usage_example FROM world_item w "
        "JOIN glossary_entry g ON g.id = w.id ORDER BY w.name;");
    std::vector<SearchGlossaryRow> entries;
    while (select.Step()) {
        entries.push_back({select.GetInt32(0), select.GetString(1), select.GetOptionalString(2),
                           select.GetOptionalString(3), select.GetOptionalString(4)});
    }
    return entries;
}

std::vector<SearchPlotRow> SearchRepository::GetPlots(UnitOfWork& work) const {
    std::vector<SearchPlotRow> plots;
    std::unordered_map<std::int32_t, std::size_t> byId;
    {
        auto select = work.GetConnection().Prepare(
            "SELECT p.id, p.name, p.archetype, p.summary, s.id, s.name FROM plot p "
            "JOIN storyline s ON s.id = p.storyline_id ORDER BY s.position, p.position;");
        while (select.Step()) {
            SearchPlotRow row;
            row.PlotId = select.GetInt32(0);
            row.PlotName = select.GetString(1);
            row.Archetype = select.GetOptionalString(2);
            row.Summary = select.GetOptionalString(3);
            row.StorylineId = select.GetInt32(4);
            row.StorylineName = select.GetString(5);
            byId.emplace(row.PlotId, plots.size());
            plots.push_back(std::move(row));
        }
    }
    auto events = work.GetConnection().Prepare(
        "SELECT plot_id, description FROM plot_event WHERE description IS NOT NULL AND description <> '' "
        "ORDER BY plot_id, position;");
    while (events.Step()) {
        const auto found = byId.find(events.GetInt32(0));
        if (found != byId.end()) plots[found->second].EventTexts.push_back(events.GetString(1));
    }
    return plots;
}

}  // namespace orv::storage
