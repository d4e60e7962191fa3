// Draws the placed lines of every page on a cairo PDF surface that writes into a byte vector.
#include "selfpublish/pdf/PdfRenderer.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <charconv>
#include <mutex>
#include <stdexcept>
#include <string>

#include "selfpublish/pdf/PdfHandles.h"
#include "selfpublish/pdf/PdfLibraryLock.h"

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

// The C library's number formatting follows the user's locale once the toolkit has set it; a decimal comma would
// break cairo's attribute syntax.
std::string Number(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3).ptr;
    return std::string(buffer, end);
}

void Check(cairo_status_t status) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string("PDF rendering failed: ") + cairo_status_to_string(status));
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
    const double width = laidOut.Pages.empty() ? Inches(8.5) : laidOut.Pages.front().Width;
    const double height = laidOut.Pages.empty() ? Inches(11) : laidOut.Pages.front().Height;
    CairoSurface surface(cairo_pdf_surface_create_for_stream(Append, &bytes, width, height));
    Check(cairo_surface_status(surface.get()));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, document.Title.c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR, document.Author.c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Orrinvale");
    {
        CairoContext cr(cairo_create(surface.get()));
        for (const LaidOutPage& page : laidOut.Pages) {
            cairo_pdf_surface_set_size(surface.get(), page.Width, page.Height);
            for (const PlacedDestination& destination : page.Destinations) {
                const std::string attributes = "name=" + Quoted(destination.Name) + " x=0 y=" + Number(destination.Y);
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
            }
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
        const std::string link = "dest=" + Quoted(entry.Destination);
        const int id = cairo_pdf_surface_add_outline(surface.get(), parent, entry.Title.c_str(), link.c_str(),
                                                     static_cast<cairo_pdf_outline_flags_t>(0));
        parents.emplace_back(entry.Level, id);
    }
    cairo_surface_finish(surface.get());
    Check(cairo_surface_status(surface.get()));
    return bytes;
}

}  // namespace orv::selfpublish::pdf
