// The search across a world on a real project database: sources, their order, kinds and the shape of each hit.
#include "app/search/SearchService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/BraskJsonOptions.h"
#include "json/Codec.h"
#include "storage/ConnectionPool.h"
#include "support/TempFolder.h"

namespace orv::app {
namespace {

// Builds small worlds by plain SQL and checks what the search service returns from them. The
// fixture creates a world file per test and joins pool, connection manager, repository and service
// in that order. Its helpers insert rows with ids picked by the test, so expected hits can be
// named by id. Search wraps a query into a request, and Summary turns the response into short
// lines that show the order of the hits.
constexpr const char* kT = "'2026-01-01T00:00:00.0000000Z'";

// Gives a quoted SQL literal, not bare JSON, ready to paste into a statement. The text is used as
// it is, so apostrophes must come doubled and JSON escapes already written.
std::string Delta(const std::string& text) {
    return "'{\"ops\":[{\"insert\":\"" + text + "\\n\"}]}'";
}

wire::List<std::string> Crumbs(std::initializer_list<const char*> names) {
    std::vector<std::optional<std::string>> crumbs;
    for (const char* name : names) crumbs.emplace_back(name);
    return crumbs;
}

class SearchServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto database = folder_ / "Realm" / "Realm.orrinvale";
        std::filesystem::create_directories(database.parent_path());
        worlds_->Create(database);
    }
    void TearDown() override { worlds_->Close(); }

    // Nothing is escaped here, so callers double the apostrophes in their values. One call may
    // carry several statements, as Book's does.
    void Sql(const std::string& sql) { worlds_->OpenConnection().Execute(sql); }

    // A book whose current draft is its first; answers the draft id.
    int Book(int id, const std::string& title) {
        // The draft id is ten times the book id, so book 2 has draft 20, and a draft added by hand
        // needs another number. The book goes in first and gets its current draft by the update,
        // because the two rows refer to each other.
        Sql("INSERT INTO book (id, title, created_on) VALUES (" + std::to_string(id) + ", '" + title + "', " + kT +
            ");"
            "INSERT INTO draft (id, name, book_id, created_on) VALUES (" +
            std::to_string(id * 10) + ", 'D', " + std::to_string(id) + ", " + kT +
            ");"
            "UPDATE book SET current_draft_id = " +
            std::to_string(id * 10) + " WHERE id = " + std::to_string(id) + ";");
        return id * 10;
    }
    // The title is put in quotes here, while content and subtitle are pasted as SQL expressions,
    // so they take NULL, a quoted literal or the result of Delta.
    void Chapter(int id, int draft, double position, const std::string& title, const std::string& content = "NULL",
                 const std::string& subtitle = "NULL") {
        Sql("INSERT INTO chapter (id, title, subtitle, draft_id, position, content, created_on) VALUES (" +
            std::to_string(id) + ", '" + title + "', " + subtitle + ", " + std::to_string(draft) + ", " +
            std::to_string(position) + ", " + content + ", " + kT + ");");
    }
    void Scene(int id, int chapter, double position, const std::string& name, const std::string& text) {
        Sql("INSERT INTO scene (id, name, chapter_id, position, content, created_on) VALUES (" + std::to_string(id) +
            ", '" + name + "', " + std::to_string(chapter) + ", " + std::to_string(position) + ", " + Delta(text) +
            ", " + kT + ");");
    }
    void Item(int id, int type, const std::string& name, const std::string& parent = "NULL") {
        Sql("INSERT INTO world_item (id, type_id, name, parent_item_id) VALUES (" + std::to_string(id) + ", " +
            std::to_string(type) + ", '" + name + "', " + parent + ");");
    }
    // The value is an SQL expression and brings its own quotes, so it can be plain text, a JSON
    // array or a Delta.
    void Field(int owner, double position, const std::string& label, int type, const std::string& value) {
        Sql("INSERT INTO field (owner_item_id, label, type_id, position, value) VALUES (" + std::to_string(owner) +
            ", '" + label + "', " + std::to_string(type) + ", " + std::to_string(position) + ", " + value + ");");
    }

    // With no kinds given the member stays unset, which leaves the search open to all kinds.
    wire::SearchResponse Search(const std::string& query, std::vector<std::string> kinds = {}) {
        wire::SearchRequest request;
        request.Query = query;
        if (!kinds.empty()) request.Kinds.emplace(kinds.begin(), kinds.end());
        return service_.Search(request);
    }
    // A content hit at offset 5 reads scene:105:@5, a title hit chapter:31:title, and a hit with
    // neither just plot:1.
    static std::vector<std::string> Summary(const wire::SearchResponse& response) {
        std::vector<std::string> lines;
        for (const auto& r : *response.Results) {
            lines.push_back(*r->Kind + ":" + std::to_string(r->Id) + (r->IsTitleMatch ? ":title" : "") +
                            (r->Position ? ":@" + std::to_string(*r->Position) : ""));
        }
        return lines;
    }

    orv::testing::TempFolder folder_;
    storage::ConnectionPool pool_;
    std::shared_ptr<storage::WorldConnectionManager> worlds_ = std::make_shared<storage::WorldConnectionManager>(pool_);
    std::shared_ptr<storage::SearchRepository> store_ = std::make_shared<storage::SearchRepository>(worlds_);
    SearchService service_{store_};
};

TEST_F(SearchServiceTest, ManuscriptHitsFollowBookTitleIgnoringCaseThenPositions) {
    const int zebra = Book(1, "zebra");
    const int apple = Book(2, "Apple");
    // Apple and apple are equal without case, so these two books tie on title; the expected order
    // has book 2 before book 3.
    const int later = Book(3, "apple");
    Chapter(11, zebra, 1, "Z1");
    Chapter(21, apple, 2, "A2");
    Chapter(22, apple, 1, "A1", Delta("a lamp in the chapter"));
    Chapter(31, later, 1, "Other", "NULL", "'The lamp subtitle'");
    Scene(101, 11, 1, "Z scene", "lamp");
    Scene(102, 21, 2, "A2 second", "lamp");
    Scene(103, 21, 1, "A2 first", "lamp");
    Scene(104, 22, 1, "Lamp in a title", "no match here");
    Scene(105, 31, 1, "Later", "lamp lamp");
    // A draft that is not its book's current one is never searched.
    Sql(std::string("INSERT INTO draft (id, name, book_id, created_on) VALUES (99, 'Old', 2, ") + kT +
        ");"
        "INSERT INTO chapter (id, title, draft_id, position, created_on) VALUES (991, 'Old lamp', 99, 1, " +
        kT + ");");
    Scene(199, 991, 1, "Old lamp", "lamp");

    const auto response = Search("LAMP", {"scene", "chapter"});
    // Title hits come first, then chapter contents, then scene contents, though the kinds were
    // asked for the other way round. In chapter 21 scene 103 precedes 102 by position, the text of
    // scene 105 gives hits at 0 and 5, and zebra comes last.
    EXPECT_EQ(Summary(response), (std::vector<std::string>{
                                     "chapter:31:title", "scene:104:title", "chapter:22:@2", "scene:103:@0",
                                     "scene:102:@0", "scene:105:@0", "scene:105:@5", "scene:101:@0"}));
    EXPECT_EQ(response.TotalCount, 8);
    const auto& title = *(*response.Results)[0];
    // The match was in the subtitle, yet the title sent back is the chapter's own and no snippet
    // goes with it.
    EXPECT_EQ(title.Title, "Other");
    EXPECT_FALSE(title.Snippet);
    EXPECT_EQ(title.MatchCount, 1);
    EXPECT_EQ(title.BookId, 3);
    const auto& hit = *(*response.Results)[3];
    EXPECT_EQ(hit.Breadcrumb, Crumbs({"Apple", "A2", "A2 first"}));
    EXPECT_EQ(hit.Snippet, "lamp ");
    EXPECT_EQ(hit.SnippetMatchLength, 4);
    EXPECT_FALSE(hit.StorylineId);
}

// Two chapters of one book can stand at one position; their scenes then go by scene position across both, as the
// order asks, whether or not the phrase lets the contents be judged by their bytes.
TEST_F(SearchServiceTest, ScenesOfChaptersAtOnePositionGoByScenePositionAcrossThem) {
    const int draft = Book(1, "Book");
    Chapter(11, draft, 1, "First");
    Chapter(12, draft, 1, "Twin");
    // At 0.5 this chapter goes ahead of the twins, so scene 104 leads despite its position 9.
    // Across the twins the scene positions run 1, 1.5, 2, which gives 102, 103, 101.
    Chapter(13, draft, 0.5, "Opening");
    Scene(101, 11, 2, "F2", "a lamp \u00e9");
    Scene(102, 11, 1, "F1", "a lamp \u00e9");
    Scene(103, 12, 1.5, "T1", "a lamp \u00e9");
    Scene(104, 13, 9, "O9", "a lamp \u00e9");
    for (const char* query : {"lamp", "lamp \u00e9"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(Summary(Search(query, {"scene"})),
                  (std::vector<std::string>{"scene:104:@2", "scene:102:@2", "scene:103:@2", "scene:101:@2"}));
    }
}

TEST_F(SearchServiceTest, WorldItemsGiveOneResultWithTheirFirstMatchingField) {
    Item(1, 1, "Keeper Ines");
    Sql(std::string("INSERT INTO character (id, created_on) VALUES (1, ") + kT + ");");
    Field(1, 1, "Nickname", 0, "'none'");
    Field(1, 2, "Story", 1, "'the keeper of the light, a keeper'");
    Field(1, 3, "Notes", 2, Delta("keeper"));
    Field(1, 4, "Portrait", 6, "'keeper.png'");
    Item(2, 1, "Ansel");
    // The strings of a type 4 list are joined with spaces and the number is left out. The next
    // field holds no JSON array and adds no match, hence the count of 1 below.
    Field(2, 1, "Titles", 4, "'[\"Lamp keeper\", 3, \"Harbour master\"]'");
    Field(2, 2, "Broken list", 4, "'keeper'");
    Item(3, 2, "Keeper''s Rock");
    Item(4, 5, "Lampwick");
    Sql(std::string("INSERT INTO glossary_entry (id, definition, etymology, created_on) VALUES (4, 'a wick', "
                    "'from the keeper''s word', ") + kT + ");");
    Sql(std::string("INSERT INTO storyline (id, name, position, created_on) VALUES (1, 'Harbour', 1, ") + kT +
        ");"
        "INSERT INTO plot (id, storyline_id, name, summary, position, created_on) VALUES (1, 1, 'Watch', NULL, 1, " +
        kT +
        ");"
        "INSERT INTO plot_event (plot_id, description, position, created_on) VALUES (1, 'The keeper waits', 1, " +
        kT + ");");

    const auto response = Search("keeper");
    ASSERT_EQ(Summary(response), (std::vector<std::string>{"character:1:title", "location:3:title", "character:2",
                                                           "glossaryEntry:4", "plot:1"}));
    const auto& ines = *(*response.Results)[0];
    // One for the name, two in Story and one in Notes; the portrait's file name is not counted.
    // Nickname holds no match, so Story is the first field by position that does, and it gives the
    // label and snippet.
    EXPECT_EQ(ines.MatchCount, 1 + 2 + 1);
    EXPECT_EQ(ines.FieldLabel, "Story");
    EXPECT_EQ(ines.Snippet, "the keeper of the light, a keeper");
    EXPECT_EQ(ines.SnippetMatchStart, 4);
    EXPECT_FALSE(ines.Position);
    EXPECT_EQ(ines.Breadcrumb, Crumbs({"Characters", "Keeper Ines"}));
    const auto& ansel = *(*response.Results)[2];
    EXPECT_EQ(ansel.FieldLabel, "Titles");
    EXPECT_EQ(ansel.MatchCount, 1);
    EXPECT_EQ(ansel.Snippet, "Lamp keeper Harbour master");
    const auto& wick = *(*response.Results)[3];
    EXPECT_EQ(wick.FieldLabel, "Etymology");
    EXPECT_EQ(wick.Breadcrumb, Crumbs({"Glossary", "Lampwick"}));
    const auto& plot = *(*response.Results)[4];
    EXPECT_EQ(plot.FieldLabel, "Event");
    EXPECT_EQ(plot.StorylineId, 1);
    EXPECT_EQ(plot.Breadcrumb, Crumbs({"Harbour", "Watch"}));

    EXPECT_EQ(Summary(Search("keeper", {"location"})), (std::vector<std::string>{"location:3:title"}));
    // Unknown kinds narrow the search to nothing instead of being ignored. Character with a
    // capital is one of them, though character 1 would match.
    EXPECT_TRUE(Search("keeper", {"Character", "nothing"}).Results->empty());
}

TEST_F(SearchServiceTest, NotesCarryTheirAncestorsAndStopAtACycle) {
    Item(1, 4, "Places");
    Item(2, 4, "Cities", "1");
    Item(3, 4, "Saltmere", "2");
    for (int id : {1, 2, 3}) {
        Sql("INSERT INTO note (id, content, position, created_on) VALUES (" + std::to_string(id) + ", " +
            Delta(id == 3 ? "the harbour town" : "nothing") + ", 1, " + kT + ");");
    }
    auto response = Search("harbour", {"note"});
    ASSERT_EQ(response.TotalCount, 1);
    EXPECT_EQ((*response.Results)[0]->Breadcrumb,
              Crumbs({"Notes", "Places", "Cities", "Saltmere"}));
    EXPECT_EQ((*response.Results)[0]->Position, 4);

    // A loop in the parents ends the trail when an id comes round again.
    Sql("UPDATE world_item SET parent_item_id = 3 WHERE id = 1;");
    // The walk from note 3 goes 3, 2, 1 and then meets 3 again, where it stops with the same trail
    // as before. Without that stop it would never end.
    response = Search("harbour", {"note"});
    EXPECT_EQ((*response.Results)[0]->Breadcrumb,
              Crumbs({"Notes", "Places", "Cities", "Saltmere"}));
}

// The reply is written while the search runs, not made from records; it must be byte for byte what the JSON layer
// writes for the same response: escapes, surrogate pairs, broken UTF-8, absent members, title hits in front.
TEST_F(SearchServiceTest, TheWrittenReplyIsTheJsonLayersOwnFormOfTheResponse) {
    const int draft = Book(1, "<Tom''s> \"Inn\" & `co` + \\ /");
    // The escaped null character counts as one unit and does not end the text, so the second lamp
    // is at 5.
    Chapter(1, draft, 1, "Caf\u00e9 \U0001F642", Delta("lamp\\u0000lamp"), "'Lamp\tsub'");
    // An escape counts as the character it stands for: the tab at 6 and the control character at
    // 11 take one unit, the emoji at 21 takes two. That puts the hits at 2, 14 and 24.
    Scene(1, 1, 1, "First", "a lamp\\tand \\u0001 \\\"lamp\\\" \\u00e9\\ud83d\\ude42 lamp\\u2028\\ud800 end");
    Scene(2, 1, 2, "Lamp title", "none");
    Sql(std::string("INSERT INTO scene (id, name, chapter_id, position, content, created_on) VALUES (3, ") +
        "CAST(X'4C616D70FF2BC3' AS TEXT), 1, 3, " + Delta("\U0001F642lamp") + ", " + kT + ");");
    Item(4, 1, "Lamp\u2028man");
    Field(4, 1, "Odd \"label\"", 1, "'\U0001F642 lamp'");
    const char* queries[] = {"lamp", "LAMP\u00c9", "\u00e9", "\U0001F642", "\"lamp\"", "lamp \u2028", "zzz"};
    for (const char* query : queries) {
        wire::SearchRequest request;
        request.Query = query;
        const std::string written = service_.SearchReply(request).Text;
        const auto records = json::Deserialize<wire::SearchResponse>(written, json::HostOptions());
        // Parsing the written text and writing it again gives the JSON layer's form, so a
        // difference in escaping or member order shows here.
        EXPECT_EQ(written, json::Serialize(records, json::HostOptions())) << query;
    }
    EXPECT_EQ(Summary(Search("lamp")),
              (std::vector<std::string>{"character:4:title", "chapter:1:title", "scene:2:title", "scene:3:title",
                                        "chapter:1:@0", "chapter:1:@5", "scene:1:@2", "scene:1:@14", "scene:1:@24",
                                        "scene:3:@2"}));
}

TEST_F(SearchServiceTest, BlankQueriesReadNothingAndEveryOtherSearchNeedsAnOpenWorld) {
    worlds_->Close();
    // The no-break space counts as white space, so the third query is blank too.
    for (const char* query : {"", "   ", "\u00a0\t"}) {
        const auto response = Search(query);
        ASSERT_TRUE(response.Results);
        EXPECT_TRUE(response.Results->empty());
        EXPECT_EQ(response.TotalCount, 0);
    }
    EXPECT_TRUE(service_.Search(std::nullopt).Results->empty());
    EXPECT_ANY_THROW(Search("lamp"));
    // Opened again because TearDown closes the world after the test.
    worlds_->Open(folder_ / "Realm" / "Realm.orrinvale");
}

TEST_F(SearchServiceTest, TheReadBufferGrowsOnlyForALargerContent) {
    const int draft = Book(1, "Big");
    Chapter(1, draft, 1, "One");
    // Delta adds 25 bytes around the text, 19 before and 6 after, so the stored content is exactly
    // 200000 bytes long.
    Scene(1, 1, 1, "Large", std::string(200000 - 25, 'a'));
    Scene(2, 1, 2, "Smaller", std::string(150000, 'a'));
    EXPECT_EQ(store_->BufferSize(), storage::SearchRepository::kInitialBufferSize);
    Search("zzz", {"scene"});
    // The buffer grew to fit the larger content, and the second one, 150025 bytes, did not change
    // it. Nothing matches zzz, so reading alone sets the size.
    EXPECT_EQ(store_->BufferSize(), 200000u);
}

}  // namespace
}  // namespace orv::app
