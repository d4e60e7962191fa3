// The scale bar's round distances, lengths and texts, in an English locale and one with other separators.
#include "maps/MapScaleMath.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace orv::maps {
namespace {

// Sets ICU's default locale for one test and puts the previous one back.
class LocaleScope {
public:
    // The initializer saves the old default before the body replaces it; reading it after
    // setDefault would save the new locale and nothing would be restored.
    explicit LocaleScope(const char* name) : previous_(icu::Locale::getDefault()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
    }
    // ICU's default locale is shared by the whole process, so a test that left it changed would
    // alter number texts in later tests. Nested scopes unwind in reverse order, each putting back
    // what it found.
    ~LocaleScope() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(previous_, status);
    }

private:
    icu::Locale previous_;
};

// The wanted pixels times scale / span give a wanted distance, which is lowered to the nearest 1,
// 2 or 5 times a power of ten; the length is that distance turned back into pixels. For 500 over
// 1000 pixels and 120 wanted: 60 becomes 50, and 50 / 0.5 is 100 pixels.
TEST(MapScaleMathTest, RoundDistancesAndBarLengths) {
    struct Case {
        const char* name;
        double scale, span, wanted;
        double distance, length;
    };
    // The rows sit around the steps: 200 is already round and must not drop to 100, while 99.9
    // falls to 50 because the distance is never rounded up. The bar is therefore no longer than
    // was wanted.
    const Case cases[] = {
        {"500 miles at 1000 px wants 60", 500, 1000, 120, 50, 100},
        {"3 km at 2000 px wants 0.36", 3, 2000, 240, 0.2, 0.2 / (3.0 / 2000)},
        {"exactly 200 is kept", 200, 100, 100, 200, 100},
        {"99.9 gives 50", 99.9, 100, 100, 50, 50 / 0.999},
        {"1234 gives 1000", 1234, 100, 100, 1000, 1000 / 12.34},
    };
    for (const auto& c : cases) {
        const auto bar = MapScaleMath::TryScaleBar(c.scale, c.span, c.wanted);
        ASSERT_TRUE(bar.has_value()) << c.name;
        EXPECT_DOUBLE_EQ(bar->distance, c.distance) << c.name;
        // The length comes from divisions whose order may differ from the one in the table, so it
        // is compared with a tolerance, unlike the distance.
        EXPECT_NEAR(bar->lengthPixels, c.length, 1e-9) << c.name;
    }
}

// NaN is the case to watch: every ordered comparison with it is false, so a check written as scale
// <= 0 would let it through, while one that demands scale > 0 rejects it.
TEST(MapScaleMathTest, NoBarWithoutAPositiveScaleSpanOrLength) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Naming std::tuple in the first element lets the compiler deduce the list's type; the bare
    // braces after it convert to that type.
    for (const auto& [scale, span, wanted] : {std::tuple{0.0, 1000.0, 120.0},
                                              {-5.0, 1000.0, 120.0},
                                              {500.0, 0.0, 120.0},
                                              {500.0, 1000.0, 0.0},
                                              {nan, 1000.0, 120.0}}) {
        EXPECT_FALSE(MapScaleMath::TryScaleBar(scale, span, wanted).has_value()) << scale << " " << span;
    }
}

TEST(MapScaleMathTest, DistanceTextInTheCurrentLocale) {
    LocaleScope english("en_US");
    EXPECT_EQ(MapScaleMath::FormatDistance(50, std::string("miles")), "50.0 mi");
    EXPECT_EQ(MapScaleMath::FormatDistance(0.2, std::string("kilometers")), "0.20 km");
    EXPECT_EQ(MapScaleMath::FormatDistance(1000, std::string("leagues")), "1,000 leagues");
    EXPECT_EQ(MapScaleMath::FormatDistance(100.5, std::string("Miles")), "100 Miles");
    EXPECT_EQ(MapScaleMath::FormatDistance(5, std::nullopt), "5.00 ");

    // The second scope opens while the first is alive and takes effect at once, so the text
    // depends on the default locale at the time of the call. Grouping and decimal marks trade
    // places: 2.000 is two thousand and 20,0 is twenty.
    LocaleScope german("de_DE");
    EXPECT_EQ(MapScaleMath::FormatDistance(2000, std::string("kilometers")), "2.000 km");
    EXPECT_EQ(MapScaleMath::FormatDistance(20, std::string("kilometers")), "20,0 km");
}

}  // namespace
}  // namespace orv::maps
