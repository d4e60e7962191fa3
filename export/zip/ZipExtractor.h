// Unpacking a whole archive into a folder without ever writing outside it.
#pragma once

#include <cstdint>
#include <filesystem>

#include "export/zip/ZipReader.h"

namespace orv::exporting::zip {

// Generous bounds that no world backup or sample archive comes near, but a hostile archive does.
struct ExtractLimits {
    std::uint64_t maxEntries = 100'000;
    std::uint64_t maxTotalBytes = 20ull << 30;  // unpacked bytes over all entries
};

// Unpacks every entry of the archive below destination, which is made when missing. Before anything is written,
// the whole archive is checked: entry count, the sum of declared sizes, and every name and kind (no absolute
// paths, drive letters, backslashes or ".." parts; no links, devices, pipes or sockets). While unpacking, the
// bytes that really come out are counted against each entry's declared size and the total. Links already in
// the destination are never followed (the destination folder itself may be reached through one), and existing
// files are never overwritten (such an entry is an error).
// On any failure, every file and folder this call made is removed again and the error is thrown: ZipError,
// UnsafeEntryError or ArchiveLimitError.
void ExtractAll(const ZipReader& archive, const std::filesystem::path& destination, const ExtractLimits& limits = {});

}  // namespace orv::exporting::zip
