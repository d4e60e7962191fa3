// The backup archive of a world folder: every file by its path relative to the folder, plus empty folders.
#pragma once

#include <filesystem>

namespace orv::app::library {

// Writes the archive of worldFolder to destination (replaced only once the archive is complete). The project
// database goes in as a consistent copy made with SQLite's online backup, so writes in its write-ahead log are
// included and a checkpoint running meanwhile cannot tear it; its -wal and -shm files are therefore left out.
// Links and special files are skipped, never followed.
void WriteWorldArchive(const std::filesystem::path& worldFolder, const std::filesystem::path& destination);

// A consistent copy of a SQLite database (its log included) into a new file, keeping write-ahead-log mode.
void SnapshotDatabase(const std::filesystem::path& database, const std::filesystem::path& copy);

}  // namespace orv::app::library
