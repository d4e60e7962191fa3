// The lines beside a drop cap: widths of runs, breaking into at most a few zone lines, and justifying each one by
// widening its spaces.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/delta/QuillDelta.h"
#include "export/request/ExportRequest.h"
#include "selfpublish/pdf/PdfDocument.h"
#include "selfpublish/pdf/PdfTextMeasurer.h"

namespace orv::selfpublish::printpdf {

using ZoneRuns = std::vector<exporting::delta::QuillOp>;

// What the zone layout asks of the body font. The engine's measurer answers for real exports; a fixed-width
// stand-in makes the breaking predictable where that is what is being looked at.
class ZoneFonts {
public:
    virtual ~ZoneFonts() = default;
    // The regular face's capital height, descent and em.
    virtual pdf::FaceMetrics BodyMetrics() = 0;
    // At the body size, in a run's style.
    virtual double Width(std::string_view text, bool bold, bool italic) = 0;
    // The regular face at another size: the cap's own letter.
    virtual double WidthAt(std::string_view text, double size) = 0;
};

// The body family at the body size, through the engine's measurer.
class MeasuredZoneFonts final : public ZoneFonts {
public:
    explicit MeasuredZoneFonts(const exporting::ExportRequest& request);

    pdf::FaceMetrics BodyMetrics() override;
    double Width(std::string_view text, bool bold, bool italic) override;
    double WidthAt(std::string_view text, double size) override;

private:
    pdf::PdfTextMeasurer measurer_;
};

// Widths of runs in their own style, and the regular space every justification starts from.
class ZoneMeasurer {
public:
    explicit ZoneMeasurer(ZoneFonts& fonts);

    double Width(std::string_view text, const exporting::delta::QuillOp& run) const;
    double SpaceWidth() const noexcept { return spaceWidth_; }

private:
    ZoneFonts& fonts_;
    double spaceWidth_ = 0;
};

// A line may run this far short of its width and still count as fitting.
inline constexpr double kLineFitTolerance = 0.3;

struct ZoneBreak {
    std::vector<ZoneRuns> Lines;
    ZoneRuns Rest;  // what did not fit into the zone
};

// Trailing spaces of the last runs go; a run left empty goes with them.
ZoneRuns TrimTrailingBlank(ZoneRuns runs);

// The runs before and from the byte offset index of their joined text; a run across it is cut in two.
std::pair<ZoneRuns, ZoneRuns> SplitOpsAtChar(const ZoneRuns& runs, std::size_t index);

// How many lines the text takes at width z with a first-line indent, words broken at single spaces.
int MeasureLinesAtWidth(std::string_view text, double z, double firstIndent, ZoneFonts& fonts);

// The byte offset of the first word that falls past maxLines lines; the text's length when all fit.
std::size_t FindSplitPointAfterLines(std::string_view text, int maxLines, double z, double firstIndent,
                                     ZoneFonts& fonts);

ZoneBreak BreakZoneLines(const ZoneRuns& runs, int maxLines, double z, double firstIndent,
                         const ZoneMeasurer& measurer);

// With a target width the line's spaces are widened (never narrowed) so that it ends at the target.
void AppendZoneLine(pdf::Paragraph& paragraph, const ZoneRuns& line, std::optional<double> target,
                    const ZoneMeasurer& measurer, const exporting::ExportRequest& request);

}  // namespace orv::selfpublish::printpdf
