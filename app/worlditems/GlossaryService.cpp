// Glossary entries: blank words refused, the store's answers turned into results.
#include "app/worlditems/GlossaryService.h"

#include "app/manuscript/BookTextRules.h"
#include "json/DateTime.h"
#include "storage/repositories/GlossaryRepository.h"

namespace orv::app {

using storage::GlossaryRepository;
using storage::WorkKind;

GlossaryService::GlossaryService(std::shared_ptr<storage::WorldConnectionManager> worlds)
    : worlds_(std::move(worlds)) {}

std::vector<wire::GlossaryEntry> GlossaryService::GetGlossaryEntrySummaries() const {
    auto work = worlds_->BeginWork(WorkKind::Read);
    auto entries = GlossaryRepository::GetSummaries(work);
    work.Commit();
    return entries;
}

std::optional<wire::GlossaryEntry> GlossaryService::GetGlossaryEntry(std::int32_t id) const {
    auto work = worlds_->BeginWork(WorkKind::Read);
    auto entry = GlossaryRepository::GetById(work, id);
    work.Commit();
    return entry;
}

std::optional<wire::GlossaryEntry> GlossaryService::CreateGlossaryEntry(const std::optional<std::string>& word) const {
    if (IsBlank(word)) return std::nullopt;
    wire::GlossaryEntry entry;
    entry.Word = word;
    entry.CreatedOn = json::DateTime::UtcNow();
    auto work = worlds_->BeginWork(WorkKind::Write);
    entry = GlossaryRepository::Insert(work, std::move(entry));
    work.Commit();
    return entry;
}

wire::FunctionResult GlossaryService::UpdateGlossaryEntry(const std::optional<wire::GlossaryEntry>& entry) const {
    if (!entry || IsBlank(entry->Word)) return wire::MakeFunctionResult(false, kWordCannotBeEmpty);
    auto work = worlds_->BeginWork(WorkKind::Write);
    const bool found = GlossaryRepository::Update(work, *entry);
    work.Commit();
    return wire::MakeFunctionResult(found);
}

wire::FunctionResult GlossaryService::UpdateGlossaryEntryWord(std::int32_t id,
                                                              const std::optional<std::string>& word) const {
    if (IsBlank(word)) return wire::MakeFunctionResult(false, kWordCannotBeEmpty);
    auto work = worlds_->BeginWork(WorkKind::Write);
    const bool found = GlossaryRepository::UpdateWord(work, id, *word);
    work.Commit();
    return wire::MakeFunctionResult(found);
}

wire::FunctionResult GlossaryService::DeleteGlossaryEntry(std::int32_t id) const {
    auto work = worlds_->BeginWork(WorkKind::Write);
    const bool deleted = GlossaryRepository::Delete(work, id);
    work.Commit();
    if (!deleted) return wire::MakeFunctionResult(false, kGlossaryEntryNotFound);
    return wire::MakeFunctionResult(true);
}

}  // namespace orv::app
