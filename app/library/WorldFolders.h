// The folder rules of the world library: safe names, a folder's project database, residue names, folder copies.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orv::app::library {

inline constexpr std::string_view kProjectExtension = ".orrinvale";
inline constexpr std::string_view kDeletedPrefix = ".deleted-";
inline constexpr std::string_view kImportingPrefix = ".importing-";

// NUL and "/" become "_", trailing blanks and full stops go, and a leading full stop becomes "_" so that no world
// folder is ever hidden or mistaken for residue. A missing name counts as empty.
std::string MakeSafeFileName(std::optional<std::string_view> name);

// The first file directly in the folder whose name ends in ".orrinvale"; none when the folder is missing.
std::optional<std::filesystem::path> GetDbPath(const std::filesystem::path& folder);
// The project database's base name, else the folder's own name.
std::string GetWorldNameFromFolder(const std::filesystem::path& folder);

// A new random identifier as 32 lower-case hexadecimal digits.
std::string NewIdentifier();
// ".deleted-" or ".importing-" followed by exactly 32 lower-case hexadecimal digits.
bool IsResidueName(std::string_view name);

// Absolute and without a trailing separator, the form library paths are compared in.
std::string NormalizedPath(const std::filesystem::path& path);

// Creates target and copies every regular file of source into it (replacing files of the same name), then each
// sub-folder the same way. Links and special files are skipped, never followed, so a copy cannot reach outside
// the source folder.
void CopyDirectory(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace orv::app::library
