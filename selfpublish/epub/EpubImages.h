// The pictures of the EPUB book as package resources: names, media types true to the bytes, one copy per picture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "export/request/ExportRequest.h"
#include "selfpublish/epub/EpubPackage.h"

namespace orv::selfpublish::epub {

// A picture ready for the package. PNG, JPEG, GIF and SVG keep their bytes; WebP, BMP and whatever else is
// readable become PNG. The type a data URI claims is never trusted for the bytes: a JPEG labelled image/png is
// stored as a JPEG, so a reader that sniffs never disagrees with the manifest.
struct EpubPicture {
    std::string Extension;  // "png", "jpg", "gif" or "svg"
    std::string MediaType;
    std::vector<std::uint8_t> Bytes;

    // Throws std::invalid_argument for a data URI without a comma or a colon, bad Base64 or unreadable bytes.
    static EpubPicture FromDataUri(std::string_view dataUri);
};

// From a picture reference as a delta holds it to the resource name of its picture.
using InlineImageTable = std::map<std::string, std::string, std::less<>>;
// From a data URI to the resource name it was stored under, for one prefix.
using ImageResourceCache = std::map<std::string, std::string, std::less<>>;

// Stores the picture as baseName + "." + its extension and gives that name.
std::string AddPictureResource(EpubPackage& package, std::string_view baseName, std::string_view dataUri);
// The same picture under one prefix is stored once: prefix_1, prefix_2, ... in the order first met.
std::string GetOrAddImageResource(EpubPackage& package, std::string_view dataUri, ImageResourceCache& cache,
                                  std::string_view prefix);
std::string AddCoverImage(EpubPackage& package, const exporting::ExportRequest& request);
std::string AddTitlePageImageResource(EpubPackage& package, std::string_view dataUri);
std::string AddMapImageResource(EpubPackage& package, std::string_view dataUri, std::size_t mapIndex);
// The ornament file as "scene_break.png", turned into a PNG when it is another format (SVG, JPEG, WebP, BMP).
// Throws exporting::FileNotFoundError when the file cannot be read, std::invalid_argument when it is no picture.
void AddSceneBreakImageResource(EpubPackage& package, const std::filesystem::path& ornament);
// The pictures inside the scenes and back matter, in book order; references without a data URI stay out.
InlineImageTable AddInlineImageResources(EpubPackage& package, const exporting::ExportRequest& request);

// The ornament's bytes as a PNG: PNG kept, SVG rendered, other raster formats converted.
std::vector<std::uint8_t> OrnamentAsPng(const std::vector<std::uint8_t>& bytes);

}  // namespace orv::selfpublish::epub
