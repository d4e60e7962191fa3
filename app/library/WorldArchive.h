// The backup archive of a world folder: every file by its path relative to the folder, plus empty folders.
#pragma once

#include <filesystem>
#include <optional>

namespace orv::app::library {

// Writes the archive of worldFolder to destination through the ZIP writer, which builds it in a temporary file
// beside the destination, flushes it and renames it into place, so the destination holds either its earlier
// content or the whole new archive. Links and special files are skipped, never followed.
// Every file goes in byte for byte as it lies on disk (a damaged database too, with any -wal and -shm beside it),
// except liveDatabase: the database of the open world, which the idle checkpoint may rewrite while it is read.
// That one goes in as a consistent copy made with SQLite's online backup, its write-ahead log included, and its
// -wal and -shm files are left out.
void WriteWorldArchive(const std::filesystem::path& worldFolder, const std::filesystem::path& destination,
                       const std::optional<std::filesystem::path>& liveDatabase = std::nullopt);

// A consistent copy of a SQLite database (its log included) into a new file, keeping write-ahead-log mode.
void SnapshotDatabase(const std::filesystem::path& database, const std::filesystem::path& copy);

}  // namespace orv::app::library
