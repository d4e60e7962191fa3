// Reading ZIP archives from a file or from memory: the entry list and one entry's bytes under a size cap.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/zip/ZipHandles.h"

namespace orv::exporting::zip {

// What an entry stands for, from its name and its Unix mode in the external attributes.
enum class EntryKind {
    File,
    Folder,
    Symlink,
    Special,  // a device, a pipe or a socket
};

struct ZipEntry {
    std::uint64_t index = 0;  // position in the central directory
    std::string name;         // as stored, in UTF-8 (names not marked UTF-8 are decoded as code page 437)
    std::uint64_t size = 0;   // declared unpacked size; the content may lie about it
    std::uint64_t compressedSize = 0;
    std::time_t modified = 0;
    EntryKind kind = EntryKind::File;

    bool IsFolder() const noexcept { return kind == EntryKind::Folder; }
    bool IsSymlink() const noexcept { return kind == EntryKind::Symlink; }
};

inline constexpr std::uint64_t kDefaultReadCap = 256ull << 20;

// An open archive. Not for use by two threads at once.
class ZipReader {
public:
    // Throws ZipError when the file is missing or not a ZIP archive.
    static ZipReader OpenFile(const std::filesystem::path& path);
    // Keeps its own copy of the bytes.
    static ZipReader OpenMemory(std::span<const std::uint8_t> bytes);
    static ZipReader OpenMemory(std::vector<std::uint8_t>&& bytes);

    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;
    ~ZipReader();

    // Every entry in central-directory order.
    const std::vector<ZipEntry>& Entries() const noexcept { return entries_; }
    // The first entry with exactly this name.
    const ZipEntry* Find(std::string_view name) const noexcept;

    // The entry's unpacked bytes. Throws ArchiveLimitError when they pass maxBytes or the entry's declared size
    // (whatever the header says, no more than that is ever unpacked), ZipError for damaged or encrypted content.
    std::vector<std::uint8_t> Read(const ZipEntry& entry, std::uint64_t maxBytes = kDefaultReadCap) const;

    // Streams the entry's unpacked bytes to a sink in chunks, with the same checks as Read. The sink may throw.
    template <typename Sink>
    void Stream(const ZipEntry& entry, std::uint64_t maxBytes, Sink&& sink) const {
        auto file = OpenEntry(entry);
        std::uint64_t total = 0;
        std::uint8_t chunk[64 * 1024];
        while (std::size_t n = ReadChunk(file.get(), entry, maxBytes, total, chunk, sizeof chunk)) {
            sink(std::span<const std::uint8_t>(chunk, n));
        }
    }

    const std::string& Description() const noexcept { return description_; }

private:
    ZipReader() = default;
    void LoadEntries();
    detail::EntryFileHandle OpenEntry(const ZipEntry& entry) const;
    // Reads the next chunk into buffer and adds it to total; 0 at the end of the entry.
    std::size_t ReadChunk(zip_file_t* file, const ZipEntry& entry, std::uint64_t maxBytes, std::uint64_t& total,
                          std::uint8_t* buffer, std::size_t capacity) const;

    std::unique_ptr<std::vector<std::uint8_t>> memory_;  // the bytes a memory archive reads from
    detail::ArchiveHandle archive_;
    std::vector<ZipEntry> entries_;
    std::string description_;  // names the archive in messages
};

}  // namespace orv::exporting::zip
