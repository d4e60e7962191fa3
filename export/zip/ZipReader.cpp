// ZIP reader over libzip: opening, the entry list with kinds from the external attributes, capped reads.
#include "export/zip/ZipReader.h"

#include <sys/stat.h>

#include "export/zip/ZipError.h"

namespace orv::exporting::zip {

namespace {

using detail::Quoted;

// The MS-DOS attribute bit that marks a folder, set by archivers on systems without Unix modes.
constexpr std::uint32_t kDosFolderAttribute = 0x10;

// Unix file types are decided first, so a link whose name ends in '/' still counts as a link. The
// name and the DOS attribute settle the rest.
EntryKind KindOf(std::string_view name, std::uint8_t system, std::uint32_t attributes) {
    bool slash = !name.empty() && name.back() == '/';
    if (system == ZIP_OPSYS_UNIX) {
        // Unix archivers keep the file mode in the upper 16 bits. For attributes 0xA1FF0000 the
        // shift gives 0xA1FF and the mask 0xA000, which is S_IFLNK.
        switch ((attributes >> 16) & S_IFMT) {
            case S_IFLNK:
                return EntryKind::Symlink;
            case S_IFCHR:
            case S_IFBLK:
            case S_IFIFO:
            case S_IFSOCK:
                return EntryKind::Special;
            case S_IFDIR:
                return EntryKind::Folder;
            // Regular files and entries with no recorded type both leave the switch here, and a
            // trailing slash can still make them folders.
            default:
                break;
        }
    }
    if (slash) return EntryKind::Folder;
    if (system != ZIP_OPSYS_UNIX && (attributes & kDosFolderAttribute) != 0) return EntryKind::Folder;
    return EntryKind::File;
}

}  // namespace

ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

ZipReader ZipReader::OpenFile(const std::filesystem::path& path) {
    ZipReader reader;
    reader.description_ = Quoted(path.string());
    // libzip takes an empty file for an archive without entries; an empty file is no archive at all.
    std::error_code error;
    // A missing file fails is_regular_file and passes on to zip_open, which supplies the message
    // for it.
    if (std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == 0 && !error) {
        throw ZipError("Cannot open the archive " + reader.description_ + ": the file is empty.");
    }
    // When zip_open fails there is no archive to ask for the error, so the code comes back through
    // this variable.
    int code = 0;
    reader.archive_.reset(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!reader.archive_) {
        throw ZipError("Cannot open the archive " + reader.description_ + ": " + detail::MessageOfCode(code) + ".");
    }
    reader.LoadEntries();
    return reader;
}

ZipReader ZipReader::OpenMemory(std::span<const std::uint8_t> bytes) {
    // Copies the bytes, so the caller's buffer may go away once this returns.
    return OpenMemory(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

ZipReader ZipReader::OpenMemory(std::vector<std::uint8_t>&& bytes) {
    ZipReader reader;
    reader.description_ = "in memory";
    if (bytes.empty()) throw ZipError("Cannot open the archive in memory: there are no bytes.");
    // libzip reads from this buffer for as long as the archive is open. Holding the vector through
    // a pointer keeps its address fixed when the reader is moved, and the 0 passed below tells
    // libzip not to free the data.
    reader.memory_ = std::make_unique<std::vector<std::uint8_t>>(std::move(bytes));
    detail::ErrorState state;
    detail::SourceHandle source(
        zip_source_buffer_create(reader.memory_->data(), reader.memory_->size(), 0, state.Get()));
    if (!source) throw ZipError("Cannot open the archive in memory: " + state.Message() + ".");
    reader.archive_.reset(zip_open_from_source(source.get(), ZIP_RDONLY, state.Get()));
    if (!reader.archive_) throw ZipError("Cannot open the archive in memory: " + state.Message() + ".");
    // Only a successful open takes over the reference. Releasing earlier would leak the source
    // when the open fails; not releasing would free it twice.
    source.release();  // the archive owns it now
    reader.LoadEntries();
    return reader;
}

void ZipReader::LoadEntries() {
    zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
    if (count < 0) throw ZipError("Cannot list the archive " + description_ + ".");
    // The count comes from the archive, so the reservation stops at 1048576 entries; a longer list
    // still loads and the vector grows as needed.
    entries_.reserve(static_cast<std::size_t>(std::min<zip_int64_t>(count, 1 << 20)));
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The valid bits tell which fields libzip has filled in. An entry must have a name, while
        // the other fields fall back to 0 below.
        if (zip_stat_index(archive_.get(), i, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0) {
            throw ZipError("Cannot read entry " + std::to_string(i) + " of the archive " + description_ + ": " +
                           detail::MessageOf(archive_.get()) + ".");
        }
        std::uint8_t system = 0;
        std::uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive_.get(), i, 0, &system, &attributes) != 0) {
            throw ZipError("Cannot read entry " + std::to_string(i) + " of the archive " + description_ + ": " +
                           detail::MessageOf(archive_.get()) + ".");
        }
        ZipEntry entry;
        entry.index = i;
        entry.name = stat.name;
        // An unrecorded size becomes 0, so ReadChunk rejects such an entry as soon as it yields a
        // byte.
        entry.size = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
        entry.compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) != 0 ? stat.comp_size : 0;
        entry.modified = (stat.valid & ZIP_STAT_MTIME) != 0 ? stat.mtime : 0;
        entry.kind = KindOf(entry.name, system, attributes);
        entries_.push_back(std::move(entry));
    }
}

// Compares byte for byte, case included, and returns the first match when a name occurs twice. The
// pointer refers to the reader's own list and must not outlive it.
const ZipEntry* ZipReader::Find(std::string_view name) const noexcept {
    for (const ZipEntry& entry : entries_) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

detail::EntryFileHandle ZipReader::OpenEntry(const ZipEntry& entry) const {
    // The index alone would accept an entry of another archive, so the name at that position must
    // match as well. The range test comes first to guard the lookup.
    if (entry.index >= entries_.size() || entries_[entry.index].name != entry.name) {
        throw ZipUsageError("Archive entry " + Quoted(entry.name) + " does not belong to the archive " + description_ +
                            ".");
    }
    detail::EntryFileHandle file(zip_fopen_index(archive_.get(), entry.index, 0));
    if (!file) {
        throw ZipError("Cannot read " + Quoted(entry.name) + " from the archive " + description_ + ": " +
                       detail::MessageOf(archive_.get()) + ".");
    }
    return file;
}

// Reads one chunk and checks it before the caller gets to use it. The caller keeps total between
// calls, starting at 0 for each entry; a result of 0 means the end of the entry.
std::size_t ZipReader::ReadChunk(zip_file_t* file, const ZipEntry& entry, std::uint64_t maxBytes, std::uint64_t& total,
                                 std::uint8_t* buffer, std::size_t capacity) const {
    // Tested before the first read, so an entry declared too large is refused without unpacking
    // any of it.
    if (total == 0 && entry.size > maxBytes) {
        throw ArchiveLimitError("Archive entry " + Quoted(entry.name) + " unpacks to " + std::to_string(entry.size) +
                                " bytes, more than the " + std::to_string(maxBytes) + " allowed.");
    }
    zip_int64_t n = zip_fread(file, buffer, capacity);
    if (n < 0) {
        throw ZipError("Cannot read " + Quoted(entry.name) + " from the archive " + description_ + ": " +
                       detail::MessageOf(file) + ".");
    }
    // For a recorded size of 10, two chunks of 8 bring total to 16, and the second one throws
    // instead of being returned.
    total += static_cast<std::uint64_t>(n);
    // The declared sizes are only claims; the bytes that come out of the inflater are what counts.
    if (total > entry.size) {
        throw ArchiveLimitError("Archive entry " + Quoted(entry.name) + " unpacks to more than its recorded size of " +
                                std::to_string(entry.size) + " bytes; the archive is damaged or hostile.");
    }
    if (total > maxBytes) {
        throw ArchiveLimitError("Archive entry " + Quoted(entry.name) + " unpacks to more than the " +
                                std::to_string(maxBytes) + " bytes allowed.");
    }
    return static_cast<std::size_t>(n);
}

std::vector<std::uint8_t> ZipReader::Read(const ZipEntry& entry, std::uint64_t maxBytes) const {
    std::vector<std::uint8_t> bytes;
    // Memory is set aside only for a declared size within the cap. With maxBytes 1000 and a
    // declared size of 5000000000, nothing is reserved.
    if (entry.size <= maxBytes) bytes.reserve(static_cast<std::size_t>(entry.size));
    Stream(entry, maxBytes,
           [&](std::span<const std::uint8_t> chunk) { bytes.insert(bytes.end(), chunk.begin(), chunk.end()); });
    return bytes;
}

}  // namespace orv::exporting::zip
