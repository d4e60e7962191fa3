// Pictures, deltas and package reading shared by the EPUB tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "export/delta/QuillDeltaJson.h"
#include "export/zip/ZipReader.h"
#include "imaging/Base64.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"

namespace orv::testing::epub {

// Small makers of test input, and one reader for finished packages. The picture helpers encode a
// plain filled bitmap and wrap it as a data URI, the form in which a request carries its images.
// PackageFiles goes the other way and unpacks an EPUB's bytes into a map from entry name to
// content.
inline exporting::delta::QuillDelta Delta(std::string_view json) {
    return exporting::delta::QuillDeltaJson::Parse(json).value();
}

inline imaging::Bitmap Filled(int width, int height, imaging::Color color) {
    imaging::Bitmap bitmap(width, height);
    bitmap.Clear(color);
    return bitmap;
}

inline std::string PngUri(imaging::Color color = {255, 200, 30, 30}, int width = 4, int height = 3) {
    return "data:image/png;base64," + imaging::EncodeBase64(imaging::EncodePng(Filled(width, height, color)));
}

// The claimed type changes only the label; the bytes are JPEG in every case. JpegUri("image/png")
// thus gives a picture whose label and content disagree.
inline std::string JpegUri(const std::string& claimed = "image/jpeg") {
    return "data:" + claimed + ";base64," +
           imaging::EncodeBase64(imaging::EncodeJpeg(Filled(8, 6, {255, 20, 60, 200})));
}

// A 6 by 4 blue WebP (lossy VP8), as a browser's editor would paste it.
inline constexpr std::string_view kWebpUri =
    "data:image/webp;base64,"
    "UklGRjgAAABXRUJQVlA4ICwAAACQAQCdASoGAAQAAgA0JaACdLoAA5gA/vmTb/+QH/+QH/+QH/8gP+IXeyAwAA==";

// Every file of a package by name.
inline std::map<std::string, std::string> PackageFiles(const std::vector<std::uint8_t>& bytes) {
    auto reader = exporting::zip::ZipReader::OpenMemory(std::span<const std::uint8_t>(bytes));
    std::map<std::string, std::string> files;
    for (const auto& entry : reader.Entries()) {
        const auto data = reader.Read(entry);
        // emplace keeps the first content if a name occurs twice in the archive.
        files.emplace(entry.name, std::string(data.begin(), data.end()));
    }
    return files;
}

}  // namespace orv::testing::epub
