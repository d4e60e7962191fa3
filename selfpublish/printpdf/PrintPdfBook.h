// One print-ready PDF export in progress: the request, the document being built and the pictures decoded so far.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/request/ExportRequest.h"
#include "selfpublish/pdf/PdfDocument.h"

namespace orv::selfpublish::printpdf {

using PictureBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// How a delta's paragraphs are set: scene text, designed pages (act pages, front and back matter), or the
// copyright page's fine print.
enum class TextRenderMode { Story = 0, Matter = 1, FinePrint = 2 };

struct PrintPdfBook {
    explicit PrintPdfBook(const exporting::ExportRequest& request) : Request(request) {}

    const exporting::ExportRequest& Request;
    pdf::Document Document;
    // The ornament between scenes when the break is a picture; null otherwise.
    PictureBytes SceneBreakImage;
    // Each distinct data URI decoded once: the renderer writes a picture into the PDF once per distinct bytes
    // object, however many chapters or paragraphs show it.
    std::map<std::string, PictureBytes, std::less<>> Pictures;
};

}  // namespace orv::selfpublish::printpdf
