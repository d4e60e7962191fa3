// Glossary entries: blank words refused, the store's answers turned into results.
#include "app/worlditems/GlossaryService.h"

#include "app/manuscript/BookTextRules.h"
#include "json/DateTime.h"

namespace orv::app {

using storage::WorkKind;

// Answers the glossary commands from a single repository. Commands that take a word check it
// first, so a refused one never opens a unit of work. The others, reads included, open a unit of
// the fitting kind, make one store call and commit before they answer. The store's yes or no
// becomes a FunctionResult, while reading and creating hand back entries.
GlossaryService::GlossaryService(std::shared_ptr<storage::GlossaryRepository> glossary)
    : glossary_(std::move(glossary)) {}

std::vector<wire::GlossaryEntry> GlossaryService::GetGlossaryEntrySummaries() const {
    auto work = glossary_->BeginWork(WorkKind::Read);
    auto entries = glossary_->GetSummaries(work);
    work.Commit();
    return entries;
}

std::optional<wire::GlossaryEntry> GlossaryService::GetGlossaryEntry(std::int32_t id) const {
    auto work = glossary_->BeginWork(WorkKind::Read);
    auto entry = glossary_->GetById(work, id);
    work.Commit();
    return entry;
}

std::optional<wire::GlossaryEntry> GlossaryService::CreateGlossaryEntry(const std::optional<std::string>& word) const {
    if (IsBlank(word)) return std::nullopt;
    wire::GlossaryEntry entry;
    entry.Word = word;
    entry.CreatedOn = json::DateTime::UtcNow();
    auto work = glossary_->BeginWork(WorkKind::Write);
    // The local entry is replaced by the one Insert returns, so the caller gets the store's
    // version and not the one built above.
    entry = glossary_->Insert(work, std::move(entry));
    work.Commit();
    return entry;
}

wire::FunctionResult GlossaryService::UpdateGlossaryEntry(const std::optional<wire::GlossaryEntry>& entry) const {
    // A missing entry and a blank word get the same message; the order of the tests keeps Word
    // from being read when there is no entry.
    if (!entry || IsBlank(entry->Word)) return wire::MakeFunctionResult(false, kWordCannotBeEmpty);
    auto work = glossary_->BeginWork(WorkKind::Write);
    const bool found = glossary_->Update(work, *entry);
    work.Commit();
    // When no entry matched, the result is a plain failure without text.
    return wire::MakeFunctionResult(found);
}

wire::FunctionResult GlossaryService::UpdateGlossaryEntryWord(std::int32_t id,
                                                              const std::optional<std::string>& word) const {
    if (IsBlank(word)) return wire::MakeFunctionResult(false, kWordCannotBeEmpty);
    auto work = glossary_->BeginWork(WorkKind::Write);
    const bool found = glossary_->UpdateWord(work, id, *word);
    work.Commit();
    return wire::MakeFunctionResult(found);
}

wire::FunctionResult GlossaryService::DeleteGlossaryEntry(std::int32_t id) const {
    auto work = glossary_->BeginWork(WorkKind::Write);
    const bool deleted = glossary_->Delete(work, id);
    work.Commit();
    // Checked after the commit, so the unit is completed even when nothing was deleted.
    if (!deleted) return wire::MakeFunctionResult(false, kGlossaryEntryNotFound);
    return wire::MakeFunctionResult(true);
}

}  // namespace orv::app
