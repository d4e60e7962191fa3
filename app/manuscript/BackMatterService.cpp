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

constexpr const char* kSectionNotFound = "Section not found";
constexpr const char* kNotCustomized = "Section is not customized";

std::string Trim(std::string_view text) {
    return std::string(host::TrimWhiteSpace(text));
}

}  // namespace

BackMatterService::BackMatterService(std::shared_ptr<storage::BackMatterSectionRepository> sections,
                                     std::shared_ptr<storage::SharedBackMatterSectionRepository> shared,
                                     std::shared_ptr<storage::DraftRepository> drafts)
    : sections_(std::move(sections)), shared_(std::move(shared)), drafts_(std::move(drafts)) {}

std::optional<wire::BackMatterSection> BackMatterService::CreateSection(std::int32_t draftId,
                                                                        const std::optional<std::string>& name) const {
    if (IsBlank(name)) return std::nullopt;
    wire::BackMatterSection section;
    section.DraftId = draftId;
    section.Name = Trim(*name);
    section.Content = storage::kEmptyBackMatterDocument;
    section.Position = sections_->GetMaxPosition(draftId) + 1;
    section.Hidden = false;
    section.CreatedOn = json::DateTime::UtcNow();
    return sections_->Insert(std::move(section));
}

wire::FunctionResult BackMatterService::WriteWhereItLives(std::int32_t id, storage::BackMatterColumn column,
                                                          const std::optional<std::string>& value) const {
    const auto section = sections_->GetById(id);
    if (section && !section->Customized && section->SharedSectionId) {
        return wire::MakeFunctionResult(shared_->UpdateColumn(*section->SharedSectionId, column, value));
    }
    return wire::MakeFunctionResult(sections_->UpdateColumn(id, column, value));
}

wire::FunctionResult BackMatterService::RenameSection(std::int32_t id, const std::optional<std::string>& name) const {
    if (IsBlank(name)) return wire::MakeFunctionResult(false, kNameCannotBeEmpty);
    return WriteWhereItLives(id, storage::BackMatterColumn::Name, Trim(*name));
}

wire::FunctionResult BackMatterService::UpdateContent(std::int32_t id,
                                                      const std::optional<std::string>& content) const {
    return WriteWhereItLives(id, storage::BackMatterColumn::Content, content);
}

wire::FunctionResult BackMatterService::DeleteSection(std::int32_t id) const {
    const auto section = sections_->GetById(id);
    if (!section) return wire::MakeFunctionResult(false, kSectionNotFound);
    if (section->SharedSectionId) {
        return wire::MakeFunctionResult(false, "Shared sections are managed in Shared Back Matter");
    }
    if (!sections_->Delete(id)) return wire::MakeFunctionResult(false, kSectionNotFound);
    return wire::MakeFunctionResult(true);
}

wire::FunctionResult BackMatterService::ShareSection(std::int32_t id) const {
    if (!sections_->Share(id)) return wire::MakeFunctionResult(false, "Section not found or already shared");
    return wire::MakeFunctionResult(true);
}

wire::FunctionResult BackMatterService::CustomizeSection(std::int32_t id) const {
    if (!sections_->Customize(id)) return wire::MakeFunctionResult(false, "Section is not following a shared section");
    return wire::MakeFunctionResult(true);
}

wire::FunctionResult BackMatterService::ResetSectionToShared(std::int32_t id) const {
    if (!sections_->ResetToShared(id)) return wire::MakeFunctionResult(false, kNotCustomized);
    return wire::MakeFunctionResult(true);
}

wire::FunctionResult BackMatterService::ApplySectionToShared(std::int32_t id) const {
    if (!sections_->ApplyToShared(id)) return wire::MakeFunctionResult(false, kNotCustomized);
    return wire::MakeFunctionResult(true);
}

wire::BackMatterStatusResult BackMatterService::GetStatus(std::int32_t draftId) const {
    wire::BackMatterStatusResult result;
    result.Sections.emplace();
    for (const auto& section : sections_->GetByDraftId(draftId)) {
        wire::BackMatterSectionStatus status;
        status.Id = section.Id;
        status.HasContent = exporting::delta::QuillDeltaText::HasContent(section.Content);
        result.Sections->push_back(status);
    }
    return result;
}

wire::FunctionResult BackMatterService::UpdateHidden(std::int32_t draftId,
                                                     const std::optional<std::vector<std::int32_t>>& ids) const {
    if (!drafts_->GetById(draftId)) return wire::MakeFunctionResult(false, "Draft not found");
    std::vector<std::int32_t> unique;
    if (ids) {
        for (const std::int32_t id : *ids) {
            if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
        }
    }
    sections_->UpdateHidden(draftId, unique);
    return wire::MakeFunctionResult(true);
}

std::optional<wire::SharedBackMatterSection> BackMatterService::CreateSharedSection(
    const std::optional<std::string>& name) const {
    if (IsBlank(name)) return std::nullopt;
    wire::SharedBackMatterSection section;
    section.Name = Trim(*name);
    section.Content = storage::kEmptyBackMatterDocument;
    section.Position = shared_->GetMaxPosition() + 1;
    section.CreatedOn = json::DateTime::UtcNow();
    auto stored = shared_->Insert(std::move(section));
    sections_->AddReferencesToAllDrafts(stored.Id);
    return stored;
}

wire::FunctionResult BackMatterService::RenameSharedSection(std::int32_t id,
                                                            const std::optional<std::string>& name) const {
    if (IsBlank(name)) return wire::MakeFunctionResult(false, kNameCannotBeEmpty);
    return wire::MakeFunctionResult(shared_->UpdateColumn(id, storage::BackMatterColumn::Name, Trim(*name)));
}

wire::FunctionResult BackMatterService::UpdateSharedContent(std::int32_t id,
                                                            const std::optional<std::string>& content) const {
    return wire::MakeFunctionResult(shared_->UpdateColumn(id, storage::BackMatterColumn::Content, content));
}

wire::FunctionResult BackMatterService::DeleteSharedSection(std::int32_t id) const {
    if (!shared_->Delete(id)) return wire::MakeFunctionResult(false, kSectionNotFound);
    return wire::MakeFunctionResult(true);
}

}  // namespace orv::app
