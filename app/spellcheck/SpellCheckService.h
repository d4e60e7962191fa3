// Runs the editor's checks with the world's words, the dictionaries, the settings and the rule switches, and keeps
// the dictionaries, ignored words and issues, and rule switches of the settings view.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/AppSettingsService.h"
#include "app/spellcheck/SpellCheckSession.h"
#include "checker/CheckerOptions.h"
#include "host/ServiceProvider.h"
#include "storage/repositories/DictionaryRepository.h"
#include "storage/repositories/SpellCheckRepository.h"
#include "storage/repositories/SpellCheckRuleRepository.h"
#include "wire/contracts/DictionariesResponse.h"
#include "wire/contracts/DictionaryAddResult.h"
#include "wire/contracts/DictionaryMoveResult.h"
#include "wire/contracts/DictionaryWordIdRequest.h"
#include "wire/contracts/DictionaryWordRequest.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/contracts/SpellCheckIgnoreIssueRequest.h"
#include "wire/contracts/SpellCheckRequest.h"
#include "wire/contracts/SpellCheckResponse.h"
#include "wire/contracts/SpellCheckRule.h"
#include "wire/contracts/SpellCheckRuleRequest.h"

namespace orv::app {

class SpellCheckService {
public:
    using Inject =
        host::ServiceList<SpellCheckSession, storage::SpellCheckRepository, storage::GlobalDictionaryRepository,
                          storage::WorldDictionaryRepository, storage::SpellCheckRuleRepository, AppSettingsService>;

    SpellCheckService(std::shared_ptr<SpellCheckSession> session, std::shared_ptr<storage::SpellCheckRepository> words,
                      std::shared_ptr<storage::GlobalDictionaryRepository> globalDictionary,
                      std::shared_ptr<storage::WorldDictionaryRepository> worldDictionary,
                      std::shared_ptr<storage::SpellCheckRuleRepository> rules,
                      std::shared_ptr<AppSettingsService> settings);

    // Safe on any thread: every check reads the settings, words and rule switches afresh on its own connections.
    wire::SpellCheckResponse Check(const std::optional<wire::SpellCheckRequest>& request) const;

    void IgnoreWord(const std::optional<std::string>& word) const;
    wire::FunctionResult StopIgnoringWord(const std::optional<std::string>& word) const;
    void IgnoreIssue(const std::optional<wire::SpellCheckIgnoreIssueRequest>& request) const;

    wire::DictionariesResponse GetDictionaries() const;
    wire::DictionaryAddResult AddDictionaryWord(const std::optional<wire::DictionaryWordRequest>& request) const;
    wire::FunctionResult RemoveDictionaryWord(const std::optional<wire::DictionaryWordIdRequest>& request) const;
    wire::DictionaryMoveResult MoveDictionaryWord(const std::optional<wire::DictionaryWordIdRequest>& request) const;

    wire::FunctionResult SetRuleEnabled(const std::optional<wire::SpellCheckRuleRequest>& request) const;
    std::vector<wire::SpellCheckRule> GetDisabledRules() const;

    // One paragraph's findings as the page receives them, less the grammar findings the session ignores.
    static wire::SpellCheckParagraph MapParagraph(const nolt::ParagraphResult& result, const std::u16string& text,
                                                  const SpellCheckSession& session);

private:
    std::vector<std::string> ReadWorldItemWords() const;
    nolt::CheckerOptionsPtr ReadOptions(const wire::AppSettings& settings, bool spellingOnly) const;
    // The dictionary a request names ("world" or "global", exactly), or none.
    const storage::DictionaryRepository* FindDictionary(const std::optional<std::string>& name) const;
    // Among the checker's rules by exact id; an empty id finds nothing without making the checker.
    const nolt::RuleInfo* FindRule(const std::optional<std::string>& ruleId) const;

    std::shared_ptr<SpellCheckSession> session_;
    std::shared_ptr<storage::SpellCheckRepository> words_;
    std::shared_ptr<storage::GlobalDictionaryRepository> globalDictionary_;
    std::shared_ptr<storage::WorldDictionaryRepository> worldDictionary_;
    std::shared_ptr<storage::SpellCheckRuleRepository> rules_;
    std::shared_ptr<AppSettingsService> settings_;
};

}  // namespace orv::app
