// Makes sure every record and list type of the application is in the JSON layer's runtime catalogue.
#define ORV_WIRE_DEFINE_CODECS  // this unit compiles the catalogue codec of every record (wire/WireRecord.h)
#include "wire/WireCatalogue.h"

// Including every description here runs their registrations when this unit is linked, which a call to the
// function below guarantees even though the library is static. The host's two records come along, so a
// catalogue listing shows every type a page call can carry.
#include "json/HostRecords.h"
#include "wire/Contracts.h"
#include "wire/Records.h"

namespace orv::wire {

void EnsureWireTypesRegistered() noexcept {}

}  // namespace orv::wire
