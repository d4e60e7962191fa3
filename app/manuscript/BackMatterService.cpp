// The back matter service: the rules laid over the stores' three section states, and their fixed messages.
#include "app/manuscript/BackMatterService.h"

#include <algorithm>
#include <utility>

#include "app/manuscript/BookTextRules.h"
#include "export/delta/QuillDeltaText.h"
#include "host/UnicodeSpace.h"
#include "json/DateTime.h"

namespace orv::app {

namespace {

using storage::UnitOfWork;
using storage::WorkKind;

// Manages the back matter sections of drafts and the shared sections they can follow. A draft
// section stands alone when it has no shared id, follows a shared section when it has one and is
// not customized, or is customized and keeps its own version. Edits to a draft section pass
// through WriteWhereItLives, which picks the row by that state; edits to a shared section go
// straight to the shared row. One unit of work can serve several repositories, so checks and
// writes that belong together share it. Refusals come back as fixed messages.
constexpr const char* kSectionNotFound = "Section not found";
constexpr const char* kNotCustomized = "Section is not customized";

// Copies the trimmed text into a string of its own, so the result does not depend on the caller's
// buffer.
std::string Trim(std::string_view text) {
    return std::string(host::TrimWhiteSpace(text));
}

}  // namespace

BackMatterService::BackMatterService(std::shared_ptr<storage::BackMatterSectionRepository> sections,
                                     std::shared_ptr<storage::SharedBackMatterSectionRepository> shared,
                                     std::shared_ptr<storage::DraftRepository> drafts)
    : sections_(std::move(sections)), shared_(std::move(shared)), drafts_(std::move(drafts)) {}

std::vector<wire::BackMatterSection> BackMatterService::GetSections(std::int32_t draftId) const {
    return storage::Complete(sections_->BeginWork(WorkKind::Read),
                             [&](UnitOfWork& work) { return sections_->GetByDraftId(work, draftId); });
}

// A blank name gives nothing, before any unit of work is begun. Otherwise the section is stored
// with a trimmed name and an empty document.
std::optional<wire::BackMatterSection> BackMatterService::CreateSection(std::int32_t draftId,
                                                                        const std::optional<std::string>& name) const {
    if (IsBlank(name)) return std::nullopt;
    auto work = sections_->BeginWork(WorkKind::Write);
    wire::BackMatterSection section;
    section.DraftId = draftId;
    section.Name = Trim(*name);
    section.Content = storage::kEmptyBackMatterDocument;
    // Puts the section at the end: with a highest position of 4 it gets 5. The maximum is read in
    // the same write unit as the insert, so the two belong to one state of the table.
    section.Position = sections_->GetMaxPosition(work, draftId) + 1;
    section.Hidden = false;
    section.CreatedOn = json::DateTime::UtcNow();
    section = sections_->Insert(work, std::move(section));
    work.Commit();
    return section;
}

// Chooses the row that holds the section's text. Section 7 following shared section 3 writes to
// shared row 3, so the edit reaches the other drafts that follow it; once customized, it writes to
// row 7. An unknown id falls through to the section's own update, whose result decides the answer.
wire::FunctionResult BackMatterService::WriteWhereItLives(std::int32_t id, storage::BackMatterColumn column,
                                                          const std::optional<std::string>& value) const {
    return wire::MakeFunctionResult(storage::Complete(sections_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        const auto section = sections_->GetById(work, id);
        // Both conditions are needed: a customized section can still carry its shared id, and its
        // edits must not reach the shared row.
        if (section && !section->Customized && section->SharedSectionId) {
            return shared_->UpdateColumn(work, *section->SharedSectionId, column, value);
        }
        return sections_->UpdateColumn(work, id, column, value);
    }));
}

// For a section that follows a shared one, this renames the shared section and so affects other
// drafts too.
wire::FunctionResult BackMatterService::RenameSection(std::int32_t id, const std::optional<std::string>& name) const {
    if (IsBlank(name)) return wire::MakeFunctionResult(false, kNameCannotBeEmpty);
    return WriteWhereItLives(id, storage::BackMatterColumn::Name, Trim(*name));
}

// The content is passed on unchanged, absent content included.
wire::FunctionResult BackMatterService::UpdateContent(std::int32_t id,
                                                      const std::optional<std::string>& content) const {
    return WriteWhereItLives(id, storage::BackMatterColumn::Content, content);
}

// The lookup, the check and the deletion share one write unit. The early returns leave before
// Commit and before anything has been written.
wire::FunctionResult BackMatterService::DeleteSection(std::int32_t id) const {
    auto work = sections_->BeginWork(WorkKind::Write);
    const auto section = sections_->GetById(work, id);
    if (!section) return wire::MakeFunctionResult(false, kSectionNotFound);
    // Tests the shared id alone, so a customized section is refused as well as a following one.
    if (section->SharedSectionId) {
        return wire::MakeFunctionResult(false, "Shared sections are managed in Shared Back Matter");
    }
    if (!sections_->Delete(work, id)) return wire::MakeFunctionResult(false, kSectionNotFound);
    work.Commit();
    return wire::MakeFunctionResult(true);
}

// The repository gives no value both for an unknown section and for one already shared, so one
// message covers both cases.
wire::FunctionResult BackMatterService::ShareSection(std::int32_t id) const {
    const bool shared = storage::Complete(sections_->BeginWork(WorkKind::Write),
                                          [&](UnitOfWork& work) { return sections_->Share(work, id).has_value(); });
    if (!shared) return wire::MakeFunctionResult(false, "Section not found or already shared");
    return wire::MakeFunctionResult(true);
}

// After this, WriteWhereItLives sends edits to the section's own row, and the shared section no
// longer changes with them.
wire::FunctionResult BackMatterService::CustomizeSection(std::int32_t id) const {
    const bool customized = storage::Complete(sections_->BeginWork(WorkKind::Write),
                                              [&](UnitOfWork& work) { return sections_->Customize(work, id); });
    if (!customized) return wire::MakeFunctionResult(false, "Section is not following a shared section");
    return wire::MakeFunctionResult(true);
}

// The way back from CustomizeSection: later edits go to the shared row again. A section that is
// not customized is refused.
wire::FunctionResult BackMatterService::ResetSectionToShared(std::int32_t id) const {
    const bool reset = storage::Complete(sections_->BeginWork(WorkKind::Write),
                                         [&](UnitOfWork& work) { return sections_->ResetToShared(work, id); });
    if (!reset) return wire::MakeFunctionResult(false, kNotCustomized);
    return wire::MakeFunctionResult(true);
}

// Goes the other way from ResetSectionToShared, from the section towards the shared one, and needs
// a customized section just the same, hence the same message.
wire::FunctionResult BackMatterService::ApplySectionToShared(std::int32_t id) const {
    const bool applied = storage::Complete(sections_->BeginWork(WorkKind::Write),
                                           [&](UnitOfWork& work) { return sections_->ApplyToShared(work, id); });
    if (!applied) return wire::MakeFunctionResult(false, kNotCustomized);
    return wire::MakeFunctionResult(true);
}

wire::MoveResult BackMatterService::ReorderSection(std::int32_t id, double position) const {
    return storage::Complete(sections_->BeginWork(WorkKind::Write),
                             [&](UnitOfWork& work) { return sections_->UpdatePosition(work, id, position); });
}

wire::BackMatterStatusResult BackMatterService::GetStatus(std::int32_t draftId) const {
    wire::BackMatterStatusResult result;
    // Created before the loop, so a draft without sections answers with an empty list, not an
    // absent one.
    result.Sections.emplace();
    for (const auto& section : GetSections(draftId)) {
        wire::BackMatterSectionStatus status;
        status.Id = section.Id;
        // Worked out from the content on each call and not stored, so it cannot fall behind an
        // edit.
        status.HasContent = exporting::delta::QuillDeltaText::HasContent(section.Content);
        result.Sections->push_back(status);
    }
    return result;
}

// An absent list is handled like an empty one.
wire::FunctionResult BackMatterService::UpdateHidden(std::int32_t draftId,
                                                     const std::optional<std::vector<std::int32_t>>& ids) const {
    auto work = sections_->BeginWork(WorkKind::Write);
    // Checked here because the result of the update below is not looked at, so an unknown draft
    // would otherwise pass as a success.
    if (!drafts_->GetById(work, draftId)) return wire::MakeFunctionResult(false, "Draft not found");
    std::vector<std::int32_t> unique;
    if (ids) {
        for (const std::int32_t id : *ids) {
            // Drops repeated ids and keeps the first of each in order: 5, 2, 5 becomes 5, 2.
            if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
        }
    }
    sections_->UpdateHidden(work, draftId, unique);
    work.Commit();
    return wire::MakeFunctionResult(true);
}

std::vector<wire::SharedBackMatterSection> BackMatterService::GetSharedSections() const {
    return storage::Complete(shared_->BeginWork(WorkKind::Read),
                             [&](UnitOfWork& work) { return shared_->GetAll(work); });
}

// The shared section and its references in the drafts are committed together, so a failure between
// the two writes does not leave a section that no draft refers to.
std::optional<wire::SharedBackMatterSection> BackMatterService::CreateSharedSection(
    const std::optional<std::string>& name) const {
    if (IsBlank(name)) return std::nullopt;
    auto work = shared_->BeginWork(WorkKind::Write);
    wire::SharedBackMatterSection section;
    section.Name = Trim(*name);
    section.Content = storage::kEmptyBackMatterDocument;
    section.Position = shared_->GetMaxPosition(work) + 1;
    section.CreatedOn = json::DateTime::UtcNow();
    auto stored = shared_->Insert(work, std::move(section));
    // Needs the id that Insert has just assigned, so it cannot come earlier.
    sections_->AddReferencesToAllDrafts(work, stored.Id);
    work.Commit();
    return stored;
}

// Takes the id of the shared section itself, unlike RenameSection, which takes a draft section's
// id and follows it to the shared row.
wire::FunctionResult BackMatterService::RenameSharedSection(std::int32_t id,
                                                            const std::optional<std::string>& name) const {
    if (IsBlank(name)) return wire::MakeFunctionResult(false, kNameCannotBeEmpty);
    return UpdateSharedColumn(id, storage::BackMatterColumn::Name, Trim(*name));
}

wire::FunctionResult BackMatterService::UpdateSharedContent(std::int32_t id,
                                                            const std::optional<std::string>& content) const {
    return UpdateSharedColumn(id, storage::BackMatterColumn::Content, content);
}

// The common write behind renaming and content edits of shared sections. There is no state to
// check, since a shared row holds its own text.
wire::FunctionResult BackMatterService::UpdateSharedColumn(std::int32_t id, storage::BackMatterColumn column,
                                                           const std::optional<std::string>& value) const {
    return wire::MakeFunctionResult(storage::Complete(shared_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        return shared_->UpdateColumn(work, id, column, value);
    }));
}

wire::MoveResult BackMatterService::ReorderSharedSection(std::int32_t id, double position) const {
    return storage::Complete(shared_->BeginWork(WorkKind::Write),
                             [&](UnitOfWork& work) { return shared_->UpdatePosition(work, id, position); });
}

// The caller picks what is counted through the condition; the count runs in a read unit and
// changes nothing.
int BackMatterService::CountSharedSection(std::int32_t id, storage::SharedSectionCount condition) const {
    return storage::Complete(shared_->BeginWork(WorkKind::Read),
                             [&](UnitOfWork& work) { return shared_->Count(work, id, condition); });
}

// This is the way to remove a shared section, as DeleteSection refuses those in a draft that are
// tied to one.
wire::FunctionResult BackMatterService::DeleteSharedSection(std::int32_t id) const {
    const bool deleted = storage::Complete(shared_->BeginWork(WorkKind::Write),
                                           [&](UnitOfWork& work) { return shared_->Delete(work, id); });
    if (!deleted) return wire::MakeFunctionResult(false, kSectionNotFound);
    return wire::MakeFunctionResult(true);
}

}  // namespace orv::app
