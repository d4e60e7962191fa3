// The exception kinds that mean the same in every subsystem, so a caller catches one type whoever threw it.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace orv::base {

// A caller passed something unusable (bad request text, a value out of its domain, a data URI that holds no
// picture). It is a std::invalid_argument, so callers that catch the standard kind keep catching it.
class ArgumentError : public std::invalid_argument {
public:
    explicit ArgumentError(const std::string& message, std::string parameter = {})
        : std::invalid_argument(message), parameter_(std::move(parameter)) {}
    // The name of the offending parameter when the thrower gave one, else empty.
    const std::string& Parameter() const noexcept { return parameter_; }

private:
    std::string parameter_;
};

// A call that is not valid in the current state of its object (no project open, a finished transaction reused, a
// dialog asked for off the window thread).
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Data that does not follow its format (a packed word list, an update manifest, a downloaded package).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A request that nothing here serves (a file type an exporter does not write, a value the binder cannot convert,
// a facility the system lacks).
class NotSupportedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reading, writing or moving bytes failed: a file, a download, or a native library producing output.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Something looked up by name or path is not there (a file the work needs, a key, a font face).
class NotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace orv::base
