// The spell checker's stores on a real settings.db and a real project database: both dictionaries, the world's
// own words and the turned-off rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "storage/Connection.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/DictionaryRepository.h"
#include "storage/repositories/SpellCheckRepository.h"
#include "storage/repositories/SpellCheckRuleRepository.h"
#include "storage/schema/AppDatabase.h"
#include "support/TempFolder.h"

namespace orv::storage {
namespace {

using orv::testing::TempFolder;

// Each test starts with its own temporary folder, whose settings.db is migrated before the test
// body runs; the project database exists only once OpenWorld has been called. Repositories are
// built on either the settings path or the shared connection manager, and their reads and writes
// go through a unit of work begun from the same repository. Changes are checked inside the unit
// that made them or, after Commit, through a later one.
class SpellCheckStoresTest : public ::testing::Test {
protected:
    void SetUp() override { MigrateAppDatabase(SettingsPath()); }
    // Also runs when a test opened no world or has already closed it, so Close has to accept both.
    void TearDown() override { worlds_->Close(); }

    std::filesystem::path SettingsPath() const { return folder_ / "settings.db"; }
    void OpenWorld() {
        std::filesystem::create_directories(folder_ / "world");
        worlds_->Create(folder_ / "world" / "world.orrinvale");
    }
    // Inserts rows by plain SQL, past the repositories, on a connection that is gone before the
    // test begins its unit of work.
    void Run(const std::string& sql) {
        auto connection = worlds_->OpenConnection();
        connection.Execute(sql);
    }

    // Keeps the order of the rows, so comparing the result also checks the order of GetAll; a null
    // word shows up as "<null>" in the failure text.
    static std::vector<std::string> Words(const std::vector<wire::DictionaryWord>& rows) {
        std::vector<std::string> words;
        for (const auto& row : rows) words.push_back(row.Word.value_or("<null>"));
        return words;
    }

    TempFolder folder_;
    // Declared after folder_, so it is destroyed before the folder that holds its database.
    std::shared_ptr<WorldConnectionManager> worlds_ = std::make_shared<WorldConnectionManager>();
};

TEST_F(SpellCheckStoresTest, DictionaryAddKeepsOneRowPerExactWordAndListsThemCaseBlind) {
    GlobalDictionaryRepository dictionary(SettingsPath());
    auto work = dictionary.TryBeginWork(WorkKind::Write);
    ASSERT_TRUE(work);
    const DictionaryAddOutcome first = dictionary.Add(*work, "beta");
    ASSERT_TRUE(first.Word);
    EXPECT_TRUE(first.IsNew);
    const DictionaryAddOutcome again = dictionary.Add(*work, "beta");
    ASSERT_TRUE(again.Word);
    EXPECT_FALSE(again.IsNew);
    // Adding a known word answers the row already there, not a failure.
    EXPECT_EQ(again.Word->Id, first.Word->Id);
    EXPECT_TRUE(dictionary.Add(*work, "alpha").IsNew);
    // Letter case makes another word.
    EXPECT_TRUE(dictionary.Add(*work, "Alpha").IsNew);
    work->Commit();

    auto read = dictionary.TryBeginWork(WorkKind::Read);
    // The rows went in as beta, alpha, Alpha, so insertion order would fail here; of the two that
    // differ only in case, the capital comes first.
    EXPECT_EQ(Words(dictionary.GetAll(*read)), (std::vector<std::string>{"Alpha", "alpha", "beta"}));
    std::vector<std::string> words = dictionary.GetWords(*read);
    // Sorted first, so the check doesn't depend on the order GetWords answers in.
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, (std::vector<std::string>{"Alpha", "alpha", "beta"}));
    const auto byId = dictionary.GetById(*read, first.Word->Id);
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->Word, "beta");
    EXPECT_FALSE(dictionary.GetById(*read, 9999));
}

TEST_F(SpellCheckStoresTest, UncommittedWorkLeavesTheDictionaryUnchanged) {
    GlobalDictionaryRepository dictionary(SettingsPath());
    {
        // The unit ends with this block without a Commit, which drops the added word before the
        // read begins.
        auto work = dictionary.TryBeginWork(WorkKind::Write);
        dictionary.Add(*work, "Vaelmoor");
    }
    auto read = dictionary.TryBeginWork(WorkKind::Read);
    EXPECT_TRUE(dictionary.GetAll(*read).empty());
}

TEST_F(SpellCheckStoresTest, WorldDictionaryIsUnavailableUntilAWorldOpensAndIndependentOfTheGlobalOne) {
    // Built before any world is open: the repository holds the manager, so it follows later
    // opening and closing.
    WorldDictionaryRepository world(worlds_);
    EXPECT_FALSE(world.IsAvailable());
    EXPECT_FALSE(world.TryBeginWork(WorkKind::Read));

    OpenWorld();
    ASSERT_TRUE(world.IsAvailable());
    auto work = world.TryBeginWork(WorkKind::Write);
    ASSERT_TRUE(work);
    const DictionaryAddOutcome added = world.Add(*work, "Kethra");
    ASSERT_TRUE(added.Word);
    EXPECT_TRUE(world.Delete(*work, added.Word->Id));
    // The same unit already sees its own deletion, so a second delete finds no row.
    EXPECT_FALSE(world.Delete(*work, added.Word->Id));
    // Added again so that a committed world word exists when the global dictionary is checked to
    // be empty.
    world.Add(*work, "Kethra");
    work->Commit();

    GlobalDictionaryRepository global(SettingsPath());
    auto globalWork = global.TryBeginWork(WorkKind::Read);
    EXPECT_TRUE(global.GetWords(*globalWork).empty());
    worlds_->Close();
    EXPECT_FALSE(world.TryBeginWork(WorkKind::Read));
}

TEST_F(SpellCheckStoresTest, WorldWordsLeaveOutNotesEmptyAliasesAndRepeatedLanguages) {
    SpellCheckRepository words(worlds_);
    EXPECT_FALSE(words.TryBeginWork());

    OpenWorld();
    // Item 3 is the one name expected to be left out. Items 4 and 5 share a language, item 6 has
    // an empty alias value, and its Nickname has no well-known key.
    Run(R"sql(
        INSERT INTO world_item (id, type_id, name) VALUES
            (1, 1, 'Ardent Vale'), (2, 2, 'Harrowgate'), (3, 4, 'Plot notes'), (4, 5, 'sarveth'), (5, 5, 'ulm'),
            (6, 1, 'Mira'), (7, 6, 'The Glass Order');
        INSERT INTO glossary_entry (id, language, created_on) VALUES
            (4, 'Old Tharic', '2026-01-01T00:00:00Z'), (5, 'Old Tharic', '2026-01-01T00:00:00Z');
        INSERT INTO field (owner_item_id, label, type_id, position, value, well_known_key) VALUES
            (1, 'Aliases', 4, 1, '["Ardy","the Vale"]', 'character.aliases'),
            (6, 'Aliases', 4, 1, '', 'character.aliases'),
            (6, 'Nickname', 0, 2, 'Mirry', NULL);
    )sql");
    auto work = words.TryBeginWork();
    ASSERT_TRUE(work);
    SpellCheckWordRows rows = words.GetWorldWords(*work);
    // Byte order puts capitals first, so "sarveth" follows "The Glass Order".
    std::sort(rows.Names.begin(), rows.Names.end());
    EXPECT_EQ(rows.Names,
              (std::vector<std::string>{"Ardent Vale", "Harrowgate", "Mira", "The Glass Order", "sarveth", "ulm"}));
    // Aliases come back as the stored JSON text, not split into single names.
    EXPECT_EQ(rows.Aliases, (std::vector<std::string>{R"(["Ardy","the Vale"])"}));
    EXPECT_EQ(rows.Languages, (std::vector<std::string>{"Old Tharic"}));
}

TEST_F(SpellCheckStoresTest, TurnedOffRulesKeepOneRowEachInTheOrderTheyWereTurnedOff) {
    SpellCheckRuleRepository rules(SettingsPath());
    {
        auto work = rules.BeginWork(WorkKind::Write);
        rules.Disable(work, "mechanics.doubled-space");
        rules.Disable(work, "agreement.noun-verb");
        // Turning a rule off again neither adds a row nor moves it to the end: doubled-space stays
        // ahead of noun-verb, which alphabetical order would reverse.
        rules.Disable(work, "mechanics.doubled-space");
        work.Commit();
    }
    auto work = rules.BeginWork(WorkKind::Write);
    EXPECT_EQ(rules.GetDisabledRuleIds(work),
              (std::vector<std::string>{"mechanics.doubled-space", "agreement.noun-verb"}));
    // Enable answers whether the rule was off, so the repeat below is false.
    EXPECT_TRUE(rules.Enable(work, "mechanics.doubled-space"));
    EXPECT_FALSE(rules.Enable(work, "mechanics.doubled-space"));
    EXPECT_EQ(rules.GetDisabledRuleIds(work), (std::vector<std::string>{"agreement.noun-verb"}));
}

}  // namespace
}  // namespace orv::storage
