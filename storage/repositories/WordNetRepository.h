// Read-only queries on the WordNet lexical database shipped beside the executable: base forms, definitions,
// synonyms and antonyms of words.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "storage/Connection.h"
#include "wire/contracts/DefinitionGroupData.h"
#include "wire/contracts/SynsetGroupData.h"

namespace orv::storage {

// The lexical database file is not where the configuration says; the message names the path.
class WordNetMissingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WordNetRepository {
public:
    explicit WordNetRepository(std::filesystem::path path);

    // The word itself, then what the morphology and word tables give for it, then the candidates that are
    // lemmas; later spellings of a form already present in another case are dropped.
    std::vector<std::string> GetLemmas(const std::string& word, const std::vector<std::string>& candidates);
    std::vector<wire::DefinitionGroupData> GetDefinitions(const std::vector<std::string>& lemmas);
    std::vector<wire::SynsetGroupData> GetSynonyms(const std::vector<std::string>& lemmas);
    std::vector<wire::SynsetGroupData> GetAntonyms(const std::vector<std::string>& lemmas);

    void Dispose();

private:
    // Opens the file on first use rather than at construction, so an install that gains the file later
    // recovers without a restart; every use while it is missing fails with the same message.
    Connection& Open();

    std::filesystem::path path_;
    std::optional<Connection> connection_;
};

}  // namespace orv::storage
