// Rows of spellcheck_disabled_rule, one per turned-off rule id.
#include "storage/repositories/SpellCheckRuleRepository.h"

#include "storage/Timestamps.h"

namespace orv::storage {

// Keeps the disabled rules as a set of rows: Disable inserts a rule id, Enable deletes it, and a
// rule without a row is on. Each runs in a unit from BeginWork, on a connection the pool opens for
// the stored path; the pool is held by reference and must outlive this object.
SpellCheckRuleRepository::SpellCheckRuleRepository(std::filesystem::path settingsDatabasePath, ConnectionPool& pool)
    : path_(std::move(settingsDatabasePath)), pool_(pool) {}

UnitOfWork SpellCheckRuleRepository::BeginWork(WorkKind kind) const {
    return UnitOfWork(pool_.Open(path_), kind);
}

std::vector<std::string> SpellCheckRuleRepository::GetDisabledRuleIds(UnitOfWork& work) const {
    auto select = work.GetConnection().Prepare("SELECT rule_id FROM spellcheck_disabled_rule ORDER BY id ASC;");
    std::vector<std::string> ids;
    while (select.Step()) ids.push_back(select.GetString(0));
    return ids;
}

void SpellCheckRuleRepository::Disable(UnitOfWork& work, const std::string& ruleId) const {
    // On a conflict the first row stays with its id and created_on, so disabling a rule twice does
    // not move it in GetDisabledRuleIds.
    auto insert = work.GetConnection().Prepare(
        "INSERT INTO spellcheck_disabled_rule (rule_id, created_on) VALUES (@ruleId, @createdOn) "
        "ON CONFLICT (rule_id) DO NOTHING;");
    insert.Bind("@ruleId", ruleId).Bind("@createdOn", NowTimestampText());
    insert.ExecuteNonQuery();
}

bool SpellCheckRuleRepository::Enable(UnitOfWork& work, const std::string& ruleId) const {
    auto remove = work.GetConnection().Prepare("DELETE FROM spellcheck_disabled_rule WHERE rule_id = @ruleId;");
    remove.Bind("@ruleId", ruleId);
    return remove.ExecuteNonQuery() > 0;
}

}  // namespace orv::storage
