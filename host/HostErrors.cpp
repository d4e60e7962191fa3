// Messages and full descriptions of failures for the bridge's error replies.
#include "host/HostErrors.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <typeinfo>

namespace orv::host {

std::string Demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

std::string ExceptionMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

namespace {

void Describe(const std::exception_ptr& error, std::string& out, int depth) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        if (depth > 0) out += "\n ---> ";
        std::string type = Demangle(typeid(e).name());
        // An exception thrown with std::throw_with_nested shows as a library wrapper around its own type.
        constexpr std::string_view kWrapper = "std::_Nested_exception<";
        if (type.starts_with(kWrapper) && type.ends_with('>')) {
            type = type.substr(kWrapper.size(), type.size() - kWrapper.size() - 1);
        }
        out += type;
        out += ": ";
        out += e.what();
        // Nested failures are the "inner" causes a wrapper was thrown with.
        if (const auto* nested = dynamic_cast<const std::nested_exception*>(&e); nested && nested->nested_ptr()) {
            if (depth < 16) Describe(nested->nested_ptr(), out, depth + 1);
        }
    } catch (...) {
        if (depth > 0) out += "\n ---> ";
        out += "unknown exception";
    }
}

}  // namespace

std::string ExceptionDescription(const std::exception_ptr& error) {
    std::string out;
    Describe(error, out, 0);
    return out;
}

}  // namespace orv::host
