// Accepted formats, MIME types and data URIs of image files, and the reading of files the page names.
#include "app/images/ImageFormats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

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

// Checks how extensions are normalised, how MIME types are chosen and how files become data URIs.
// ReadImageAsDataUri goes by the file name and wraps the bytes it finds, while
// ReadPickedImageAsDataUri also looks at the first bytes, the kind of file and its size before
// giving the same result. The files are written to the temp folder, and no world is opened.
class ImageFormatsTest : public testing::ImageStoreTest {};

TEST_F(ImageFormatsTest, NormalisesExtensionsToTheAcceptedList) {
    const struct {
        std::string_view given;
        std::optional<std::string> expected;
    } cases[] = {{"png", ".png"},       {"PNG", ".png"},     {".Png", ".png"},        {"jpeg", ".jpeg"},
                 {".JPG", ".jpg"},      {"webp", ".webp"},   {"bmp", ".bmp"},         {"gif", std::nullopt},
                 {"", std::nullopt},    {".", std::nullopt}, {"..png", std::nullopt}, {"svg", std::nullopt},
                 {"png ", std::nullopt}};
    // Case is folded and a missing dot added, so "PNG" gives ".png". Nothing is trimmed: "png "
    // and "..png" are refused.
    for (const auto& c : cases) EXPECT_EQ(NormalizeExtension(c.given), c.expected) << c.given;
}

TEST_F(ImageFormatsTest, DataUrisTakeTheMimeTypeFromTheNameNotTheBytes) {
    const struct {
        std::string_view name;
        std::string_view mime;
    } cases[] = {{"map.JPEG", "image/jpeg"}, {"a.jpg", "image/jpeg"}, {"b.webp", "image/webp"}, {"c.BMP", "image/bmp"},
                 {"x.gif", "image/png"},     {"noext", "image/png"},  {"d.png", "image/png"},   {"e.", "image/png"}};
    // The same PNG bytes are written under each name, yet map.JPEG reads as image/jpeg. An
    // extension that is unknown, empty or absent falls back to image/png.
    for (const auto& c : cases) {
        const fs::path file = world.temp / c.name;
        testing::WriteBytes(file, red);
        EXPECT_EQ(ReadImageAsDataUri(file), DataUri(c.mime, red)) << c.name;
    }
    EXPECT_EQ(ReadImageAsDataUri(world.temp / "missing.png"), std::nullopt);
    EXPECT_EQ(ReadImageAsDataUri(world.temp.Path()), std::nullopt);
    EXPECT_EQ(GetMimeType("..JPG"), "image/jpeg");
}

TEST_F(ImageFormatsTest, PickedFilesAreReadOnlyWhenTheyStartAsAnImageAndFitTheCap) {
    // Returns the path so that the table below can create a file in the same place where it names
    // it.
    const auto write = [&](const char* name, const std::string& bytes) {
        testing::WriteText(world.temp / name, bytes);
        return world.temp / name;
    };
    const fs::path png = world.temp / "red.png";
    testing::WriteBytes(png, red);
    // RIFF alone is not enough, since sound files start with it too: WEBP must follow at byte 8.
    // Those two strings give their length, 16, because a plain literal would end at the first zero
    // byte.
    const struct {
        fs::path path;
        bool served;
    } cases[] = {
        {png, true},
        {write("photo.jpg", "\xFF\xD8\xFF\xE0 rest of a jpeg"), true},
        {write("pic.webp", std::string("RIFF\0\0\0\0WEBPVP8 ", 16)), true},
        {write("pic.bmp", "BM rest of a bitmap"), true},
        {write("notes.png", "password=hunter2\n"), false},
        {write("empty.png", ""), false},
        {write("short.png", "\x89PN"), false},
        {write("riff.webp", std::string("RIFF\0\0\0\0WAVEfmt ", 16)), false},
        {world.temp / "missing.png", false},
        {world.temp.Path(), false},
        {"/proc/self/environ", false},
    };
    for (const auto& c : cases) {
        const auto uri = ReadPickedImageAsDataUri(c.path);
        EXPECT_EQ(uri.has_value(), c.served) << c.path;
        if (c.served) {
            EXPECT_EQ(uri, ReadImageAsDataUri(c.path)) << "served files read as any image does";
        }
    }

    // A pipe named like an image must neither be read nor block the window thread.
    const fs::path fifo = world.temp / "pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for reading waits for a writer, and there is none here, so a plain open would
    // hang the test rather than fail it.
    EXPECT_EQ(ReadPickedImageAsDataUri(fifo), std::nullopt);

    // An image one byte past the cap; the rest of the file is a hole, so the test stays small on disk.
    const fs::path huge = world.temp / "huge.png";
    testing::WriteBytes(huge, red);
    fs::resize_file(huge, kReadableImageMaxBytes + 1);
    EXPECT_EQ(ReadPickedImageAsDataUri(huge), std::nullopt);
    // Cuts the same file down, which leaves the PNG bytes at its start in place, so the size alone
    // explains the different answer.
    fs::resize_file(huge, kReadableImageMaxBytes / 64);
    EXPECT_TRUE(ReadPickedImageAsDataUri(huge)) << "below the cap it is served";
}

}  // namespace
}  // namespace orv::app
