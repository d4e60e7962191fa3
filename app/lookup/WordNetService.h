// The WordNet side of word lookup: the lexical database and a rule-based guess at a word's base forms.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/startup/Config.h"
#include "host/ServiceProvider.h"
#include "storage/repositories/WordNetRepository.h"

namespace orv::app {

// One for the application: its repository keeps the database connection open between lookups.
class WordNetService {
public:
    using Inject = host::ServiceList<Config>;

    explicit WordNetService(const std::shared_ptr<Config>& config) : repository_(config->WordNetPath) {}
    explicit WordNetService(std::filesystem::path databasePath) : repository_(std::move(databasePath)) {}

    storage::WordNetRepository& Repository() { return repository_; }

    // The word first, then what stripping "ing", "ed", "s"/"es"/"ies" or "er"/"est" may give; only candidates,
    // which the database keeps when they are lemmas. Lengths and cuts count characters (code points), so a word
    // with non-ASCII letters is never cut inside a character.
    static std::vector<std::string> SimpleLemmatize(const std::string& word);

private:
    storage::WordNetRepository repository_;
};

}  // namespace orv::app
