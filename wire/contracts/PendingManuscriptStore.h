// The store of the parsed manuscript awaiting import, as a record without members.
#pragma once

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_PENDING_MANUSCRIPT_STORE_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED)
ORV_WIRE_RECORD(PendingManuscriptStore, "Orrinvale.Services.Importers.PendingManuscriptStore",
                ORV_WIRE_PENDING_MANUSCRIPT_STORE_MEMBERS)

}  // namespace orv::wire
