// Where a downloaded update waits before it is applied, how it replaces the installed files, and the restart.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace orv::app {

// Staging folders live in the install folder itself, so applying an update is a rename per file on one file system.
inline constexpr const char* kUpdateStagingPrefix = ".update-staging-";

// Makes a new, private staging folder in root (mode 0700, a random name after the prefix).
std::filesystem::path MakeStagingFolder(const std::filesystem::path& root);

// Removes the staging folders that earlier runs left in root: an update never applied, or one applied just before
// this process was started in its place. Links are removed, never followed. Failures are left for the next start.
void RemoveLeftoverStagingFolders(const std::filesystem::path& root) noexcept;

// Moves every file below staged to the same place below root, replacing what is there. A replaced file hands its
// permissions on to its successor (the archive does not carry them, and the executable must stay executable).
// Throws std::filesystem::filesystem_error when a file cannot be moved.
void InstallStagedFiles(const std::filesystem::path& staged, const std::filesystem::path& root);

// The start hook: remembers how this process was started, for the restart after an update, and clears leftover
// staging folders. Runs first thing in Main.
void RunUpdateStartHook(const std::filesystem::path& installRoot, std::span<const std::string> arguments);

// Replaces this process by a fresh start of the same executable path with the arguments the start hook saw. Returns
// only when that is impossible: no start hook ran in this process, or execv failed (std::system_error).
void RestartInPlace();

}  // namespace orv::app
