// Gathers a word lookup from the lexical database and the open world.
#include "app/lookup/LookupService.h"

#include <iterator>
#include <utility>
#include <vector>

#include "host/UnicodeSpace.h"
#include "storage/repositories/GlossaryRepository.h"

namespace orv::app {
namespace {

// Looks a word up in the lexical database and then in the open world, and gathers everything in
// one result. LookupWord cleans the word and stops early if nothing is left. The lexical queries
// use the lemmas found, the name searches use the cleaned word, and the glossary uses the
// candidate base forms. ToList turns each plain vector into a wire list of optionals, moving the
// elements.
template <class T>
wire::List<T> ToList(std::vector<T> values) {
    return std::vector<std::optional<T>>(std::make_move_iterator(values.begin()),
                                         std::make_move_iterator(values.end()));
}

}  // namespace

LookupService::LookupService(std::shared_ptr<WordNetService> wordNet,
                             std::shared_ptr<storage::GlossaryRepository> glossary,
                             std::shared_ptr<storage::CharacterRepository> characters,
                             std::shared_ptr<storage::LocationRepository> locations,
                             std::shared_ptr<storage::MagicSystemRepository> systems,
                             std::shared_ptr<storage::OrganizationRepository> organizations)
    : wordNet_(std::move(wordNet)),
      glossary_(std::move(glossary)),
      characters_(std::move(characters)),
      locations_(std::move(locations)),
      systems_(std::move(systems)),
      organizations_(std::move(organizations)) {}

wire::LookupResult LookupService::LookupWord(const std::optional<std::string>& word) const {
    std::string w(host::TrimWhiteSpace(word.value_or("")));
    // "Anna's" becomes "Anna". The text "'s" alone becomes empty and takes the early return below.
    if (w.size() >= 2 && w.ends_with("'s")) w.resize(w.size() - 2);

    wire::LookupResult result;
    result.Word = w;
    // The lists are created up front so that a blank word answers with empty lists, not absent
    // ones.
    result.Lemmas.emplace();
    result.Definitions.emplace();
    result.Synonyms.emplace();
    result.Antonyms.emplace();
    result.Characters.emplace();
    result.Locations.emplace();
    result.GlossaryEntries.emplace();
    result.MagicSystems.emplace();
    result.Organizations.emplace();
    if (host::TrimWhiteSpace(w).empty()) return result;

    // "running" gives "running", "runn", "run" and "runne"; GetLemmas then works from these.
    auto candidates = WordNetService::SimpleLemmatize(w);
    auto& wordNet = wordNet_->Repository();
    const auto lemmas = wordNet.GetLemmas(w, candidates);
    result.Definitions = ToList(wordNet.GetDefinitions(lemmas));
    result.Synonyms = ToList(wordNet.GetSynonyms(lemmas));
    result.Antonyms = ToList(wordNet.GetAntonyms(lemmas));
    // Copied last, since the three queries above read lemmas.
    result.Lemmas = ToList(lemmas);

    // One unit for every store: the lists come from one reading of the world.
    auto work = glossary_->BeginWork(storage::WorkKind::Read);
    result.Characters = ToList(characters_->SearchByNameOrAlias(work, w));
    result.Locations = ToList(locations_->SearchByName(work, w));
    result.MagicSystems = ToList(systems_->SearchByName(work, w));
    result.Organizations = ToList(organizations_->SearchByName(work, w));
    // The candidates let "swords" search the glossary for "sword" as well. They are moved because
    // this is their last use.
    result.GlossaryEntries = ToList(glossary_->SearchByWords(work, ToList(std::move(candidates))));
    work.Commit();
    return result;
}

}  // namespace orv::app
