// Helpers of the imaging tests: fixtures written by ImageMagick, pixel comparisons and simple test bitmaps.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "imaging/Bitmap.h"
#include "imaging/Color.h"

namespace orv::testing {

// ImageMagick writes the fixtures, so the decoders are checked against an encoder that is not ours.
inline bool HaveImageMagick() {
    static const bool have = std::system("convert -version > /dev/null 2>&1") == 0;
    return have;
}

// format names ImageMagick's writer ("PNG8", "BMP3"); the file name's extension alone would pick the default kind.
inline void RunConvert(const std::string& arguments, const std::filesystem::path& output, const std::string& format) {
    const std::string command = "convert " + arguments + " '" + format + ":" + output.string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Colours compared channel by channel within a tolerance (lossy formats, rounding of premultiplied values).
inline ::testing::AssertionResult NearColor(imaging::Color actual, imaging::Color expected, int tolerance) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.a, expected.a) || off(actual.r, expected.r) || off(actual.g, expected.g) ||
        off(actual.b, expected.b)) {
        return ::testing::AssertionFailure()
               << "argb(" << int(actual.a) << "," << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
               << ") is not within " << tolerance << " of argb(" << int(expected.a) << "," << int(expected.r) << ","
               << int(expected.g) << "," << int(expected.b) << ")";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace orv::testing
