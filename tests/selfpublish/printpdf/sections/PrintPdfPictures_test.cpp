// Pictures of the print-ready PDF: strict data URIs decoded once per export, and the chapter picture's box.
#include "selfpublish/printpdf/PrintPdfPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "SectionsFixture.h"
#include "imaging/Base64.h"
#include "imaging/ImageCodec.h"
#include "support/TempFolder.h"

namespace orv::selfpublish::printpdf {
namespace {

using testing::PictureIn;
using testing::PngDataUri;
using testing::SixByNine;

// Only std::invalid_argument is turned into text. Any other exception leaves the helper and fails
// the test, and a call that succeeds returns a phrase that matches none of the expected messages.
std::string FailureOf(PrintPdfBook& book, const std::string& dataUri) {
    try {
        PictureFor(book, dataUri, "chapter picture");
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "no failure";
}

// Sharing is checked by pointer: the same URI must return the very same bytes object, and a
// different URI another one, which leaves two entries in the book.
TEST(PrintPdfPictureFor, EachDataUriIsDecodedOnceAndSharedByEveryUse) {
    const auto request = SixByNine();
    PrintPdfBook book(request);
    const std::string wide = PngDataUri(20, 10);
    const PictureBytes first = PictureFor(book, wide, "chapter picture");
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, imaging::DecodeBase64(wide.substr(wide.find(',') + 1)));
    // The description is left out here; it only serves the failure messages and has no part in
    // finding a picture already decoded.
    EXPECT_EQ(PictureFor(book, wide).get(), first.get());
    EXPECT_NE(PictureFor(book, PngDataUri(10, 20)).get(), first.get());
    EXPECT_EQ(book.Pictures.size(), 2u);
}

TEST(PrintPdfPictureFor, MalformedOrUndecodablePicturesFailNamingTheFault) {
    const std::string png = PngDataUri(4, 4);
    const std::string payload = png.substr(png.find(',') + 1);
    const std::string notValid = "The chapter picture is not a valid picture data URI.";
    const std::string unreadable = "The chapter picture could not be read: ";
    // The first four cases break the URI's form and get one fixed message. The others have a sound
    // header, so they fail later, in decoding, and the message goes on with the reason. Cutting
    // three characters from the payload leaves a length that is not a multiple of four, which
    // padded Base64 cannot have.
    struct Case {
        const char* name;
        std::string dataUri;
        std::string message;  // the whole message, or its beginning when it ends in ": "
    } cases[] = {
        {"no comma", "data:image/png;base64" + payload, notValid},
        {"no colon in the header", "image/png;base64," + payload, notValid},
        {"not Base64 data", "data:image/png," + payload, notValid},
        {"empty", "", notValid},
        {"bad Base64", "data:image/png;base64,@@@@", unreadable + "The picture's data is not valid Base64"},
        {"cut Base64", "data:image/png;base64," + payload.substr(0, payload.size() - 3),
         unreadable + "The picture's data is not valid Base64"},
        {"no picture", "data:image/png;base64," + imaging::EncodeBase64(std::vector<std::uint8_t>{'h', 'i', '!'}),
         unreadable + "The data is not an image of a supported format"},
        {"cut picture", "data:image/png;base64," + imaging::EncodeBase64([&] {
                            // The bytes are halved before encoding, so the Base64 itself is valid
                            // and the failure can only come from reading the image.
                            auto bytes = imaging::DecodeBase64(payload);
                            bytes.resize(bytes.size() / 2);
                            return bytes;
                        }()),
         unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = SixByNine();
        PrintPdfBook book(request);
        const std::string message = FailureOf(book, c.dataUri);
        // A message ending this way is compared only by its beginning, since the wording of the
        // image reader's reason is not fixed here; the size check still demands that some reason
        // follows.
        if (c.message.ends_with(": ")) {
            EXPECT_TRUE(message.starts_with(c.message)) << message;
            EXPECT_GT(message.size(), c.message.size()) << "the reader's reason follows";
        } else {
            EXPECT_EQ(message, c.message);
        }
        // A picture that failed must not be stored, or a later use of the same URI would find it
        // and skip the error.
        EXPECT_TRUE(book.Pictures.empty());
    }
}

TEST(PrintPdfPictureFor, AWebpPictureIsTakenAsItIsWhateverItsLabelSays) {
    orv::testing::TempFolder folder;
    const auto webp = folder / "harbour.webp";
    // The test needs a real WebP file and has ImageMagick write one; where the command is absent
    // or lacks WebP support, the test is skipped rather than failed.
    if (std::system(("convert -size 60x20 xc:navy 'webp:" + webp.string() + "' > /dev/null 2>&1").c_str()) != 0) {
        GTEST_SKIP() << "ImageMagick cannot write WebP here";
    }
    const auto bytes = imaging::ReadFileBytes(webp);
    auto request = SixByNine();
    request.OutsideMargin = 0.75f;
    PrintPdfBook book(request);
    // The same WebP bytes are offered under a true and a false label. Both must come back
    // unconverted, with the size read from the data itself.
    for (const char* label : {"image/webp", "image/png"}) {
        const std::string uri = std::string("data:") + label + ";base64," + imaging::EncodeBase64(bytes);
        EXPECT_EQ(*PictureFor(book, uri, "chapter picture"), bytes) << label;
        // CalculateChapterImageSize takes the bare Base64 payload, so the header up to the comma
        // is cut off first. The 60 by 20 picture fills half of the 324-point text width: 162 by
        // 54.
        const PictureSize size = CalculateChapterImageSize(uri.substr(uri.find(',') + 1), request);
        EXPECT_NEAR(size.Width, 162, 1e-6);
        EXPECT_NEAR(size.Height, 54, 1e-6);
    }
}

TEST(PrintPdfChapterPicture, FitsTheBoxOfItsSizeClassKeepingItsProportions) {
    // Text width 4.5 inches (324 points) between 0.75-inch margins; text block height 7.3 inches (525.6 points).
    auto request = SixByNine();
    request.OutsideMargin = 0.75f;
    struct Case {
        std::int32_t sizeClass;
        int width, height;
        double fittedWidth, fittedHeight;
    } cases[] = {
        {1, 200, 100, 162, 81},        // medium: half the width, as wide as the box allows
        {1, 100, 200, 52.56, 105.12},  // medium: a fifth of the height caps a tall picture
        {0, 400, 100, 81, 20.25},      // small: a quarter of the width
        {3, 100, 100, 131.4, 131.4},   // full: a quarter of the height
        {9, 200, 100, 162, 81},        // unknown: medium
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeClass);
        request.ChapterImageSize = c.sizeClass;
        const std::string uri = PngDataUri(c.width, c.height);
        const PictureSize size = CalculateChapterImageSize(uri.substr(uri.find(',') + 1), request);
        EXPECT_NEAR(size.Width, c.fittedWidth, 1e-6);
        EXPECT_NEAR(size.Height, c.fittedHeight, 1e-6);
    }
}

TEST(PrintPdfChapterPicture, ParagraphSpacingFollowsThePlacement) {
    auto request = SixByNine();
    request.OutsideMargin = 0.75f;
    const std::string uri = PngDataUri(200, 100);
    struct Case {
        int placement;
        double before, after;
    } cases[] = {{0, 0, 14.4}, {1, 18, 14.4}, {2, 14.4, 14.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        PrintPdfBook book(request);
        // The section stands outside the book's document: AddChapterImage appends to whichever
        // section it is given and uses the book for the layout and the stored pictures.
        pdf::Section section;
        AddChapterImage(book, section, uri, c.placement);
        ASSERT_EQ(section.Paragraphs.size(), 1u);
        const pdf::Paragraph& paragraph = section.Paragraphs[0];
        EXPECT_EQ(paragraph.Align, pdf::Alignment::Center);
        EXPECT_NEAR(paragraph.SpaceBefore, c.before, 1e-9);
        EXPECT_NEAR(paragraph.SpaceAfter, c.after, 1e-9);
        const pdf::InlinePicture* picture = PictureIn(paragraph);
        ASSERT_NE(picture, nullptr);
        EXPECT_NEAR(picture->Width, 162, 1e-6);
        EXPECT_NEAR(picture->Height, 81, 1e-6);
        // The paragraph must point at the book's stored bytes rather than a copy; the book is new
        // for each case, so its first entry is this picture.
        EXPECT_EQ(picture->Bytes.get(), book.Pictures.begin()->second.get());
    }
}

}  // namespace
}  // namespace orv::selfpublish::printpdf
