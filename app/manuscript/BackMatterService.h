// Carries out the back matter commands: the sections of one draft, the world's shared sections and their states.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ServiceProvider.h"
#include "storage/repositories/BackMatterSectionRepository.h"
#include "storage/repositories/DraftRepository.h"
#include "storage/repositories/SharedBackMatterSectionRepository.h"
#include "wire/contracts/BackMatterStatusResult.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/contracts/MoveResult.h"
#include "wire/records/BackMatterSection.h"
#include "wire/records/SharedBackMatterSection.h"

namespace orv::app {

class BackMatterService {
public:
    using Inject = host::ServiceList<storage::BackMatterSectionRepository, storage::SharedBackMatterSectionRepository,
                                     storage::DraftRepository>;

    BackMatterService(std::shared_ptr<storage::BackMatterSectionRepository> sections,
                      std::shared_ptr<storage::SharedBackMatterSectionRepository> shared,
                      std::shared_ptr<storage::DraftRepository> drafts);

    // Resolved through the shared sections, by position.
    std::vector<wire::BackMatterSection> GetSections(std::int32_t draftId) const;
    // Null for a blank name; the name is trimmed.
    std::optional<wire::BackMatterSection> CreateSection(std::int32_t draftId,
                                                         const std::optional<std::string>& name) const;
    // A following section's name and content live in its shared section, so edits to it go there.
    wire::FunctionResult RenameSection(std::int32_t id, const std::optional<std::string>& name) const;
    wire::FunctionResult UpdateContent(std::int32_t id, const std::optional<std::string>& content) const;
    // Linked sections are refused: they are removed through their shared section.
    wire::FunctionResult DeleteSection(std::int32_t id) const;

    wire::FunctionResult ShareSection(std::int32_t id) const;
    wire::FunctionResult CustomizeSection(std::int32_t id) const;
    wire::FunctionResult ResetSectionToShared(std::int32_t id) const;
    wire::FunctionResult ApplySectionToShared(std::int32_t id) const;

    // A non-finite position is refused as a failed move, before anything is written.
    wire::MoveResult ReorderSection(std::int32_t id, double position) const;

    wire::BackMatterStatusResult GetStatus(std::int32_t draftId) const;
    // Duplicates count once. A draft that does not exist is a failure, not a silent success.
    wire::FunctionResult UpdateHidden(std::int32_t draftId, const std::optional<std::vector<std::int32_t>>& ids) const;

    std::vector<wire::SharedBackMatterSection> GetSharedSections() const;
    // Null for a blank name; every draft of the world then follows the new section.
    std::optional<wire::SharedBackMatterSection> CreateSharedSection(const std::optional<std::string>& name) const;
    wire::FunctionResult RenameSharedSection(std::int32_t id, const std::optional<std::string>& name) const;
    wire::FunctionResult UpdateSharedContent(std::int32_t id, const std::optional<std::string>& content) const;
    wire::FunctionResult DeleteSharedSection(std::int32_t id) const;
    wire::MoveResult ReorderSharedSection(std::int32_t id, double position) const;
    int CountSharedSection(std::int32_t id, storage::SharedSectionCount condition) const;

private:
    wire::FunctionResult UpdateSharedColumn(std::int32_t id, storage::BackMatterColumn column,
                                            const std::optional<std::string>& value) const;
    // Writes into the shared section when the row follows one, otherwise into the row itself.
    wire::FunctionResult WriteWhereItLives(std::int32_t id, storage::BackMatterColumn column,
                                           const std::optional<std::string>& value) const;

    std::shared_ptr<storage::BackMatterSectionRepository> sections_;
    std::shared_ptr<storage::SharedBackMatterSectionRepository> shared_;
    std::shared_ptr<storage::DraftRepository> drafts_;
};

}  // namespace orv::app
