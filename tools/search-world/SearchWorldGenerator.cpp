// The benchmark world: prose from weighted dictionary words, written through one transaction.
#include "tools/search-world/SearchWorldGenerator.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "checker/spelling/Lexicon.h"
#include "storage/Connection.h"
#include "storage/ConnectionPool.h"
#include "storage/WorldConnectionManager.h"

namespace orv::tools {

namespace {

namespace fs = std::filesystem;

// Fills a new project database with a book, draft, chapters and scenes, then characters, notes and
// glossary entries. Prose loads the embedded lexicon and owns the one random engine; words,
// paragraph breaks and images draw from it in turn, so adding or moving a draw changes the text
// that follows. SceneDelta turns sentences into Delta JSON and reports their word count, from
// which GenerateSearchWorld sizes the next scene. Parent rows go in first because later rows carry
// their ids.
constexpr const char* kCreated = "2026-01-01T00:00:00.0000000Z";

// Encodes each UTF-16 unit by itself, so the input must hold no surrogate pairs. For U+00E9 the
// two-byte branch gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
std::string ToUtf8(std::u16string_view word) {
    std::string out;
    for (char16_t c : word) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Words drawn by how often they are said: the checker's frequency class is proportional to the Zipf value.
class Prose {
public:
    explicit Prose(std::uint32_t seed) : random_(seed) {
        const auto lexicon = nolt::Lexicon::LoadEmbedded();
        std::vector<double> weights;
        for (std::size_t i = 0; i < lexicon->Words().size(); ++i) {
            const auto frequency = lexicon->Infos()[i].Frequency;
            const auto& word = lexicon->Words()[i];
            // words_ and weights grow together, so an index drawn from pick_ is also an index into
            // words_. Dropping entries with a space keeps one draw equal to one counted word.
            if (frequency < 90 || word.empty() || word.find(u' ') != std::u16string::npos) continue;
            words_.push_back(ToUtf8(word));
            // Undoes the logarithm of the Zipf scale: class 249 weighs 10^7.5, about 31.6 million,
            // and class 90 about 10^2.71, or 514, so a rise of 33.2 classes makes a word ten times
            // as likely.
            weights.push_back(std::pow(10.0, frequency * 7.5 / 249.0));
        }
        pick_ = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
    }

    // One sentence of JSON-escaped text: sometimes dialogue in curly quotes, an accented word, an emoji.
    void Sentence(std::string& out, std::size_t& words) {
        const std::size_t length = 6 + random_() % 12;
        const bool dialogue = random_() % 4 == 0;
        if (dialogue) out += "\u201C";
        for (std::size_t i = 0; i < length; ++i) {
            std::string word = words_[pick_(random_)];
            if (i == 0 && !word.empty() && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 32);
            // Apostrophes in prose are curly.
            std::string spelled;
            for (char c : word) spelled += c == '\'' ? std::string("\u2019") : std::string(1, c);
            out += spelled;
            ++words;
            // One roll per word adds at most one extra, each with a chance of 1 in 200. The extras
            // are not counted in words.
            const auto roll = random_() % 200;
            if (roll == 0) out += " caf\u00e9";
            if (roll == 1) out += " na\u00efve";
            if (roll == 2) out += " \U0001F642";
            if (i + 1 < length) out += ' ';
        }
        out += dialogue ? ",\u201D she said. " : ". ";
    }

    std::string Name() {
        std::string name = words_[pick_(random_) % words_.size()];
        if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 32);
        std::string safe;
        for (char c : name) safe += c == '\'' ? std::string("\u2019") : std::string(1, c);
        return safe;
    }

    std::mt19937& Random() { return random_; }

private:
    std::mt19937 random_;
    std::vector<std::string> words_;
    std::discrete_distribution<std::size_t> pick_;
};

// A Quill Delta of paragraphs with an image embed now and then, as JSON text.
std::string SceneDelta(Prose& prose, std::size_t targetWords, std::size_t& words, bool plantRare) {
    std::string json = R"({"ops":[)";
    std::string paragraph;
    std::size_t written = 0;
    bool first = true;
    // Moves the pending paragraph into ops. The first flag puts commas between ops but not before
    // the first. The raw string writes a backslash and an n, which JSON reads as a newline.
    auto flush = [&] {
        if (paragraph.empty()) return;
        if (!first) json += ',';
        first = false;
        json += R"({"insert":")" + paragraph + R"(\n"})";
        paragraph.clear();
    };
    // Whole sentences are added until the target is met, so a scene can overrun by up to 16 words:
    // one word short, a 17-word sentence still goes in.
    while (written < targetWords) {
        prose.Sentence(paragraph, written);
        // The loop ends only when written reaches the full target, so the half mark is passed even
        // in a one-sentence scene. Clearing the local flag keeps the phrase to one use.
        if (plantRare && written >= targetWords / 2) {
            paragraph += std::string("She lit the ") + kRarePhrase + " at dusk. ";
            plantRare = false;
        }
        if (prose.Random()() % 5 == 0) {
            flush();
            // The op's leading comma is valid because flush has just written a paragraph: Sentence
            // ran in this pass, so the paragraph was not empty.
            if (prose.Random()() % 8 == 0) {
                json += R"(,{"insert":{"image":"data:image/png;base64,iVBORw0KGgo="}})";
            }
        }
    }
    flush();
    if (first) json += R"({"insert":"\n"})";
    json += "]}";
    words += written;
    return json;
}

}  // namespace

void GenerateSearchWorld(const fs::path& databasePath, const SearchWorldSize& size) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(databasePath.string() + suffix, ignored);
    fs::create_directories(databasePath.parent_path());
    storage::ConnectionPool pool;
    storage::WorldConnectionManager manager(pool);
    manager.Create(databasePath);
    {
        auto work = manager.BeginWork(storage::WorkKind::Write);
        auto& db = work.GetConnection();
        Prose prose(20261217);
        // book and draft refer to each other, so the book goes in without current_draft_id and
        // gets it once draft 1 exists. The chapter insert below relies on that fixed id.
        db.Execute(std::string("INSERT INTO book (id, title, created_on) VALUES (1, 'The Lamp at Saltmere', '") +
                   kCreated + "');INSERT INTO draft (id, name, book_id, created_on) VALUES (1, 'Draft 1', 1, '" +
                   kCreated + "');UPDATE book SET current_draft_id = 1 WHERE id = 1;");
        auto chapter = db.Prepare(
            "INSERT INTO chapter (title, draft_id, position, created_on) VALUES (@title, 1, @position, @createdOn);");
        auto scene = db.Prepare(
            "INSERT INTO scene (name, chapter_id, position, content, created_on) "
            "VALUES (@name, @chapterId, @position, @content, @createdOn);");
        std::size_t words = 0;
        std::int64_t chapterId = 0;
        for (std::size_t i = 0; i < size.Scenes; ++i) {
            // ScenesPerChapter must not be 0. With 20, scenes 0 to 19 fall in chapter 1 and scene
            // 20 opens chapter 2.
            if (i % size.ScenesPerChapter == 0) {
                chapter.Bind("@title", "Chapter " + std::to_string(i / size.ScenesPerChapter + 1))
                    .Bind("@position", static_cast<double>(i / size.ScenesPerChapter + 1))
                    .Bind("@createdOn", kCreated);
                chapter.ExecuteNonQuery();
                chapter.Reset();
                // Must be read before the scene insert, which sets a new last row id.
                chapterId = db.LastInsertRowId();
            }
            const std::size_t remaining = size.Words > words ? size.Words - words : 0;
            // Shares the words left among the scenes left, so overruns are made up later: 500000 /
            // 1300 gives 384, and if that scene came to 390 words the next aims at 499610 / 1299,
            // again 384. The lower bound of 1 gives even a late scene a sentence.
            const std::size_t target = std::max<std::size_t>(1, remaining / (size.Scenes - i));
            scene.Bind("@name", prose.Name() + " " + std::to_string(i + 1))
                .Bind("@chapterId", chapterId)
                .Bind("@position", static_cast<double>(i % size.ScenesPerChapter + 1))
                .Bind("@content", SceneDelta(prose, target, words, i == size.Scenes / 2))
                .Bind("@createdOn", kCreated);
            scene.ExecuteNonQuery();
            scene.Reset();
        }

        auto item = db.Prepare("INSERT INTO world_item (type_id, name) VALUES (@typeId, @name);");
        auto field = db.Prepare(
            "INSERT INTO field (owner_item_id, label, type_id, position, value) "
            "VALUES (@ownerItemId, @label, @typeId, @position, @value);");
        // Returns the new world_item id, which the matching character, note or glossary_entry row
        // takes as its own; it is read before another insert can replace it.
        auto addItem = [&](int type, const std::string& name) {
            item.Bind("@typeId", type).Bind("@name", name);
            item.ExecuteNonQuery();
            item.Reset();
            return db.LastInsertRowId();
        };
        auto text = [&](std::size_t sentences) {
            std::string out;
            std::size_t ignoredWords = 0;
            for (std::size_t s = 0; s < sentences; ++s) prose.Sentence(out, ignoredWords);
            return out;
        };
        // The prose holds no character that JSON must escape, so it goes into Delta and list values as it is.
        for (std::size_t i = 0; i < size.Characters; ++i) {
            const auto id = addItem(1, prose.Name() + " " + std::to_string(i + 1));
            db.Execute("INSERT INTO character (id, created_on) VALUES (" + std::to_string(id) + ", '" + kCreated +
                       "');");
            // The shape of a value goes with its type: plain text for 0 and 1, a Delta for 2, a
            // JSON array for 4. A braced list is evaluated left to right, which fixes the order of
            // the random draws.
            const struct {
                const char* Label;
                int Type;
                std::string Value;
            } fields[] = {
                {"Role", 0, text(1)},
                {"Background", 1, text(6)},
                {"Notes", 2, R"({"ops":[{"insert":")" + text(4) + R"(\n"}]})"},
                {"Aliases", 4, "[\"" + prose.Name() + "\",\"" + prose.Name() + "\"]"},
            };
            double position = 1;
            for (const auto& f : fields) {
                field.Bind("@ownerItemId", id)
                    .Bind("@label", f.Label)
                    .Bind("@typeId", f.Type)
                    .Bind("@position", position++)
                    .Bind("@value", f.Value);
                field.ExecuteNonQuery();
                field.Reset();
            }
        }
        for (std::size_t i = 0; i < size.Notes; ++i) {
            const auto id = addItem(4, prose.Name() + " note " + std::to_string(i + 1));
            auto note = db.Prepare(
                "INSERT INTO note (id, content, position, created_on) VALUES (@id, @content, @position, @createdOn);");
            note.Bind("@id", id)
                .Bind("@content", R"({"ops":[{"insert":")" + text(5) + R"(\n"}]})")
                .Bind("@position", static_cast<double>(i + 1))
                .Bind("@createdOn", kCreated);
            note.ExecuteNonQuery();
        }
        for (std::size_t i = 0; i < size.GlossaryEntries; ++i) {
            const auto id = addItem(5, prose.Name() + " term " + std::to_string(i + 1));
            auto entry = db.Prepare(
                "INSERT INTO glossary_entry (id, definition, etymology, usage_example, created_on) "
                "VALUES (@id, @definition, @etymology, @usageExample, @createdOn);");
            entry.Bind("@id", id)
                .Bind("@definition", text(2))
                .Bind("@etymology", text(1))
                .Bind("@usageExample", text(1))
                .Bind("@createdOn", kCreated);
            entry.ExecuteNonQuery();
        }
        work.Commit();
    }
    // Runs after the block, when the statements and the unit of work that use the connection have
    // been destroyed.
    manager.Close();
}

}  // namespace orv::tools
