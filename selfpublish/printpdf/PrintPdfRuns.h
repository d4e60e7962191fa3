// Paragraph kinds, alignment and runs shared by the plain story text and the lines beside a drop cap.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/delta/QuillDelta.h"
#include "export/request/ExportRequest.h"
#include "selfpublish/pdf/PdfDocument.h"
#include "selfpublish/printpdf/PrintPdfBook.h"

namespace orv::selfpublish::printpdf {

// The story's leading: every story line stands on this grid.
double StoryLeading(const exporting::ExportRequest& request);

// The copyright page's smaller type: two points under the body, never below eight.
double FinePrintSize(const exporting::ExportRequest& request);

// Exact leading, and a first-line indent of one leading when paragraphs are indented.
pdf::Paragraph GetStoryContentParagraph(const exporting::ExportRequest& request);

pdf::Paragraph GetDesignedPageParagraph(const exporting::ExportRequest& request, TextRenderMode mode, int indentLevel,
                                        bool isHeading);

pdf::Alignment DeltaAlignmentToParagraphAlignment(const std::optional<std::string>& align, bool justifyByDefault);

// Nothing for an op without text, or whose text is only the tabs being trimmed.
std::optional<pdf::TextRun> ConvertOpToFormattedText(const exporting::delta::QuillOp& op, bool trimLeadingTabs,
                                                     bool hyphenate, bool isLastRun);

// The last op with visible text keeps its last word whole when hyphenating.
void AppendOpsToParagraph(pdf::Paragraph& paragraph, const std::vector<exporting::delta::QuillOp>& ops,
                          bool trimLeadingTabs, bool hyphenate);

// True for a text made of line feeds alone: the op that ends a line.
bool IsLineEnd(const std::string& text);

}  // namespace orv::selfpublish::printpdf
