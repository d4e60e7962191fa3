// Carries out the glossary commands: words checked before the glossary store creates or changes an entry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ServiceProvider.h"
#include "storage/repositories/GlossaryRepository.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/records/GlossaryEntry.h"

namespace orv::app {

inline constexpr const char* kWordCannotBeEmpty = "Word cannot be null or empty";
inline constexpr const char* kGlossaryEntryNotFound = "Glossary entry not found";

// Each operation is one unit of work on the open world. A word another entry already holds, in any ASCII case,
// fails with the database's constraint error.
class GlossaryService {
public:
    using Inject = host::ServiceList<storage::GlossaryRepository>;

    explicit GlossaryService(std::shared_ptr<storage::GlossaryRepository> glossary);

    std::vector<wire::GlossaryEntry> GetGlossaryEntrySummaries() const;
    std::optional<wire::GlossaryEntry> GetGlossaryEntry(std::int32_t id) const;
    // Null for a blank word; the word is stored as given, spaces included.
    std::optional<wire::GlossaryEntry> CreateGlossaryEntry(const std::optional<std::string>& word) const;
    wire::FunctionResult UpdateGlossaryEntry(const std::optional<wire::GlossaryEntry>& entry) const;
    wire::FunctionResult UpdateGlossaryEntryWord(std::int32_t id, const std::optional<std::string>& word) const;
    wire::FunctionResult DeleteGlossaryEntry(std::int32_t id) const;

private:
    std::shared_ptr<storage::GlossaryRepository> glossary_;
};

}  // namespace orv::app
