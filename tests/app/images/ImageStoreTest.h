// A fixture for the image file types: a real world folder, every image type on it, and two small PNG images.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ImagesTestWorld.h"
#include "app/images/Base64.h"
#include "app/images/ImageFolders.h"
#include "app/images/InlineImages.h"
#include "app/images/MapIconFiles.h"
#include "app/images/RecordImages.h"
#include "app/images/SceneBreakOrnaments.h"

namespace orv::testing {

inline std::string DataUri(std::string_view mime, const std::vector<std::uint8_t>& bytes) {
    return "data:" + std::string(mime) + ";base64," + app::EncodeBase64(bytes);
}

inline bool HaveImageMagick() {
    static const bool have = std::system("convert -version > /dev/null 2>&1") == 0;
    return have;
}

// ImageMagick makes the fixtures of the formats our module only reads, so they come from an encoder not ours.
inline std::filesystem::path Convert(const std::filesystem::path& output, const std::string& format) {
    const std::string command = "convert -size 20x10 xc:'#3366cc' '" + format + ":" + output.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return output;
}

class ImageStoreTest : public ::testing::Test {
protected:
    ImagesTestWorld world;
    std::shared_ptr<app::ImageFolders> folders =
        std::make_shared<app::ImageFolders>(world.worlds, world.config, world.temp / "Resources");
    app::RecordImages records{folders};
    app::InlineImages inlines{folders};
    app::SceneBreakOrnaments ornaments{folders};
    app::MapIconFiles icons{folders};
    const std::vector<std::uint8_t> red = PngBytes(3, 2, imaging::Color::FromRgb(255, 0, 0));
    const std::vector<std::uint8_t> blue = PngBytes(2, 2, imaging::Color::FromRgb(0, 0, 255));
};

}  // namespace orv::testing
