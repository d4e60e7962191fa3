// Everything the system knows about one word: its base forms, definitions, synonyms and antonyms from the lexical
// database, and the open world's characters, places, groups, magic systems and glossary entries that match it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/lookup/WordNetService.h"
#include "host/ServiceProvider.h"
#include "storage/repositories/FormItemRepository.h"
#include "storage/repositories/GlossaryRepository.h"
#include "wire/contracts/LookupResult.h"

namespace orv::app {

class LookupService {
public:
    using Inject = host::ServiceList<WordNetService, storage::GlossaryRepository, storage::CharacterRepository,
                                     storage::LocationRepository, storage::MagicSystemRepository,
                                     storage::OrganizationRepository>;

    LookupService(std::shared_ptr<WordNetService> wordNet, std::shared_ptr<storage::GlossaryRepository> glossary,
                  std::shared_ptr<storage::CharacterRepository> characters,
                  std::shared_ptr<storage::LocationRepository> locations,
                  std::shared_ptr<storage::MagicSystemRepository> systems,
                  std::shared_ptr<storage::OrganizationRepository> organizations);

    // A blank word answers at once with every list empty. A missing lexical database or no open world fails.
    wire::LookupResult LookupWord(const std::optional<std::string>& word) const;

private:
    std::shared_ptr<WordNetService> wordNet_;
    std::shared_ptr<storage::GlossaryRepository> glossary_;
    std::shared_ptr<storage::CharacterRepository> characters_;
    std::shared_ptr<storage::LocationRepository> locations_;
    std::shared_ptr<storage::MagicSystemRepository> systems_;
    std::shared_ptr<storage::OrganizationRepository> organizations_;
};

}  // namespace orv::app
