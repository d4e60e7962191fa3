// Inline pictures of the story: their paragraph, one bytes object per picture, the drop cap's push-down and bad data.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "StoryFixture.h"
#include "export/layout/ImageLayout.h"
#include "imaging/Base64.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "selfpublish/printpdf/PrintPdfStory.h"

namespace orv::selfpublish::printpdf::testing {
namespace {

// Follows pictures in story text from a data URI in the request to the paragraphs of a section.
// The fixture registers one 80 x 40 picture under an id, and the deltas refer to it by that id.
// The layout tests measure spacing against the 14.3-point leading, including the room owed to a
// drop cap whose three-line zone isn't full. The last test swaps in broken URIs and expects an
// exception that leaves the section empty.
constexpr double kLeading = 14.3;

class PrintPdfInlinePicturesTest : public StoryTest {
protected:
    // The base fixture is set up first, since the picture is added to its request.
    void SetUp() override {
        StoryTest::SetUp();
        png = imaging::EncodePng(imaging::Bitmap(80, 40));
        dataUri = "data:image/png;base64," + imaging::EncodeBase64(png);
        request.InlineImages = std::map<std::string, std::string>{{"img-1", dataUri}};
    }

    // Expects the picture to be the paragraph's first inline and throws otherwise, so a picture
    // set behind text would fail the test.
    const pdf::InlinePicture& PictureIn(const pdf::Paragraph& paragraph) const {
        return std::get<pdf::InlinePicture>(paragraph.Inlines.at(0));
    }

    std::vector<std::uint8_t> png;
    std::string dataUri;
};

TEST_F(PrintPdfInlinePicturesTest, APictureIsACentredParagraphHalfALineClearOfTheText) {
    pdf::Section& section = NewSection();
    AddDeltaToSection(book, section,
                      Delta(R"([{"insert":"Before"},{"insert":{"image":"img-1"},"attributes":{"size":"small"}},
                               {"insert":"After\n"},{"insert":{"image":"img-1"}},{"insert":"\n"}])"),
                      TextRenderMode::Story, false);
    // A picture splits the line it stands in, so the text on either side gets its own paragraph.
    // The newline after the second picture only ends it and adds no blank paragraph.
    ASSERT_EQ(section.Paragraphs.size(), 4u);
    const pdf::Paragraph& picture = section.Paragraphs[1];
    EXPECT_EQ(picture.Align, pdf::Alignment::Center);
    EXPECT_NEAR(picture.SpaceBefore, kLeading / 2, 1e-5);
    EXPECT_NEAR(picture.SpaceAfter, kLeading / 2, 1e-5);
    // The expected size comes from the shared layout code for the same picture; the 0 passed here
    // has to agree with the "small" attribute in the delta.
    const auto [width, height] =
        exporting::layout::ImageLayout::FitInline(dataUri, 0, request, request.FontSize * 1.3f);
    EXPECT_NEAR(PictureIn(picture).Width, width, 1e-3);
    EXPECT_NEAR(PictureIn(picture).Height, height, 1e-3);
    ASSERT_TRUE(PictureIn(picture).Bytes);
    EXPECT_EQ(*PictureIn(picture).Bytes, png);
    // Compares the shared pointers, not the contents: a repeated picture must refer to the same
    // bytes object.
    EXPECT_EQ(PictureIn(section.Paragraphs[3]).Bytes, PictureIn(picture).Bytes) << "decoded once per export";
    EXPECT_GT(PictureIn(section.Paragraphs[3]).Width, PictureIn(picture).Width) << "medium is wider than small";
}

TEST_F(PrintPdfInlinePicturesTest, APictureAfterAOneLineOpeningClearsTheDropCap) {
    request.UseDropCap = true;
    pdf::Section& section = NewSection();
    AddDeltaToSection(book, section,
                      Delta(R"([{"insert":"Short.\n"},{"insert":{"image":"img-1"}},{"insert":"On.\n"}])"),
                      TextRenderMode::Story, true);
    ASSERT_EQ(section.Paragraphs.size(), 3u);
    EXPECT_FALSE(section.Paragraphs[0].Frames.empty());
    // The opening fills one zone line of three. The two missing lines, 28.6 points, are added to
    // the usual half line of 7.15, which puts 35.75 points above the picture and keeps it clear of
    // the cap.
    EXPECT_NEAR(section.Paragraphs[1].SpaceBefore, 2 * kLeading + kLeading / 2, 1e-5)
        << "two zone lines left unfilled push the picture down";
}

TEST_F(PrintPdfInlinePicturesTest, WhatFollowsAShortDropCapSceneStartsBelowTheCap) {
    request.UseDropCap = true;
    // The first scene leaves two zone lines empty; the second, built by a lambda called on the
    // spot, is long enough to fill all three.
    for (const auto& [text, clearance] : std::vector<std::pair<std::string, double>>{{"Short.", 2 * kLeading},
                                                                                     {[] {
                                                                                          std::string many;
                                                                                          for (int i = 0; i < 80; ++i)
                                                                                              many += "word ";
                                                                                          return many + "end.";
                                                                                      }(),
                                                                                      0}}) {
        pdf::Section& section = NewSection();
        AddDeltaToSection(book, section, Delta(R"([{"insert":")" + text + R"(\n"}])"), TextRenderMode::Story, true);
        AddSceneBreak(book, section);
        ASSERT_FALSE(section.Paragraphs.empty());
        EXPECT_FALSE(section.Paragraphs[0].Frames.empty());
        // The break is the last paragraph, so the one before it is either the clearance or the
        // scene's own text.
        const pdf::Paragraph& beforeBreak = section.Paragraphs[section.Paragraphs.size() - 2];
        if (clearance > 0) {
            // Here the clearance is an empty paragraph whose single exact line is 28.6 points
            // high, not extra space on the break.
            EXPECT_TRUE(beforeBreak.Inlines.empty());
            EXPECT_EQ(beforeBreak.Spacing.Rule, pdf::LineSpacingRule::Exact);
            EXPECT_NEAR(beforeBreak.Spacing.Value, clearance, 1e-5) << "the break clears the two unfilled lines";
        } else {
            EXPECT_FALSE(beforeBreak.Inlines.empty()) << "a scene that fills the zone needs no clearance";
        }
    }
}

TEST_F(PrintPdfInlinePicturesTest, AMalformedPictureEndsTheSceneWithAMessage) {
    // Three different faults: no comma ahead of the data, characters outside the base64 alphabet,
    // and legal base64 that holds no picture.
    for (const char* uri : {"data:image/png;base64", "data:image/png;base64,@@@@", "data:image/png;base64,AAAA"}) {
        SCOPED_TRACE(uri);
        request.InlineImages = std::map<std::string, std::string>{{"img-1", uri}};
        // Each URI gets a new book because the id stays the same, and a book reuses the bytes it
        // has already decoded for a picture.
        PrintPdfBook fresh(request);
        pdf::Section section;
        try {
            AddDeltaToSection(fresh, section, Delta(R"([{"insert":{"image":"img-1"}}])"), TextRenderMode::Story, false);
            ADD_FAILURE() << "the picture was taken";
        } catch (const std::invalid_argument& e) {
            // Searching backwards from position 0 can match only at the start, so this checks the
            // prefix and leaves the rest of the message free.
            EXPECT_EQ(std::string(e.what()).rfind("The inline picture ", 0), 0u) << e.what();
        }
        EXPECT_TRUE(section.Paragraphs.empty());
    }
}

}  // namespace
}  // namespace orv::selfpublish::printpdf::testing
