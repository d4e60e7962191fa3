// Writing a file through a temporary beside it: creation, writing, flushing, renaming and clean-up on failure.
#include "base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "base/OwnerLock.h"

namespace orv::base {

namespace fs = std::filesystem;

namespace {

std::string RandomHex() {
    std::random_device device;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t word = device();
        for (int k = 0; k < 8; ++k) hex += kDigits[(word >> (k * 4)) & 0xF];
    }
    return hex;
}

[[noreturn]] void Fail(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

fs::path FolderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

void WriteAll(int fd, const char* data, std::size_t size, const fs::path& destination) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno, "Cannot write " + destination.string());
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

AtomicFile::AtomicFile(fs::path destination) : destination_(std::move(destination)) {
    if (!destination_.has_filename()) Fail(EISDIR, "Cannot write " + destination_.string() + ": no file name");
    const fs::path folder = FolderOf(destination_);
    // The stem is shortened so that a destination name near the file-name limit still leaves room for the rest.
    const std::string stem = destination_.filename().string().substr(0, 120);
    int error = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary_ = folder / ("." + stem + "." + RandomHex() + ".part");
        file_ = FileDescriptor(::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file_.Valid()) {
            error = errno;
            if (error != EEXIST) break;
            continue;
        }
        // Owned from the start, so the start-up clean-up of another process never takes it for a leftover; a
        // clean-up that removed it in the moment before is answered with a new name.
        try {
            OwnerLock::Own(file_, temporary_);
            return;
        } catch (const std::system_error& failure) {
            error = failure.code().value();
            file_.Reset();
        }
    }
    temporary_.clear();
    Fail(error, "Cannot create a file beside " + destination_.string());
}

AtomicFile::~AtomicFile() {
    if (committed_ || temporary_.empty()) return;
    file_.Reset();
    ::unlink(temporary_.c_str());
}

void AtomicFile::Write(std::span<const std::uint8_t> bytes) {
    Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void AtomicFile::Write(std::string_view text) {
    if (committed_ || !file_.Valid()) Fail(EBADF, "Cannot write " + destination_.string() + ": already committed");
    WriteAll(file_.Get(), text.data(), text.size(), destination_);
}

void AtomicFile::Commit() {
    if (committed_) return;
    const std::string what = "Cannot write " + destination_.string();
    if (const int error = file_.Close()) Fail(error, what);
    // Opened again by name: a library that wrote the temporary by its path may have replaced the file we made. It
    // is owned again, and stays open until it has its final name.
    FileDescriptor written(::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!written.Valid()) Fail(errno, what);
    OwnerLock::Own(written, temporary_);
    if (::fsync(written.Get()) != 0) Fail(errno, what);
    if (std::rename(temporary_.c_str(), destination_.c_str()) != 0) Fail(errno, what);
    committed_ = true;
    written.Reset();
    // The rename lives in the folder's own data; without this a power cut may bring back the old file.
    FileDescriptor folder(::open(FolderOf(destination_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Valid() || ::fsync(folder.Get()) != 0) Fail(errno, what);
}

void WriteFileAtomically(const fs::path& destination, std::span<const std::uint8_t> bytes) {
    AtomicFile file(destination);
    file.Write(bytes);
    file.Commit();
}

void WriteFileAtomically(const fs::path& destination, std::string_view text) {
    AtomicFile file(destination);
    file.Write(text);
    file.Commit();
}

}  // namespace orv::base
