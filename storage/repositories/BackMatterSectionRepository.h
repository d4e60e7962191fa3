// Stores the back matter sections of drafts, each owned, following a shared section, or a customized copy of one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/Connection.h"
#include "storage/WorldConnectionManager.h"
#include "wire/contracts/MoveResult.h"
#include "wire/records/BackMatterSection.h"
#include "wire/records/SharedBackMatterSection.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// The text of a new, empty rich-text section.
inline constexpr const char* kEmptyBackMatterDocument = R"({"ops":[{"insert":"\n"}]})";
inline constexpr const char* kDefaultBackMatterName = "About the Author";

// The two columns of a section that the writer edits directly. A fixed choice, never a column name from outside.
enum class BackMatterColumn { Name, Content };

// Holds no connection: every operation runs in the caller's unit of work on the open project.
class BackMatterSectionRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit BackMatterSectionRepository(std::shared_ptr<WorldConnectionManager> manager);

    // A unit on the open project, for this store and every other project store the command reaches.
    UnitOfWork BeginWork(WorkKind kind) const { return manager_->BeginWork(kind); }

    // A section following the given shared section: no name or content of its own, not hidden, created now.
    static wire::BackMatterSection CreateReference(std::int32_t draftId, std::int32_t sharedSectionId, double position);
    // An owned "About the Author" section with the empty document at position 1, created now.
    static wire::BackMatterSection CreateDefault(std::int32_t draftId);

    // The draft's sections with name and content resolved, ordered by position, then id.
    std::vector<wire::BackMatterSection> GetByDraftId(UnitOfWork& work, std::int32_t draftId) const;
    std::optional<wire::BackMatterSection> GetById(UnitOfWork& work, std::int32_t id) const;
    // 0 when the draft has no sections.
    double GetMaxPosition(UnitOfWork& work, std::int32_t draftId) const;

    // Answers the record with its new Id. A null name is stored as empty text.
    wire::BackMatterSection Insert(UnitOfWork& work, wire::BackMatterSection section) const;

    // A new draft follows every shared section in order, or, when there is none, gets one owned default section.
    void SeedNewDraft(UnitOfWork& work, std::int32_t draftId) const;

    // Appends a follower of the shared section to every draft that has none yet; answers the rows added.
    int AddReferencesToAllDrafts(UnitOfWork& work, std::int32_t sharedSectionId) const;

    // Owned -> following a new shared section that every other draft follows too. Null when the section is
    // missing or already linked.
    std::optional<wire::SharedBackMatterSection> Share(UnitOfWork& work, std::int32_t id) const;
    // Following -> customized (own copy of the shared name and content). False when not following.
    bool Customize(UnitOfWork& work, std::int32_t id) const;
    // Customized -> following. False when not customized.
    bool ResetToShared(UnitOfWork& work, std::int32_t id) const;
    // Customized text becomes the shared section's, and the section follows again. False when not customized.
    bool ApplyToShared(UnitOfWork& work, std::int32_t id) const;

    // Shows every section of the draft, then hides the listed ones that belong to it. Always true.
    bool UpdateHidden(UnitOfWork& work, std::int32_t draftId, const std::vector<std::int32_t>& hiddenIds) const;
    wire::MoveResult UpdatePosition(UnitOfWork& work, std::int32_t id, double position) const;
    bool Delete(UnitOfWork& work, std::int32_t id) const;
    // Sets the column (a null value as NULL) and updated_on.
    bool UpdateColumn(UnitOfWork& work, std::int32_t id, BackMatterColumn column,
                      const std::optional<std::string>& value) const;

private:
    std::shared_ptr<WorldConnectionManager> manager_;
};

}  // namespace orv::storage
