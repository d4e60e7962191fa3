// Draws the placed lines of every page on a cairo PDF surface that writes into a byte vector.
#include "selfpublish/pdf/PdfRenderer.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/CleanText.h"
#include "base/Errors.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "selfpublish/pdf/PdfDecimal.h"
#include "selfpublish/pdf/PdfHandles.h"
#include "selfpublish/pdf/PdfLibraryLock.h"
#include "selfpublish/pdf/PdfLinkAnnotations.h"

namespace orv::selfpublish::pdf {
namespace {

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// cairo's tag attributes quote strings with single quotes; a backslash escapes the two special characters.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// cairo writes a destination's name into the file as it is, between parentheses: a name holding "(", ")" or "\"
// would break the file's syntax, and a name beyond ASCII is spelt one way in the outline and another in the name
// tree. A name of plain characters is kept; any other becomes "~" and its bytes in hex, which no plain name equals.
std::string DestinationName(const std::string& bookmark) {
    const bool plain = !bookmark.empty() && std::all_of(bookmark.begin(), bookmark.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
    if (plain) return bookmark;
    std::string out = "~";
    AppendHexDigits(out, bookmark);
    return out;
}

void Check(cairo_status_t status) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw base::IoError(std::string("PDF rendering failed: ") + cairo_status_to_string(status));
    }
}

// One decoded picture: its pixels and the cairo surface over them. For a JPEG the surface also carries the file
// itself, which the PDF then embeds as it is instead of the pixels.
struct PictureSurface {
    std::shared_ptr<const std::vector<std::uint8_t>> Bytes;
    imaging::Bitmap Pixels;
    CairoSurface Surface;
};

void ReleaseBytes(void* closure) {
    delete static_cast<std::shared_ptr<const std::vector<std::uint8_t>>*>(closure);
}

std::unique_ptr<PictureSurface> MakePictureSurface(const std::shared_ptr<const std::vector<std::uint8_t>>& bytes) {
    auto picture = std::make_unique<PictureSurface>();
    picture->Bytes = bytes;
    picture->Pixels = imaging::DecodeImage(*bytes);
    picture->Surface.reset(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(picture->Pixels.Pixels().data()), CAIRO_FORMAT_ARGB32, picture->Pixels.Width(),
        picture->Pixels.Height(), picture->Pixels.Width() * 4));
    Check(cairo_surface_status(picture->Surface.get()));
    const auto info = imaging::ReadImageInfo(*bytes);
    if (info && info->format == imaging::ImageFormat::Jpeg) {
        auto* keep = new std::shared_ptr<const std::vector<std::uint8_t>>(bytes);
        const cairo_status_t status = cairo_surface_set_mime_data(picture->Surface.get(), CAIRO_MIME_TYPE_JPEG,
                                                                  bytes->data(), bytes->size(), ReleaseBytes, keep);
        if (status != CAIRO_STATUS_SUCCESS) {
            delete keep;
            Check(status);
        }
    }
    return picture;
}

// The pictures of one PDF: one surface per picture, so that its pixels go into the file once, and extra surfaces
// for a picture drawn again on the same page, where cairo would list the shared one twice in the page's resources.
struct PictureSurfaces {
    std::map<const void*, std::unique_ptr<PictureSurface>> Shared;
    std::vector<std::unique_ptr<PictureSurface>> Repeats;
    std::set<const void*> OnPage;
};

void DrawPictures(cairo_t* cr, const PlacedLine& placed, PangoLayoutLine* line, const std::vector<PictureSpot>& spots,
                  PictureSurfaces& surfaces) {
    for (const PictureSpot& spot : spots) {
        if (spot.Index < line->start_index || spot.Index >= line->start_index + line->length) continue;
        if (!spot.Picture.Bytes || spot.Picture.Width <= 0 || spot.Picture.Height <= 0) continue;
        const void* key = spot.Picture.Bytes.get();
        PictureSurface* surface = nullptr;
        if (surfaces.OnPage.insert(key).second) {
            auto& shared = surfaces.Shared[key];
            if (!shared) shared = MakePictureSurface(spot.Picture.Bytes);
            surface = shared.get();
        } else {
            surface = surfaces.Repeats.emplace_back(MakePictureSurface(spot.Picture.Bytes)).get();
        }
        int x = 0;
        pango_layout_line_index_to_x(line, spot.Index, FALSE, &x);
        cairo_save(cr);
        cairo_translate(cr, placed.X + x / double(PANGO_SCALE), placed.Baseline - spot.Picture.Height);
        cairo_scale(cr, spot.Picture.Width / surface->Pixels.Width(), spot.Picture.Height / surface->Pixels.Height());
        cairo_set_source_surface(cr, surface->Surface.get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
}

// The clickable areas of one placed line: one per linked run with text on it, as tall as the line's logical box.
void AddLinkAreas(const LaidOutDocument& laidOut, const LaidOutPage& page, const PlacedLine& placed,
                  PangoLayoutLine* line, std::vector<LinkArea>& areas) {
    const int lineStart = line->start_index;
    const int lineEnd = line->start_index + line->length;
    const char* text = pango_layout_get_text(laidOut.Layouts[placed.Layout].get());
    for (const LinkSpot& spot : laidOut.Links[placed.Layout]) {
        const int from = std::max(spot.Start, lineStart);
        const int to = std::min(spot.End, lineEnd);
        if (from >= to) continue;
        // A bookmark that names no paragraph has no destination to go to.
        Link target = spot.Target;
        if (target.Kind == LinkKind::Bookmark) {
            if (!laidOut.BookmarkPages.contains(target.Target)) continue;
            target.Target = DestinationName(target.Target);
        }
        const int last = static_cast<int>(g_utf8_find_prev_char(text + from, text + to) - text);
        int start = 0;
        int end = 0;
        pango_layout_line_index_to_x(line, from, FALSE, &start);
        pango_layout_line_index_to_x(line, last, TRUE, &end);
        if (start == end) continue;
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        const double top = placed.Baseline + static_cast<double>(logical.y) / PANGO_SCALE;
        const double bottom = top + static_cast<double>(logical.height) / PANGO_SCALE;
        areas.push_back({placed.X + static_cast<double>(std::min(start, end)) / PANGO_SCALE, page.Height - bottom,
                         placed.X + static_cast<double>(std::max(start, end)) / PANGO_SCALE, page.Height - top,
                         std::move(target)});
    }
}

}  // namespace

std::vector<std::uint8_t> PdfRenderer::Render(const Document& document) {
    std::lock_guard guard(PdfLibraryLock());
    const LaidOutDocument laidOut = LayOutDocument(document);
    return Draw(document, laidOut);
}

std::vector<std::uint8_t> PdfRenderer::Draw(const Document& document, const LaidOutDocument& laidOut) {
    std::vector<std::uint8_t> bytes;
    // Outlives the PDF surface, which reads the pictures' pixels and JPEG data until it is finished.
    PictureSurfaces pictures;
    std::vector<std::vector<LinkArea>> links(laidOut.Pages.size());
    bool anyLink = false;
    const double width = laidOut.Pages.empty() ? Inches(8.5) : laidOut.Pages.front().Width;
    const double height = laidOut.Pages.empty() ? Inches(11) : laidOut.Pages.front().Height;
    CairoSurface surface(cairo_pdf_surface_create_for_stream(Append, &bytes, width, height));
    Check(cairo_surface_status(surface.get()));
    // cairo refuses the whole document over one string it does not take for UTF-8 (a noncharacter among them).
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                   base::text::CleanText(document.Title).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR,
                                   base::text::CleanText(document.Author).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Orrinvale");
    {
        CairoContext cr(cairo_create(surface.get()));
        for (std::size_t p = 0; p < laidOut.Pages.size(); ++p) {
            const LaidOutPage& page = laidOut.Pages[p];
            cairo_pdf_surface_set_size(surface.get(), page.Width, page.Height);
            pictures.OnPage.clear();
            for (const PlacedDestination& destination : page.Destinations) {
                const std::string attributes =
                    "name=" + Quoted(DestinationName(destination.Name)) + " x=0 y=" + FormatDecimal(destination.Y);
                cairo_tag_begin(cr.get(), CAIRO_TAG_DEST, attributes.c_str());
                cairo_tag_end(cr.get(), CAIRO_TAG_DEST);
            }
            cairo_set_source_rgb(cr.get(), 0, 0, 0);
            for (const PlacedLine& line : page.Lines) {
                PangoLayoutLine* layoutLine =
                    pango_layout_get_line_readonly(laidOut.Layouts[line.Layout].get(), line.Line);
                if (!layoutLine) continue;
                cairo_move_to(cr.get(), line.X, line.Baseline);
                pango_cairo_show_layout_line(cr.get(), layoutLine);
                DrawPictures(cr.get(), line, layoutLine, laidOut.Pictures[line.Layout], pictures);
                if (!laidOut.Links[line.Layout].empty()) AddLinkAreas(laidOut, page, line, layoutLine, links[p]);
            }
            anyLink = anyLink || !links[p].empty();
            cairo_show_page(cr.get());
        }
        if (laidOut.Pages.empty()) cairo_show_page(cr.get());
        Check(cairo_status(cr.get()));
    }

    // Outline parents are the nearest earlier entry of a lower level; a level that skips steps hangs under it.
    std::vector<std::pair<std::int32_t, int>> parents;
    for (const OutlineEntry& entry : laidOut.Outline) {
        while (!parents.empty() && parents.back().first >= entry.Level) parents.pop_back();
        const int parent = parents.empty() ? CAIRO_PDF_OUTLINE_ROOT : parents.back().second;
        const std::string link = "dest=" + Quoted(DestinationName(entry.Destination));
        const int id = cairo_pdf_surface_add_outline(surface.get(), parent, base::text::CleanText(entry.Title).c_str(),
                                                     link.c_str(), static_cast<cairo_pdf_outline_flags_t>(0));
        parents.emplace_back(entry.Level, id);
    }
    cairo_surface_finish(surface.get());
    Check(cairo_surface_status(surface.get()));
    // cairo's own link annotations come out with a broken cross-reference table in the cairo this runs on.
    if (anyLink) AppendLinkAnnotations(bytes, links);
    return bytes;
}

}  // namespace orv::selfpublish::pdf
