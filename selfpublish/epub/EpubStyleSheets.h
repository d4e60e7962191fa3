// The five style sheets of the EPUB book, from fixed templates with the request's font, leading and indents.
#pragma once

#include <string>
#include <string_view>

#include "export/request/ExportRequest.h"
#include "selfpublish/epub/EpubPackage.h"

namespace orv::selfpublish::epub {

// The templates, built into the program from the files in styles/.
extern const std::string_view kDefaultCssTemplate;
extern const std::string_view kCoverCssTemplate;
extern const std::string_view kFrontCssTemplate;
extern const std::string_view kBookCssTemplate;
extern const std::string_view kGlossaryCssTemplate;
extern const std::string_view kInlineImageCssRules;

// The shortest decimal text that reads back as the same single-precision value (1.32, 1.5, 2). Always a point.
std::string FormatShortest(float value);
// At most two decimals, no trailing zeros, no point for whole numbers (3.96, 0.8, 12). Always a point.
std::string FormatTwoDecimals(double value);

std::string DefaultCss(const exporting::ExportRequest& request);
std::string CoverCss();
std::string FrontMatterCss(const exporting::ExportRequest& request);
std::string BookContentCss(const exporting::ExportRequest& request);
std::string GlossaryCss(const exporting::ExportRequest& request);

void AddCssResource(EpubPackage& package, std::string name, std::string_view text);
void AddDefaultCss(EpubPackage& package, const exporting::ExportRequest& request);
void AddCoverCss(EpubPackage& package);
void AddFrontMatterCss(EpubPackage& package, const exporting::ExportRequest& request);
void AddBookContentCss(EpubPackage& package, const exporting::ExportRequest& request);
void AddGlossaryCss(EpubPackage& package, const exporting::ExportRequest& request);

}  // namespace orv::selfpublish::epub
