// Rich text of the print-ready book as body paragraphs: scenes, front matter, act-page text and back matter.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/delta/QuillDelta.h"
#include "selfpublish/docx/BookDocument.h"

namespace orv::selfpublish::docx {

// Story: scenes (empty lines dropped, tabs trimmed, strike kept); Matter: front and back matter (empty lines kept,
// Quill indents honoured); FinePrint: the copyright page (as Matter, left-aligned by default).
enum class TextRenderMode { Story = 0, Matter = 1, FinePrint = 2 };

void AddSectionContent(Book& book, const exporting::delta::QuillDelta& delta, const std::string& styleId,
                       bool pageBreakBefore, TextRenderMode mode, bool allowDropCap,
                       const std::optional<std::string>& bookmark);

// "center", "right", "justify" -> both; anything else "both" when justifying by default, else "left".
std::string DeltaAlignmentToJustification(const std::optional<std::string>& align, bool justifyByDefault);
// One run; tabs at both ends trimmed when asked. Nothing for an op without text.
std::optional<std::string> ConvertOpToRun(const exporting::delta::QuillOp& op, bool trimTabs);
// Runs of the op's lines with breaks between them, bold, italic and underline kept, strike dropped.
std::vector<std::string> ConvertOpToRuns(const exporting::delta::QuillOp& op, bool trimTabs);

std::string TrimTabs(std::string_view text);

}  // namespace orv::selfpublish::docx
