// Small records and services the host tests bind and return.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "json/Json.h"

namespace orv::host::testing_records {

#define ORV_TEST_POINT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, X)                                             \
    FIELD(std::optional<std::string>, Label)
ORV_JSON_RECORD(TestPoint, "Orrinvale.Tests.TestPoint", ORV_TEST_POINT_MEMBERS)

// Counts its instances, so tests can tell singletons from transients.
struct Counter {
    static inline std::atomic<int> Made{0};
    Counter() : Serial(++Made) {}
    int Serial;
};

struct IGreeter {
    virtual ~IGreeter() = default;
    virtual std::string Greet() const = 0;
};

struct Greeter : IGreeter {
    std::string Greet() const override { return "hello"; }
};

}  // namespace orv::host::testing_records
