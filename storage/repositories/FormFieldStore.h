// Reads and saves the form fields of world items, with the references of their reference fields.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "storage/WorldConnectionManager.h"
#include "wire/WireTypes.h"
#include "wire/contracts/FormField.h"
#include "wire/contracts/WorldItemEnums.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// Fields come back in form order; reference fields (types 7 and 8) carry their targets ordered by the target's
// name, every other field leaves Targets absent. The item stores read and save forms in their own unit of work.
class FieldStore {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit FieldStore(std::shared_ptr<WorldConnectionManager> worlds);

    // A unit on the open project, for this store and every other project store the command reaches.
    UnitOfWork BeginWork(WorkKind kind) const { return worlds_->BeginWork(kind); }

    wire::List<wire::FormField> GetForOwner(UnitOfWork& work, std::int32_t ownerItemId) const;
    // Only owners that have fields get an entry.
    std::map<std::int32_t, wire::List<wire::FormField>> GetForType(UnitOfWork& work, wire::WorldItemType type) const;
    // Saves the owner's whole form in the caller's unit: submitted fields are inserted or updated at
    // positions 1..n in list order, stored fields left out are deleted first (so their labels are free for the
    // rest of the save). Inserted fields get their new Id written into the list. An absent list deletes every field
    // of the owner; item stores that keep an absent form as it is do not call this for one.
    void Reconcile(UnitOfWork& work, std::int32_t ownerItemId, wire::List<wire::FormField>& fields) const;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
