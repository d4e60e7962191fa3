// Exceptions raised by the ZIP archive module: every failure names the archive or entry it concerns.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace orv::exporting::zip {

// An archive that cannot be read or written: a damaged or foreign file, a libzip failure, a file-system error.
class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An entry refused by the extractor because of where or what it would write: a path leading outside the
// destination, a link, a device, or a name that the archive format does not allow.
class UnsafeEntryError : public ZipError {
public:
    using ZipError::ZipError;
};

// An archive or entry larger than the caller allows: too many entries, too many unpacked bytes, or an entry
// whose content outgrows its recorded size.
class ArchiveLimitError : public ZipError {
public:
    using ZipError::ZipError;
};

// A call the object cannot take in its current state (an entry added after the archive was finished).
class ZipUsageError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace detail {

// How every message of the module shows a name or a path.
inline std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

}  // namespace detail

}  // namespace orv::exporting::zip
