// The checker rules the user has turned off, kept in the application database for every world.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "storage/ConnectionPool.h"
#include "storage/UnitOfWork.h"

namespace orv::storage {

class SpellCheckRuleRepository {
public:
    explicit SpellCheckRuleRepository(std::filesystem::path settingsDatabasePath,
                                      ConnectionPool& pool = ConnectionPool::Shared());

    UnitOfWork BeginWork(WorkKind kind) const;

    // In the order the rules were turned off.
    std::vector<std::string> GetDisabledRuleIds(UnitOfWork& work) const;
    // A rule already off stays as it is.
    void Disable(UnitOfWork& work, const std::string& ruleId) const;
    // True when the rule was off.
    bool Enable(UnitOfWork& work, const std::string& ruleId) const;

private:
    std::filesystem::path path_;
    ConnectionPool& pool_;
};

}  // namespace orv::storage
