// The spell-check service over real settings and project databases and the real checker: checks, the world's
// words, both dictionaries, ignored words and issues, and the rule switches.
#include "app/spellcheck/SpellCheckService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/spellcheck/SpellCheckText.h"
#include "checker/RuleCatalog.h"
#include "checker/Unicode.h"
#include "storage/Connection.h"
#include "storage/schema/AppDatabase.h"
#include "support/TempFolder.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;

// Exercises the service's checks, dictionaries, ignore list and rule switches against databases in
// a temporary folder. The small builders fill wire requests, and the fixture makes a new service
// on each call to Service(), handing all of them the same session, world manager and settings
// path. State therefore outlives a single service: what one test step stores, ignores or writes by
// SQL is seen by the next check. SetUp must migrate the settings database before it is used, and
// SQL against a world needs OpenWorld first.
wire::SpellCheckRequest Request(std::vector<std::optional<std::string>> paragraphs, bool spellingOnly = false) {
    wire::SpellCheckRequest request;
    request.Paragraphs = std::move(paragraphs);
    request.SpellingOnly = spellingOnly;
    return request;
}

// The word field may hold several words or stray punctuation; it is passed on untouched because
// splitting and trimming are the service's work under test.
wire::DictionaryWordRequest WordRequest(std::optional<std::string> dictionary, std::optional<std::string> word) {
    wire::DictionaryWordRequest request;
    request.Dictionary = std::move(dictionary);
    request.Word = std::move(word);
    return request;
}

// An id has meaning only together with its dictionary, so both always travel in the request.
wire::DictionaryWordIdRequest IdRequest(std::optional<std::string> dictionary, std::int32_t id) {
    wire::DictionaryWordIdRequest request;
    request.Dictionary = std::move(dictionary);
    request.Id = id;
    return request;
}

class SpellCheckServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process environment is pinned so that the machine running the tests cannot change
        // the outcome: home lies in the temporary folder, and the locale gives american as the
        // default dialect. LC_ALL is cleared because it would win over LANG.
        setenv("HOME", (folder_ / "home").c_str(), 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "en_US.UTF-8", 1);
        // Creates the tables that the settings repositories and RunInSettings rely on.
        storage::MigrateAppDatabase(settingsPath_);
    }
    // Closes the world file before folder_ is destroyed. It also runs for tests that never opened
    // a world or have closed it themselves.
    void TearDown() override { worlds_->Close(); }

    // Builds a new service each time over the shared session, world manager and settings file, so
    // the helpers below can call it freely without losing ignored words or an open world.
    SpellCheckService Service() const {
        return SpellCheckService(session_, std::make_shared<storage::SpellCheckRepository>(worlds_),
                                 std::make_shared<storage::GlobalDictionaryRepository>(settingsPath_),
                                 std::make_shared<storage::WorldDictionaryRepository>(worlds_),
                                 std::make_shared<storage::SpellCheckRuleRepository>(settingsPath_), Settings());
    }
    std::shared_ptr<AppSettingsService> Settings() const {
        return std::make_shared<AppSettingsService>(std::make_shared<storage::AppSettingsRepository>(settingsPath_),
                                                    worlds_);
    }
    // The folder is made first, then the world file in it. The world is open afterwards, so the
    // world dictionary can be used from here on.
    void OpenWorld() {
        fs::create_directories(folder_ / "world");
        worlds_->Create(folder_ / "world" / "world.orrinvale");
    }
    void RunInWorld(const std::string& sql) { worlds_->OpenConnection().Execute(sql); }
    // Opens a connection of its own for the one statement, so the change reaches the service
    // through the file and not through an object they share.
    void RunInSettings(const std::string& sql) { storage::Connection::Open(settingsPath_).Execute(sql); }

    // The flagged words of one paragraph, as "kind:text@start+length", space-separated.
    std::string Flagged(const std::string& paragraph, bool spellingOnly = false) const {
        // The response is kept in a variable because the loop walks a list inside it; looping
        // straight over the call's result could leave that list destroyed while it is being read.
        const wire::SpellCheckResponse response = Service().Check(Request({paragraph}, spellingOnly));
        std::string out;
        for (const auto& issue : *(*response.Paragraphs)[0]->Issues) {
            if (!out.empty()) out += ' ';
            // For "He opened teh door." this gives "misspelling:teh@10+3". Entry 0 is the only
            // one, as one paragraph was sent.
            out += *issue->Kind + ":" + *issue->Text + "@" + std::to_string(issue->Start) + "+" +
                   std::to_string(issue->Length);
        }
        return out;
    }

    // Only the flagged texts, for words whose kind (name or slip) is the checker's call.
    std::string FlaggedTexts(const std::string& paragraph) const {
        const wire::SpellCheckResponse response = Service().Check(Request({paragraph}));
        std::string out;
        for (const auto& issue : *(*response.Paragraphs)[0]->Issues) {
            if (!out.empty()) out += ' ';
            out += *issue->Text;
        }
        return out;
    }

    // Declared first because settingsPath_ is built from it, and so destroyed last, after the
    // world manager that may have files inside it.
    orv::testing::TempFolder folder_;
    fs::path settingsPath_ = folder_ / "settings.db";
    std::shared_ptr<storage::WorldConnectionManager> worlds_ = std::make_shared<storage::WorldConnectionManager>();
    // Shared by each service of a test and also passed straight to MapParagraph, so issues ignored
    // through a service can be seen there.
    std::shared_ptr<SpellCheckSession> session_ = std::make_shared<SpellCheckSession>();
};

TEST_F(SpellCheckServiceTest, CheckAnswersOneEntryPerParagraphWithUtf16Offsets) {
    const SpellCheckService service = Service();
    // A missing request, an empty list and a missing list all answer with a list that is present
    // but empty, so callers can read Paragraphs without a null check.
    EXPECT_TRUE(service.Check(std::nullopt).Paragraphs->empty());
    EXPECT_TRUE(service.Check(Request({})).Paragraphs->empty());
    wire::SpellCheckRequest noList;
    // An absent list differs from the empty one above: here the optional itself holds no value.
    noList.Paragraphs.reset();
    EXPECT_TRUE(service.Check(noList).Paragraphs->empty());

    const wire::SpellCheckResponse response =
        service.Check(Request({std::string(), std::nullopt, std::string("He opened teh door.")}));
    // The sizes are asserted, not just expected, because the lines after them index into the
    // lists.
    ASSERT_EQ(response.Paragraphs->size(), 3u);
    EXPECT_TRUE((*response.Paragraphs)[0]->Issues->empty());
    EXPECT_TRUE((*response.Paragraphs)[1]->Issues->empty());
    const auto& issues = *(*response.Paragraphs)[2]->Issues;
    ASSERT_EQ(issues.size(), 1u);
    const wire::SpellCheckIssue& issue = *issues[0];
    EXPECT_EQ(issue.Start, 10);
    EXPECT_EQ(issue.Length, 3);
    EXPECT_EQ(issue.Text, "teh");
    EXPECT_EQ(issue.Kind, "misspelling");
    EXPECT_EQ(issue.RuleId, "spelling.misspelling");
    EXPECT_EQ(issue.RuleName, "Misspelled words");
    // The escapes are the UTF-8 bytes of the curly double quotes around the word.
    EXPECT_EQ(issue.Message, "\xE2\x80\x9Cteh\xE2\x80\x9D is not a known word.");
    EXPECT_FALSE(issue.CanTurnOffRule);
    ASSERT_TRUE(issue.Suggestions);
    ASSERT_FALSE(issue.Suggestions->empty());
    EXPECT_EQ((*issue.Suggestions)[0]->Text, "the");
    EXPECT_EQ((*issue.Suggestions)[0]->Start, 10);

    // A character outside the Basic Multilingual Plane counts two units.
    EXPECT_EQ(Flagged("\xF0\x9F\x98\x80 teh"), "misspelling:teh@3+3");
}

TEST_F(SpellCheckServiceTest, SwitchedOffSpellCheckingAnswersEmptyListsWithoutMakingTheChecker) {
    // The UPDATE only changes a row that is already there, so the settings are read once
    // beforehand; on an empty table it would quietly do nothing and leave spell checking on.
    Settings()->GetAppSettings();
    RunInSettings("UPDATE app_settings SET spellcheck_enabled = 0;");
    // Both words would be flagged with checking on, so empty lists show that the switch was
    // obeyed. The null paragraph still keeps its entry.
    const wire::SpellCheckResponse response = Service().Check(Request({std::string("teh wrod"), std::nullopt}));
    ASSERT_EQ(response.Paragraphs->size(), 2u);
    for (const auto& paragraph : *response.Paragraphs) {
        ASSERT_TRUE(paragraph->Issues);
        EXPECT_TRUE(paragraph->Issues->empty());
    }
}

TEST_F(SpellCheckServiceTest, DialectAndSpellingOnlyComeFromTheSettingsAndTheRequest) {
    // No settings have been written yet, so the dialect comes from the en_US locale of SetUp. "The
    // " puts the word at 4, and it is 6 units long.
    EXPECT_EQ(Flagged("The colour faded."), "otherDialect:colour@4+6");
    Settings()->GetAppSettings();
    RunInSettings("UPDATE app_settings SET spellcheck_dialect = 'british', spellcheck_grammar = 0;");
    EXPECT_EQ(Flagged("The colour faded."), "");
    // Grammar is off in the settings and the request asks for spelling only, yet the finding
    // remains: a word from another dialect counts as spelling.
    EXPECT_EQ(Flagged("The color faded.", true), "otherDialect:color@4+5");
}

TEST_F(SpellCheckServiceTest, TheWorldsNamesAliasesLanguagesAndDictionariesAreAccepted) {
    const SpellCheckService service = Service();
    const std::string text = "Vaelmoor met Ardy of Kethra, who spoke Tharic and said zorvik.";
    const std::string everything = "Vaelmoor Ardy Kethra Tharic zorvik";
    // With no world open all five invented words are flagged, which is the baseline for the steps
    // below.
    EXPECT_EQ(FlaggedTexts(text), everything);

    OpenWorld();
    // Only part of the name "Vaelmoor Dunn" occurs in the text, so the words of a name count
    // singly. Kethra is stored twice, as the name of item 3 and inside an object in the alias
    // list, and neither place may make it accepted. The cast from a blob is how a byte like FF,
    // which never occurs in UTF-8, gets into a text column.
    RunInWorld(R"sql(
        INSERT INTO world_item (id, type_id, name) VALUES (1, 1, 'Vaelmoor Dunn'), (2, 5, 'glim'), (3, 4, 'Kethra'),
            (4, 2, CAST(X'4D6972FF6F' AS TEXT));
        INSERT INTO glossary_entry (id, language, created_on) VALUES (2, 'Tharic', '2026-01-01T00:00:00Z');
        INSERT INTO field (owner_item_id, label, type_id, position, value, well_known_key) VALUES
            (1, 'Aliases', 4, 1, '["Ardy", 7, {"x":"Kethra"}]', 'character.aliases');
    )sql");
    // Note titles are no words of the story, an alias list holds only its strings, and a name that is not valid
    // UTF-8 (a world file written elsewhere) stops nothing.
    EXPECT_EQ(FlaggedTexts(text), "Kethra zorvik");

    // One request adds both remaining words, split at the comma, and after that nothing in the
    // sentence is flagged.
    const wire::DictionaryAddResult added = service.AddDictionaryWord(WordRequest("world", "zorvik, Kethra"));
    EXPECT_TRUE(added.Success);
    EXPECT_EQ(FlaggedTexts(text), "");
    // All five words are flagged again once the world is closed, so words taken from a world must
    // not be kept beyond the time it is open.
    worlds_->Close();
    EXPECT_EQ(FlaggedTexts(text), everything);
}

TEST_F(SpellCheckServiceTest, AddingWordsSplitsTrimsAndReportsWhatWasNew) {
    const SpellCheckService service = Service();
    EXPECT_EQ(service.AddDictionaryWord(std::nullopt).Message, "Unknown dictionary");
    EXPECT_EQ(service.AddDictionaryWord(WordRequest("Global", "zorvik")).Message, "Unknown dictionary");
    EXPECT_EQ(service.AddDictionaryWord(WordRequest("world", "zorvik")).Message,
              "Open a world to add to its dictionary");
    // Text that holds only spaces and punctuation leaves no word after trimming, and this is
    // refused, unlike a word already held, which succeeds with nothing added.
    EXPECT_EQ(service.AddDictionaryWord(WordRequest("global", " ,. ")).Message, "There is no word to add");

    // The escapes are curly single quotes. The text splits into zorvik, zorvik again and a run of
    // 101 letters, of which one word is kept and the overlong one is dropped without an error.
    const std::string text = "\xE2\x80\x98zorvik\xE2\x80\x99, zorvik " + std::string(101, 'q');
    const wire::DictionaryAddResult first = service.AddDictionaryWord(WordRequest("global", text));
    EXPECT_TRUE(first.Success);
    EXPECT_FALSE(first.Message);
    ASSERT_EQ(first.Words->size(), 1u);
    EXPECT_EQ((*first.Words)[0]->Word, "zorvik");
    ASSERT_EQ(first.Added->size(), 1u);
    // Added repeats the rows of Words that are new, with the same ids, so a caller can undo just
    // what this call did.
    EXPECT_EQ((*first.Added)[0]->Id, (*first.Words)[0]->Id);

    const wire::DictionaryAddResult again = service.AddDictionaryWord(WordRequest("global", "zorvik glimmerock"));
    EXPECT_TRUE(again.Success);
    ASSERT_EQ(again.Words->size(), 2u);
    // Words follows the request, so zorvik comes first with the id it already had, while Added
    // below holds only glimmerock.
    EXPECT_EQ((*again.Words)[0]->Id, (*first.Words)[0]->Id);
    ASSERT_EQ(again.Added->size(), 1u);
    EXPECT_EQ((*again.Added)[0]->Word, "glimmerock");

    const wire::DictionariesResponse dictionaries = service.GetDictionaries();
    EXPECT_FALSE(dictionaries.WorldOpen);
    EXPECT_TRUE(dictionaries.World->empty());
    ASSERT_EQ(dictionaries.Global->size(), 2u);
    // The listing does not go by time of entry: glimmerock was added after zorvik but stands
    // before it.
    EXPECT_EQ((*dictionaries.Global)[0]->Word, "glimmerock");
}

TEST_F(SpellCheckServiceTest, RemovingAndMovingWordsBetweenTheDictionaries) {
    const SpellCheckService service = Service();
    const auto global = service.AddDictionaryWord(WordRequest("global", "zorvik"));
    const std::int32_t globalId = (*global.Words)[0]->Id;

    // The request names the source, so a global word needs an open world to go to. From the world
    // side the same situation reads as a word that was not found.
    EXPECT_EQ(service.MoveDictionaryWord(IdRequest("global", globalId)).Message,
              "Open a world to move a word to its dictionary");
    EXPECT_EQ(service.MoveDictionaryWord(IdRequest("world", globalId)).Message, "Word not found");
    EXPECT_EQ(service.MoveDictionaryWord(IdRequest("other", globalId)).Message, "Unknown dictionary");
    EXPECT_EQ(service.MoveDictionaryWord(std::nullopt).Message, "Unknown dictionary");
    EXPECT_EQ(service.RemoveDictionaryWord(IdRequest("world", globalId)).Message, "Word not found");
    // Removal answers "Word not found" even for an unknown dictionary or no request at all,
    // whereas a move reports the unknown dictionary.
    EXPECT_EQ(service.RemoveDictionaryWord(IdRequest("other", globalId)).Message, "Word not found");
    EXPECT_EQ(service.RemoveDictionaryWord(std::nullopt).Message, "Word not found");

    OpenWorld();
    // The world gets its own copy first, so the move that follows runs into a word its target
    // already has.
    const auto world = service.AddDictionaryWord(WordRequest("world", "zorvik"));
    const wire::DictionaryMoveResult moved = service.MoveDictionaryWord(IdRequest("global", globalId));
    EXPECT_TRUE(moved.Success);
    EXPECT_FALSE(moved.Message);
    EXPECT_EQ(moved.Dictionary, "world");
    ASSERT_TRUE(moved.Word);
    // The target already held the word: its existing row answers.
    EXPECT_EQ(moved.Word->Id, (*world.Words)[0]->Id);
    wire::DictionariesResponse dictionaries = service.GetDictionaries();
    EXPECT_TRUE(dictionaries.WorldOpen);
    // The global row is gone although the target needed no new one, so a move always empties its
    // source and leaves a single copy.
    EXPECT_TRUE(dictionaries.Global->empty());
    ASSERT_EQ(dictionaries.World->size(), 1u);

    // Uses the id from the move's reply, since the word's row in the world dictionary is not the
    // global row that globalId named.
    const wire::DictionaryMoveResult back = service.MoveDictionaryWord(IdRequest("world", moved.Word->Id));
    EXPECT_TRUE(back.Success);
    EXPECT_EQ(back.Dictionary, "global");
    dictionaries = service.GetDictionaries();
    EXPECT_TRUE(dictionaries.World->empty());
    ASSERT_EQ(dictionaries.Global->size(), 1u);
    EXPECT_TRUE(service.RemoveDictionaryWord(IdRequest("global", back.Word->Id)).Success);
    EXPECT_EQ(service.RemoveDictionaryWord(IdRequest("global", back.Word->Id)).Message, "Word not found");
}

TEST_F(SpellCheckServiceTest, IgnoringWordsIsExactAndLastsUntilStopped) {
    const SpellCheckService service = Service();
    // A missing word and a blank one are passed over silently; the count of two further down shows
    // that neither was stored.
    service.IgnoreWord(std::nullopt);
    service.IgnoreWord("   ");
    // Spaces and the line break are trimmed, so the stored form is plain zorvik.
    service.IgnoreWord("  zorvik \n");
    service.IgnoreWord("Aardwick");
    EXPECT_EQ(Flagged("The zorvik sang."), "");
    const auto ignored = *service.GetDictionaries().Ignored;
    ASSERT_EQ(ignored.size(), 2u);
    // Aardwick was ignored after zorvik but is listed before it, so the list is not in order of
    // entry.
    EXPECT_EQ(ignored[0], "Aardwick");
    EXPECT_EQ(ignored[1], "zorvik");

    // The case must match to stop ignoring a word, so the capital finds nothing. Surrounding
    // spaces do not matter, as the call with " zorvik" shows.
    EXPECT_EQ(service.StopIgnoringWord("Zorvik").Message, "Word not found");
    EXPECT_EQ(service.StopIgnoringWord(std::nullopt).Message, "Word not found");
    EXPECT_EQ(service.StopIgnoringWord(" ").Message, "Word not found");
    const wire::FunctionResult stopped = service.StopIgnoringWord(" zorvik");
    EXPECT_TRUE(stopped.Success);
    EXPECT_FALSE(stopped.Message);
    EXPECT_EQ(Flagged("The zorvik sang."), "misspelling:zorvik@4+6");
}

TEST_F(SpellCheckServiceTest, SpellingRulesAndUnknownIdsCannotBeTurnedOff) {
    const SpellCheckService service = Service();
    // The ids cover two spelling rules, an unknown rule, an empty id and a missing one, and all of
    // them must be refused with the same message.
    for (const std::optional<std::string>& id :
         {std::optional<std::string>("spelling.misspelling"), std::optional<std::string>("spelling.unknown-name"),
          std::optional<std::string>("no.such-rule"), std::optional<std::string>(""), std::optional<std::string>()}) {
        wire::SpellCheckRuleRequest request;
        request.RuleId = id;
        request.Enabled = false;
        const wire::FunctionResult result = service.SetRuleEnabled(request);
        EXPECT_FALSE(result.Success) << id.value_or("<null>");
        EXPECT_EQ(result.Message, "This rule cannot be turned off");
    }
    EXPECT_EQ(service.SetRuleEnabled(std::nullopt).Message, "This rule cannot be turned off");
    EXPECT_TRUE(service.GetDisabledRules().empty());

    // An id that names no rule stays stored but is not listed, and the check runs on regardless.
    RunInSettings(
        "INSERT INTO spellcheck_disabled_rule (rule_id, created_on) VALUES ('mechanics.retired', "
        "'2026-01-01T00:00:00Z');");
    // The row had to go in by SQL because SetRuleEnabled refuses an unknown id. Such a row must
    // stay harmless to both the listing and the check.
    EXPECT_TRUE(service.GetDisabledRules().empty());
    EXPECT_EQ(Flagged("He opened teh door."), "misspelling:teh@10+3");
}

TEST_F(SpellCheckServiceTest, IgnoredIssuesSilenceGrammarFindingsNearTheSameTextOnly) {
    // A made-up grammar rule keeps this test independent of the rules in the catalogue. It is
    // static because the issues below hold only a pointer to it.
    static const nolt::RuleInfo spacing{"mechanics.test-spacing",     "Test spacing", "", {}, {},
                                        nolt::RuleCategory::Mechanics};
    const std::u16string paragraph =
        u"The harbour was quiet that night. It was late.  She went home to the harbour where the lamps were lit.";
    // The first full stop followed by two spaces is at 45, so at is 46 and the finding covers
    // units 46 and 47. The stop after "night" has one space behind it and does not match.
    const auto at = static_cast<std::int32_t>(paragraph.find(u".  ") + 1);
    nolt::ParagraphResult result;
    nolt::Issue grammar;
    grammar.Rule = &spacing;
    grammar.Kind = nolt::IssueKind::Grammar;
    grammar.Start = at;
    grammar.Length = 2;
    grammar.Text = u"  ";
    // Copies the grammar finding and changes only rule and kind, so both sit on the same span and
    // a difference in treatment can come only from those two.
    nolt::Issue spelling = grammar;
    spelling.Rule = &nolt::RuleCatalog::Misspelling;
    spelling.Kind = nolt::IssueKind::Misspelling;
    result.Issues = {grammar, spelling};

    const SpellCheckService service = Service();
    // The paragraph travels as UTF-8, while start and length count UTF-16 units; the text is plain
    // ASCII, so the two agree here.
    auto ignore = [&](std::string ruleId, std::int32_t start, std::int32_t length) {
        wire::SpellCheckIgnoreIssueRequest request;
        request.RuleId = std::move(ruleId);
        request.Paragraph = nolt::unicode::ToUtf8(paragraph);
        request.Start = start;
        request.Length = length;
        service.IgnoreIssue(request);
    };
    // Unusable requests store nothing.
    ignore("mechanics.test-spacing", at, 0);
    ignore("mechanics.test-spacing", -1, 2);
    // The paragraph has 102 units, so this span starts at 101 and would end at 103, one unit past
    // the end.
    ignore("mechanics.test-spacing", static_cast<std::int32_t>(paragraph.size()) - 1, 2);
    ignore("", at, 2);
    service.IgnoreIssue(std::nullopt);
    EXPECT_FALSE(session_->HasIgnoredIssues());
    // MapParagraph is called directly with the hand-made result, so the checker plays no part, and
    // with nothing ignored both findings come through.
    EXPECT_EQ(SpellCheckService::MapParagraph(result, paragraph, *session_).Issues->size(), 2u);

    // Ignoring the spelling finding is accepted but must have no effect, so after the next two
    // lines only the grammar finding is gone.
    ignore("spelling.misspelling", at, 2);
    ignore("mechanics.test-spacing", at, 2);
    auto mapped = SpellCheckService::MapParagraph(result, paragraph, *session_);
    ASSERT_EQ(mapped.Issues->size(), 1u);
    EXPECT_EQ((*mapped.Issues)[0]->RuleId, "spelling.misspelling");

    // Moved along with new text in front, and changed more than 24 units after it: still silenced.
    const std::u16string moved = u"Rain fell for hours. " + paragraph.substr(at - 24, 50) + u" beside the boats.";
    nolt::ParagraphResult shifted = result;
    // The new opening sentence is 21 units long with its space, and 24 units of the old text come
    // before the finding, so it now starts at 45. The copied 50 units are those 24, the two spaces
    // and 24 more behind them.
    for (nolt::Issue& issue : shifted.Issues) issue.Start = 21 + 24;
    // The one issue left is the spelling finding, which is never silenced this way.
    EXPECT_EQ(SpellCheckService::MapParagraph(shifted, moved, *session_).Issues->size(), 1u);
    // Changed near it: reported again.
    std::u16string near = paragraph;
    // Unit 68 lies 20 units past the end of the finding at 48, inside the 24 that are compared, so
    // the stored entry no longer fits and both findings return.
    near[at + 2 + 20] = u'X';
    EXPECT_EQ(SpellCheckService::MapParagraph(result, near, *session_).Issues->size(), 2u);
}

TEST_F(SpellCheckServiceTest, QuoteStyleAndDialogueSettingsDecideWhatCountsAsSpeech) {
    struct Case {
        const char* dialect;
        const char* quotes;
        const char* dialogue;
        const char* flagged;
    };
    // An informal word is let pass inside speech unless strictness is strict; single quotes mark speech when
    // chosen, or by default in the British dialects.
    const Case cases[] = {
        {"american", "auto", "relaxed", "coulda"}, {"american", "single", "relaxed", ""},
        {"british", "auto", "relaxed", ""},        {"british", "double", "relaxed", "coulda"},
        {"british", "auto", "strict", "coulda"},   {"british", "auto", "off", ""},
        {"unknown", "auto", "relaxed", "coulda"},
    };
    Settings()->GetAppSettings();
    for (const Case& c : cases) {
        // Each row writes all three columns, so nothing carries over from the row before it.
        RunInSettings(std::string("UPDATE app_settings SET spellcheck_dialect = '") + c.dialect +
                      "', spellcheck_quote_style = '" + c.quotes + "', spellcheck_dialogue = '" + c.dialogue + "';");
        // The sentence is in single quotes, so with double quotes chosen it is not speech and
        // "coulda" is flagged. The british row with strict flags it even inside speech, the one
        // with off lets it pass, and an unknown dialect gives the same result as american.
        EXPECT_EQ(FlaggedTexts("'I coulda won,' he said."), c.flagged)
            << c.dialect << " " << c.quotes << " " << c.dialogue;
    }
}

TEST_F(SpellCheckServiceTest, ChecksInFlightAtOnceEachAnswerTheirOwnParagraphs) {
    // One service object is shared by all the threads, so this also covers its use from several of
    // them at once.
    const SpellCheckService service = Service();
    // The vector gets its full size up front and each thread writes only its own element, so no
    // lock is needed; growing it while the threads run would move the elements under them.
    std::vector<std::string> answers(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs. The rest is captured by reference, so the threads must be joined before those
        // variables go out of scope.
        threads.emplace_back([&, i] {
            const std::string word = i % 2 == 0 ? "teh" : "wrod";
            // Even threads send "teh" and odd ones "wrod", and the number makes each paragraph
            // different, so an answer that reached the wrong caller can show up.
            const auto response = service.Check(Request({"A " + word + " here " + std::to_string(i) + "."}));
            answers[i] = *(*(*response.Paragraphs)[0]->Issues)[0]->Text;
        });
    }
    // All threads are joined before the answers are read; destroying a thread that is still
    // joinable would also end the program.
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i], i % 2 == 0 ? "teh" : "wrod") << i;
}

}  // namespace
}  // namespace orv::app
