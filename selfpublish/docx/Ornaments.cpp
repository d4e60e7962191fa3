// Drop caps and scene breaks: fixed constructs whose numbers are part of the book's look.
#include "selfpublish/docx/Ornaments.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include "selfpublish/docx/BookPictures.h"
#include "selfpublish/docx/StoryContent.h"

namespace orv::selfpublish::docx {

// Builds the drop cap and the scene break that the story text calls for. The drop cap takes the
// first grapheme off an op's text, appends it as a framed paragraph and hands the rest to the
// caller's paragraph. To find that grapheme, the text is turned into UTF-16, ICU's character
// iterator gives the first boundary, and the stretch before it goes back to UTF-8. The scene break
// reads the picture id and size from the book's state, which must be filled beforehand.
std::string FirstGrapheme(std::string_view text) {
    if (text.empty()) return {};
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::int32_t end = 0;
    if (U_SUCCESS(status) && breaks) {
        breaks->setText(unicode);
        breaks->first();
        end = breaks->next();
    }
    // Without a break iterator a whole code point is still never split.
    if (end <= 0) end = unicode.moveIndex32(0, 1);
    std::string first;
    unicode.tempSubString(0, end).toUTF8String(first);
    return first;
}

void AddDropCap(Book& book, Paragraph& paragraph, const exporting::delta::QuillOp& op) {
    const std::string* text = op.Text();
    if (text == nullptr || text->empty()) return;
    const std::string cap = FirstGrapheme(*text);
    // The size is in UTF-8 bytes, not characters: a precomposed "É" takes off two, and the rest
    // begins at the next character.
    const std::string_view rest = std::string_view(*text).substr(cap.size());

    Paragraph capParagraph;
    auto& properties = capParagraph.Properties;
    properties.Frame = exporting::docx::FrameProperties{"drop", 3, "text", "text", "around", 85};
    properties.Spacing = ParagraphSpacing{0, 0, 872, "exact"};
    properties.Indentation = ParagraphIndentation{std::nullopt, std::nullopt, 0};
    properties.Justification = "left";
    RunProperties run;
    run.Fonts = book.Request().FontFamily;
    run.Position = -8;
    // 116 half-points are 58 points. This size, like the frame and the 872-twip line, is fixed and
    // doesn't follow the request's font size.
    run.HalfPointSize = 116;
    run.ComplexScriptSize = true;
    capParagraph.Children.push_back(TextRun(cap, run));
    // The cap has to come before the paragraph that wraps around it, and the caller appends that
    // one later.
    book.Content.Append(std::move(capParagraph));

    const bool onlySpace = rest.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
    // A rest that is empty or all white space adds no run. The test also protects the lines below:
    // some character other than a tab is certain to exist, so start can't be npos, on which substr
    // would throw.
    if (!onlySpace) {
        const auto start = rest.find_first_not_of('\t');
        paragraph.Children.push_back(TextRun(rest.substr(start), {}, true));
    }
    // The line beside the cap starts flush.
    auto& indentation = paragraph.Properties.Indentation;
    if (!indentation) indentation = ParagraphIndentation{};
    indentation->FirstLine = 0;
}

void AddSceneBreak(Book& book) {
    const ExportRequest& request = book.Request();
    const double line = static_cast<double>(request.LineHeight) * request.FontSize;
    Paragraph paragraph;
    paragraph.Properties.Style = "Normal";
    // Points times 20 are twips. For a 12-point font at line height 1.5 the line is 18 points,
    // giving 90 before, 144 after and an exact line of 360.
    paragraph.Properties.Spacing =
        ParagraphSpacing{static_cast<std::int32_t>(line * 0.25 * 20), static_cast<std::int32_t>(line / 2.5 * 20),
                         static_cast<std::int32_t>(line * 20), "exact"};
    paragraph.Properties.Justification = "center";
    // Type 1 is text and type 0 a picture. If neither applies, the paragraph is appended without
    // runs and shows as a blank line.
    if (request.SceneBreakType == 1 && request.SceneBreakValue && !request.SceneBreakValue->empty()) {
        paragraph.Children.push_back(TextRun(*request.SceneBreakValue));
    } else if (request.SceneBreakType == 0 && book.State.SceneBreakId) {
        paragraph.Children.push_back(
            DrawingRun(BuildPictureDrawing(book, *book.State.SceneBreakId, book.State.SceneBreakWidth,
                                           book.State.SceneBreakHeight, "Scene Break Image")));
    }
    book.Content.Append(std::move(paragraph));
}

}  // namespace orv::selfpublish::docx
