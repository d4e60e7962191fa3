// Builds the lexical database that word lookup reads from the published WordNet dictionary files.
#pragma once

#include <cstdint>
#include <filesystem>

namespace orv::tools {

// Synset ids: 100000000 × the part-of-speech number (noun 1, verb 2, adjective and satellite 3, adverb 4) plus the
// synset's byte offset in its data file. Ids therefore sort nouns, verbs, adjectives, adverbs, each in file
// order, and that order is the order of lookup's synonym and antonym groups.
std::int64_t WordNetSynsetId(char pos, std::int64_t offset);

struct WordNetDbCounts {
    std::int64_t Words = 0;
    std::int64_t Synsets = 0;
    std::int64_t Senses = 0;
    std::int64_t Morphology = 0;
    std::int64_t LexLinks = 0;
};

// dictFolder holds data.noun, data.verb, data.adj, data.adv and index.sense (WordNet 3.1); exceptionFolder holds
// noun.exc, verb.exc, adj.exc and adv.exc, whose rows are kept only when their base form is a lemma. The file is
// written beside the output and renamed over it when complete, so a failed build never leaves a partial database.
WordNetDbCounts BuildWordNetDatabase(const std::filesystem::path& dictFolder,
                                     const std::filesystem::path& exceptionFolder, const std::filesystem::path& output);

}  // namespace orv::tools
