// Exceptions raised by the storage layer: database failures carry SQLite's own message and result code.
#pragma once

#include <stdexcept>
#include <string>

#include "base/Errors.h"

namespace orv::storage {

// A failure reported by SQLite (open, prepare, bind, step, constraint violations).
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    // The extended SQLite result code, e.g. SQLITE_CONSTRAINT_FOREIGNKEY.
    int Code() const noexcept { return code_; }

private:
    int code_;
};

// A value a store refuses before writing anything (a non-finite position or coordinate).
using ArgumentError = base::ArgumentError;

// A call that is not valid in the current state (no project open, a finished transaction reused, an unknown
// statement parameter): the one kind every subsystem throws.
using InvalidOperationError = base::InvalidOperationError;

// A database whose schema was written by a newer release; older code must not write into it.
class SchemaTooNewError : public std::runtime_error {
public:
    SchemaTooNewError(int found, int known);
    int FoundVersion() const noexcept { return found_; }
    int KnownVersion() const noexcept { return known_; }

private:
    int found_;
    int known_;
};

}  // namespace orv::storage
