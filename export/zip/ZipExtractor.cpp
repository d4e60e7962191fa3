// The safe extractor: a full check of the archive first, then unpacking through folder handles opened without
// following links, and removal of everything it made when something fails.
#include "export/zip/ZipExtractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/FileDescriptor.h"
#include "export/zip/ZipEntryName.h"
#include "export/zip/ZipError.h"

namespace orv::exporting::zip {

namespace {

using detail::Quoted;

std::string SystemMessage(int error) {
    return std::generic_category().message(error);
}

using base::FileDescriptor;

// A packed size so small against the declared one is a bomb's signature, whatever the bytes later turn out to be.
void CheckRatio(const ZipEntry& entry, const ExtractLimits& limits) {
    // Entries up to the floor skip the ratio test, since even an extreme ratio yields few bytes
    // there. Past this line size is at least 1, so size - 1 below cannot wrap.
    if (entry.size <= limits.ratioFloorBytes) return;
    const std::uint64_t packed = entry.compressedSize;
    // size > maxRatio * packed, written so that it cannot overflow.
    if (packed == 0 || (entry.size - 1) / packed >= limits.maxRatio) {
        throw ArchiveLimitError("Archive entry " + Quoted(entry.name) + " unpacks to " + std::to_string(entry.size) +
                                " bytes from " + std::to_string(packed) + ", more than " +
                                std::to_string(limits.maxRatio) + " times its packed size.");
    }
}

// The nearest folder at or above path that exists, whose file system a folder made there will be on.
std::filesystem::path ExistingAncestor(std::filesystem::path path) {
    // An absolute path makes the climb below end at the root at the latest, where
    // has_relative_path turns false.
    path = std::filesystem::absolute(path).lexically_normal();
    std::error_code error;
    while (!std::filesystem::exists(path, error) && path.has_relative_path()) path = path.parent_path();
    return path;
}

// Each folder takes one copy of the declared bytes; folders on one file system add up there.
void CheckFreeSpace(std::uint64_t declared, const std::vector<std::filesystem::path>& folders, std::uint64_t margin) {
    struct FileSystem {
        dev_t device;
        std::filesystem::path where;
        std::uint64_t available;
        std::uint64_t needed;
    };
    // One record for each device, not for each folder, so that copies landing on the same disk
    // compete for the same free bytes.
    std::vector<FileSystem> systems;
    for (const auto& folder : folders) {
        const std::filesystem::path existing = ExistingAncestor(folder);
        struct stat status {};
        struct statvfs space {};
        // The existing ancestor is queried because both calls fail on a path that has not been
        // made yet.
        if (::stat(existing.c_str(), &status) != 0 || ::statvfs(existing.c_str(), &space) != 0) {
            throw ZipError("Cannot find the free space for " + Quoted(folder.string()) + ": " + SystemMessage(errno) +
                           ".");
        }
        auto same = std::find_if(systems.begin(), systems.end(),
                                 [&](const FileSystem& s) { return s.device == status.st_dev; });
        if (same == systems.end()) {
            // f_bavail counts the blocks open to unprivileged users, in units of f_frsize; the
            // cast makes the product 64 bits wide.
            const std::uint64_t available = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
            // The margin is the starting value of needed, so it counts once per file system. Two
            // folders on one device with 5 GB declared need 10 GB plus one margin.
            same = systems.insert(systems.end(), {status.st_dev, folder, available, margin});
        }
        // Saturating: an absurd declaration must still come out as too big.
        same->needed = declared > UINT64_MAX - same->needed ? UINT64_MAX : same->needed + declared;
    }
    // Compared only after every folder has been added, since a later folder may raise the need of
    // an earlier device.
    for (const auto& system : systems) {
        if (system.needed > system.available) {
            throw ArchiveLimitError("The archive unpacks to " + std::to_string(declared) + " bytes, more than the " +
                                    "file system of " + Quoted(system.where.string()) + " has room for (" +
                                    std::to_string(system.available) + " bytes free).");
        }
    }
}

// Points into the entry list of the reader, which must therefore stay alive and unchanged until
// the extraction ends.
struct PlannedEntry {
    const ZipEntry* entry;
    std::vector<std::string> parts;
};

// Reads the entry list and the file system but writes nothing, so a refusal here leaves the disk
// as it was. The entries keep their archive order.
std::vector<PlannedEntry> Plan(const ZipReader& archive, const std::filesystem::path& destination,
                               const ExtractLimits& limits) {
    const auto& entries = archive.Entries();
    if (entries.size() > limits.maxEntries) {
        throw ArchiveLimitError("The archive has " + std::to_string(entries.size()) + " entries, more than the " +
                                std::to_string(limits.maxEntries) + " allowed.");
    }
    std::vector<PlannedEntry> plan;
    plan.reserve(entries.size());
    std::uint64_t declared = 0;
    for (const ZipEntry& entry : entries) {
        if (entry.kind == EntryKind::Symlink) {
            throw UnsafeEntryError("Archive entry " + Quoted(entry.name) +
                                   " is a symbolic link; links are not unpacked.");
        }
        if (entry.kind == EntryKind::Special) {
            throw UnsafeEntryError("Archive entry " + Quoted(entry.name) +
                                   " is a device, pipe or socket; only files and folders are unpacked.");
        }
        // Throws for a name that could lead outside the destination; otherwise "a/./b" becomes "a"
        // and "b".
        std::vector<std::string> parts = SafeRelativeParts(entry.name);
        if (entry.kind == EntryKind::File) {
            // A file named "." has no parts left and so no name to create. WriteFile relies on
            // this check when it takes the last part.
            if (parts.empty()) throw UnsafeEntryError("Archive entry " + Quoted(entry.name) + " names no file.");
            // Subtracting keeps the test free of overflow, as declared never exceeds
            // maxTotalBytes. With a limit of 100 and 70 declared, an entry of 31 is refused
            // because only 30 remain.
            if (entry.size > limits.maxTotalBytes - declared) {
                throw ArchiveLimitError("The archive unpacks to more than the " + std::to_string(limits.maxTotalBytes) +
                                        " bytes allowed.");
            }
            declared += entry.size;
            CheckRatio(entry, limits);
        }
        // A folder entry without parts, such as "./", means the destination itself, which OpenRoot
        // takes care of.
        if (!parts.empty()) plan.push_back({&entry, std::move(parts)});
    }
    std::vector<std::filesystem::path> landing{destination};
    landing.insert(landing.end(), limits.copiesGoTo.begin(), limits.copiesGoTo.end());
    CheckFreeSpace(declared, landing, limits.freeSpaceMargin);
    return plan;
}

// Carries out a finished plan as one unit: each thing made is recorded in created_, and unless Run
// reaches its end the destructor removes it all. It keeps a reference to the archive, so the
// reader must outlive it.
class Extraction {
public:
    Extraction(const ZipReader& archive, std::filesystem::path destination, const ExtractLimits& limits)
        : archive_(archive), destination_(std::move(destination)), limits_(limits) {}

    ~Extraction() {
        if (!done_) Undo();
    }

    void Run(const std::vector<PlannedEntry>& plan) {
        OpenRoot();
        for (const PlannedEntry& planned : plan) {
            if (planned.entry->kind == EntryKind::Folder) {
                OpenFolders(planned, planned.parts.size());
            } else {
                // The last part is the file name, so only the parts before it are folders. For a
                // file at the top level the count is 0, the descriptor comes back empty and the
                // root is used instead.
                FileDescriptor folder = OpenFolders(planned, planned.parts.size() - 1);
                WriteFile(planned, folder.Get() >= 0 ? folder.Get() : root_.Get());
            }
        }
        // Set only after the last entry; an exception anywhere earlier leaves it false, and the
        // destructor then undoes the work.
        done_ = true;
    }

private:
    void OpenRoot() {
        std::error_code error;
        if (!std::filesystem::exists(destination_, error)) {
            std::filesystem::create_directories(destination_, error);
            if (error) {
                throw ZipError("Cannot create the folder " + Quoted(destination_.string()) + ": " + error.message() +
                               ".");
            }
            // Remembered so that Undo leaves alone a destination that was there before.
            createdRoot_ = true;
        }
        // O_NOFOLLOW is absent here, unlike in the opens below, because the caller may name a
        // destination that is a link.
        root_ = FileDescriptor(::open(destination_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (root_.Get() < 0) {
            throw ZipError("Cannot open the folder " + Quoted(destination_.string()) + ": " + SystemMessage(errno) +
                           ".");
        }
    }

    // Opens (making where needed) the first count parts as folders, each relative to the one before and never
    // through a link. Returns an empty descriptor when count is 0 (the root itself).
    FileDescriptor OpenFolders(const PlannedEntry& planned, std::size_t count) {
        FileDescriptor current;
        std::string relative;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string& part = planned.parts[i];
            int parent = i == 0 ? root_.Get() : current.Get();
            relative += (i == 0 ? "" : "/") + part;
            // Trying to make the folder first avoids a gap between a check and the creation. Only
            // folders made here are recorded, so Undo spares those that already existed; EEXIST
            // says merely that something has this name, and the open below finds out whether it is
            // a folder.
            if (::mkdirat(parent, part.c_str(), 0777) == 0) {
                created_.push_back(relative);
            } else if (errno != EEXIST) {
                throw ZipError("Cannot create the folder " + Quoted(relative) + " for " + Quoted(planned.entry->name) +
                               ": " + SystemMessage(errno) + ".");
            }
            // The next part is resolved against this descriptor, not against a path, so renaming
            // or replacing a parent meanwhile cannot redirect it.
            int fd = ::openat(parent, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                // Saved at once, because the fstatat call in RefuseExisting can overwrite errno.
                int error = errno;
                RefuseExisting(parent, part, relative, *planned.entry, error, "is not a folder");
            }
            current = FileDescriptor(fd);
        }
        return current;
    }

    // Turns a failed open into the fitting exception. The open has already been refused, so the
    // look at the existing item only selects the error: UnsafeEntryError for a link, ZipError for
    // the rest. The otherwise text completes the message for an item of the wrong kind or one in
    // the way.
    [[noreturn]] void RefuseExisting(int parent, const std::string& part, const std::string& relative,
                                     const ZipEntry& entry, int error, std::string_view otherwise) {
        struct stat status {};
        if (::fstatat(parent, part.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)) {
            throw UnsafeEntryError("Cannot unpack " + Quoted(entry.name) + ": " + Quoted(relative) +
                                   " in the destination is a link, and links are not followed.");
        }
        if (error == EEXIST || error == ENOTDIR) {
            throw ZipError("Cannot unpack " + Quoted(entry.name) + ": " + Quoted(relative) + " already exists and " +
                           std::string(otherwise) + ".");
        }
        throw ZipError("Cannot unpack " + Quoted(entry.name) + ": " + SystemMessage(error) + ".");
    }

    void WriteFile(const PlannedEntry& planned, int parent) {
        const ZipEntry& entry = *planned.entry;
        const std::string& leaf = planned.parts.back();
        std::string relative;
        // Joins the parts again for messages and for created_: "a", "b", "c.txt" become
        // "a/b/c.txt".
        for (const std::string& part : planned.parts) relative += (relative.empty() ? "" : "/") + part;
        // O_EXCL refuses an existing file and, with O_NOFOLLOW, any link in its place, dangling or not.
        FileDescriptor file(::openat(parent, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.Get() < 0) {
            int error = errno;
            RefuseExisting(parent, leaf, relative, entry, error, "is not overwritten");
        }
        // Recorded before the first byte is written, so that a half-written file is removed too. A
        // file that already existed never gets this far.
        created_.push_back(relative);
        archive_.Stream(entry, limits_.maxTotalBytes, [&](std::span<const std::uint8_t> chunk) {
            // Runs on across all files of the archive and is raised before the write, so the chunk
            // that crosses the limit does not reach the disk.
            written_ += chunk.size();
            if (written_ > limits_.maxTotalBytes) {
                throw ArchiveLimitError("The archive unpacks to more than the " +
                                        std::to_string(limits_.maxTotalBytes) + " bytes allowed.");
            }
            WriteAll(file.Get(), chunk, entry);
        });
        // Done after the content, since each write would set the modification time anew.
        // UTIME_OMIT leaves the access time alone, and an entry without a recorded date keeps the
        // time of unpacking.
        if (entry.modified > 0) {
            timespec times[2] = {{0, UTIME_OMIT}, {entry.modified, 0}};
            ::futimens(file.Get(), times);  // a date is not worth failing the unpacking for
        }
        // Closed explicitly because some file systems report a failed write only at this point,
        // and a destructor could not pass that on.
        if (int error = file.Close(); error != 0) {
            throw ZipError("Cannot write " + Quoted(relative) + ": " + SystemMessage(error) + ".");
        }
    }

    static void WriteAll(int fd, std::span<const std::uint8_t> bytes, const ZipEntry& entry) {
        // A write may take only part of the bytes, so the loop goes on with the rest. An
        // interrupted call wrote nothing and is repeated with the same span.
        while (!bytes.empty()) {
            ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                throw ZipError("Cannot write " + Quoted(entry.name) + ": " + SystemMessage(errno) + ".");
            }
            bytes = bytes.subspan(static_cast<std::size_t>(n));
        }
    }

    // Removes what this extraction made, newest first, so folders are empty when their turn comes. Paths are
    // made of parts checked above, and remove() never follows a link in the last part.
    void Undo() noexcept {
        root_ = FileDescriptor();
        std::error_code ignored;
        // For "a", "a/b" and "a/b/c.txt" the file goes first and "a" last. Errors are ignored
        // because this runs in a destructor; a folder in which someone else has put a file is not
        // empty and stays.
        for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
            std::filesystem::remove(destination_ / *it, ignored);
        }
        // Comes last, when the things made inside it are gone.
        if (createdRoot_) std::filesystem::remove(destination_, ignored);
    }

    const ZipReader& archive_;
    std::filesystem::path destination_;
    ExtractLimits limits_;
    FileDescriptor root_;
    std::vector<std::string> created_;  // relative paths, in the order made
    std::uint64_t written_ = 0;
    bool createdRoot_ = false;
    bool done_ = false;
};

}  // namespace

// The order matters: the whole plan must pass before Extraction exists, so nothing has to be
// undone for an archive refused by the checks.
void ExtractAll(const ZipReader& archive, const std::filesystem::path& destination, const ExtractLimits& limits) {
    std::vector<PlannedEntry> plan = Plan(archive, destination, limits);
    Extraction extraction(archive, destination, limits);
    extraction.Run(plan);
}

}  // namespace orv::exporting::zip
