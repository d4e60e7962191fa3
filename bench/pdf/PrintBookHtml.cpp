// Writes the HTML and its paged-media style sheet from the request's own geometry and typography.
#include "bench/pdf/PrintBookHtml.h"

#include <algorithm>
#include <sstream>
#include <string_view>

#include "export/request/PageGeometry.h"
#include "selfpublish/epub/EpubHtmlText.h"

namespace orv::bench {
namespace {

using exporting::ExportRequest;
using exporting::delta::QuillDelta;

// The drop cap is three lines tall when its capital spans two leadings plus the body's capital height; 0.66 em is
// the usual capital height of a book face.
constexpr double kCapHeight = 0.66;

// Page geometry is written in inches and type sizes in points, each with its unit in the rule.
// Only the book's title goes into the sheet as text that needs escaping; headings and story text
// stay in the body.
std::string StyleSheet(const ExportRequest& r) {
    const double leading = r.FontSize * r.LineHeight;
    // Top and bottom margins are both HeaderDistance, so the parenthesis is the height of the text
    // block in inches: a 9 in page with 1 in margins gives 7, and a sink fraction of 0.25 would
    // put the heading 1.75 in down.
    const double sink = exporting::GetChapterSinkFraction(r) * (r.PageHeight - 2 * r.HeaderDistance);
    // Dividing by the capital height turns the wanted height of the capital into a font size. For
    // 12 pt text on a 15 pt leading: (30 + 7.92) / 0.66 is about 57.5 pt.
    const double capSize = (2 * leading + kCapHeight * r.FontSize) / kCapHeight;
    // One point below the body, but not under 6 pt: 11 gives 10, 6.5 gives 6.
    const double headSize = std::max(r.FontSize - 1, 6.0);
    const char* headStyle = r.HeaderStyle == 0   ? "font-variant: small-caps;"
                            : r.HeaderStyle == 1 ? "font-style: italic;"
                            : r.HeaderStyle == 2 ? "text-transform: uppercase;"
                                                 : "";
    std::ostringstream css;
    css << "@page { size: " << r.PageWidth << "in " << r.PageHeight << "in; margin-top: " << r.HeaderDistance
        << "in; margin-bottom: " << r.HeaderDistance << "in;";
    // Only the look is set here. A margin box appears once it has content, which the :right and
    // :left rules below supply.
    for (const char* box : {"top-left", "top-right"}) {
        css << " @" << box << " { font-size: " << headSize << "pt; " << headStyle << " vertical-align: bottom; }";
    }
    for (const char* box : {"bottom-left", "bottom-right"})
        css << " @" << box << " { font-size: " << headSize << "pt; }";
    css << " }\n";
    // Recto pages carry the chapter's title (not on its opening page) and their number at the outside edge, verso
    // pages the book's title.
    css << "@page :right { margin-left: " << r.InsideMargin << "in; margin-right: " << r.OutsideMargin
        << "in; @top-right { content: string(chapter, first-except); } @bottom-right { content: counter(page); } }\n";
    css << "@page :left { margin-left: " << r.OutsideMargin << "in; margin-right: " << r.InsideMargin
        << "in; @top-left { content: \"";
    // The title sits inside a quoted CSS string, where a bare quote would end the string and a
    // backslash would start an escape.
    for (const char c : r.Title.value_or("")) {
        if (c == '"' || c == '\\') css << '\\';
        css << c;
    }
    css << "\"; } @bottom-left { content: counter(page); } }\n";
    // A named page outranks :left and :right in the cascade, so these rules blank the heads and
    // numbers on the contents pages.
    css << "@page front { @top-left { content: none; } @top-right { content: none; }"
           " @bottom-left { content: none; } @bottom-right { content: none; } }\n";
    // The line height is an absolute length, so larger text inherits it unchanged; h1 and the drop
    // cap therefore set their own.
    css << "body { font-family: \"" << r.FontFamily << "\"; font-size: " << r.FontSize << "pt; line-height: " << leading
        << "pt; text-align: justify; hyphens: auto; margin: 0; }\n";
    css << "p { margin: 0; text-indent: " << (r.IndentParagraphs ? leading : 0.0) << "pt; }\n";
    css << "nav { page: front; break-after: right; }\n";
    css << "nav h2 { text-align: center; font-weight: normal; font-size: " << r.FontSize + 3
        << "pt; margin: " << leading << "pt 0 0.33in; }\n";
    // The blank leader pushes the page number to the right edge. target-counter looks up the page
    // of the linked id, so each href must match a chapter heading's id.
    css << "nav p { text-indent: 0; text-align: left; margin-bottom: 0.1in; }"
           " nav a { color: inherit; text-decoration: none; }"
           " nav a::after { content: leader(' ') target-counter(attr(href), page); }\n";
    css << "section.chapter { break-before: " << (r.StartChaptersOnRightPage ? "right" : "page") << "; }\n";
    // The opener sinks as far down the text block as the print-ready exports sink it.
    css << "h1 { string-set: chapter content(); text-align: center; font-weight: normal; font-size: " << r.FontSize + 9
        << "pt; line-height: normal; margin: " << sink << "in 0 0.25in; }\n";
    css << "p.opening { text-indent: 0; }\n";
    css << "p.opening::first-letter { float: left; font-size: " << capSize
        << "pt; line-height: 1; margin: 0 4.25pt 0 0; }\n";
    css << "p.break { text-align: center; text-indent: 0; margin: " << leading / 3 << "pt 0 " << leading / 4
        << "pt; }\n";
    return css.str();
}

// One scene's lines as paragraphs; empty lines are dropped as the story text drops them.
void AppendScene(std::string& out, const QuillDelta& scene, bool opening) {
    // Text gathers here across ops, because a change of formatting splits a line into several:
    // "She ", italic "ran" and ".\n" become one paragraph.
    std::string paragraph;
    bool first = opening;
    auto close = [&] {
        // Returning before first is cleared lets blank lines lead a scene without using up the
        // opening style.
        if (paragraph.empty()) return;
        out += first ? "<p class=\"opening\">" : "<p>";
        out += paragraph;
        out += "</p>\n";
        paragraph.clear();
        first = false;
    };
    if (!scene.Ops) return;
    for (const auto& op : *scene.Ops) {
        const std::string* text = op.Text();
        if (!text) continue;
        const bool bold = op.Attributes && op.Attributes->Bold.value_or(false);
        const bool italic = op.Attributes && op.Attributes->Italic.value_or(false);
        std::string_view rest = *text;
        while (!rest.empty()) {
            const auto newline = rest.find('\n');
            const std::string_view piece = rest.substr(0, newline);
            // An empty piece must add no tags, or a blank line would no longer count as empty in
            // close. Tags open and close around each piece, so a bold run over a newline never
            // straddles two paragraphs.
            if (!piece.empty()) {
                if (bold) paragraph += "<strong>";
                if (italic) paragraph += "<em>";
                selfpublish::epub::AppendHtmlEscaped(paragraph, piece);
                if (italic) paragraph += "</em>";
                if (bold) paragraph += "</strong>";
            }
            // Without a newline the line may go on in the next op, so the paragraph stays open.
            if (newline == std::string_view::npos) break;
            close();
            rest.remove_prefix(newline + 1);
        }
    }
    // Writes a last line that has no closing newline; after a final newline it does nothing.
    close();
}

}  // namespace

std::string PrintBookHtml(const ExportRequest& request) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    selfpublish::epub::AppendHtmlEscaped(html, request.Title.value_or(""));
    html += "</title>\n<style>\n" + StyleSheet(request) + "</style>\n</head>\n<body>\n";
    if (request.IncludeTableOfContents) {
        html += "<nav>\n<h2>Table of Contents</h2>\n";
        for (std::size_t c = 0; c < request.Chapters.size(); ++c) {
            html += "<p><a href=\"#chapter-" + std::to_string(c + 1) + "\">";
            selfpublish::epub::AppendHtmlEscaped(html, request.Chapters[c].Title.value_or(""));
            html += "</a></p>\n";
        }
        html += "</nav>\n";
    }
    for (std::size_t c = 0; c < request.Chapters.size(); ++c) {
        const auto& chapter = request.Chapters[c];
        html += "<section class=\"chapter\">\n<h1 id=\"chapter-" + std::to_string(c + 1) + "\">";
        selfpublish::epub::AppendHtmlEscaped(html, chapter.Title.value_or(""));
        html += "</h1>\n";
        for (std::size_t s = 0; s < chapter.Scenes.size(); ++s) {
            // Breaks stand only between scenes, so three scenes get two. With another break type
            // or no value the paragraph is still written, but empty.
            if (s > 0) {
                html += "<p class=\"break\">";
                selfpublish::epub::AppendHtmlEscaped(
                    html, request.SceneBreakType == 1 ? request.SceneBreakValue.value_or("") : "");
                html += "</p>\n";
            }
            // Only a chapter's first scene can carry the drop cap; if that scene has no text, the
            // next one does not take it over.
            AppendScene(html, chapter.Scenes[s], s == 0 && request.UseDropCap);
        }
        html += "</section>\n";
    }
    html += "</body>\n</html>\n";
    return html;
}

}  // namespace orv::bench
