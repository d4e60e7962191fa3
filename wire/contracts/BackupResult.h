// The outcome of backing a world up into a ZIP archive.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_BACKUP_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(bool, Success, "success")                                            \
    NAMED(bool, Cancelled, "cancelled")                                        \
    NAMED(std::optional<std::string>, Message, "message")
ORV_WIRE_RECORD(BackupResult, "Orrinvale.Models.BackupResult", ORV_WIRE_BACKUP_RESULT_MEMBERS)

}  // namespace orv::wire
