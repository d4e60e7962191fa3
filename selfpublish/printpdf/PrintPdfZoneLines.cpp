// Zone line breaking and justification for the lines beside a drop cap, on whatever widths the fonts report.
#include "selfpublish/printpdf/PrintPdfZoneLines.h"

#include <algorithm>
#include <cmath>

#include "base/SplitText.h"
#include "base/Utf8.h"
#include "selfpublish/printpdf/PrintPdfRuns.h"

namespace orv::selfpublish::printpdf {

using exporting::ExportRequest;
using exporting::delta::QuillInsert;
using exporting::delta::QuillOp;

namespace {

// An op without text gives an empty view, so the callers can treat it as a run of length zero. The
// view points into the op's own string and is valid only while that op stays alive and unchanged.
std::string_view TextOf(const QuillOp& op) {
    const std::string* text = op.Text();
    return text ? std::string_view(*text) : std::string_view();
}

// Attributes are copied with the cut, so both halves of a divided run keep its style and are
// measured and drawn alike.
QuillOp WithText(const QuillOp& op, std::string_view text) {
    QuillOp cut;
    cut.Insert = QuillInsert{std::string(text), std::nullopt};
    cut.Attributes = op.Attributes;
    return cut;
}

// Missing attributes and an unset flag both count as regular.
bool Bold(const QuillOp& op) {
    return op.Attributes && op.Attributes->Bold.value_or(false);
}

bool Italic(const QuillOp& op) {
    return op.Attributes && op.Attributes->Italic.value_or(false);
}

std::string JoinedText(const ZoneRuns& runs) {
    std::string text;
    for (const QuillOp& run : runs) text += TextOf(run);
    return text;
}

// Pieces between single spaces: two spaces in a row leave an empty word between them.
std::vector<std::string_view> Words(std::string_view text) {
    return base::SplitAt(text, ' ');
}

// The runs covering [begin, end) of their joined text.
ZoneRuns RunsBetween(const ZoneRuns& runs, std::size_t begin, std::size_t end) {
    // The end is cut first: cutting at begin first would shift the offsets that end is counted in.
    return SplitOpsAtChar(SplitOpsAtChar(runs, end).first, begin).second;
}

// The shared walk of the measured split: the line each word starts, and where the first word past maxLines lies.
struct MeasuredWalk {
    int Lines = 1;
    std::size_t SplitAt = 0;
};

MeasuredWalk WalkWords(std::string_view text, int maxLines, double z, double firstIndent, ZoneFonts& fonts) {
    // The text's length stands for "everything fits" until a word falls past maxLines.
    MeasuredWalk walk{1, text.size()};
    const double space = fonts.Width(" ", false, false);
    const std::vector<std::string_view> words = Words(text);
    double lineWidth = firstIndent;
    std::size_t position = 0;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const double width = fonts.Width(words[k], false, false);
        const double before = k == 0 ? 0 : space;
        // The first word is exempt: a word wider than the line stays where it is, as no break
        // could help it.
        if (k > 0 && lineWidth + before + width > z) {
            ++walk.Lines;
            lineWidth = width;
            // Only the first word past the limit is recorded; the walk goes on so that Lines
            // covers the whole text.
            if (walk.Lines > maxLines && walk.SplitAt == text.size()) walk.SplitAt = position;
        } else {
            lineWidth += before + width;
        }
        // The extra byte is the space that Words removed, which keeps position at the byte offset
        // of the next word.
        position += words[k].size() + 1;
    }
    return walk;
}

}  // namespace

MeasuredZoneFonts::MeasuredZoneFonts(const ExportRequest& request) : measurer_(request.FontFamily, request.FontSize) {}

pdf::FaceMetrics MeasuredZoneFonts::BodyMetrics() {
    return measurer_.Metrics(false, false);
}

double MeasuredZoneFonts::Width(std::string_view text, bool bold, bool italic) {
    return measurer_.Width(text, bold, italic);
}

double MeasuredZoneFonts::WidthAt(std::string_view text, double size) {
    return measurer_.WidthAt(text, size, false, false);
}

// The regular space is measured once here. The fonts are held by reference and must outlive the
// measurer.
ZoneMeasurer::ZoneMeasurer(ZoneFonts& fonts) : fonts_(fonts), spaceWidth_(fonts.Width(" ", false, false)) {}

double ZoneMeasurer::Width(std::string_view text, const QuillOp& run) const {
    return fonts_.Width(text, Bold(run), Italic(run));
}

// Works backwards from the last run: "Hello " followed by " " loses the second run, then the first
// becomes "Hello". A line of nothing but blanks ends as no runs at all.
ZoneRuns TrimTrailingBlank(ZoneRuns runs) {
    while (!runs.empty()) {
        const std::string_view text = TextOf(runs.back());
        const std::size_t end = text.find_last_not_of(" \t");
        if (end == std::string_view::npos) {
            runs.pop_back();
            continue;
        }
        if (end + 1 < text.size()) runs.back() = WithText(runs.back(), text.substr(0, end + 1));
        break;
    }
    return runs;
}

// With runs "abc" and "def", index 4 gives "abc", "d" and "ef". An index at or past the total
// length leaves the second part empty. The offset counts bytes, so it must not fall inside a
// multi-byte character; word starts meet this.
std::pair<ZoneRuns, ZoneRuns> SplitOpsAtChar(const ZoneRuns& runs, std::size_t index) {
    std::pair<ZoneRuns, ZoneRuns> parts;
    std::size_t offset = 0;
    for (const QuillOp& run : runs) {
        const std::string_view text = TextOf(run);
        const std::size_t end = offset + text.size();
        if (end <= index) {
            parts.first.push_back(run);
        } else if (offset >= index) {
            parts.second.push_back(run);
        } else {
            parts.first.push_back(WithText(run, text.substr(0, index - offset)));
            parts.second.push_back(WithText(run, text.substr(index - offset)));
        }
        offset = end;
    }
    return parts;
}

int MeasureLinesAtWidth(std::string_view text, double z, double firstIndent, ZoneFonts& fonts) {
    if (base::utf8::IsBlank(text)) return 1;
    // A limit of 0 serves because the split point is ignored here.
    return WalkWords(text, 0, z, firstIndent, fonts).Lines;
}

std::size_t FindSplitPointAfterLines(std::string_view text, int maxLines, double z, double firstIndent,
                                     ZoneFonts& fonts) {
    if (base::utf8::IsBlank(text)) return text.size();
    return WalkWords(text, maxLines, z, firstIndent, fonts).SplitAt;
}

// Breaks like WalkWords, but measures each word in its runs' styles and stops at the first word
// that needs a line beyond maxLines. That word and all after it become Rest.
ZoneBreak BreakZoneLines(const ZoneRuns& runs, int maxLines, double z, double firstIndent,
                         const ZoneMeasurer& measurer) {
    const std::string text = JoinedText(runs);
    std::vector<std::size_t> runStarts;
    std::size_t offset = 0;
    for (const QuillOp& run : runs) {
        runStarts.push_back(offset);
        offset += TextOf(run).size();
    }
    // A word may straddle runs of different styles: each part is measured in its own.
    auto widthOf = [&](std::size_t begin, std::size_t end) {
        double width = 0;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const std::string_view runText = TextOf(runs[r]);
            // The part of the word lying in this run: for runs "ab" and "cd e", the word at bytes
            // 0 to 4 is measured as "ab" in the first style plus "cd" in the second.
            const std::size_t from = std::max(begin, runStarts[r]);
            const std::size_t to = std::min(end, runStarts[r] + runText.size());
            if (from < to) width += measurer.Width(runText.substr(from - runStarts[r], to - from), runs[r]);
        }
        return width;
    };

    std::vector<std::size_t> breaks;
    std::optional<std::size_t> overflow;
    double lineWidth = firstIndent;
    bool atLineStart = true;
    // The bound includes text.size(), so empty text still makes one pass and yields one empty
    // line.
    for (std::size_t i = 0; i <= text.size();) {
        std::size_t c = text.find(' ', i);
        if (c == std::string::npos) c = text.size();
        const double w = widthOf(i, c);
        const double space = atLineStart ? 0 : measurer.SpaceWidth();
        // The tolerance makes this test stricter than WalkWords: at z 100 a line may reach 99.7.
        // AppendZoneLine leaves the same margin when it widens spaces.
        if (!atLineStart && lineWidth + space + w > z - kLineFitTolerance) {
            // With maxLines 3, two breaks are allowed and the third becomes the overflow.
            if (static_cast<int>(breaks.size()) + 1 < maxLines) {
                breaks.push_back(i);
                lineWidth = w;
            } else {
                overflow = i;
                break;
            }
        } else {
            lineWidth += space + w;
            atLineStart = false;
        }
        i = c + 1;
    }

    ZoneBreak result;
    std::vector<std::size_t> starts{0};
    starts.insert(starts.end(), breaks.begin(), breaks.end());
    const std::size_t end = overflow.value_or(text.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t lineEnd = k + 1 < starts.size() ? starts[k + 1] : end;
        // Breaks lie at word starts, so the space before a break ends up at the end of the earlier
        // line. It is trimmed here, or justification would count it as a gap to widen.
        result.Lines.push_back(TrimTrailingBlank(RunsBetween(runs, starts[k], lineEnd)));
    }
    if (overflow) result.Rest = SplitOpsAtChar(runs, *overflow).second;
    return result;
}

void AppendZoneLine(pdf::Paragraph& paragraph, const ZoneRuns& line, std::optional<double> target,
                    const ZoneMeasurer& measurer, const ExportRequest& request) {
    struct Token {
        const QuillOp* Run;
        std::string_view Text;
        bool Space;
    };
    // Tokens point into line's runs, so nothing is copied until output. A word that changes style
    // midway becomes two tokens with no space between them, and gains no gap.
    std::vector<Token> tokens;
    for (const QuillOp& run : line) {
        const std::string_view text = TextOf(run);
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == ' ') {
                tokens.push_back({&run, text.substr(i, 1), true});
                ++i;
                continue;
            }
            const std::size_t end = std::min(text.find(' ', i), text.size());
            tokens.push_back({&run, text.substr(i, end - i), false});
            i = end;
        }
    }

    // Without a target, or on a line without spaces, the spaces keep the body size.
    double spaceSize = request.FontSize;
    const auto spaces = std::count_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.Space; });
    if (target && spaces > 0 && measurer.SpaceWidth() > 0) {
        double words = 0;
        for (const Token& token : tokens) {
            if (!token.Space) words += measurer.Width(token.Text, *token.Run);
        }
        // The room left by the words is shared equally, and a space's width is taken to grow with
        // its font size. With target 100.3, words 80 wide, four spaces, body size 10 and a regular
        // space of 2.5, each gap is 5 and its size 20.
        const double each = (*target - kLineFitTolerance - words) / static_cast<double>(spaces);
        spaceSize = std::max(request.FontSize, each * request.FontSize / measurer.SpaceWidth());
    }
    for (const Token& token : tokens) {
        if (token.Space) {
            // Spaces go out as plain runs without the op's style, matching the regular space they
            // were measured by.
            pdf::TextRun space{" "};
            space.FontSize = spaceSize;
            paragraph.Inlines.emplace_back(std::move(space));
        } else if (auto run = ConvertOpToFormattedText(WithText(*token.Run, token.Text), true, false, false)) {
            paragraph.Inlines.emplace_back(std::move(*run));
        }
    }
}

}  // namespace orv::selfpublish::printpdf
