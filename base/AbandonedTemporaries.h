// Finding and removing the temporaries that writes interrupted by a crash or a kill left beside their destinations.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orv::base {

// A writer's temporary beside its destination is named "." + the destination's name + "." + 32 hexadecimal digits +
// a kind: ".part" for the file being written (AtomicFile), ".snapshot" for a consistent copy of a database that a
// backup reads. Libraries add their own names to it: a ZIP library's temporary ".part." + a few random characters,
// SQLite's "-journal", "-wal" and "-shm" beside a snapshot. The answer is the name of the temporary whose owner lock
// decides for the given name, none for a name that is no writer's temporary.
std::optional<std::string> TemporaryOwnerName(std::string_view name);

// Removes from the folder (not its sub-folders) every writer's temporary that no live process owns. A companion
// goes with its owner, or alone when its owner is gone. Never throws; what cannot be removed stays.
void RemoveAbandonedTemporaries(const std::filesystem::path& folder);

}  // namespace orv::base
