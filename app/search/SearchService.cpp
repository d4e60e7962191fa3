// One search: world items, glossary entries, chapters, scenes, notes and plots, matched with one phrase scanner.
#include "app/search/SearchService.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/search/PhraseScanner.h"
#include "app/search/SearchReplyWriter.h"
#include "app/search/TextMatcher.h"
#include "json/BraskJsonOptions.h"
#include "json/Codec.h"
#include "json/JsonError.h"
#include "json/JsonReader.h"
#include "storage/StorageError.h"

namespace orv::app {

namespace {

// The world-item kinds with their item type and the label that heads their breadcrumb, in item-type order.
struct WorldItemKind {
    std::int32_t ItemType;
    std::string_view Kind;
    std::string_view Label;
};
// Each Kind has to be spelled as in SearchKinds: KindSet::Has answers false for a name not in that
// list, and the type would then never be searched.
constexpr WorldItemKind kWorldItemKinds[] = {
    {1, "character", "Characters"},
    {2, "location", "Locations"},
    {3, "magicSystem", "Magic Systems"},
    {6, "organization", "Organizations"},
};

// Field types whose value is JSON: a Delta document for this one, an array of strings for the
// next. FieldText takes each other type as plain text.
constexpr std::int32_t kRichTextField = 2;
constexpr std::int32_t kTextListField = 4;

// The requested kinds: the request's known names, or all nine.
class KindSet {
public:
    // An absent list and an empty one both turn every kind on. Names are compared exactly, and
    // null, unknown or repeated names have no effect, so a list of unknown names alone turns
    // nothing on and the search finds nothing.
    explicit KindSet(const wire::List<std::string>& kinds) {
        const bool all = !kinds || kinds->empty();
        for (std::size_t i = 0; i < SearchService::SearchKinds.size(); ++i) {
            if (all) {
                on_[i] = true;
                continue;
            }
            for (const auto& name : *kinds) {
                if (name && *name == SearchService::SearchKinds[i]) on_[i] = true;
            }
        }
    }
    // The position in SearchKinds is also the position in on_.
    bool Has(std::string_view kind) const {
        for (std::size_t i = 0; i < SearchService::SearchKinds.size(); ++i) {
            if (SearchService::SearchKinds[i] == kind) return on_[i];
        }
        return false;
    }

private:
    // The braces start each flag at false, which the constructor relies on, as it only sets flags
    // to true.
    std::array<bool, SearchService::SearchKinds.size()> on_{};
};

// A labelled text of a record with a title and fields; the text view stays valid until the next field is made.
struct LabelledText {
    std::string_view Label;
    std::u16string_view Text;
};

// The state of one search: its scanner, the reply being written and scratch buffers reused for every record.
class SearchRun {
public:
    // The store, the unit of work and the kind set are held by reference and have to outlive the
    // run. The scanner takes the raw query and normalises it itself.
    SearchRun(storage::SearchRepository& store, storage::UnitOfWork& work, const std::optional<std::string>& query,
              const KindSet& kinds, std::string& reply)
        : store_(store), work_(work), scanner_(query), kinds_(kinds), reply_(reply) {}

    // The order of these calls is the order of the hits within the title group and within the
    // other group, as the writer does not sort. Each method starts a record, tests its title and
    // then its texts. SearchWorldItems tests the kinds itself, because its four kinds are fetched
    // together.
    void Run() {
        SearchWorldItems();
        if (kinds_.Has("glossaryEntry")) SearchGlossary();
        if (kinds_.Has("chapter")) SearchChapters();
        if (kinds_.Has("scene")) SearchScenes();
        if (kinds_.Has("note")) SearchNotes();
        if (kinds_.Has("plot")) SearchPlots();
    }

    void Finish() { reply_.Finish(); }

private:
    // Converting overwrites the view an earlier ConvertText gave, so the title is tested before a
    // field's text is made; callers of SearchFields ensure this by passing the result as an
    // argument.
    bool TitleMatches(std::string_view title) {
        return scanner_.MayOccurInText(title) && scanner_.Contains(scanner_.ConvertText(title));
    }

    // A match covers exactly as many UTF-16 units as the phrase, so the phrase's size is the match
    // length. The offset may come from a copy with straightened quotes, but it holds for `text`
    // too, and the snippet shows the quotes as written.
    void BuildSnippet(std::u16string_view text, std::int32_t at) {
        TextMatcher::BuildSnippet(text, at, static_cast<std::int32_t>(scanner_.Phrase().size()), snippet_);
    }

    void AddTitleHit(std::optional<std::int32_t> bookId) {
        SearchHit hit;
        hit.IsTitleMatch = true;
        hit.BookId = bookId;
        reply_.Add(hit);
    }

    // One hit per occurrence in a rich-text content, in text order.
    void AddContentHits(std::span<const char> content, std::optional<std::int32_t> bookId) {
        if (!scanner_.MayOccurInJson(std::string_view(content.data(), content.size()))) return;
        const std::u16string_view text = scanner_.ExtractDeltaText(std::string_view(content.data(), content.size()));
        SearchHit hit;
        hit.Snippet = &snippet_;
        hit.BookId = bookId;
        // Both `text` and the list of positions live in the scanner, so the loop body must not
        // extract or search another text.
        for (const std::int32_t at : scanner_.FindAll(text)) {
            BuildSnippet(text, at);
            // The offset counts UTF-16 units of the extracted plain text, not of the stored JSON.
            // MatchCount stays 1, so three occurrences give three hits.
            hit.Position = at;
            reply_.Add(hit);
        }
    }

    // At most one result for a record with a title and labelled fields, whose kind, id, title and breadcrumb were
    // started. `nextField` fills the next field and answers false when there is none.
    template <class NextField>
    void SearchFields(bool titleMatch, std::optional<std::int32_t> storylineId, NextField nextField) {
        SearchHit hit;
        hit.IsTitleMatch = titleMatch;
        // The title counts once however often it holds the phrase, and each occurrence in a field
        // adds one: a matching title with fields of 2 and 3 occurrences gives 6, the same fields
        // without the title give 5.
        hit.MatchCount = titleMatch ? 1 : 0;
        hit.StorylineId = storylineId;
        LabelledText field;
        while (nextField(field)) {
            if (field.Text.empty()) continue;
            const auto& positions = scanner_.FindAll(field.Text);
            if (positions.empty()) continue;
            hit.MatchCount += static_cast<std::int32_t>(positions.size());
            // The first field with a match gives the label and the snippet; later ones only add to
            // the count. The snippet is built at once, because the next call of nextField may
            // overwrite the buffer behind field.Text.
            if (!hit.Snippet) {
                hit.FieldLabel = field.Label;
                BuildSnippet(field.Text, positions.front());
                hit.Snippet = &snippet_;
            }
        }
        // When title and field both match, one title hit goes out with that field's label and
        // snippet. Position stays empty for these records.
        if (titleMatch || hit.Snippet) reply_.Add(hit);
    }

    // A text list's strings joined by line feeds; a value that is not a JSON array of strings counts as empty.
    std::u16string_view JoinTextList(const std::string& value) {
        joined_.clear();
        try {
            json::JsonReader reader(value);
            if (!reader.Read() || reader.Token() != json::TokenType::StartArray) return {};
            bool first = true;
            while (reader.Read() && reader.Token() != json::TokenType::EndArray) {
                // Elements of another type are passed over and the strings around them still
                // count: ["a",1,"b"] gives a and b on two lines.
                if (reader.Token() != json::TokenType::String) {
                    reader.Skip();
                    continue;
                }
                // A flag rather than a test for an empty joined_, so that an empty first string
                // keeps its line: ["","b"] gives a line feed and then b.
                if (!first) joined_.push_back(u'\n');
                first = false;
                AppendUtf16(joined_, reader.GetString());
            }
        } catch (const json::JsonError&) {
            // Strings joined before the error are dropped too, so a broken value gives no hit
            // instead of hits from its first part.
            joined_.clear();
        }
        return joined_;
    }

    // A text that cannot hold the phrase counts as empty, as a field with no text gives no hit.
    std::u16string_view FieldText(const storage::SearchFieldRow& field) {
        if (field.FieldType == kRichTextField) {
            return scanner_.MayOccurInJson(field.Value) ? scanner_.ExtractDeltaText(field.Value) : std::u16string_view();
        }
        if (field.FieldType == kTextListField) {
            return scanner_.MayOccurInJson(field.Value) ? JoinTextList(field.Value) : std::u16string_view();
        }
        return scanner_.MayOccurInText(field.Value) ? scanner_.ConvertText(field.Value) : std::u16string_view();
    }

    void SearchWorldItems() {
        std::vector<std::int32_t> types;
        for (const auto& kind : kWorldItemKinds) {
            if (kinds_.Has(kind.Kind)) types.push_back(kind.ItemType);
        }
        if (types.empty()) return;
        const auto items = store_.GetWorldItems(work_, types);
        const auto fields = store_.GetTextFields(work_, types);
        // An item without text fields gets this empty list, so its name is still matched.
        const std::vector<storage::SearchFieldRow> none;
        for (const auto& item : items) {
            // The types asked for come from this table, so an item's entry is found as long as the
            // store returns only those types.
            const auto* kind = std::find_if(std::begin(kWorldItemKinds), std::end(kWorldItemKinds),
                                            [&](const WorldItemKind& k) { return k.ItemType == item.ItemType; });
            const auto found = fields.find(item.ItemId);
            const auto& own = found == fields.end() ? none : found->second;
            std::size_t next = 0;
            // The writer keeps views only; they point into the constant table and into `items`,
            // which both outlast the record.
            reply_.StartRecord(kind->Kind, item.ItemId, item.Name, {kind->Label, item.Name});
            SearchFields(TitleMatches(item.Name), std::nullopt, [&](LabelledText& field) {
                if (next >= own.size()) return false;
                field = {own[next].Label, FieldText(own[next])};
                ++next;
                return true;
            });
        }
    }

    std::u16string_view ConvertIfItMayOccur(std::string_view utf8) {
        return scanner_.MayOccurInText(utf8) ? scanner_.ConvertText(utf8) : std::u16string_view();
    }

    // The optional texts of a record under fixed labels, then any number of texts under one label.
    struct FixedField {
        std::string_view Label;
        // Points into the record being searched, which has to outlive the function FixedFields
        // returns.
        const std::optional<std::string>* Value;
    };

    template <std::size_t N>
    auto FixedFields(const std::array<FixedField, N>& fixed, const std::vector<std::string>* repeated = nullptr,
                     std::string_view repeatedLabel = {}) {
        // `next` carries the place from call to call: below N it indexes the fixed fields, from N
        // on the repeated texts. For a plot, N is 2: 0 and 1 are the archetype and the summary,
        // and three events take 2 to 4.
        return [this, fixed, repeated, repeatedLabel, next = std::size_t{0}](LabelledText& field) mutable {
            while (next < N) {
                const FixedField& f = fixed[next++];
                // Absent and empty texts are passed over within the same call, since answering
                // false would end the record's fields. A text the byte test rules out still
                // answers true, with an empty view.
                if (f.Value->has_value() && !(*f.Value)->empty()) {
                    field = {f.Label, ConvertIfItMayOccur(**f.Value)};
                    return true;
                }
            }
            // The loop above has run out here, so `next` is at least N and the subtraction cannot
            // wrap.
            if (repeated && next - N < repeated->size()) {
                field = {repeatedLabel, ConvertIfItMayOccur((*repeated)[next - N])};
                ++next;
                return true;
            }
            return false;
        };
    }

    void SearchGlossary() {
        for (const auto& entry : store_.GetGlossaryEntries(work_)) {
            // The order listed decides whose label and snippet the hit shows when several fields
            // hold the phrase.
            const std::array<FixedField, 3> fixed = {FixedField{"Definition", &entry.Definition},
                                                     FixedField{"Etymology", &entry.Etymology},
                                                     FixedField{"Usage example", &entry.UsageExample}};
            reply_.StartRecord("glossaryEntry", entry.EntryId, entry.Word, {"Glossary", entry.Word});
            SearchFields(TitleMatches(entry.Word), std::nullopt, FixedFields(fixed));
        }
    }

    void SearchPlots() {
        for (const auto& plot : store_.GetPlots(work_)) {
            const std::array<FixedField, 2> fixed = {FixedField{"Archetype", &plot.Archetype},
                                                     FixedField{"Summary", &plot.Summary}};
            reply_.StartRecord("plot", plot.PlotId, plot.PlotName, {plot.StorylineName, plot.PlotName});
            // Events come last, so the hit shows an event's snippet only when neither archetype
            // nor summary holds the phrase.
            SearchFields(TitleMatches(plot.PlotName), plot.StorylineId, FixedFields(fixed, &plot.EventTexts, "Event"));
        }
    }

    void SearchChapters() {
        store_.ReadChapters(work_, [this](const storage::SearchChapterRow& row, std::span<const char> content) {
            // The views point into `row`, so all hits of the chapter are written before the
            // handler returns.
            reply_.StartRecord("chapter", row.ChapterId, row.ChapterTitle, {row.BookTitle, row.ChapterTitle});
            // A match in the subtitle counts as a title hit, though the hit still shows the title.
            // Title and subtitle together give one such hit, and the content can add more hits
            // after it.
            if (TitleMatches(row.ChapterTitle) || (row.ChapterSubtitle && TitleMatches(*row.ChapterSubtitle))) {
                AddTitleHit(row.BookId);
            }
            AddContentHits(content, row.BookId);
        });
    }

    void SearchScenes() {
        const auto handler = [this](const storage::SearchSceneRow& row, std::span<const char> content) {
            reply_.StartRecord("scene", row.SceneId, row.SceneName, {row.BookTitle, row.ChapterTitle, row.SceneName});
            if (TitleMatches(row.SceneName)) AddTitleHit(row.BookId);
            AddContentHits(content, row.BookId);
        };
        // A phrase the byte test cannot judge would have every content read twice for nothing.
        if (!scanner_.JudgesBytes()) {
            store_.ReadScenes(work_, handler);
            return;
        }
        // The same test AddContentHits makes, so a content refused here would give no content hit
        // anyway. It says nothing about the scene's name, which the handler tests by itself.
        store_.ReadScenes(work_, handler, [this](std::span<const char> content) {
            return scanner_.MayOccurInJson(std::string_view(content.data(), content.size()));
        });
    }

    void SearchNotes() {
        struct NoteLink {
            std::string Name;
            std::optional<std::int32_t> Parent;
        };
        std::unordered_map<std::int32_t, NoteLink> notes;
        for (auto& note : store_.GetNotes(work_)) {
            // The whole map is filled before the contents are read, so ancestors are found
            // whatever order the rows come in. It does not change afterwards, which lets the trail
            // hold views of its names.
            notes.emplace(note.NoteId, NoteLink{std::move(note.NoteName), note.ParentNoteId});
        }
        std::vector<std::string_view> trail;
        std::vector<std::int32_t> seen;
        store_.ReadNotes(work_, [&](const storage::SearchNoteRow& row, std::span<const char> content) {
            // The note's ancestors from the top down, stopping when an id comes round again.
            trail.assign({row.NoteName});
            // The note itself counts as seen, so one that is its own parent gets no ancestors.
            seen.assign({row.NoteId});
            // Note 3 under 2 under 1 collects 3, 2, 1 and, once turned round, reads Notes, 1, 2,
            // 3. If 1 names 3 as its parent, the walk stops there with the same result. A parent
            // id that is not in the map also ends it, keeping the ancestors found so far.
            for (auto parent = row.ParentNoteId; parent;) {
                const auto found = notes.find(*parent);
                if (found == notes.end() || std::find(seen.begin(), seen.end(), *parent) != seen.end()) break;
                seen.push_back(*parent);
                trail.push_back(found->second.Name);
                parent = found->second.Parent;
            }
            trail.push_back("Notes");
            std::reverse(trail.begin(), trail.end());
            reply_.StartRecord("note", row.NoteId, row.NoteName, trail);
            if (TitleMatches(row.NoteName)) AddTitleHit(std::nullopt);
            AddContentHits(content, std::nullopt);
        });
    }

    storage::SearchRepository& store_;
    storage::UnitOfWork& work_;
    PhraseScanner scanner_;
    const KindSet& kinds_;
    SearchReplyWriter reply_;
    // Backs the view JoinTextList returns, so the next text list overwrites it.
    std::u16string joined_;
    // Every hit's snippet is built here and written straight into the reply.
    TextSnippet snippet_;
};

}  // namespace

SearchService::SearchService(std::shared_ptr<storage::SearchRepository> store) : store_(std::move(store)) {
    // Tests the member, as the parameter has been moved from by now.
    if (!store_) throw storage::InvalidOperationError("SearchService needs the search store");
}

void SearchService::WriteReply(const std::optional<wire::SearchRequest>& request, std::string& reply) const {
    // The phrase is looked at before the database, so a blank query reads nothing.
    if (!request || TextMatcher::NormalizePhrase(request->Query).empty()) {
        // The constructor opens the reply and Finish closes it, which gives an empty results list
        // and a totalCount of 0.
        SearchReplyWriter(reply).Finish();
        return;
    }
    const KindSet kinds(request->Kinds);
    auto work = store_->BeginWork(storage::WorkKind::Read);
    // The run refers to `kinds` and `work`, so both are declared before it and outlive it.
    SearchRun run(*store_, work, request->Query, kinds, reply);
    run.Run();
    // All reading is done by now, and Finish works on the text alone. If anything throws before
    // Finish, `reply` is left as unfinished JSON that the caller must not use.
    work.Commit();
    run.Finish();
}

json::WrittenJson<wire::SearchResponse> SearchService::SearchReply(
    const std::optional<wire::SearchRequest>& request) const {
    json::WrittenJson<wire::SearchResponse> reply;
    WriteReply(request, reply.Text);
    return reply;
}

wire::SearchResponse SearchService::Search(const std::optional<wire::SearchRequest>& request) const {
    // Reads back the written text, so the writer's member names and null forms have to stay in
    // step with what SearchResponse is read from.
    return json::Deserialize<wire::SearchResponse>(SearchReply(request).Text, json::HostOptions());
}

}  // namespace orv::app
