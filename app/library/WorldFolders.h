// The folder rules of the world library: safe names, a folder's project database, residue names and notes, folder
// copies.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orv::app::library {

inline constexpr std::string_view kProjectExtension = ".orrinvale";
inline constexpr std::string_view kDeletedPrefix = ".deleted-";
inline constexpr std::string_view kImportingPrefix = ".importing-";
inline constexpr std::string_view kResidueNoteSuffix = ".target";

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
// Throws unless target holds every folder and regular file of source, each file of the same size, and nothing
// else: a copy that lost files on the way (a full disk, another process) never takes a world's name.
void VerifyCopy(const std::filesystem::path& source, const std::filesystem::path& target);

// The note beside a ".deleted-" folder that a replacement moved aside, naming the world folder it came from, so that
// a start after a crash between the two renames brings the world back instead of deleting it.
std::filesystem::path ResidueNotePath(const std::filesystem::path& residue);
// The world folder's name written in the note, or none when there is no note or it names no plain folder name.
std::optional<std::string> ReadResidueNote(const std::filesystem::path& residue);

}  // namespace orv::app::library
