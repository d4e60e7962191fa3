// Unpacking a whole archive into a folder without ever writing outside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "export/zip/ZipReader.h"

namespace orv::exporting::zip {

// Generous bounds that no world backup or sample archive comes near, but a hostile archive does.
struct ExtractLimits {
    std::uint64_t maxEntries = 100'000;
    std::uint64_t maxTotalBytes = 20ull << 30;  // unpacked bytes over all entries
    // An entry that unpacks to more than ratioFloorBytes may unpack to at most maxRatio times its packed size.
    // Deflate cannot pass about 1030:1, and only long runs of a single byte come near that.
    std::uint64_t maxRatio = 1000;
    std::uint64_t ratioFloorBytes = 1ull << 20;
    // Room left over on every file system that receives the unpacked bytes.
    std::uint64_t freeSpaceMargin = 64ull << 20;
    // Folders that will receive a further copy of the unpacked bytes (an import copies them on into the library);
    // their file systems must have room too, counted once per copy where they share one.
    std::vector<std::filesystem::path> copiesGoTo{};
};

// Unpacks every entry of the archive below destination, which is made when missing. Before anything is written,
// the whole archive is checked: entry count, the sum of declared sizes against the total and against the free space
// of the file systems it will land on, each entry's compression ratio, and every name and kind (no absolute
// paths, drive letters, backslashes or ".." parts; no links, devices, pipes or sockets). While unpacking, the
// bytes that really come out are counted against each entry's declared size and the total. Links already in
// the destination are never followed (the destination folder itself may be reached through one), and existing
// files are never overwritten (such an entry is an error).
// On any failure, every file and folder this call made is removed again and the error is thrown: ZipError,
// UnsafeEntryError or ArchiveLimitError.
void ExtractAll(const ZipReader& archive, const std::filesystem::path& destination, const ExtractLimits& limits = {});

}  // namespace orv::exporting::zip
