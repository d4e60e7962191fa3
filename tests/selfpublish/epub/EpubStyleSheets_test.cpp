// The EPUB style sheets: exact layout, inserted numbers with decimal points in any locale, and which rules exist.
#include <gtest/gtest.h>

#include <locale>
#include <string>

#include "export/request/ExportRequest.h"
#include "selfpublish/epub/EpubStyleSheets.h"

namespace {

using namespace orv::selfpublish::epub;
using orv::exporting::ExportRequest;

// Builds each style sheet from a request holding a font, a line height, a size and an indent
// switch, then checks the text down to its spaces. One sheet is compared whole, the others through
// typical lines and their joins. The numbers written into the rules get the closest look: line
// heights become indents, font sizes become a fine-print ratio, and both must keep a decimal point
// whatever the global locale says.
ExportRequest Request(float lineHeight, double fontSize, bool indent = true) {
    ExportRequest request;
    request.FontFamily = "Liberation Serif";
    request.LineHeight = lineHeight;
    request.FontSize = fontSize;
    request.IndentParagraphs = indent;
    return request;
}

// Finds a whole line at the sheet's base indent of eight spaces, so a rule that is only part of a
// longer line does not count. Declarations inside a rule need four more spaces at the start of the
// argument, and a rule over two lines brings its own line feed.
bool Has(const std::string& sheet, const std::string& line) {
    return sheet.find("\n        " + line + "\n") != std::string::npos;
}

TEST(EpubStyleSheets, NumbersAreShortestOrTwoDecimalsWithAPoint) {
    // Rounds to two places and drops trailing zeros: 9/11 is 0.818 and becomes 0.82, while 8 times
    // 1.5 becomes 12 rather than 12.00.
    struct Case {
        double value;
        const char* expected;
    } cases[] = {{3.0f * 1.32f, "3.96"}, {8.0f * 1.32f, "10.56"}, {3.0f * 1.5f, "4.5"}, {8.0f * 1.5f, "12"},
                 {9.0 / 11.0, "0.82"},   {10.0 / 12.0, "0.83"},   {8.0 / 10.0, "0.8"},  {8.0 / 9.0, "0.89"}};
    for (const auto& c : cases) EXPECT_EQ(FormatTwoDecimals(c.value), c.expected) << c.value;
    // The digits must come from the float itself. Widened to double, 1.32f is about 1.32000005,
    // and its shortest form would fill the sheet with those digits.
    EXPECT_EQ(FormatShortest(1.32f), "1.32");
    EXPECT_EQ(FormatShortest(1.5f), "1.5");
    EXPECT_EQ(FormatShortest(2.0f), "2");
}

TEST(EpubStyleSheets, DefaultSheetIsLaidOutRuleForRule) {
    // Neither the line height nor the font size appears in this sheet; of the request's values,
    // only the font family does.
    EXPECT_EQ(DefaultCss(Request(1.5f, 11)),
              "\n"
              "        body {\n"
              "            font-family: \"Liberation Serif\", Georgia, \"Times New Roman\", serif;\n"
              "            white-space: pre-wrap;\n"
              "        }\n"
              "        .left-align { text-align: left; }\n"
              "        .center-align { text-align: center; }\n"
              "        .right-align { text-align: right; }\n"
              "        .justify-align { text-align: justify; }\n"
              "        ");
}

TEST(EpubStyleSheets, FrontSheetCarriesIndentsAndFinePrint) {
    // An indent level is multiplied by the line height: level 3 at 1.32 gives 3.96em, level 8
    // gives 10.56em. The rich-text converter stops at indent-8, so that is the deepest class a
    // paragraph asks for.
    const std::string at132 = FrontMatterCss(Request(1.32f, 11));
    EXPECT_TRUE(Has(at132, ".indent-3 { text-indent: 3.96em; }")) << at132;
    EXPECT_TRUE(Has(at132, ".indent-8 { text-indent: 10.56em; }"));
    EXPECT_TRUE(Has(at132, "    line-height: 1.32;"));
    EXPECT_NE(at132.find("}\n\n        .fine-print .body-text {\n            font-size: 0.82em;\n"), std::string::npos);
    // Size 9 expects 8/9, or 0.89em. Two points less would be 7/9, or 0.78em, so the small text
    // does not go below 8 here.
    const std::string at15 = FrontMatterCss(Request(1.5f, 9));
    EXPECT_TRUE(Has(at15, ".indent-3 { text-indent: 4.5em; }"));
    EXPECT_TRUE(Has(at15, ".indent-8 { text-indent: 12em; }"));
    EXPECT_NE(at15.find("font-size: 0.89em;"), std::string::npos);
    // At 12 and 10 the fine print is two points smaller: 10/12 gives 0.83em and 8/10 gives 0.8em.
    for (auto [size, fine] : {std::pair{12.0, "0.83em"}, std::pair{10.0, "0.8em"}}) {
        EXPECT_NE(FrontMatterCss(Request(1.5f, size)).find(std::string("font-size: ") + fine + ";"), std::string::npos)
            << size;
    }
    // The inline-image rules close the sheet after one blank line.
    EXPECT_NE(at132.find("        }\n\n        .inline-image {\n"), std::string::npos);
    EXPECT_TRUE(at132.ends_with(".inline-image-full img { width: 100%; }\n        "));
}

TEST(EpubStyleSheets, BookSheetIndentsParagraphsOnlyWhenAsked) {
    const std::string on = BookContentCss(Request(1.38f, 11, true));
    const std::string off = BookContentCss(Request(1.38f, 11, false));
    // The first-line indent uses the line height as its em value, so 1.38 gives 1.38em. Switched
    // off, the property is still written, as 0.
    EXPECT_NE(on.find("            text-indent: 1.38em;\n            text-align: justify;"), std::string::npos) << on;
    EXPECT_NE(off.find("            text-indent: 0;\n            text-align: justify;"), std::string::npos) << off;
    EXPECT_EQ(on.find(".indent-"), std::string::npos);  // indent classes live in the front sheet only
    // The rule is expected to exist with an empty body, matching the class that the chapter
    // heading markup uses.
    EXPECT_TRUE(Has(on, ".chapter-title-first {\n        }"));
    EXPECT_TRUE(Has(on, ".center-align { text-align: center !important; text-indent: 0; }"));
    EXPECT_NE(on.find("        }\n\n        .inline-image {\n"), std::string::npos);
}

TEST(EpubStyleSheets, EverySheetOpensWithALineFeedAndClosesWithEightSpaces) {
    const ExportRequest request = Request(1.5f, 11);
    // The list of temporary strings lives as long as the loop does, so binding by reference is
    // valid.
    for (const std::string& sheet :
         {DefaultCss(request), CoverCss(), FrontMatterCss(request), BookContentCss(request), GlossaryCss(request)}) {
        EXPECT_TRUE(sheet.starts_with("\n        ")) << sheet;
        EXPECT_TRUE(sheet.ends_with("}\n        ")) << sheet;
        // No marker that starts with {FONT, and on the next line no {LH}, may survive once the
        // request's values are filled in.
        EXPECT_EQ(sheet.find('{' + std::string("FONT")), std::string::npos);
        EXPECT_EQ(sheet.find("{LH}"), std::string::npos);
    }
    EXPECT_TRUE(CoverCss().starts_with("\n        html,\n        body {\n            margin: 0;\n"));
    const std::string glossary = GlossaryCss(request);
    EXPECT_NE(glossary.find("        }\n\n        .glossary-title {\n"), std::string::npos);
    EXPECT_NE(glossary.find("            white-space: pre-wrap;\n"), std::string::npos);
}

// A locale that writes decimal commas, as the user's may.
struct CommaDecimals : std::numpunct<char> {
    // The numpunct facet supplies the decimal character to streams that use this locale.
    char do_decimal_point() const override { return ','; }
};

TEST(EpubStyleSheets, DecimalCommaLocaleStillWritesPoints) {
    // The locale owns the new facet and deletes it with its last copy. global() returns the locale
    // it replaces, which is kept so it can be put back.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    const std::string sheet = FrontMatterCss(Request(1.32f, 11));
    // Restored before the checks, since the global locale is shared by the whole process and would
    // carry over into later tests.
    std::locale::global(previous);
    EXPECT_TRUE(Has(sheet, ".indent-3 { text-indent: 3.96em; }"));
    EXPECT_EQ(sheet.find("3,96"), std::string::npos);
}

}  // namespace
