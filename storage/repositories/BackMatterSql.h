// Statements that the draft and shared back matter stores share.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/Connection.h"
#include "storage/PositionNormalizer.h"
#include "storage/repositories/BackMatterSectionRepository.h"
#include "wire/WireTypes.h"
#include "wire/contracts/ItemPosition.h"

namespace orv::storage::backmatter {

// Operations that join a caller's transaction refuse one that is finished or belongs to another connection, so
// their writes can never land outside it.
void RequireTransaction(const Connection& connection, const Transaction& transaction);

// Inserts the section (a null name as empty text) and answers it with its new id.
wire::BackMatterSection InsertSection(Connection& connection, wire::BackMatterSection section);

// Appends a follower of the shared section to every draft without a section linked to it; answers the rows added.
int AddReferencesToAllDrafts(Connection& connection, std::int32_t sharedSectionId);

// The column that the fixed choice names.
const char* ColumnName(BackMatterColumn column);

wire::List<wire::ItemPosition> ToWire(const std::vector<ItemPosition>& positions);

}  // namespace orv::storage::backmatter
