// ZIP writers over libzip: entry checks, the temporary file and its rename, and reading back the memory buffer.
#include "export/zip/ZipWriter.h"

#include <system_error>

#include "export/zip/ZipEntryName.h"
#include "export/zip/ZipError.h"

namespace orv::exporting::zip {

namespace {

using detail::Quoted;

}  // namespace

// Gathers entries for a ZIP archive and has libzip write them to a file or into memory. An added
// entry passes CheckOpen and then Claim, which reserves its name in kinds_; files and bytes go on
// to AddSource as a libzip source, and a failed add gives the name back through Release. Content
// is read and compressed in CloseArchive, so source files and buffers_ must last until then.
// Commit and Finish both go through CloseArchive, which ends the writer, and fall back on
// EmptyArchiveBytes when nothing was added.
std::vector<std::uint8_t> EmptyArchiveBytes() {
    // The end record's fixed part is 22 bytes; after the signature, zero counts, sizes, offset and
    // comment length describe an archive that holds nothing.
    std::vector<std::uint8_t> bytes(22, 0);
    bytes[0] = 'P';
    bytes[1] = 'K';
    bytes[2] = 5;
    bytes[3] = 6;
    return bytes;
}

void ZipWriter::CheckOpen() const {
    if (finished_ || !archive_) throw ZipUsageError("The archive is already finished; it takes no more entries.");
}

// Returns the name as it goes into the archive, while the keys of kinds_ have no trailing slash:
// the folder "a/b/" is reserved as "a/b". A file "a" and a folder "a/" therefore meet under one
// key. Nothing is reserved when this throws.
std::string ZipWriter::Claim(std::string_view name, Kind kind) {
    std::string stored = CheckedEntryName(name, kind == Kind::Folder);
    std::string path = kind == Kind::Folder ? stored.substr(0, stored.size() - 1) : stored;
    if (kinds_.contains(path)) throw InvalidEntryNameError("The archive already has an entry " + Quoted(path) + ".");
    // A file "a" beside an entry "a/b" cannot both be unpacked: check each folder above the new entry.
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        // For "a/b/c" this looks up "a" and then "a/b". A part with no entry of its own is fine,
        // and so is one added as a folder.
        auto above = kinds_.find(std::string_view(path).substr(0, slash));
        if (above != kinds_.end() && above->second == Kind::File) {
            throw InvalidEntryNameError("Archive entry " + Quoted(path) + " lies below the file " +
                                        Quoted(above->first) + ".");
        }
    }
    if (kind == Kind::File) {
        // Keys sort bytewise, so those below "a" stand together from "a/" on, and the first key
        // not less than "a/" tells whether there are any. Searching from "a" itself could stop at
        // "a-b" or "a.txt", which sort before "a/b".
        auto below = kinds_.lower_bound(path + "/");
        if (below != kinds_.end() && below->first.starts_with(path + "/")) {
            throw InvalidEntryNameError("Archive file " + Quoted(path) + " would hide the entry " +
                                        Quoted(below->first) + ".");
        }
    }
    kinds_.emplace(path, kind);
    return stored;
}

void ZipWriter::Release(const std::string& stored) noexcept {
    kinds_.erase(stored.ends_with('/') ? stored.substr(0, stored.size() - 1) : stored);
}

void ZipWriter::AddSource(const std::string& name, zip_source_t* source, Compression compression) {
    // zip_file_add takes the source over only when it succeeds; until then this handle frees it if
    // something throws.
    detail::SourceHandle owned(source);
    zip_int64_t index = zip_file_add(archive_.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        throw ZipError("Cannot add " + Quoted(name) + " to the archive: " + detail::MessageOf(archive_.get()) + ".");
    }
    owned.release();  // the archive holds it now
    zip_int32_t method = compression == Compression::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    // zlib's own default level; libzip's default would be the slowest, 9, which gains little on pictures.
    zip_uint32_t level = compression == Compression::Store ? 0 : 6;
    if (zip_set_file_compression(archive_.get(), static_cast<zip_uint64_t>(index), method, level) != 0) {
        // The entry is in the archive by now, so it is taken out again; the message is saved
        // before that further call.
        std::string message = detail::MessageOf(archive_.get());
        zip_delete(archive_.get(), static_cast<zip_uint64_t>(index));
        throw ZipError("Cannot set the compression of " + Quoted(name) + ": " + message + ".");
    }
}

void ZipWriter::AddFile(std::string_view name, const std::filesystem::path& source, Compression compression) {
    CheckOpen();
    std::error_code error;
    if (!std::filesystem::is_regular_file(source, error)) {
        throw ZipError("Cannot archive " + Quoted(source.string()) + ": it is not a readable file.");
    }
    std::string stored = Claim(name, Kind::File);
    try {
        detail::ErrorState state;
        zip_source_t* file = zip_source_file_create(source.c_str(), 0, 0, state.Get());
        if (file == nullptr) throw ZipError("Cannot archive " + Quoted(source.string()) + ": " + state.Message() + ".");
        AddSource(stored, file, compression);
    } catch (...) {
        Release(stored);
        throw;
    }
}

void ZipWriter::AddBytes(std::string_view name, std::span<const std::uint8_t> bytes, Compression compression) {
    CheckOpen();
    std::string stored = Claim(name, Kind::File);
    try {
        // libzip gets a pointer to this copy, and the 0 passed below tells it not to free the
        // memory. The copy has to stay in buffers_ until zip_close has read it.
        auto& copy = buffers_.emplace_back(bytes.begin(), bytes.end());
        detail::ErrorState state;
        zip_source_t* buffer = zip_source_buffer_create(copy.data(), copy.size(), 0, state.Get());
        if (buffer == nullptr) {
            throw ZipError("Cannot add " + Quoted(stored) + " to the archive: " + state.Message() + ".");
        }
        AddSource(stored, buffer, compression);
    } catch (...) {
        Release(stored);
        throw;
    }
}

void ZipWriter::AddText(std::string_view name, std::string_view text, Compression compression) {
    AddBytes(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), compression);
}

void ZipWriter::AddFolder(std::string_view name) {
    CheckOpen();
    // An empty name is passed on as it is, since adding the slash would turn it into "/".
    std::string stored =
        Claim(name.empty() || name.back() == '/' ? std::string(name) : std::string(name) + "/", Kind::Folder);
    if (zip_dir_add(archive_.get(), stored.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
        Release(stored);
        throw ZipError("Cannot add the folder " + Quoted(stored) +
                       " to the archive: " + detail::MessageOf(archive_.get()) + ".");
    }
}

bool ZipWriter::CloseArchive(const std::string& what) {
    CheckOpen();
    // Set before the close is tried, so a writer whose close failed refuses further entries and a
    // second close.
    finished_ = true;
    if (kinds_.empty()) {
        archive_.reset();
        return false;
    }
    // The sources are read here, so a file that has gone since AddFile shows up as an error now. A
    // failed zip_close leaves the archive allocated, and the message can still be read from it.
    if (zip_close(archive_.get()) != 0) {
        throw ZipError("Cannot write " + what + ": " + detail::MessageOf(archive_.get()) + ".");
    }
    archive_.release();  // zip_close freed it
    buffers_.clear();
    return true;
}

ZipFileWriter::ZipFileWriter(std::filesystem::path destination) : destination_(std::move(destination)) {
    std::filesystem::path folder = destination_.parent_path();
    // A bare name such as "a.zip" has an empty parent path and means the current folder.
    if (folder.empty()) folder = ".";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw ZipError("Cannot write " + Quoted(destination_.string()) + ": its folder does not exist.");
    }
    // "out/" gets past the folder test, since its parent path is "out", but names no file.
    if (!destination_.has_filename())
        throw ZipError("Cannot write " + Quoted(destination_.string()) + ": no file name.");
    try {
        file_.emplace(destination_);
    } catch (const std::system_error& failure) {
        throw ZipError("Cannot write " + Quoted(destination_.string()) + ": " + failure.code().message() + ".");
    }
    // libzip writes the temporary by its name (replacing it on close); AtomicFile then flushes and renames it.
    int code = 0;
    archive_.reset(zip_open(file_->TemporaryPath().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive_) {
        throw ZipError("Cannot create " + Quoted(file_->TemporaryPath().string()) + ": " +
                       detail::MessageOfCode(code) + ".");
    }
}

ZipFileWriter::~ZipFileWriter() {
    // The archive goes first, so nothing writes the temporary after AtomicFile has removed it.
    archive_.reset();
}

void ZipFileWriter::Commit() {
    std::string what = Quoted(destination_.string());
    try {
        // libzip does not flush what it writes; a backup must survive a power cut once it is reported done, and
        // AtomicFile's commit sees to that.
        if (!CloseArchive(what)) file_->Write(EmptyArchiveBytes());
        // A failed close throws before this line, so the destination is not replaced by a partial
        // archive.
        file_->Commit();
    } catch (const std::system_error& failure) {
        throw ZipError("Cannot write " + what + ": " + failure.code().message() + ".");
    }
}

ZipMemoryWriter::ZipMemoryWriter() {
    detail::ErrorState state;
    buffer_.reset(zip_source_buffer_create(nullptr, 0, 0, state.Get()));
    if (!buffer_) throw ZipError("Cannot create an archive in memory: " + state.Message() + ".");
    // On success the archive takes over the reference passed in; on failure it stays with buffer_,
    // which frees it.
    archive_.reset(zip_open_from_source(buffer_.get(), ZIP_TRUNCATE, state.Get()));
    if (!archive_) throw ZipError("Cannot create an archive in memory: " + state.Message() + ".");
    // The archive now owns one reference; this one keeps the written bytes readable after zip_close.
    zip_source_keep(buffer_.get());
}

std::vector<std::uint8_t> ZipMemoryWriter::Finish() {
    // zip_close drops the archive's reference to the source; the extra one taken in the
    // constructor is what is read below.
    if (!CloseArchive("the archive in memory")) return EmptyArchiveBytes();
    zip_source_t* source = buffer_.get();
    if (zip_source_open(source) != 0) {
        throw ZipError("Cannot read back the archive in memory: " + detail::MessageOf(source) + ".");
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        zip_int64_t n = zip_source_read(source, chunk, sizeof chunk);
        if (n < 0) {
            std::string message = detail::MessageOf(source);
            zip_source_close(source);
            throw ZipError("Cannot read back the archive in memory: " + message + ".");
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    zip_source_close(source);
    return bytes;
}

}  // namespace orv::exporting::zip
