// Shared by the wire tests: one read-then-write case of a registered type, its outcome, and the time-zone switch.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "json/Catalogue.h"
#include "json/JsonError.h"
#include "wire/WireCatalogue.h"

namespace orv::wire::testing {

// "camel", "snake", "kebab" or "declared" as a naming policy; anything else is a broken case.
inline std::optional<int> PolicyOf(std::string_view name) {
    if (name == "camel") return 0;
    if (name == "snake") return 1;
    if (name == "kebab") return 2;
    if (name == "declared") return 3;
    return std::nullopt;
}

struct RowOutcome {
    std::optional<std::string> Text;       // what was written back
    std::optional<std::string> ErrorKind;  // the error kind's name when reading or writing failed
    std::string ErrorMessage;
};

// Reads the input as the named type under the read options and writes it back under the write options.
inline RowOutcome RunRow(std::string_view type, int readPolicy, bool caseInsensitive, int writePolicy,
                         std::string_view input) {
    EnsureWireTypesRegistered();
    json::BraskJsonOptions read;
    read.NamingPolicy = readPolicy;
    read.PropertyNameCaseInsensitive = caseInsensitive;
    json::BraskJsonOptions write;
    write.NamingPolicy = writePolicy;
    RowOutcome outcome;
    try {
        outcome.Text = json::TypeCatalogue::RoundTrip(type, input, read, write);
    } catch (const json::JsonError& e) {
        outcome.ErrorKind = std::string(json::ErrorKindName(e.Kind()));
        outcome.ErrorMessage = e.what();
    }
    return outcome;
}

// Sets TZ for the life of the object (dates read with an offset become local time) and restores it afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::optional<std::string>& zone) {
        if (!zone) return;
        const char* old = std::getenv("TZ");
        if (old) saved_ = old;
        active_ = true;
        ::setenv("TZ", zone->c_str(), 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (!active_) return;
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool active_ = false;
    std::optional<std::string> saved_;
};

}  // namespace orv::wire::testing
