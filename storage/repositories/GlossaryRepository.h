// Keeps the glossary of the open project: world items of kind glossary entry whose name is the word, unique
// without regard to ASCII case, each with its definition and notes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/UnitOfWork.h"
#include "wire/WireTypes.h"
#include "wire/records/GlossaryEntry.h"

namespace orv::storage {

// Every operation runs in the caller's unit of work. A word that another entry holds in any letter case fails with
// the database's constraint error.
class GlossaryRepository {
public:
    // Id, word, definition, part of speech and language, by word without regard to case.
    static std::vector<wire::GlossaryEntry> GetSummaries(UnitOfWork& work);
    static std::vector<wire::GlossaryEntry> GetAll(UnitOfWork& work);
    static std::optional<wire::GlossaryEntry> GetById(UnitOfWork& work, std::int32_t id);
    // The entries whose word equals one of the words without regard to case; no words, no query.
    static std::vector<wire::GlossaryEntry> SearchByWords(UnitOfWork& work, const wire::List<std::string>& words);
    static wire::GlossaryEntry Insert(UnitOfWork& work, wire::GlossaryEntry entry);
    // Word and the six texts; false, writing nothing, when the entry does not exist.
    static bool Update(UnitOfWork& work, const wire::GlossaryEntry& entry);
    static bool UpdateWord(UnitOfWork& work, std::int32_t id, const std::string& word);
    static bool Delete(UnitOfWork& work, std::int32_t id);
};

}  // namespace orv::storage
