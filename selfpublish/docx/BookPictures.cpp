// Strict data URIs, picture parts and the inline picture drawing every picture of the book uses.
#include "selfpublish/docx/BookPictures.h"

#include <stdexcept>

#include "export/xml/XmlWriter.h"

namespace orv::selfpublish::docx {
namespace {

// Turns a picture given as a data URI into a package part and into the XML that shows it.
// ReadPicture decodes the URI, AddPicturePart stores the bytes and yields a relationship id,
// BuildPictureDrawing refers to that id, and DrawingRun wraps the drawing for use in a paragraph.
// Part names and drawing ids come from two separate counters in book.State.
constexpr std::string_view kPictureUri = "http://schemas.openxmlformats.org/drawingml/2006/picture";

}  // namespace

exporting::layout::PictureData ReadPicture(std::string_view dataUri, std::string_view what) {
    exporting::layout::CheckPictureDataUri(dataUri, what);
    // Only decoding is inside the try block, so errors from the check above pass through
    // unchanged, while a decoder's complaint is rethrown with the picture's name.
    try {
        return exporting::layout::PictureData::FromDataUri(dataUri);
    } catch (const std::invalid_argument& e) {
        throw exporting::layout::UnreadablePicture(what, e.what());
    }
}

std::string AddPicturePart(Book& book, const exporting::layout::PictureData& picture) {
    // The counter rises before use and covers every format, so names never repeat within the book:
    // the third picture is image3 whatever its extension.
    const std::string name = "word/media/image" + std::to_string(++book.State.MediaParts) + "." + picture.Extension;
    book.Package.AddPart(name, picture.ContentType, picture.Bytes);
    return book.Package.Relate(exporting::docx::DocxPackage::MainPart, exporting::docx::relationship_type::Image, name);
}

std::string GetOrAddPicturePart(Book& book, std::string_view dataUri, std::string_view what,
                                std::map<std::string, std::string, std::less<>>& cache) {
    // A known URI is neither decoded nor checked again. A picture that fails to read throws before
    // the cache is changed.
    if (const auto found = cache.find(dataUri); found != cache.end()) return found->second;
    const std::string id = AddPicturePart(book, ReadPicture(dataUri, what));
    cache.emplace(std::string(dataUri), id);
    return id;
}

std::string BuildPictureDrawing(Book& book, std::string_view relationshipId, std::int64_t width, std::int64_t height,
                                std::string_view name) {
    // Each drawing takes a new id, even when several show the same part.
    const std::int32_t drawingId = ++book.State.LastDrawingId;
    exporting::xml::XmlWriter xml;
    xml.Start("w:drawing").Start("wp:inline");
    xml.Start("wp:extent").Attr("cx", width).Attr("cy", height).End();
    xml.Empty("wp:effectExtent", {{"l", "0"}, {"t", "0"}, {"r", "0"}, {"b", "0"}});
    xml.Start("wp:docPr").Attr("id", drawingId).Attr("name", name).End();
    xml.Start("wp:cNvGraphicFramePr").End();
    xml.Start("a:graphic").Start("a:graphicData").Attr("uri", kPictureUri).Start("pic:pic");
    xml.Start("pic:nvPicPr");
    xml.Start("pic:cNvPr").Attr("id", 0).Attr("name", name).End();
    xml.Start("pic:cNvPicPr").End();
    xml.End();
    xml.Start("pic:blipFill");
    xml.Empty("a:blip", {{"r:embed", relationshipId}});
    xml.Start("a:stretch").Start("a:fillRect").End().End();
    xml.End();
    xml.Start("pic:spPr").Start("a:xfrm");
    xml.Empty("a:off", {{"x", "0"}, {"y", "0"}});
    // Repeats the extent written at the top: that one reserves the space in the line, this one
    // sizes the shape. Change both together.
    xml.Start("a:ext").Attr("cx", width).Attr("cy", height).End();
    xml.End();
    xml.Start("a:prstGeom").Attr("prst", "rect").Start("a:avLst").End().End();
    xml.End();
    return xml.Take();
}

std::string DrawingRun(std::string_view drawing) {
    exporting::xml::XmlWriter xml;
    xml.Start("w:r").Raw(drawing).End();
    return xml.Take();
}

}  // namespace orv::selfpublish::docx
