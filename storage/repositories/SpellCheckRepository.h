// Reads from the open world the words the checker accepts without a dictionary entry: item names, character
// aliases and glossary languages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/UnitOfWork.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

class WorldConnectionManager;

struct SpellCheckWordRows {
    // Every world item except notes, in no particular order; a name may hold several words.
    std::vector<std::string> Names;
    // The stored text of each non-empty aliases field: a JSON array of strings, not yet split.
    std::vector<std::string> Aliases;
    // Each glossary language once.
    std::vector<std::string> Languages;
};

class SpellCheckRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit SpellCheckRepository(std::shared_ptr<WorldConnectionManager> worlds);

    // A read unit on the open world, or none while no world is open: checking goes on without a world.
    std::unique_ptr<UnitOfWork> TryBeginWork() const;

    // Three statements on the unit's connection, in the order names, aliases, languages.
    SpellCheckWordRows GetWorldWords(UnitOfWork& work) const;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
