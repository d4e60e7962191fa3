// Images pasted into rich text: random ids, the id pattern and reading them back.
#include "app/images/InlineImages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ImageStoreTest.h"
#include "app/images/ImageFormats.h"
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

// Saves images given as base64 and reads them back as data URIs through the id that the save
// returned. The class adds nothing to the shared fixture, which supplies the world, the inline
// store and the sample bytes. Both tests open the world first, because the images lie in
// Images/Inline inside it.
class InlineImagesTest : public testing::ImageStoreTest {};

TEST_F(InlineImagesTest, InlineImagesGetRandomIdsAndAreReadBackByThem) {
    const fs::path folder = world.Open() / "Images" / "Inline";
    // A leading dot and upper case are accepted, so ".PNG" ends up as ".png" in the id, while
    // "jpeg" is kept and not shortened to "jpg".
    const auto first = inlines.SaveInlineImageFromBase64(EncodeBase64(red), ".PNG");
    const auto second = inlines.SaveInlineImageFromBase64(EncodeBase64(blue), "jpeg");
    ASSERT_TRUE(first.Success && second.Success);
    EXPECT_EQ(first.Message, std::nullopt);
    EXPECT_THAT(*first.Id, ::testing::MatchesRegex("[0-9a-f]{32}\\.png"));
    EXPECT_THAT(*second.Id, ::testing::MatchesRegex("[0-9a-f]{32}\\.jpeg"));
    // Just the hex part is compared; the extensions differ, so whole ids would be unequal even if
    // the random part repeated.
    EXPECT_NE(first.Id->substr(0, 32), second.Id->substr(0, 32));
    EXPECT_EQ(testing::ReadBytes(folder / *first.Id), red);
    EXPECT_EQ(inlines.GetInlineImage(*first.Id), DataUri("image/png", red));
    EXPECT_EQ(inlines.GetInlineImage(*second.Id), DataUri("image/jpeg", blue));
    EXPECT_EQ(inlines.GetInlineImage("0123456789abcdef0123456789abcdef.png"), std::nullopt) << "valid but missing";
}

TEST_F(InlineImagesTest, InlineIdsMatchOnlyThirtyTwoLowerHexDigitsAndAnAcceptedExtension) {
    const std::string hex = "0123456789abcdef0123456789abcdef";
    // The "../" row has 3 + 29 = 32 characters before its extension, so a length check alone would
    // let it through; the characters must be checked too.
    const struct {
        std::string id;
        bool valid;
    } cases[] = {{hex + ".png", true},
                 {hex + ".jpg", true},
                 {hex + ".jpeg", true},
                 {hex + ".webp", true},
                 {hex + ".bmp", true},
                 {"0123456789ABCDEF0123456789abcdef.png", false},
                 {hex.substr(1) + ".png", false},
                 {hex + "0.png", false},
                 {hex + ".gif", false},
                 {hex + ".PNG", false},
                 {hex + ".png.png", false},
                 {hex, false},
                 {"", false},
                 {"../" + hex.substr(3) + ".png", false},
                 {hex + ".pn", false}};
    // With a world open, nullopt for a bad id cannot be blamed on a closed world.
    world.Open();
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidInlineImageId(c.id), c.valid) << c.id;
        if (!c.valid) {
            EXPECT_EQ(inlines.GetInlineImage(c.id), std::nullopt) << c.id;
        }
    }
}

}  // namespace
}  // namespace orv::app
