// The checker's exception types, one per kind of failure, each carrying a fixed English message.
#pragma once

#include <stdexcept>
#include <string>

#include "base/Errors.h"

namespace nolt {

using ArgumentError = orv::base::ArgumentError;

// A required argument was missing; names the parameter like the messages callers already expect.
class ArgumentNullError : public ArgumentError {
public:
    explicit ArgumentNullError(const std::string& parameter)
        : ArgumentError("Value cannot be null. (Parameter '" + parameter + "')", parameter) {}
};

class ArgumentOutOfRangeError : public std::out_of_range {
public:
    ArgumentOutOfRangeError(const std::string& parameter, const std::string& message)
        : std::out_of_range(message + " (Parameter '" + parameter + "')"), parameter_(parameter) {}
    const std::string& Parameter() const noexcept { return parameter_; }

private:
    std::string parameter_;
};

// Embedded data that does not follow its format.
using InvalidDataError = orv::base::FormatError;

// Data that runs past its end or breaks a size limit of its format.
class DataRangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// The one shape every subsystem throws for a call made in the wrong state.
using InvalidOperationError = orv::base::InvalidOperationError;

class OperationCanceledError : public std::runtime_error {
public:
    OperationCanceledError() : std::runtime_error("The operation was canceled.") {}
};

}  // namespace nolt
