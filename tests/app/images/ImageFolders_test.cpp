// The image folder layout of a world and of the data folder, and what the image types do with no world open.
#include "app/images/ImageFolders.h"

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

// Checks which folders the getters name and create, and what the image types answer while no world
// is open. The fixture adds nothing to its base class, which supplies the world and the image
// objects; opening that world is what sets the second test apart from the first.
class ImageFoldersTest : public testing::ImageStoreTest {};

TEST_F(ImageFoldersTest, WithoutAnOpenWorldNothingIsFoundOrRemoved) {
    // No world is opened in this test: lookups answer nullopt, while removing and saving report
    // failure by value instead of throwing.
    EXPECT_EQ(folders->GetCoversDirectory(), std::nullopt);
    EXPECT_EQ(records.GetBookCover(1), std::nullopt);
    EXPECT_FALSE(records.RemoveChapterImage(1).Success);
    EXPECT_EQ(records.CopyChapterImage(1, 2), std::nullopt);
    // The id is well formed, 32 lower-case hex digits and .png, so its shape is no reason to
    // refuse it.
    EXPECT_EQ(inlines.GetInlineImage("0123456789abcdef0123456789abcdef.png"), std::nullopt);
    EXPECT_EQ(folders->GetMapIconPath("a.svg"), std::nullopt);
    EXPECT_FALSE(icons.SaveMapIconSvg("a.svg", "<svg/>"));
}

TEST_F(ImageFoldersTest, FolderGettersCreateTheWorldsImageFoldersOnDemand) {
    const fs::path images = world.Open() / "Images";
    // Has to run before the table below, since filling the table calls the getters and they create
    // the folders.
    EXPECT_FALSE(fs::exists(images / "Inline"));
    const struct {
        std::optional<fs::path> got;
        const char* name;
    } cases[] = {{folders->GetCoversDirectory(), "Covers"},
                 {folders->GetChapterImagesDirectory(), "Chapters"},
                 {folders->GetDraftDefaultsDirectory(), "DraftDefaults"},
                 {folders->GetTitlePageImagesDirectory(), "TitlePages"},
                 {folders->GetMapImagesDirectory(), "Maps"},
                 {folders->GetInlineImagesDirectory(), "Inline"},
                 {folders->GetMapIconsDirectory(), "MapIcons"},
                 {folders->GetLocationMapImagesDirectory(), "LocationMaps"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, images / c.name);
        EXPECT_TRUE(fs::is_directory(images / c.name)) << c.name;
    }
    // This folder hangs on the data folder of the configuration, not on the world.
    EXPECT_EQ(folders->GetCustomSceneBreaksDirectory(), fs::path(world.config->DataFolder) / "Images/SceneBreaks");
    EXPECT_FALSE(fs::exists(folders->GetCustomSceneBreaksDirectory())) << "the shared folder is not made by a getter";
}

}  // namespace
}  // namespace orv::app
