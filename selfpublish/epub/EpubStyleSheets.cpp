// Filling the style-sheet templates: every number is written by to_chars, which never follows the locale.
#include "selfpublish/epub/EpubStyleSheets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "export/fonts/ExportFontCatalog.h"

namespace orv::selfpublish::epub {
namespace {

using exporting::ExportRequest;
using Values = std::vector<std::pair<std::string, std::string>>;

// Replaces every "{NAME}" of the template by its value; the templates hold no other braces in that form.
std::string Fill(std::string_view text, const Values& values) {
    // Scans the template once from left to right. Inserted values go straight to the output and
    // are not scanned again, so a brace inside a value is left alone.
    std::string out;
    out.reserve(text.size() + 256);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        if (open == std::string_view::npos) break;
        bool replaced = false;
        for (const auto& [name, value] : values) {
            // The closing brace must follow the name directly, which keeps a short name from
            // matching the start of a longer one: IND1 does not match "{IND10}". The length test
            // comes before the index so that a name at the very end of the text is not read past.
            if (text.compare(open + 1, name.size(), name) == 0 && open + 1 + name.size() < text.size() &&
                text[open + 1 + name.size()] == '}') {
                out.append(text, at, open - at);
                out += value;
                // Skips the name and its two braces: "{LH}" found at 10 continues at 14.
                at = open + name.size() + 2;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            // An ordinary brace of a style rule is copied alone and the search goes on right
            // behind it, so placeholders inside the rule's block are still found.
            out.append(text, at, open + 1 - at);
            at = open + 1;
        }
    }
    // Copies what follows the last brace. If a placeholder ended the template, nothing is left and
    // nothing is added.
    out.append(text.substr(std::min(at, text.size())));
    return out;
}

std::string Font(const ExportRequest& request) {
    return exporting::fonts::ExportFontCatalog::GetCssFontStack(request.FontFamily);
}

// Shared by every sheet except the cover's. A template may leave out any of these names, since
// Fill acts only on the placeholders it meets.
Values CommonValues(const ExportRequest& request) {
    return {{"FONT", Font(request)},
            {"LH", FormatShortest(request.LineHeight)},
            {"INLINE_IMAGE_RULES", std::string(kInlineImageCssRules)}};
}

}  // namespace

std::string FormatShortest(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null, so the end of the text comes from the returned pointer.
    return std::string(buffer, result.ptr);
}

std::string FormatTwoDecimals(double value) {
    // Rounding half away from zero on the decimal value, as a "0.##" pattern does.
    const double rounded = std::round(value * 100.0) / 100.0;
    char buffer[64];
    // Two decimals are written first and the surplus is cut off below: 12 is written as "12.00"
    // and ends as "12", 0.8 goes from "0.80" to "0.8".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 2);
    std::string text(buffer, result.ptr);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A tiny negative number such as -0.001 rounds to negative zero and would otherwise keep its
    // sign.
    if (text == "-0") text = "0";
    return text;
}

std::string DefaultCss(const ExportRequest& request) {
    return Fill(kDefaultCssTemplate, CommonValues(request));
}

std::string CoverCss() {
    return std::string(kCoverCssTemplate);
}

std::string FrontMatterCss(const ExportRequest& request) {
    Values values = CommonValues(request);
    // The upper limit goes with the cap of 8 on the indent classes in DeltaToHtml; change both
    // together. With a line height of 1.5, IND1 is 1.5, IND4 is 6 and IND8 is 12, written without
    // a unit.
    for (int i = 1; i <= 8; ++i) {
        // Multiplied in single precision, as the leading is stored.
        const float indent = static_cast<float>(i) * request.LineHeight;
        values.emplace_back("IND" + std::to_string(i), FormatTwoDecimals(indent));
    }
    // Fine print is 2 smaller than the body but not below 8, given relative to the body size. A
    // size of 12 gives 10/12, or 0.83em; a size of 9 gives 8/9, or 0.89em. The font size is the
    // divisor and must not be zero.
    const double fine = std::max(8.0, request.FontSize - 2.0) / request.FontSize;
    values.emplace_back("FINE", FormatTwoDecimals(fine) + "em");
    return Fill(kFrontCssTemplate, values);
}

std::string BookContentCss(const ExportRequest& request) {
    Values values = CommonValues(request);
    // The paragraph indent equals one line height: 1.32 gives "1.32em". Without indents a bare
    // zero is enough, as CSS needs no unit there.
    values.emplace_back("PARA", request.IndentParagraphs ? FormatTwoDecimals(request.LineHeight) + "em" : "0");
    return Fill(kBookCssTemplate, values);
}

std::string GlossaryCss(const ExportRequest& request) {
    return Fill(kGlossaryCssTemplate, CommonValues(request));
}

// Sections refer to a sheet by this name, so the names below must stay the same as those
// BuildPackage and its helpers pass to AddSection.
void AddCssResource(EpubPackage& package, std::string name, std::string_view text) {
    package.AddStyleSheet(std::move(name), text);
}

void AddDefaultCss(EpubPackage& package, const ExportRequest& request) {
    AddCssResource(package, "default.css", DefaultCss(request));
}

void AddCoverCss(EpubPackage& package) {
    AddCssResource(package, "cover.css", CoverCss());
}

void AddFrontMatterCss(EpubPackage& package, const ExportRequest& request) {
    AddCssResource(package, "front.css", FrontMatterCss(request));
}

void AddBookContentCss(EpubPackage& package, const ExportRequest& request) {
    AddCssResource(package, "book.css", BookContentCss(request));
}

void AddGlossaryCss(EpubPackage& package, const ExportRequest& request) {
    AddCssResource(package, "glossary.css", GlossaryCss(request));
}

}  // namespace orv::selfpublish::epub
