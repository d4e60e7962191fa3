// Statements that the draft and shared back matter stores share.
#pragma once

#include <cstdint>

#include "storage/Connection.h"
#include "storage/repositories/BackMatterSectionRepository.h"

namespace orv::storage::backmatter {

// Inserts the section (a null name as empty text) and answers it with its new id.
wire::BackMatterSection InsertSection(Connection& connection, wire::BackMatterSection section);

// Appends a follower of the shared section to every draft without a section linked to it; answers the rows added.
int AddReferencesToAllDrafts(Connection& connection, std::int32_t sharedSectionId);

// The column that the fixed choice names.
const char* ColumnName(BackMatterColumn column);

}  // namespace orv::storage::backmatter
