// Stops exceptions at native callback boundaries and hands them to one replaceable reporter.
#pragma once

#include <exception>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace orv::host {

// Receives every exception caught where a toolkit, timer or listener callback returns to C code.
using CallbackErrorReporter = std::function<void(std::exception_ptr error, std::string_view where)>;

// Installs the reporter (an empty one drops reports). Safe to call from any thread.
void SetCallbackErrorReporter(CallbackErrorReporter reporter);

// Hands the error to the installed reporter; a reporter that throws is ignored.
void ReportCallbackError(std::exception_ptr error, std::string_view where) noexcept;

// Runs body; an exception it throws is reported and `fallback` is returned instead.
template <typename Body, typename Result = std::invoke_result_t<Body>>
Result RunGuarded(std::string_view where, Body&& body, Result fallback = Result{}) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        ReportCallbackError(std::current_exception(), where);
        return fallback;
    }
}

template <typename Body>
requires std::is_void_v<std::invoke_result_t<Body>>
void RunGuarded(std::string_view where, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        ReportCallbackError(std::current_exception(), where);
    }
}

}  // namespace orv::host
