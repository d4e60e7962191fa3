// Owning wrappers for libzip handles and the translation of libzip error codes into exceptions.
#pragma once

#include <zip.h>

#include <memory>
#include <string>

#include "export/zip/ZipError.h"

namespace orv::exporting::zip::detail {

// An archive that was never closed successfully is discarded, so nothing is written behind the caller's back.
struct ArchiveDeleter {
    void operator()(zip_t* archive) const noexcept { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveDeleter>;

struct EntryFileDeleter {
    void operator()(zip_file_t* file) const noexcept { zip_fclose(file); }
};
using EntryFileHandle = std::unique_ptr<zip_file_t, EntryFileDeleter>;

// A source is reference-counted by libzip; this handle holds one reference.
struct SourceDeleter {
    void operator()(zip_source_t* source) const noexcept { zip_source_free(source); }
};
using SourceHandle = std::unique_ptr<zip_source_t, SourceDeleter>;

// A zip_error_t that is always initialised and finalised.
class ErrorState {
public:
    ErrorState() noexcept { zip_error_init(&error_); }
    ~ErrorState() { zip_error_fini(&error_); }
    ErrorState(const ErrorState&) = delete;
    ErrorState& operator=(const ErrorState&) = delete;

    zip_error_t* Get() noexcept { return &error_; }
    std::string Message() { return zip_error_strerror(&error_); }

private:
    zip_error_t error_;
};

// The message of a libzip error code as returned by zip_open.
inline std::string MessageOfCode(int code) {
    ErrorState state;
    zip_error_init_with_code(state.Get(), code);
    return state.Message();
}

inline std::string MessageOf(zip_t* archive) {
    return zip_error_strerror(zip_get_error(archive));
}

inline std::string MessageOf(zip_file_t* file) {
    return zip_error_strerror(zip_file_get_error(file));
}

inline std::string MessageOf(zip_source_t* source) {
    return zip_error_strerror(zip_source_error(source));
}

}  // namespace orv::exporting::zip::detail
