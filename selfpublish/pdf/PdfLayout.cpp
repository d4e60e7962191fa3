// Shapes every paragraph with Pango, places its lines at the paragraph's own pitch and breaks them into pages.
#include "selfpublish/pdf/PdfLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

#include "base/CleanText.h"
#include "selfpublish/pdf/PdfFaceMetrics.h"

namespace orv::selfpublish::pdf {
namespace {

// Page references change the text they stand in, which can move what follows; a few passes always settle in
// practice, and a document that keeps oscillating keeps the last pass rather than looping.
constexpr int kMaxPasses = 8;
// Accumulated floating-point error must not push an exactly fitting line onto the next page.
constexpr double kFitTolerance = 0.01;
// Stands for a value the previous pass did not find: every field on the first pass, and still in
// the final output for a bookmark no body paragraph carries.
constexpr const char* kUnknownReference = "?";

// Pango measures in 1/1024 units and the context is set to 72 dpi, so 12288 units come back as 12
// points.
double ToPoints(int pangoUnits) {
    return static_cast<double>(pangoUnits) / PANGO_SCALE;
}

// Rounds to the nearest unit, halves away from zero, because the cast alone cuts toward zero. For
// 10.1 points, 10342.4 + 0.5 is cut to 10342; for -10.1 the half is subtracted, which gives
// -10342, so indents to either side round alike.
int ToPango(double points) {
    return static_cast<int>(points * PANGO_SCALE + (points < 0 ? -0.5 : 0.5));
}

using FieldValues = std::map<std::string, std::string>;
using FieldText = std::function<std::string(const Inline&)>;

// One line as Pango measured it, in points, before the paragraph's spacing rule is applied. Height
// minus Ascent is the descent, which Shape keeps below the baseline.
struct LineBox {
    double OriginX = 0;  // where the line's origin lies, relative to the paragraph's left edge
    double Height = 0;   // the natural height: ascent plus descent
    double Ascent = 0;
};

// The three vectors run in parallel, one entry for each Pango line, and Layout is the index shared
// by Layouts, Pictures and Links of the output. An empty paragraph still has one line, since Pango
// gives empty text a line, so it takes up height and can carry a bookmark.
struct ShapedParagraph {
    std::size_t Layout = 0;
    std::vector<LineBox> Lines;
    std::vector<double> Pitches;
    std::vector<double> Drops;  // from the top of each line's pitch down to its baseline
};

// The distance a line moves the text down. With a natural height of 12, Double gives 24 and
// Multiple with 1.5 gives 18, while Exact returns its value in points whatever the line holds, so
// a tall picture or a large run does not widen it.
double Pitch(const LineSpacing& spacing, double natural) {
    switch (spacing.Rule) {
        case LineSpacingRule::Double:
            return 2 * natural;
        case LineSpacingRule::Multiple:
            return spacing.Value * natural;
        case LineSpacingRule::Exact:
            return spacing.Value;
        case LineSpacingRule::Single:
            break;
    }
    return natural;
}

PangoTabAlign ToPango(TabAlignment align) {
    switch (align) {
        case TabAlignment::Right:
            return PANGO_TAB_RIGHT;
        case TabAlignment::Center:
            return PANGO_TAB_CENTER;
        case TabAlignment::Left:
            break;
    }
    return PANGO_TAB_LEFT;
}

// The range is in bytes of the UTF-8 text, start included and end not. It must be set before the
// insertion, because the list takes ownership of the attribute and orders it by its start.
void AddAttribute(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attribute);
}

// Run text is cleaned as every exporter cleans text, so that nothing Pango refuses (a control character, a
// noncharacter, a byte that is not UTF-8) cuts the paragraph short. A line break inside a paragraph is U+2028 for
// Pango: a new line that is not a new paragraph, so the first-line indent is not repeated after it.
void AppendRunText(std::string& text, const std::string& run) {
    base::text::AppendClean(text, run, "\u2028");
}

// Calls visit(paragraph) for every paragraph of the document, those in frames, heads and feet included.
void ForEachParagraph(const Document& document, const std::function<void(const Paragraph&)>& visit) {
    // Held in a std::function so that the lambda can call itself for frames inside frames. A
    // paragraph is visited before the paragraphs of its frames.
    std::function<void(const Paragraph&)> walk = [&](const Paragraph& paragraph) {
        visit(paragraph);
        for (const TextFrame& frame : paragraph.Frames) {
            for (const Paragraph& inner : frame.Paragraphs) walk(inner);
        }
    };
    for (const Section& section : document.Sections) {
        for (const Paragraph& paragraph : section.Paragraphs) walk(paragraph);
        for (const HeaderFooter* part : {&section.Header, &section.EvenHeader, &section.FirstHeader, &section.Footer,
                                         &section.EvenFooter, &section.FirstFooter}) {
            for (const Paragraph& paragraph : part->Paragraphs) walk(paragraph);
        }
    }
}

// The plain face of each paragraph's family is added even when no run uses it, because Shape sets
// it as the layout's base font and DescentRatio measures it. A document without paragraphs still
// yields the Normal face, so the set is not empty.
std::set<FontFace> FacesOf(const Document& document) {
    std::set<FontFace> faces;
    ForEachParagraph(document, [&](const Paragraph& paragraph) {
        const std::string family = paragraph.FontFamily.value_or(document.Normal.FontFamily);
        faces.insert({family, false, false});
        for (const Inline& item : paragraph.Inlines) {
            if (const auto* run = std::get_if<TextRun>(&item)) faces.insert({family, run->Bold, run->Italic});
        }
    });
    if (faces.empty()) faces.insert({document.Normal.FontFamily, false, false});
    return faces;
}

// Whether some run holds a character its face lacks; the fallback faces are loaded only for such a document.
bool NeedsFallbacks(const Document& document, const PdfFontSet& fonts) {
    bool needed = false;
    ForEachParagraph(document, [&](const Paragraph& paragraph) {
        // The walk cannot be stopped from inside the visitor, so once a lacking character is found
        // the remaining visits return at once and skip the lookups.
        if (needed) return;
        const std::string family = paragraph.FontFamily.value_or(document.Normal.FontFamily);
        for (const Inline& item : paragraph.Inlines) {
            const auto* run = std::get_if<TextRun>(&item);
            if (run && fonts.Lacks({family, run->Bold, run->Italic}, run->Text)) {
                needed = true;
                return;
            }
        }
    });
    return needed;
}

bool HasBodyFields(const Document& document) {
    for (const Section& section : document.Sections) {
        for (const Paragraph& paragraph : section.Paragraphs) {
            for (const Inline& item : paragraph.Inlines) {
                if (std::holds_alternative<PageNumberField>(item) || std::holds_alternative<PageReferenceField>(item)) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool HasPageNumberField(const Paragraph& paragraph) {
    return std::any_of(paragraph.Inlines.begin(), paragraph.Inlines.end(),
                       [](const Inline& item) { return std::holds_alternative<PageNumberField>(item); });
}

// Identifies a body paragraph in the same map that holds bookmark names. The leading control byte
// keeps the two apart: section 0, paragraph 3 becomes that byte followed by 0.3, which does not
// clash with a bookmark called 0.3.
std::string ParagraphKey(std::size_t section, std::size_t index) {
    return "\x01" + std::to_string(section) + "." + std::to_string(index);
}

// One layout pass over the whole document with the field values the previous pass found.
class Pass {
public:
    // Keeps references to all three arguments, so they must outlive the pass. The output must
    // already own its fonts, since Shape takes the Pango context from there.
    Pass(const Document& document, LaidOutDocument& out, const FieldValues& previous)
        : document_(document), out_(out), previous_(previous) {}

    // Sections are laid out in order because each reads the last page of the one before for its
    // number and side. The result is moved out of the pass, so a pass is run once.
    FieldValues Run() {
        for (std::size_t s = 0; s < document_.Sections.size(); ++s) LayOutSection(s);
        return std::move(found_);
    }

private:
    // Builds one text and one attribute list from the inlines, lets Pango break the lines, then
    // measures them. The layout is appended to the output and stays there, so each call adds an
    // entry; nothing is placed on a page yet. Width is the column before the paragraph's indents
    // are taken off.
    ShapedParagraph Shape(const Paragraph& paragraph, double width, const FieldText& fieldText) {
        std::string text;
        std::vector<PictureSpot> pictures;
        std::vector<LinkSpot> links;
        AttrListHandle attributes(pango_attr_list_new());
        for (const Inline& item : paragraph.Inlines) {
            if (const auto* run = std::get_if<TextRun>(&item)) {
                // Offsets are taken around the append rather than from the run's own length,
                // because cleaning can change the number of bytes. A run that cleans away to
                // nothing gets no attributes and no link.
                const std::size_t start = text.size();
                AppendRunText(text, run->Text);
                const std::size_t end = text.size();
                if (start == end) continue;
                out_.Fonts->AddFallbacks(
                    attributes.get(), text, start, end,
                    {paragraph.FontFamily.value_or(document_.Normal.FontFamily), run->Bold, run->Italic});
                if (run->Link) links.push_back({static_cast<int>(start), static_cast<int>(end), *run->Link});
                if (run->Bold) AddAttribute(attributes.get(), pango_attr_weight_new(PANGO_WEIGHT_BOLD), start, end);
                if (run->Italic) AddAttribute(attributes.get(), pango_attr_style_new(PANGO_STYLE_ITALIC), start, end);
                if (run->Underline) {
                    AddAttribute(attributes.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
                }
                if (run->FontSize) {
                    AddAttribute(attributes.get(), pango_attr_size_new(ToPango(*run->FontSize)), start, end);
                }
            } else if (const auto* picture = std::get_if<InlinePicture>(&item)) {
                // The object replacement character holds the picture's place; the shape gives it its size.
                const std::size_t start = text.size();
                text += "\uFFFC";
                // The box reaches from its full height above the baseline down to the baseline, so
                // the picture stands on the line like a letter without a descender. A picture 36
                // points high gets y = -36864 and raises the line's ascent to at least 36 points.
                PangoRectangle box{0, -ToPango(picture->Height), ToPango(picture->Width), ToPango(picture->Height)};
                AddAttribute(attributes.get(), pango_attr_shape_new(&box, &box), start, text.size());
                pictures.push_back({static_cast<int>(start), *picture});
            } else {
                text += fieldText(item);
            }
        }

        GObjectHandle<PangoLayout> layout(pango_layout_new(out_.Fonts->Context()));
        FontDescriptionHandle font(pango_font_description_new());
        pango_font_description_set_family(
            font.get(), out_.Fonts->FamilyFor(paragraph.FontFamily.value_or(document_.Normal.FontFamily)).c_str());
        pango_font_description_set_size(font.get(), ToPango(paragraph.FontSize.value_or(document_.Normal.FontSize)));
        pango_layout_set_font_description(layout.get(), font.get());
        // Keeps the base direction from being guessed from the text, which would swap left and
        // right alignment for a paragraph of right-to-left script.
        pango_layout_set_auto_dir(layout.get(), FALSE);
        // A negative width means no wrapping to Pango. With a column of 100 points and indents of
        // 60 on both sides the result would be -20 points, so it is held at one unit and the text
        // still wraps.
        pango_layout_set_width(layout.get(),
                               std::max(1, ToPango(width - paragraph.LeftIndent - paragraph.RightIndent)));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        pango_layout_set_indent(layout.get(), ToPango(paragraph.FirstLineIndent));
        switch (paragraph.Align) {
            case Alignment::Center:
                pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
                break;
            case Alignment::Right:
                pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT);
                break;
            case Alignment::Justify:
                // Justification stretches the wrapped lines, while the last line of the paragraph
                // is not stretched and follows the alignment, which is why this case goes on to
                // set left.
                pango_layout_set_justify(layout.get(), TRUE);
                [[fallthrough]];
            case Alignment::Left:
                pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT);
                break;
        }
        if (!paragraph.Tabs.empty()) {
            // FALSE says that the positions are in Pango units, not pixels, which matches what
            // ToPango returns.
            TabArrayHandle tabs(pango_tab_array_new(static_cast<gint>(paragraph.Tabs.size()), FALSE));
            for (std::size_t i = 0; i < paragraph.Tabs.size(); ++i) {
                pango_tab_array_set_tab(tabs.get(), static_cast<gint>(i), ToPango(paragraph.Tabs[i].Align),
                                        ToPango(paragraph.Tabs[i].Position));
            }
            pango_layout_set_tabs(layout.get(), tabs.get());
        }
        pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
        pango_layout_set_attributes(layout.get(), attributes.get());

        const bool exact = paragraph.Spacing.Rule == LineSpacingRule::Exact;
        // An exact pitch does not depend on the line's content, so neither may its baseline: it
        // sits at a fixed share of the pitch. With a pitch of 20 and a descent ratio of 0.25 the
        // drop is 15 for each line of the paragraph, even one holding larger text.
        const double exactDrop = exact ? 1 - DescentRatio(paragraph) : 0;
        ShapedParagraph shaped;
        LayoutIterHandle iter(pango_layout_get_iter(layout.get()));
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
            PangoRectangle own;
            pango_layout_line_get_extents(pango_layout_iter_get_line_readonly(iter.get()), nullptr, &own);
            const int baseline = pango_layout_iter_get_baseline(iter.get());
            // The iterator measures from the layout's corner and the line from its own origin, so
            // the difference of the two x values is where that origin lies, with alignment and
            // first-line indent already included. The ascent comes the same way, as baseline minus
            // top.
            LineBox line{ToPoints(logical.x - own.x), ToPoints(logical.height), ToPoints(baseline - logical.y)};
            shaped.Lines.push_back(line);
            const double pitch = Pitch(paragraph.Spacing, line.Height);
            shaped.Pitches.push_back(pitch);
            // Outside exact spacing the descent stays below the baseline and added leading goes
            // above it. For ascent 9 and descent 3 at double spacing, the pitch is 24 and the drop
            // 24 - 3 = 21.
            shaped.Drops.push_back(exact ? pitch * exactDrop : pitch - (line.Height - line.Ascent));
        } while (pango_layout_iter_next_line(iter.get()));

        // The index is read before the pushes, and the three vectors must grow together, even by
        // empty lists, or pictures and links would attach to another paragraph's layout.
        shaped.Layout = out_.Layouts.size();
        out_.Layouts.push_back(std::move(layout));
        out_.Pictures.push_back(std::move(pictures));
        out_.Links.push_back(std::move(links));
        return shaped;
    }

    // The paragraph face's descent as a share of its em, which places the baseline of an exactly spaced line.
    double DescentRatio(const Paragraph& paragraph) {
        const std::string family = out_.Fonts->FamilyFor(paragraph.FontFamily.value_or(document_.Normal.FontFamily));
        const auto found = descentRatios_.find(family);
        if (found != descentRatios_.end()) return found->second;
        const auto font = DescribeFont(family, paragraph.FontSize.value_or(document_.Normal.FontSize), false, false);
        const FaceMetrics metrics = ReadFaceMetrics(out_.Fonts->Context(), font.get());
        const double ratio = metrics.UnitsPerEm > 0 ? metrics.Descent / metrics.UnitsPerEm : 0;
        // Only the family is the key, so the ratio found at the first paragraph's size serves the
        // later ones at any size. A face that reports no units per em gets 0, which puts the
        // baseline at the bottom of the pitch.
        return descentRatios_.emplace(family, ratio).first->second;
    }

    // Puts a shaped paragraph outside the flow onto a page, its top (before its space) at y, which it moves on.
    static void PlaceApart(LaidOutPage& page, const Paragraph& paragraph, const ShapedParagraph& lines, double x,
                           double& y, LineRegion region) {
        y += paragraph.SpaceBefore;
        for (std::size_t k = 0; k < lines.Lines.size(); ++k) {
            page.Lines.push_back({lines.Layout, static_cast<int>(k), x + paragraph.LeftIndent + lines.Lines[k].OriginX,
                                  y + lines.Drops[k], region});
            y += lines.Pitches[k];
        }
        y += paragraph.SpaceAfter;
    }

    // A paragraph's frames, on the page of its first line, whose top is y_.
    void PlaceFrames(const Paragraph& paragraph) {
        if (paragraph.Frames.empty()) return;
        // Takes the number of the page the anchor line landed on, so it must run after any move to
        // a new page. Only the local y advances below; y_ stays put, and the body text flows on as
        // if the frame took no room.
        const FieldText fieldText = FieldsOn(Page());
        for (const TextFrame& frame : paragraph.Frames) {
            const bool byPage = frame.Anchor == FrameAnchor::Page;
            const double x = (byPage ? 0 : left_) + frame.Left;
            double y = (byPage ? 0 : y_) + frame.Top + frame.InnerTopMargin;
            for (const Paragraph& inner : frame.Paragraphs) {
                PlaceApart(Page(), inner, Shape(inner, frame.Width, fieldText), x, y, LineRegion::Frame);
            }
        }
    }

    std::string PreviousValue(const std::string& key) const {
        const auto found = previous_.find(key);
        return found == previous_.end() ? std::string(kUnknownReference) : found->second;
    }

    // Fields outside the body flow: the page's own number, and references as the previous pass found them.
    FieldText FieldsOn(const LaidOutPage& page) const {
        // The number is formatted once and captured by value, so the callback does not depend on
        // the page object afterwards. It does use this pass, and must not outlive it.
        return [this, number = FormatPageNumber(page.Number, page.Numbering)](const Inline& item) {
            if (const auto* reference = std::get_if<PageReferenceField>(&item)) {
                return PreviousValue(reference->Bookmark);
            }
            return number;
        };
    }

    LaidOutPage& Page() { return out_.Pages.back(); }

    // Sides follow the sheet, not the printed number: the first page is a recto, and a section that restarts its
    // numbering at 1 on a left-hand page is still on a left-hand page once the book is bound.
    static bool IsVerso(std::size_t pageIndex) noexcept { return pageIndex % 2 == 1; }

    void NewPage(std::size_t section, std::int32_t number, bool byFlow, bool blank = false) {
        const Section& s = document_.Sections[section];
        LaidOutPage page;
        page.Width = s.Setup.Width;
        page.Height = s.Setup.Height;
        page.Section = section;
        page.Number = number;
        page.Numbering = s.Numbering;
        page.Blank = blank;
        out_.Pages.push_back(std::move(page));
        // The page is already in the list here, so its index is size - 1. With mirrored margins a
        // left-hand page starts at the right margin's width, which keeps the inner margin at the
        // binding.
        left_ = s.Setup.MirrorMargins && IsVerso(out_.Pages.size() - 1) ? s.Setup.RightMargin : s.Setup.LeftMargin;
        y_ = s.Setup.TopMargin;
        bottom_ = s.Setup.Height - s.Setup.BottomMargin;
        // Place reads this to tell an empty page from a used one, and SpaceBefore reads it with
        // startedByFlow_. Both must be reset for each page, or a full page's state would leak into
        // the next.
        hasContent_ = false;
        startedByFlow_ = byFlow;
    }

    void NextPage(std::size_t section, bool byFlow) { NewPage(section, Page().Number + 1, byFlow); }

    void LayOutSection(std::size_t s) {
        const Section& section = document_.Sections[s];
        std::int32_t number = section.RestartNumberingAt.value_or(out_.Pages.empty() ? 1 : Page().Number + 1);
        const bool wantOdd = section.Start == SectionStart::OddPage;
        const bool wantEven = section.Start == SectionStart::EvenPage;
        // The side the next sheet will have, judged by its index. After seven pages the next index
        // is 7, a verso, so an odd start inserts a blank numbered 8 and begins at 9; with a
        // restart at 1 the blank is still 8 and the section begins at 1.
        const bool nextIsVerso = IsVerso(out_.Pages.size());
        if ((wantOdd && nextIsVerso) || (wantEven && !nextIsVerso)) {
            // The blank page still counts in the numbering it follows; a restarted count begins after it.
            if (section.RestartNumberingAt || out_.Pages.empty()) {
                // With no page before it there is no count to follow, so the blank takes the
                // number just below the start: a first section that starts on an even page and
                // counts from 1 gets a blank 0.
                NewPage(s, out_.Pages.empty() ? number - 1 : Page().Number + 1, false, true);
            } else {
                NewPage(s, number, false, true);
                ++number;
            }
        }
        // Taken after the blank page, so that the first-page head and foot go to the section's
        // first page of text.
        const std::size_t firstPage = out_.Pages.size();
        NewPage(s, number, false);

        const double width = section.Setup.TextWidth();
        // All paragraphs are shaped before any is placed, because keep-with-next needs the line
        // pitches of the following one. Their pages are therefore not yet known, and fields take
        // the values of the previous pass.
        std::vector<ShapedParagraph> shaped;
        shaped.reserve(section.Paragraphs.size());
        for (std::size_t i = 0; i < section.Paragraphs.size(); ++i) {
            const std::string key = ParagraphKey(s, i);
            shaped.push_back(Shape(section.Paragraphs[i], width, [&](const Inline& item) {
                if (const auto* reference = std::get_if<PageReferenceField>(&item)) {
                    return PreviousValue(reference->Bookmark);
                }
                return PreviousValue(key);
            }));
        }
        for (std::size_t i = 0; i < section.Paragraphs.size(); ++i) {
            const ShapedParagraph* next = i + 1 < shaped.size() ? &shaped[i + 1] : nullptr;
            const Paragraph* nextParagraph = next ? &section.Paragraphs[i + 1] : nullptr;
            Place(s, i, section.Paragraphs[i], shaped[i], nextParagraph, next);
        }
        // Runs once the section's pages are complete; until then neither their number nor the last
        // page is known.
        for (std::size_t p = firstPage; p < out_.Pages.size(); ++p) AddHeadAndFoot(p, p == firstPage);
    }

    double SpaceBefore(const Paragraph& paragraph) const {
        // As word processors do, space before is dropped at the top of a page the text flowed onto.
        return hasContent_ || !startedByFlow_ ? paragraph.SpaceBefore : 0;
    }

    void Place(std::size_t s, std::size_t index, const Paragraph& paragraph, const ShapedParagraph& shaped,
               const Paragraph* nextParagraph, const ShapedParagraph* next) {
        // An already empty page is used as it is, so no blank page arises. The new page counts as
        // not started by flow, so the paragraph keeps its space before.
        if (paragraph.PageBreakBefore && hasContent_) NextPage(s, false);

        const std::size_t n = shaped.Lines.size();
        if (paragraph.KeepWithNext && hasContent_ && next) {
            // The paragraph must fit whole, together with the first two lines of the next. With
            // space 12 before, a line of 18, space 6 after and two following lines of 14, it needs
            // 64 points or moves on. Only the direct neighbour is looked at, not a chain of kept
            // paragraphs.
            double need = SpaceBefore(paragraph) + paragraph.SpaceAfter + nextParagraph->SpaceBefore;
            for (double pitch : shaped.Pitches) need += pitch;
            for (std::size_t k = 0; k < std::min<std::size_t>(2, next->Pitches.size()); ++k) need += next->Pitches[k];
            if (y_ + need > bottom_ + kFitTolerance) NextPage(s, true);
        }
        // Must follow the possible page change above: a page just started by flow makes this 0.
        y_ += SpaceBefore(paragraph);

        bool first = true;
        std::size_t i = 0;
        while (i < n) {
            std::size_t fit = 0;
            double height = 0;
            while (i + fit < n && y_ + height + shaped.Pitches[i + fit] <= bottom_ + kFitTolerance) {
                height += shaped.Pitches[i + fit];
                ++fit;
            }
            std::size_t take = fit;
            if (fit < n - i) {
                // Two-line widow and orphan control: never one line of a paragraph alone at the foot or head.
                take = n - i - fit < 2 ? (n - i >= 2 ? n - i - 2 : 0) : fit;
                if (i == 0 && take < 2) take = 0;
                take = std::min(take, fit);
                if (take == 0) {
                    // Guarantees progress: the page change clears hasContent_, so the next round
                    // cannot come back here and takes at least one line. Space before already
                    // added to y_ is lost with the old page.
                    if (hasContent_) {
                        NextPage(s, true);
                        continue;
                    }
                    take = std::max<std::size_t>(fit, 1);  // a page cannot hold even this: let it overflow
                }
            }
            for (std::size_t k = 0; k < take; ++k) {
                // Waits until a line is really about to be placed, because the loop may first move
                // to another page. Bookmark and frames then get the page and top of the first
                // line, before y_ moves past it.
                if (first) {
                    MarkStart(s, index, paragraph);
                    PlaceFrames(paragraph);
                    first = false;
                }
                const LineBox& line = shaped.Lines[i + k];
                Page().Lines.push_back({shaped.Layout, static_cast<int>(i + k),
                                        left_ + paragraph.LeftIndent + line.OriginX, y_ + shaped.Drops[i + k],
                                        LineRegion::Body});
                y_ += shaped.Pitches[i + k];
                hasContent_ = true;
            }
            i += take;
            // The rest of the paragraph goes on at the top margin without its space before, and
            // the frames and bookmark are not repeated.
            if (i < n) NextPage(s, true);
        }
        // May carry y_ below the bottom; then no further line fits, and the next paragraph opens a
        // new page.
        y_ += paragraph.SpaceAfter;
    }

    void MarkStart(std::size_t s, std::size_t index, const Paragraph& paragraph) {
        const std::string number = FormatPageNumber(Page().Number, Page().Numbering);
        // A page number inside body text is that of the page where the paragraph starts, even for
        // a field on a line that falls on the following page.
        if (HasPageNumberField(paragraph)) found_[ParagraphKey(s, index)] = number;
        if (!paragraph.Bookmark) return;
        // The printed number goes to references, while BookmarkPages holds the zero-based sheet
        // index for link targets. If two paragraphs share a name, the later one wins in both maps.
        found_[*paragraph.Bookmark] = number;
        out_.BookmarkPages[*paragraph.Bookmark] = out_.Pages.size() - 1;
        Page().Destinations.push_back({*paragraph.Bookmark, y_});
        if (paragraph.OutlineTitle) {
            out_.Outline.push_back({*paragraph.OutlineTitle, *paragraph.Bookmark, paragraph.OutlineLevel});
        }
    }

    // The head stands at the header distance from the top edge; the foot ends at the footer distance from the
    // bottom edge. Neither is checked against the body: the margins are the caller's to choose.
    void AddHeadAndFoot(std::size_t pageIndex, bool firstOfSection) {
        LaidOutPage& page = out_.Pages[pageIndex];
        if (page.Blank) return;
        const Section& section = document_.Sections[page.Section];
        const bool even = IsVerso(pageIndex);
        const HeaderFooter* head = &section.Header;
        const HeaderFooter* foot = &section.Footer;
        // A different first page takes precedence over odd and even, so a section that starts on a
        // verso with both settings shows its first-page head there.
        if (section.DifferentFirstPage && firstOfSection) {
            head = &section.FirstHeader;
            foot = &section.FirstFooter;
        } else if (section.DifferentOddAndEven && even) {
            head = &section.EvenHeader;
            foot = &section.EvenFooter;
        }
        // Worked out again from the page index, because left_ by now belongs to the last page of
        // the section.
        const double left = section.Setup.MirrorMargins && even ? section.Setup.RightMargin : section.Setup.LeftMargin;
        const FieldText fieldText = FieldsOn(page);
        auto place = [&](const HeaderFooter& part, LineRegion region, double top) {
            std::vector<std::pair<const Paragraph*, ShapedParagraph>> shaped;
            double height = 0;
            for (const Paragraph& paragraph : part.Paragraphs) {
                shaped.emplace_back(&paragraph, Shape(paragraph, section.Setup.TextWidth(), fieldText));
                height += paragraph.SpaceBefore + paragraph.SpaceAfter;
                for (double pitch : shaped.back().second.Pitches) height += pitch;
            }
            // The foot is shaped and summed first because it is placed from its end upwards. On a
            // page 842 high with a footer distance of 36 and a foot 14 high, it starts at 842 - 36
            // - 14 = 792.
            double y = region == LineRegion::Footer ? page.Height - section.Setup.FooterDistance - height : top;
            for (const auto& [paragraph, lines] : shaped) PlaceApart(page, *paragraph, lines, left, y, region);
        };
        place(*head, LineRegion::Header, section.Setup.HeaderDistance);
        place(*foot, LineRegion::Footer, 0);
    }

    const Document& document_;
    LaidOutDocument& out_;
    const FieldValues& previous_;
    // What this pass found, by bookmark name or paragraph key; compared with previous_ by the
    // caller to see whether the layout has settled.
    FieldValues found_;
    std::map<std::string, double> descentRatios_;
    double left_ = 0;
    // The top of the next line on the current page, in points from the upper edge and growing
    // downwards. NewPage sets it together with left_ and bottom_.
    double y_ = 0;
    double bottom_ = 0;
    bool hasContent_ = false;
    bool startedByFlow_ = false;
};

}  // namespace

// Returns the line's part of the layout's text without soft hyphens and line separators, which
// steer breaking and are not text to read. A line number the layout lacks gives an empty string; a
// layout index out of range throws from at().
std::string LaidOutDocument::LineText(const PlacedLine& placed) const {
    PangoLayout* layout = Layouts.at(placed.Layout).get();
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, placed.Line);
    if (!line) return {};
    std::string text(pango_layout_get_text(layout) + line->start_index, static_cast<std::size_t>(line->length));
    for (const std::string_view hidden : {std::string_view("\u00AD"), std::string_view("\u2028")}) {
        // The search resumes at the same position, since erasing moves the following bytes there
        // and two hidden characters may stand side by side.
        for (auto at = text.find(hidden); at != std::string::npos; at = text.find(hidden, at))
            text.erase(at, hidden.size());
    }
    return text;
}

LaidOutDocument LayOutDocument(const Document& document) {
    // The font set is built once and handed from pass to pass, so the face files are not loaded
    // again. Fallbacks are added before the first layout exists.
    auto fonts = std::make_unique<PdfFontSet>(FacesOf(document));
    if (NeedsFallbacks(document, *fonts)) fonts->LoadFallbacks();
    const bool fixpoint = HasBodyFields(document);
    FieldValues values;
    for (int pass = 1;; ++pass) {
        LaidOutDocument out;
        out.Fonts = std::move(fonts);
        FieldValues found = Pass(document, out, values).Run();
        out.Passes = pass;
        // Stops when a pass finds just what it was given, since its printed numbers are then
        // right. If pass 1 finds a bookmark on page 9 it has printed a question mark, pass 2
        // prints 9, and it is returned if the bookmark is still on 9. Without body fields the
        // first pass is enough.
        if (!fixpoint || found == values || pass == kMaxPasses) return out;
        values = std::move(found);
        fonts = std::move(out.Fonts);
    }
}

std::string FormatPageNumber(std::int32_t number, NumberFormat format) {
    // Roman numerals have no zero or negative values, so such numbers stay in decimal digits.
    if (format == NumberFormat::Arabic || number < 1) return std::to_string(number);
    static constexpr std::pair<int, const char*> kNumerals[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    std::string out;
    // Works from the largest value down, with the subtractive pairs as entries of their own, so
    // taking the first that fits is enough: 1994 gives m, cm, xc, iv, and 14 gives x, iv.
    for (const auto& [value, numeral] : kNumerals) {
        while (number >= value) {
            out += numeral;
            number -= value;
        }
    }
    return out;
}

}  // namespace orv::selfpublish::pdf
