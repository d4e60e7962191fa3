// Writing ZIP archives to a file (renamed into place only when complete) or to memory, entries in the order given.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/AtomicFile.h"
#include "export/zip/ZipHandles.h"

namespace orv::exporting::zip {

enum class Compression {
    Deflate,  // at zlib's default level, 6
    Store,    // kept as it is, as an EPUB's first entry must be
};

// What both writers share: the entries. Names use "/" between parts and may hold any UTF-8; each is checked
// (CheckedEntryName) and may appear once, and a name cannot be both a file and a folder. Entries are stored in
// the order they are added.
class ZipWriter {
public:
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // The file's bytes are read when the archive is finished, so the file must still be there then.
    void AddFile(std::string_view name, const std::filesystem::path& source,
                 Compression compression = Compression::Deflate);
    // The bytes are copied; the caller's buffer may go away at once.
    void AddBytes(std::string_view name, std::span<const std::uint8_t> bytes,
                  Compression compression = Compression::Deflate);
    void AddText(std::string_view name, std::string_view text, Compression compression = Compression::Deflate);
    // An entry for a folder, most useful for an empty one; a trailing "/" is added when missing.
    void AddFolder(std::string_view name);

    std::size_t EntryCount() const noexcept { return kinds_.size(); }

protected:
    ZipWriter() = default;
    // The archive goes first: its sources point into buffers_.
    ~ZipWriter() { archive_.reset(); }

    // Writes the archive through libzip's close; false when there were no entries (libzip writes nothing then).
    bool CloseArchive(const std::string& what);
    void CheckOpen() const;

    detail::ArchiveHandle archive_;
    bool finished_ = false;

private:
    enum class Kind { File, Folder };
    // Checks the name against the rules and the entries so far and reserves it; Release undoes that when the
    // entry could not be added after all.
    std::string Claim(std::string_view name, Kind kind);
    void Release(const std::string& stored) noexcept;
    void AddSource(const std::string& name, zip_source_t* source, Compression compression);

    std::map<std::string, Kind, std::less<>> kinds_;
    std::deque<std::vector<std::uint8_t>> buffers_;  // alive until the archive is closed
};

// Writes to a temporary file beside the destination and renames it over the destination only in Commit, so the
// destination holds either its old content or the whole new archive. Without Commit nothing is left behind.
class ZipFileWriter : public ZipWriter {
public:
    // Throws ZipError when the destination's folder does not exist.
    explicit ZipFileWriter(std::filesystem::path destination);
    ~ZipFileWriter();

    void Commit();

    const std::filesystem::path& Destination() const noexcept { return destination_; }

private:
    std::filesystem::path destination_;
    std::optional<base::AtomicFile> file_;
};

// Builds the archive in memory, for packages that are handed on as bytes (DOCX, EPUB).
class ZipMemoryWriter : public ZipWriter {
public:
    ZipMemoryWriter();

    // Finishes the archive and returns its bytes; the writer takes no entries afterwards.
    std::vector<std::uint8_t> Finish();

private:
    detail::SourceHandle buffer_;
};

// The bytes of an archive with no entries: only its end-of-central-directory record.
std::vector<std::uint8_t> EmptyArchiveBytes();

}  // namespace orv::exporting::zip
