// The outline column text of map markers: what is stored for a list of points, and what a stored text reads as.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "json/JsonError.h"
#include "wire/records/MapPointText.h"

namespace orv::wire {
namespace {

// Checks both directions of the marker outline text: FormatPoints from a list to the stored text,
// and ParsePoints from the text back to a list. Each direction has its own case table and
// parameterised test, and two plain tests add malformed input and a full round trip. This helper
// builds a list that is present even when it has no points, which the tables need to tell an empty
// list from a null one, written as std::nullopt.
List<MapPoint> Points(std::initializer_list<std::optional<MapPoint>> points) {
    return std::vector<std::optional<MapPoint>>(points);
}

struct FormatCase {
    const char* Name;
    List<MapPoint> Points;
    // No value means that no text is stored at all, which differs from storing an empty string.
    std::optional<std::string> Stored;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.Name; }
};

class FormatPointsTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatPointsTable, WritesCompactArrayOrNoText) {
    EXPECT_EQ(FormatPoints(GetParam().Points), GetParam().Stored);
}

// Null and empty lists both give no text, so the difference is lost in storage: an empty list
// comes back from ParsePoints as a null one. Numbers take their shortest form, so 1 has no decimal
// point and 0.00001 becomes 1E-05.
INSTANTIATE_TEST_SUITE_P(
    Outline, FormatPointsTable,
    ::testing::Values(FormatCase{"NullListStoresNoText", std::nullopt, std::nullopt},
                      FormatCase{"EmptyListStoresNoText", Points({}), std::nullopt},
                      FormatCase{"TwoPointsInOrder", Points({MapPoint{0.25, 0.5}, MapPoint{0.75, 0.5}}),
                                 R"([{"x":0.25,"y":0.5},{"x":0.75,"y":0.5}])"},
                      FormatCase{"ShortestNumberForms", Points({MapPoint{1, 0.00001}, MapPoint{0, 1.0 / 3}}),
                                 R"([{"x":1,"y":1E-05},{"x":0,"y":0.3333333333333333}])"},
                      FormatCase{"NullPointKeptInPlace", Points({MapPoint{0.5, 0.5}, std::nullopt}),
                                 R"([{"x":0.5,"y":0.5},null])"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct ParseCase {
    const char* Name;
    std::optional<std::string> Stored;
    List<MapPoint> Points;
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.Name; }
};

class ParsePointsTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsePointsTable, ReadsStoredText) {
    std::optional<std::string_view> text;
    // Assigned only when a text exists, so that the absent case reaches ParsePoints as an unset
    // optional and not as an empty view.
    if (GetParam().Stored) text = *GetParam().Stored;
    EXPECT_EQ(ParsePoints(text), GetParam().Points);
}

// Only a real array gives a list that is present: blank text and the JSON null give a null list,
// while [] gives an empty one. A coordinate that is absent or misnamed reads as 0, so
// {"X":0.9,"y":0.5} becomes the point (0, 0.5).
INSTANTIATE_TEST_SUITE_P(
    Outline, ParsePointsTable,
    ::testing::Values(
        ParseCase{"NoTextIsNullList", std::nullopt, std::nullopt}, ParseCase{"EmptyTextIsNullList", "", std::nullopt},
        ParseCase{"BlankTextIsNullList", " \t\r\n", std::nullopt},
        ParseCase{"StoredArray", R"([{"x":0.25,"y":0.5},{"x":0.75,"y":0.5}])",
                  Points({MapPoint{0.25, 0.5}, MapPoint{0.75, 0.5}})},
        ParseCase{"EmptyArrayIsEmptyList", "[]", Points({})}, ParseCase{"JsonNullIsNullList", "null", std::nullopt},
        // Matching is case-sensitive with the default options, so a capital X is an unknown member.
        ParseCase{"CapitalNameSkipped", R"([{"X":0.9,"y":0.5}])", Points({MapPoint{0, 0.5}})},
        ParseCase{"MissingCoordinateIsZero", R"([{"y":0.5},{}])", Points({MapPoint{0, 0.5}, MapPoint{0, 0}})},
        ParseCase{"UnknownMembersSkipped", R"([{"x":0.1,"z":{"a":[1,{}]},"y":0.2}])", Points({MapPoint{0.1, 0.2}})},
        ParseCase{"NullElementKept", R"([null,{"x":1,"y":1}])", Points({std::nullopt, MapPoint{1, 1}})},
        ParseCase{"TextAfterArrayNotExamined", R"([{"x":1,"y":0}] trailing)", Points({MapPoint{1, 0}})}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ParsePoints, MalformedTextFailsWithTheReadersError) {
    // In turn: an array that is never closed, an object in place of the array, a number in place
    // of a point, and a string in place of a coordinate.
    for (const char* text : {"[{\"x\":1", "{\"x\":1,\"y\":2}", "[1]", "[{\"x\":\"1\"}]"}) {
        EXPECT_THROW(ParsePoints(std::string_view(text)), json::JsonError) << text;
    }
}

TEST(FormatPoints, StoredTextReadsBackToTheSamePoints) {
    // Values such as 0.3 and 0.7 have no exact binary form, so the written digits must be enough
    // to restore the very same double; the comparison below allows no tolerance.
    List<MapPoint> points = Points({MapPoint{0.125, 0.9999999999}, MapPoint{1e-7, 1}, MapPoint{0.3, 0.7}});
    std::optional<std::string> stored = FormatPoints(points);
    // Stops the test here, because reading an empty optional on the next line would be undefined.
    ASSERT_TRUE(stored);
    EXPECT_EQ(ParsePoints(*stored), points);
}

}  // namespace
}  // namespace orv::wire
