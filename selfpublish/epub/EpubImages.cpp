// Picture resources of the EPUB book: data URIs decoded, formats checked by their bytes, names by the book's order.
#include "selfpublish/epub/EpubImages.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "base/Errors.h"
#include "export/layout/PictureData.h"
#include "export/request/ExportErrors.h"
#include "imaging/Base64.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "imaging/SvgDocument.h"

namespace orv::selfpublish::epub {
namespace {

// The picture height an SVG ornament is drawn at: several times the 12 px it is shown at, for sharp scaling.
constexpr float kOrnamentPixelHeight = 96.0f;

// Both views point into the data URI handed to SplitDataUri, so that text must outlive them;
// nothing is copied.
struct DataUriParts {
    std::string_view MimeType;
    std::string_view Data;
};

// Cuts at the first comma and takes the type between the colon and the first semicolon after it.
// For "data:image/png;base64,AAAA" the colon is at 4 and the semicolon at 14, so substr(5, 9)
// gives "image/png" and Data is "AAAA". Without a semicolon the type runs to the end of the
// header.
DataUriParts SplitDataUri(std::string_view dataUri) {
    const auto comma = dataUri.find(',');
    if (comma == std::string_view::npos) throw base::ArgumentError("A picture's data URI has no data");
    const std::string_view header = dataUri.substr(0, comma);
    const auto colon = header.find(':');
    if (colon == std::string_view::npos) throw base::ArgumentError("A picture's data URI has no type");
    std::string_view data = dataUri.substr(comma + 1);
    // Data ends at a second comma, if there is one; what follows it never reaches the Base64
    // decoder.
    if (const auto next = data.find(','); next != std::string_view::npos) data = data.substr(0, next);
    const auto semicolon = header.find(';', colon);
    return {
        header.substr(colon + 1, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - colon - 1),
        data};
}

bool IsSvg(const std::vector<std::uint8_t>& bytes) {
    return imaging::SvgDocument::Load(bytes).has_value();
}

// Every standard exception of the read becomes the one error type that the header promises for an
// unreadable ornament, whatever the cause was.
std::vector<std::uint8_t> ReadWhole(const std::filesystem::path& path) {
    try {
        return imaging::ReadFileBytes(path);
    } catch (const std::exception&) {
        throw exporting::FileNotFoundError("The scene break image could not be read.");
    }
}

}  // namespace

EpubPicture EpubPicture::FromDataUri(std::string_view dataUri) {
    const auto [mimeType, data] = SplitDataUri(dataUri);
    std::vector<std::uint8_t> bytes = imaging::DecodeBase64(data);
    // An SVG's text carries no magic number; it is taken as SVG only when it says so and parses as one.
    if (mimeType == "image/svg+xml" && IsSvg(bytes)) return {"svg", "image/svg+xml", std::move(bytes)};
    // Also reached by a picture labelled as SVG that does not parse as one; from here the label no
    // longer counts and the bytes alone decide the format.
    auto picture = exporting::layout::PictureData::FromBytes(bytes);
    return {picture.Extension == "jpeg" ? "jpg" : picture.Extension, picture.ContentType, std::move(picture.Bytes)};
}

std::string AddPictureResource(EpubPackage& package, std::string_view baseName, std::string_view dataUri) {
    EpubPicture picture = EpubPicture::FromDataUri(dataUri);
    // The extension is known only after decoding, so callers must use the returned name rather
    // than build it themselves.
    std::string name = std::string(baseName) + "." + picture.Extension;
    package.AddResource(name, std::move(picture.MediaType), std::move(picture.Bytes));
    return name;
}

std::string GetOrAddImageResource(EpubPackage& package, std::string_view dataUri, ImageResourceCache& cache,
                                  std::string_view prefix) {
    // The key is the whole data URI, not the prefix, so a cache shared between prefixes would hand
    // out names made under another one.
    if (const auto found = cache.find(dataUri); found != cache.end()) return found->second;
    const std::string baseName = std::string(prefix) + "_" + std::to_string(cache.size() + 1);
    std::string name = AddPictureResource(package, baseName, dataUri);
    // Cached only after the package took the picture: if decoding or adding throws, the cache size
    // is unchanged and the number is not used up.
    cache.emplace(std::string(dataUri), name);
    return name;
}

// A request without a cover passes an empty URI on, which SplitDataUri rejects with an
// ArgumentError for the missing comma.
std::string AddCoverImage(EpubPackage& package, const exporting::ExportRequest& request) {
    return AddPictureResource(package, "cover", request.CoverImage.value_or(std::string()));
}

std::string AddTitlePageImageResource(EpubPackage& package, std::string_view dataUri) {
    return AddPictureResource(package, "title_page_image", dataUri);
}

// The index goes into the name as given, so each map needs its own: index 2 with JPEG bytes
// becomes "map_2.jpg".
std::string AddMapImageResource(EpubPackage& package, std::string_view dataUri, std::size_t mapIndex) {
    return AddPictureResource(package, "map_" + std::to_string(mapIndex), dataUri);
}

std::vector<std::uint8_t> OrnamentAsPng(const std::vector<std::uint8_t>& bytes) {
    if (const auto info = imaging::ReadImageInfo(bytes); info && info->format == imaging::ImageFormat::Png) {
        return bytes;
    }
    if (const auto svg = imaging::SvgDocument::Load(bytes)) {
        const auto bounds = svg->Bounds();
        if (bounds.Empty()) throw base::ArgumentError("The scene break image has no size");
        // The height is fixed and the width follows the proportions: bounds of 40 by 12 give a
        // scale of 8 and a picture of 320 by 96. The clamp keeps the width between 1 and 4096
        // pixels.
        const float scale = kOrnamentPixelHeight / bounds.Height();
        const int width = std::clamp(static_cast<int>(std::lround(bounds.Width() * scale)), 1, 4096);
        return imaging::EncodePng(svg->Render(width, static_cast<int>(kOrnamentPixelHeight)));
    }
    try {
        return imaging::EncodePng(imaging::DecodeImage(bytes));
    } catch (const std::exception&) {
        throw base::ArgumentError("The scene break image is not a picture that can be converted");
    }
}

void AddSceneBreakImageResource(EpubPackage& package, const std::filesystem::path& ornament) {
    package.AddResource("scene_break.png", "image/png", OrnamentAsPng(ReadWhole(ornament)));
}

InlineImageTable AddInlineImageResources(EpubPackage& package, const exporting::ExportRequest& request) {
    InlineImageTable table;
    if (!request.InlineImages) return table;
    // Lives for one call, so numbering starts at 1 each time; a second call on the same package
    // would ask for names already taken.
    ImageResourceCache cache;
    auto visit = [&](const exporting::delta::QuillDelta& text) {
        if (!text.Ops) return;
        for (const auto& op : *text.Ops) {
            // IsEmbed must be tested first, since it guards the dereference of Insert and Image. A
            // reference already in the table needs no second lookup.
            if (!op.IsEmbed() || table.contains(*op.Insert->Image)) continue;
            const auto uri = request.InlineImages->find(*op.Insert->Image);
            if (uri == request.InlineImages->end()) continue;
            // Two references with the same data URI get separate table entries but one resource:
            // if a and b share a picture and c has another, a and b map to inline_image_1 and c to
            // inline_image_2, each with its extension.
            table.emplace(*op.Insert->Image, GetOrAddImageResource(package, uri->second, cache, "inline_image"));
        }
    };
    for (const auto& chapter : request.Chapters) {
        for (const auto& scene : chapter.Scenes) visit(scene);
    }
    if (request.BackMatter) {
        for (const auto& section : *request.BackMatter) visit(section.Content);
    }
    return table;
}

}  // namespace orv::selfpublish::epub
