// The laid-out document: every page with the lines placed on it, ready to be drawn or inspected.
#pragma once

#include <pango/pango.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "selfpublish/pdf/PdfDocument.h"
#include "selfpublish/pdf/PdfFontSet.h"

namespace orv::selfpublish::pdf {

enum class LineRegion { Body, Header, Footer, Frame };

struct PlacedLine {
    std::size_t Layout = 0;  // index into LaidOutDocument::Layouts
    int Line = 0;            // the line of that layout
    double X = 0;            // left end of the line's logical box, points from the page's left edge
    double Baseline = 0;     // points from the page's top edge
    LineRegion Region = LineRegion::Body;
};

struct PlacedDestination {
    std::string Name;
    double Y = 0;  // top of the paragraph's first line
};

struct LaidOutPage {
    double Width = 0;
    double Height = 0;
    std::size_t Section = 0;
    std::int32_t Number = 0;  // in the section's numbering
    NumberFormat Numbering = NumberFormat::Arabic;
    bool Blank = false;  // inserted so that a section starts on an odd or even page
    std::vector<PlacedLine> Lines;
    std::vector<PlacedDestination> Destinations;
};

struct OutlineEntry {
    std::string Title;
    std::string Destination;
    std::int32_t Level = 1;
};

// Where a layout holds a picture: the byte index of its placeholder character.
struct PictureSpot {
    int Index = 0;
    InlinePicture Picture;
};

// Where a layout holds the text of a run that leads somewhere: the byte range of that text.
struct LinkSpot {
    int Start = 0;
    int End = 0;
    pdf::Link Target;
};

struct LaidOutDocument {
    std::unique_ptr<PdfFontSet> Fonts;  // first: the layouts below depend on its context
    std::vector<GObjectHandle<PangoLayout>> Layouts;
    std::vector<std::vector<PictureSpot>> Pictures;  // per layout, in text order
    std::vector<std::vector<LinkSpot>> Links;        // per layout, in text order
    std::vector<LaidOutPage> Pages;
    std::vector<OutlineEntry> Outline;
    std::map<std::string, std::size_t> BookmarkPages;  // page index of each bookmark
    int Passes = 0;                                    // layout passes until page references stood still

    // The visible text of one placed line (soft hyphens removed), for checks and diagnostics.
    std::string LineText(const PlacedLine& line) const;
};

// Lays the document out under PdfLibraryLock, which the caller holds. Throws FileNotFoundError for a face file
// that is missing.
LaidOutDocument LayOutDocument(const Document& document);

// "i", "iv", "xii"; numbers below 1 are written in arabic.
std::string FormatPageNumber(std::int32_t number, NumberFormat format);

}  // namespace orv::selfpublish::pdf
