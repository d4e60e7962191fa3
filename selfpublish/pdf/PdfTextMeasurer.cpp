// Placeholder until the measurer is built on the layout's own font set.
#include "selfpublish/pdf/PdfTextMeasurer.h"

#include <stdexcept>

namespace orv::selfpublish::pdf {

struct PdfTextMeasurer::Faces {};

PdfTextMeasurer::PdfTextMeasurer(std::string family, double size) : family_(std::move(family)), size_(size) {}
PdfTextMeasurer::~PdfTextMeasurer() = default;

FaceMetrics PdfTextMeasurer::Metrics(bool, bool) {
    throw std::logic_error("PdfTextMeasurer::Metrics is not built yet");
}

double PdfTextMeasurer::Width(std::string_view, bool, bool) {
    throw std::logic_error("PdfTextMeasurer::Width is not built yet");
}

double PdfTextMeasurer::WidthAt(std::string_view, double, bool, bool) {
    throw std::logic_error("PdfTextMeasurer::WidthAt is not built yet");
}

}  // namespace orv::selfpublish::pdf
