// Reads and saves the form fields of world items, with the references of their reference fields.
#pragma once

#include <cstdint>
#include <map>

#include "storage/Connection.h"
#include "wire/WireTypes.h"
#include "wire/contracts/FormField.h"
#include "wire/contracts/WorldItemEnums.h"

namespace orv::storage {

// Fields come back in form order; reference fields (types 7 and 8) carry their targets ordered by the target's
// name, every other field leaves Targets absent.
class FieldStore {
public:
    static wire::List<wire::FormField> GetForOwner(Connection& connection, std::int32_t ownerItemId);
    // Only owners that have fields get an entry.
    static std::map<std::int32_t, wire::List<wire::FormField>> GetForType(Connection& connection,
                                                                          wire::WorldItemType type);
    // Saves the owner's whole form in the caller's transaction: submitted fields are inserted or updated at
    // positions 1..n in list order, stored fields left out are deleted first (so their labels are free for the
    // rest of the save). Inserted fields get their new Id written into the list. An absent list deletes every field
    // of the owner; item stores that keep an absent form as it is do not call this for one.
    static void Reconcile(Connection& connection, const Transaction& transaction, std::int32_t ownerItemId,
                          wire::List<wire::FormField>& fields);
};

}  // namespace orv::storage
