// The SpellCheckCommands group: the editor's checks on a pool thread, ignored words and issues, the two
// dictionaries and the rule switches.
#include <memory>
#include <optional>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandPool.h"
#include "app/commands/CommandRegistrar.h"
#include "app/spellcheck/SpellCheckService.h"

namespace orv::app {

host::BraskBuilder& AddSpellCheckCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<SpellCheckService>;
    return RegisterCommands(
        builder,
        // No cancellation: a check the page no longer needs runs to its end, and each check is answered on its own.
        Function("checkText",
                 [](std::optional<wire::SpellCheckRequest> request, Service service) {
                     return CommandPool().Run(
                         [request = std::move(request), service] { return service->Check(request); });
                 }),
        Action("ignoreWord", [](std::optional<std::string> word, Service service) { service->IgnoreWord(word); }),
        Function("stopIgnoringWord",
                 [](std::optional<std::string> word, Service service) { return service->StopIgnoringWord(word); }),
        Action("ignoreIssue", [](std::optional<wire::SpellCheckIgnoreIssueRequest> request,
                                 Service service) { service->IgnoreIssue(request); }),
        Function("getDictionaries", [](Service service) { return service->GetDictionaries(); }),
        Function("addDictionaryWord", [](std::optional<wire::DictionaryWordRequest> request,
                                         Service service) { return service->AddDictionaryWord(request); }),
        Function("removeDictionaryWord", [](std::optional<wire::DictionaryWordIdRequest> request,
                                            Service service) { return service->RemoveDictionaryWord(request); }),
        Function("moveDictionaryWord", [](std::optional<wire::DictionaryWordIdRequest> request,
                                          Service service) { return service->MoveDictionaryWord(request); }),
        Function("setRuleEnabled", [](std::optional<wire::SpellCheckRuleRequest> request,
                                      Service service) { return service->SetRuleEnabled(request); }),
        Function("getDisabledRules", [](Service service) { return service->GetDisabledRules(); }));
}

}  // namespace orv::app
