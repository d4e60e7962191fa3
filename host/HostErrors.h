// The host's exception kinds and the text an error reply carries for a failure.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "base/Errors.h"

namespace orv::host {

// A caller passed something unusable (bad request text, an invalid application id).
using ArgumentError = base::ArgumentError;

// A call that is not valid in the current state: the one kind every subsystem throws.
using InvalidOperationError = base::InvalidOperationError;

// A value that the binder cannot turn into the parameter's type.
using NotSupportedError = base::NotSupportedError;

// A lookup by key found nothing (a missing argument value).
using KeyNotFoundError = base::NotFoundError;

// A service that the container cannot provide.
class ServiceResolutionError : public InvalidOperationError {
public:
    using InvalidOperationError::InvalidOperationError;
};

class TaskCanceledError : public std::runtime_error {
public:
    TaskCanceledError() : std::runtime_error("A task was canceled.") {}
};

// The exception's own message; "Unknown error" for thrown values that are no std::exception.
std::string ExceptionMessage(const std::exception_ptr& error);

// The full description development mode sends: type and message of the failure and of every nested failure.
std::string ExceptionDescription(const std::exception_ptr& error);

// A readable C++ type name from a mangled one.
std::string Demangle(const char* mangled);

}  // namespace orv::host
