// Widths and face metrics as the PDF layout will see them, for callers that break lines themselves.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace orv::selfpublish::pdf {

// In the face's own units; a ratio such as CapHeight / UnitsPerEm is independent of the size.
struct FaceMetrics {
    double CapHeight = 0;  // 0 when the face does not say
    double Descent = 0;    // positive, below the baseline
    double UnitsPerEm = 1000;
};

// One family at one size, its faces loaded on first use and kept for the measurer's life. Every call takes
// PdfLibraryLock for its own duration only, the destructor too (it releases the faces); the caller must not hold it.
class PdfTextMeasurer {
public:
    // Throws FileNotFoundError "Font file not found: " + the path when a face file is missing.
    PdfTextMeasurer(std::string family, double size);
    ~PdfTextMeasurer();

    PdfTextMeasurer(const PdfTextMeasurer&) = delete;
    PdfTextMeasurer& operator=(const PdfTextMeasurer&) = delete;

    FaceMetrics Metrics(bool bold, bool italic);
    // The advance width in points of the text shaped on one line in that face, kerning included.
    double Width(std::string_view text, bool bold, bool italic);
    // The same at another size of the family (the drop cap's letter).
    double WidthAt(std::string_view text, double size, bool bold, bool italic);

private:
    struct Faces;
    std::string family_;
    double size_;
    std::unique_ptr<Faces> faces_;
};

}  // namespace orv::selfpublish::pdf
