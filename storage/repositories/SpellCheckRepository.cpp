// The world's own words for the checker, read in one snapshot of the open project.
#include "storage/repositories/SpellCheckRepository.h"

#include "storage/WorldConnectionManager.h"

namespace orv::storage {

namespace {

std::vector<std::string> ReadColumn(Connection& connection, std::string_view sql) {
    auto select = connection.Prepare(sql);
    std::vector<std::string> values;
    while (select.Step()) values.push_back(select.GetString(0));
    return values;
}

}  // namespace

SpellCheckRepository::SpellCheckRepository(std::shared_ptr<WorldConnectionManager> worlds)
    : worlds_(std::move(worlds)) {}

std::unique_ptr<UnitOfWork> SpellCheckRepository::TryBeginWork() const {
    if (!worlds_->IsOpen()) return nullptr;
    return std::make_unique<UnitOfWork>(worlds_->OpenConnection(), WorkKind::Read);
}

SpellCheckWordRows SpellCheckRepository::GetWorldWords(UnitOfWork& work) const {
    Connection& connection = work.GetConnection();
    SpellCheckWordRows rows;
    // Type 4 is the note: a note's title is no word of the story.
    rows.Names = ReadColumn(connection, "SELECT name FROM world_item WHERE type_id <> 4;");
    rows.Aliases = ReadColumn(connection,
                              "SELECT value FROM field WHERE well_known_key = 'character.aliases' "
                              "AND value IS NOT NULL AND value <> '';");
    rows.Languages = ReadColumn(connection,
                                "SELECT DISTINCT language FROM glossary_entry "
                                "WHERE language IS NOT NULL AND language <> '';");
    return rows;
}

}  // namespace orv::storage
