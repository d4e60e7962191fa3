// The head of a text file counted in characters, in the encoding its byte-order mark names.
#include "app/images/TextFileHead.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ImageStoreTest.h"
#include "imaging/ImageCodec.h"
#include "imaging/ImagingError.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using testing::Convert;
using testing::DataUri;
using ::testing::ElementsAre;
using testing::HaveImageMagick;
using ::testing::IsEmpty;

// Reads the start of a UTF-8 file up to a character limit and checks where the cut falls.
class TextFileHeadTest : public testing::ImageStoreTest {};

TEST_F(TextFileHeadTest, FileHeadsCountCharactersNotBytes) {
    const fs::path file = world.temp / "head.txt";
    // The count follows UTF-16 units: the accented letter is two bytes but one unit, the emoji
    // four bytes but two. "héllo " takes 6, so a limit of 7 would halve the emoji and drops it,
    // while 8 includes it.
    testing::WriteText(file, "h\xC3\xA9llo \xF0\x9F\x98\x80!");
    EXPECT_EQ(ReadFileHead(file, 2), "h\xC3\xA9");
    EXPECT_EQ(ReadFileHead(file, 7), "h\xC3\xA9llo ") << "a pair is not split";
    EXPECT_EQ(ReadFileHead(file, 8), "h\xC3\xA9llo \xF0\x9F\x98\x80");
    EXPECT_EQ(ReadFileHead(file, 100), "h\xC3\xA9llo \xF0\x9F\x98\x80!");
}

}  // namespace
}  // namespace orv::app
