// The link writer refuses a file it does not understand and leaves it as it was, instead of writing a broken one.
#include "selfpublish/pdf/PdfLinkAnnotations.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "selfpublish/pdf/PdfRenderer.h"
#include "support/PdfEngineFixture.h"

namespace {

using namespace orv::selfpublish::pdf;

// A freshly rendered one-page file is altered in several ways, or paired with the wrong page
// count, and adding links to it must throw and leave its bytes equal to what they were.
class PdfLinkAnnotationsTest : public orv::testing::PdfEngineFixture {};

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST_F(PdfLinkAnnotationsTest, AFileItCannotReadIsRefusedAndLeftUntouched) {
    Document document;
    document.Sections.emplace_back().Paragraphs.push_back(Paragraph{{TextRun{"one page"}}});
    const std::vector<std::uint8_t> cairo = PdfRenderer::Render(document);
    const std::vector<LinkArea> one{{10, 10, 50, 20, Link{LinkKind::Uri, "https://example.com/"}}};

    std::vector<std::uint8_t> updated = cairo;
    // The unaltered file accepts the same link, so the refusals below come from the alterations.
    // The result also serves as the case with a second table.
    AppendLinkAnnotations(updated, {one});
    ASSERT_GT(updated.size(), cairo.size());

    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::size_t pages;
    };
    const std::string text(cairo.begin(), cairo.end());
    std::string noTable = text;
    // The replacement is as long as the keyword, so no other byte moves.
    noTable.replace(noTable.rfind("startxref"), 9, "startxrex");
    std::string encrypted = text;
    // Goes just inside the end of the trailer dictionary, behind the objects and their table, so
    // the recorded offsets stay right.
    encrypted.insert(encrypted.rfind(">>\nstartxref"), "/Encrypt 1 0 R\n");
    const Case cases[] = {
        {"not a PDF", Bytes("hello"), 1},
        {"no startxref", Bytes(noTable), 1},
        {"cut in half", std::vector<std::uint8_t>(cairo.begin(), cairo.begin() + cairo.size() / 2), 1},
        {"encrypted", Bytes(encrypted), 1},
        {"already updated (a second table)", updated, 1},
        {"fewer pages than laid out", cairo, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file = c.file;
        // One list of links per expected page: the last case passes two lists for a file of one
        // page.
        std::vector<std::vector<LinkArea>> pages(c.pages, one);
        EXPECT_THROW(AppendLinkAnnotations(file, pages), std::runtime_error) << c.name;
        EXPECT_EQ(file, c.file) << c.name;
    }
}

}  // namespace
