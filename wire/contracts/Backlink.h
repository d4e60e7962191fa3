// One item that points at a given item.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes one incoming reference by its owner's id, name and type, together with the labels of
// the field that holds it. Each key is spelled out, so a naming policy does not change it.
#define ORV_WIRE_BACKLINK_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, OwnerId, "ownerId")                               \
    NAMED(std::optional<std::string>, OwnerName, "ownerName")             \
    NAMED(std::int32_t, OwnerTypeId, "ownerTypeId")                       \
    NAMED(std::optional<std::string>, FieldLabel, "fieldLabel")           \
    NAMED(std::optional<std::string>, InverseLabel, "inverseLabel")       \
    NAMED(bool, FromMapMarker, "fromMapMarker")
// Pairs with the list registration below, which lets the wire tool also take this type with the
// "list:" prefix.
ORV_WIRE_RECORD(Backlink, "Orrinvale.Models.Backlink", ORV_WIRE_BACKLINK_MEMBERS)
ORV_WIRE_LIST_TYPE(Backlink)

}  // namespace orv::wire
