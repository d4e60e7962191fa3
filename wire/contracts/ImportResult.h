// The outcome of importing a world into the library.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/records/World.h"

namespace orv::wire {

// Describes an import outcome through separate flags instead of one status code, so a cancelled
// import, a conflict and a plain failure can be told apart. The World entry spells its type
// orv::wire::World because the member has the same name, and C++ does not let a name change its
// meaning within a class.
#define ORV_WIRE_IMPORT_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(bool, Success, "success")                                            \
    NAMED(bool, Cancelled, "cancelled")                                        \
    NAMED(std::optional<std::string>, Message, "message")                      \
    NAMED(std::optional<orv::wire::World>, World, "world")                     \
    NAMED(bool, AlreadyInLibrary, "alreadyInLibrary")                          \
    NAMED(bool, HasConflict, "hasConflict")                                    \
    NAMED(std::optional<std::string>, ConflictName, "conflictName")            \
    NAMED(std::optional<std::string>, FilePath, "filePath")
ORV_WIRE_RECORD(ImportResult, "Orrinvale.Models.ImportResult", ORV_WIRE_IMPORT_RESULT_MEMBERS)

}  // namespace orv::wire
