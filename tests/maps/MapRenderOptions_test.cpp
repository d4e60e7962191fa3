// Output sizes of location maps and static images, and the design unit.
#include "maps/MapRenderOptions.h"

#include <gtest/gtest.h>

namespace orv::maps {
namespace {

// For a case that shrinks, the larger side becomes maxSize and the other follows by the same
// factor: 4000 x 2000 at 1000 is scaled by 0.25 to 1000 x 500.
TEST(MapRenderOptionsTest, OutputSizes) {
    struct Case {
        const char* name;
        bool isStatic;
        int width, height, maxSize;
        OutputSize expected;
    };
    // The rounding rows fix ties to the even neighbour: 100 x 5 at 50 halves 5 to 2.5 and gives 2,
    // while 7 gives 3.5 and 4. A rounding that goes away from zero would turn 2.5 into 3. A side
    // is then held at 1 or more, so 5 x 1 at 1 gives 0.2, rounds to 0 and ends as 1.
    const Case cases[] = {
        {"shrunk to maxSize", false, 4000, 2000, 1000, {1000, 500}},
        {"location map is enlarged", false, 4000, 2000, 8000, {8000, 4000}},
        {"no maxSize keeps the size", false, 4000, 2000, 0, {4000, 2000}},
        {"thin side never vanishes", false, 3, 1000, 100, {1, 100}},
        {"static image is never enlarged", true, 1000, 500, 2000, {1000, 500}},
        {"static image shrinks", true, 1000, 500, 500, {500, 250}},
        {"a side rounding to 0 becomes 1", false, 5, 1, 1, {1, 1}},
        {"2.5 rounds to 2", false, 100, 5, 50, {50, 2}},
        {"3.5 rounds to 4", false, 100, 7, 50, {50, 4}},
        {"empty image", false, 0, 0, 100, {1, 1}},
    };
    for (const auto& c : cases) {
        const auto size = c.isStatic ? StaticImageOutputSize(c.width, c.height, c.maxSize)
                                     : LocationMapOutputSize(c.width, c.height, c.maxSize);
        EXPECT_EQ(size, c.expected) << c.name;
    }
}

TEST(MapRenderOptionsTest, DesignUnitIsAFortiethOfAPinWidth) {
    EXPECT_FLOAT_EQ(DesignUnit(1280), 1.0f);
    // 1000 / 1280 is 0.78125, and 32 units of that make 25 pixels, which is 1000 / 40.
    EXPECT_FLOAT_EQ(DesignUnit(1000) * 32, 25.0f);
}

}  // namespace
}  // namespace orv::maps
