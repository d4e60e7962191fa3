// Makes sure every record and list type of the application is in the JSON layer's runtime catalogue.
#pragma once

namespace orv::wire {

// The descriptions register themselves from every translation unit that includes them; calling this from a tool
// or test pulls in the one unit that includes them all, so no type is missing when only the catalogue is used.
void EnsureWireTypesRegistered() noexcept;

}  // namespace orv::wire
