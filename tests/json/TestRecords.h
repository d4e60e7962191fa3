// Records used by the JSON layer's tests: one of every member kind, defaults, computed and member-less records.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "json/Json.h"

namespace orv::json::test {

// Declares the records that the JSON tests and the fuzzer read and write. Each record is described
// once as a list macro whose parameters are themselves macros, so ORV_JSON_RECORD can walk the
// same member list for whatever it needs to produce. FIELD takes a type, a name and optionally a
// default, NAMED adds a fixed JSON name, and the COMPUTED pair takes an expression over other
// members in place of stored data. A list must therefore use its parameters alone and keep the
// backslash on each line but its last.
#define ORV_TEST_INNER(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                    \
    FIELD(std::optional<std::string>, Name)
// Inner has to be declared before Everything, Shared and Wrapper, which hold it in an optional,
// through shared_ptr and directly as a member. Its list type must likewise be in place before
// Everything uses List<Inner> for Children. It pairs a plain integer with an optional string, so
// nested values cover both a member that always has a value and one that may be empty. The fuzzer
// also reads a List<Inner> as a top-level document, so a change to these members alters what that
// round trip covers.
ORV_JSON_RECORD(Inner, "Orrinvale.Test.Inner", ORV_TEST_INNER)
ORV_JSON_LIST_TYPE(Inner)

#define ORV_TEST_EVERYTHING(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::optional<std::string>, Text)                         \
    FIELD(std::int32_t, Count)                                      \
    FIELD(std::int64_t, Big)                                        \
    FIELD(double, Ratio)                                            \
    FIELD(float, Scale)                                             \
    FIELD(bool, Flag)                                               \
    FIELD(DateTime, At)                                             \
    FIELD(std::optional<std::int32_t>, MaybeCount)                  \
    FIELD(std::optional<double>, MaybeRatio)                        \
    FIELD(std::optional<DateTime>, MaybeAt)                         \
    FIELD(std::optional<Inner>, Child)                              \
    FIELD(List<Inner>, Children)                                    \
    FIELD(List<std::string>, Words)                                 \
    FIELD(IntList, Ids)                                             \
    NAMED(double, UIScale, "uiScale")
ORV_JSON_RECORD(Everything, "Orrinvale.Test.Everything", ORV_TEST_EVERYTHING)

#define ORV_TEST_NAMING(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::optional<std::string>, InstallationId)           \
    FIELD(std::int32_t, UIScale)                                \
    NAMED(std::int32_t, PdfBase64, "pdfBase64")                 \
    FIELD(bool, HasAnyStats)                                    \
    FIELD(std::int32_t, X)
ORV_JSON_RECORD(Naming, "Orrinvale.Test.Naming", ORV_TEST_NAMING)

#define ORV_TEST_POINT(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(double, X, "x")                                      \
    NAMED(double, Y, "y")
ORV_JSON_RECORD(Point, "Orrinvale.Test.Point", ORV_TEST_POINT)

#define ORV_TEST_DEFAULTS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(bool, ShowWordCount, true)                              \
    FIELD(std::optional<std::string>, QuoteStyle, "auto")         \
    FIELD(IntList, Sizes, std::vector<std::int32_t>{4096, 2})
ORV_JSON_RECORD(Defaults, "Orrinvale.Test.Defaults", ORV_TEST_DEFAULTS)

#define ORV_TEST_COMPUTED(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, A)                                        \
    COMPUTED(bool, IsBig, A > 5)                                  \
    COMPUTED_NAMED(std::int32_t, Twice, "double", A * 2)
ORV_JSON_RECORD(Computed, "Orrinvale.Test.Computed", ORV_TEST_COMPUTED)

#define ORV_TEST_EMPTY(FIELD, NAMED, COMPUTED, COMPUTED_NAMED)
ORV_JSON_RECORD(Empty, "Orrinvale.Test.Empty", ORV_TEST_EMPTY)

// Shared records, so that one object can appear twice in a write.
#define ORV_TEST_SHARED(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::shared_ptr<Inner>, First)                        \
    FIELD(std::shared_ptr<Inner>, Second)                       \
    FIELD(std::optional<std::vector<std::shared_ptr<Inner>>>, All)
ORV_JSON_RECORD(Shared, "Orrinvale.Test.Shared", ORV_TEST_SHARED)

// A record whose first member is a record: both live at one address and must not look like a repeat.
#define ORV_TEST_WRAPPER(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(Inner, Head)                                           \
    FIELD(std::int32_t, Tail)
ORV_JSON_RECORD(Wrapper, "Orrinvale.Test.Wrapper", ORV_TEST_WRAPPER)

}  // namespace orv::json::test
