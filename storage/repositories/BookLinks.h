// The link rows between a storyline or a plot and the books of the project (`storyline_book`, `plot_book`).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "storage/UnitOfWork.h"

namespace orv::storage {

// The two link tables share one shape: (owner id, book id) with the pair as key.
enum class BookLinkTable { Storyline, Plot };

// The linked book ids, in no particular order; empty when there is none.
std::vector<std::int32_t> GetBookLinks(UnitOfWork& work, BookLinkTable table, std::int32_t ownerId);

// Replaces the owner's links by one row per id of the list, in list order, inside the caller's transaction. An id
// listed twice is linked once (its first occurrence), so a repeated id can no longer fail the whole save; an id that
// names no book still fails on the foreign key, and the caller's transaction then keeps nothing of the save.
void ReplaceBookLinks(UnitOfWork& work, BookLinkTable table, std::int32_t ownerId,
                      const std::optional<std::vector<std::int32_t>>& bookIds);

}  // namespace orv::storage
