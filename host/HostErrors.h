// The host's exception kinds and the text an error reply carries for a failure.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "base/Errors.h"

namespace orv::host {

class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A caller passed something unusable (bad request text, an invalid application id).
class ArgumentError : public HostError {
public:
    ArgumentError(const std::string& message, std::string paramName = {})
        : HostError(message), ParamName(std::move(paramName)) {}
    std::string ParamName;
};

// A call that is not valid in the current state: the one kind every subsystem throws.
using InvalidOperationError = base::InvalidOperationError;

// A value that the binder cannot turn into the parameter's type.
class NotSupportedError : public HostError {
public:
    using HostError::HostError;
};

// A lookup by key found nothing (a missing argument value).
class KeyNotFoundError : public HostError {
public:
    using HostError::HostError;
};

// A service that the container cannot provide.
class ServiceResolutionError : public InvalidOperationError {
public:
    using InvalidOperationError::InvalidOperationError;
};

class TaskCanceledError : public HostError {
public:
    TaskCanceledError() : HostError("A task was canceled.") {}
};

// The exception's own message; "Unknown error" for thrown values that are no std::exception.
std::string ExceptionMessage(const std::exception_ptr& error);

// The full description development mode sends: type and message of the failure and of every nested failure.
std::string ExceptionDescription(const std::exception_ptr& error);

// A readable C++ type name from a mangled one.
std::string Demangle(const char* mangled);

}  // namespace orv::host
