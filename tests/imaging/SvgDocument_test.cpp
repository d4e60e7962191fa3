// SVG loading: bounds from size or viewBox, rendering at a size checked by pixels, recording, refusing non-SVG.
#include "imaging/SvgDocument.h"

#include <gtest/gtest.h>

#include <string_view>

#include "imaging/ImageCodec.h"
#include "support/TempFolder.h"
#include "tests/imaging/ImageTools.h"

namespace orv::imaging {
namespace {

using orv::testing::NearColor;

// The length is passed along with the pointer, so the text needs no terminating zero and an empty
// view is a valid argument.
std::optional<SvgDocument> LoadText(std::string_view text) {
    return SvgDocument::Load({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(SvgBounds, FromSizeOrViewBox) {
    const struct {
        const char* name;
        const char* svg;
        Rect bounds;
    } cases[] = {
        {"width and height", R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="100"/>)",
         Rect::FromXywh(0, 0, 400, 100)},
        {"viewBox only", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 256"/>)",
         Rect::FromXywh(0, 0, 512, 256)},
        {"size wins over viewBox",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32" viewBox="0 0 512 256"/>)",
         Rect::FromXywh(0, 0, 64, 32)},
        {"neither", R"(<svg xmlns="http://www.w3.org/2000/svg"/>)", Rect{}},
    };
    for (const auto& c : cases) {
        const auto document = LoadText(c.svg);
        // The case with neither size nor viewBox must load as well: empty bounds are a valid
        // result, not a failed load.
        ASSERT_TRUE(document.has_value()) << c.name;
        EXPECT_EQ(document->Bounds(), c.bounds) << c.name;
    }
}

TEST(SvgLoad, RefusesWhatIsNotSvg) {
    // Refusal is an empty optional rather than an exception, for text that is empty, cut off or of
    // another format, and for a missing file.
    for (const char* text : {"", "plain text", "<svg", "{\"svg\": true}"}) {
        EXPECT_FALSE(LoadText(text).has_value()) << text;
    }
    orv::testing::TempFolder folder;
    EXPECT_FALSE(SvgDocument::LoadFile(folder / "missing.svg").has_value());
}

constexpr std::string_view kCircle = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
                                     R"(<circle cx="256" cy="256" r="200" fill="#ff0000"/></svg>)";

TEST(SvgRender, DrawsAtTheAskedSize) {
    const auto document = LoadText(kCircle);
    ASSERT_TRUE(document.has_value());
    // The square viewBox is scaled by 1/8 across and 1/16 down, so the circle becomes an ellipse
    // around (32, 16) with radii 25 and 12.5.
    const Bitmap bitmap = document->Render(64, 32);
    ASSERT_EQ(bitmap.Width(), 64);
    ASSERT_EQ(bitmap.Height(), 32);
    EXPECT_TRUE(NearColor(bitmap.ColorAt(32, 16), Color::FromRgb(255, 0, 0), 0));
    // This pixel lies about 24 left of the centre. A circle fitted without stretching would have
    // radius 12.5 and leave it empty.
    EXPECT_TRUE(NearColor(bitmap.ColorAt(8, 16), Color::FromRgb(255, 0, 0), 0));  // stretched across the width
    EXPECT_EQ(bitmap.ColorAt(1, 1).a, 0);
    EXPECT_EQ(bitmap.ColorAt(62, 30).a, 0);
}

TEST(SvgRender, ScaledRecordingKeepsItsShape) {
    const auto document = LoadText(kCircle);
    ASSERT_TRUE(document.has_value());
    const Picture icon = document->ToPicture(Rect::FromXywh(0, 0, 512, 512));
    Bitmap target(100, 100);
    {
        // The canvas's scope ends before the pixels are read, so the checks don't depend on when
        // drawing reaches the bitmap.
        Canvas canvas(target);
        // Translate has to come before Scale: unit 256 then lands on 10 + 256 * 26 / 512 = 23. In
        // the other order the offset would shrink to about half a pixel.
        canvas.Translate(10, 10);
        canvas.Scale(26.0f / 512, 26.0f / 512);
        canvas.DrawPicture(icon);
    }
    // 26 pixels for 512 units: the circle (radius 200 units, about 10 pixels) is centred on (23, 23).
    EXPECT_TRUE(NearColor(target.ColorAt(23, 23), Color::FromRgb(255, 0, 0), 0));
    // This pixel is inside the icon's 26-pixel square but about 17 from its centre, so outside the
    // circle; (40, 23) is past the square, which ends at 36.
    EXPECT_EQ(target.ColorAt(11, 11).a, 0);
    EXPECT_EQ(target.ColorAt(40, 23).a, 0);
}

TEST(SvgRender, DrawIntoFitsADocumentWithoutAnySize) {
    const auto document = LoadText(R"(<svg><rect x="0" y="0" width="100%" height="100%" fill="blue"/></svg>)");
    ASSERT_TRUE(document.has_value());
    EXPECT_TRUE(document->Bounds().Empty());
    EXPECT_EQ(document->Render(8, 8).ColorAt(4, 4).a, 0);  // no size of its own: nothing to stretch
    Bitmap target(20, 20);
    {
        Canvas canvas(target);
        // The rectangle supplies the size that the document lacks, so its 100% sides resolve to 10
        // pixels and cover 5 to 15 both ways.
        document->DrawInto(canvas, Rect::FromXywh(5, 5, 10, 10));
    }
    EXPECT_TRUE(NearColor(target.ColorAt(10, 10), Color::FromRgb(0, 0, 255), 0));
    EXPECT_EQ(target.ColorAt(2, 2).a, 0);
    // Had the percentages been taken from the 20-pixel canvas, the blue would reach this pixel.
    EXPECT_EQ(target.ColorAt(16, 16).a, 0);
}

TEST(SvgRender, ExternalFilesAreNotLoaded) {
    orv::testing::TempFolder folder;
    Bitmap red(4, 4);
    red.Clear(Color::FromRgb(255, 0, 0));
    // The file really exists and holds an opaque red image, so an empty pixel below means that the
    // link was not followed, not that the file was missing.
    WriteFileBytes(folder / "secret.png", EncodePng(red));
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                            R"(width="4" height="4"><image width="4" height="4" xlink:href="file://)" +
                            (folder / "secret.png").string() + R"("/></svg>)";
    const auto document = LoadText(svg);
    // The link doesn't make the document invalid: it loads, and just the image stays undrawn.
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->Render(4, 4).ColorAt(2, 2).a, 0);
}

}  // namespace
}  // namespace orv::imaging
