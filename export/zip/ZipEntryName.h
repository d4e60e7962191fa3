// Rules for entry names: what the writer accepts and how the extractor maps a name to a path below its folder.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orv::exporting::zip {

// An entry name the writer refuses (empty, absolute, with "..", a backslash, or not UTF-8).
class InvalidEntryNameError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Checks a name given to the writer and returns it as stored: parts joined by "/", a folder's name ending in "/".
// Names are exactly what a reader will turn into paths, so anything a safe extractor would refuse is refused here.
std::string CheckedEntryName(std::string_view name, bool folder);

// The path parts below the extraction folder that an archive's entry name stands for, with empty and "." parts
// dropped. Throws UnsafeEntryError for a name that is absolute, starts with a drive letter, holds a backslash or
// a NUL, or has a ".." part. An empty result means the folder itself.
std::vector<std::string> SafeRelativeParts(std::string_view name);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValidUtf8(std::string_view text) noexcept;

}  // namespace orv::exporting::zip
