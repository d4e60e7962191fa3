// The strict BMP reader: bit depths and layouts it must read, and damaged files it must refuse without reading past
// their end.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/ImageCodec.h"
#include "imaging/ImagingError.h"
#include "tests/imaging/ImageTools.h"

namespace orv::imaging {
namespace {

using orv::testing::NearColor;

// Builds BMP files field by field, so each test can change exactly the field it is about.
struct BmpBuilder {
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint16_t planes = 1;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    // In a BMP, 0 means the full palette for the depth. The 1-bit case relies on this: it leaves
    // the field at 0 and supplies two entries.
    std::uint32_t coloursUsed = 0;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    std::vector<std::uint32_t> masks;    // after a 40-byte header, for bit fields
    std::vector<std::uint8_t> pixels;    // rows as stored, padding included
    std::int64_t offsetAdjust = 0;       // added to the computed pixel offset

    // Writes the 14-byte file header, the 40-byte info header, masks, palette, filler up to the
    // pixel offset, then the pixels. Nothing is validated, because the rejection cases need
    // inconsistent fields to reach the file unchanged.
    std::vector<std::uint8_t> Build() const {
        std::vector<std::uint8_t> out;
        // BMP numbers are little-endian, so the lowest byte goes first: 0x07E0 becomes E0 07.
        auto u16 = [&](std::uint32_t v) { out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
        auto u32 = [&](std::uint32_t v) {
            out.insert(out.end(),
                       {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
        };
        // Plain 24-bit files get 14 + 40 = 54, and three masks raise that to 66. An adjustment of
        // -20 declares 34, a position inside the info header.
        const std::uint32_t offset =
            static_cast<std::uint32_t>(14 + 40 + 4 * masks.size() + 4 * palette.size() + offsetAdjust);
        out.insert(out.end(), {'B', 'M'});
        u32(static_cast<std::uint32_t>(offset + pixels.size()));
        u32(0);
        u32(offset);
        u32(40);
        // The cast keeps the two's complement bits, so a height of -2 is written as FE FF FF FF.
        u32(static_cast<std::uint32_t>(width));
        u32(static_cast<std::uint32_t>(height));
        u16(planes);
        u16(bitsPerPixel);
        u32(compression);
        u32(static_cast<std::uint32_t>(pixels.size()));
        u32(2835);
        u32(2835);
        u32(coloursUsed);
        u32(0);
        for (auto m : masks) u32(m);
        // A value of 0x00RRGGBB written low byte first comes out as blue, green, red, zero, which
        // is the order of a BMP palette entry.
        for (auto c : palette) u32(c);
        while (out.size() < offset) out.push_back(0);
        // With a negative offsetAdjust the filler loop adds nothing, so the pixels still follow
        // the headers while the declared offset points before them.
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
};

// 2 × 2, 24 bits, bottom-up: bottom row blue, green; top row red, white.
BmpBuilder TwoByTwo24() {
    BmpBuilder b;
    // Stored rows are multiples of 4 bytes: two pixels of blue, green, red take 6 bytes, and two
    // zeros fill the row to 8.
    b.pixels = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    return b;
}

TEST(BmpRead, ValidLayouts) {
    const Color red = Color::FromRgb(255, 0, 0), green = Color::FromRgb(0, 255, 0), blue = Color::FromRgb(0, 0, 255);
    const Color white = kWhite;
    struct Case {
        const char* name;
        std::function<BmpBuilder()> make;
        Color topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"24-bit bottom-up", TwoByTwo24, red, white, blue, green},
        {"24-bit top-down",
         [] {
             auto b = TwoByTwo24();
             // A negative height means the rows are stored from the top down. The same bytes then
             // show blue and green in the top row, so the expected rows swap.
             b.height = -2;
             return b;
         },
         blue, green, red, white},
        {"8-bit palette",
         [] {
             BmpBuilder b;
             b.bitsPerPixel = 8;
             b.coloursUsed = 3;
             b.palette = {0xFF0000, 0x00FF00, 0x0000FF};
             // One index byte per pixel, padded to 4. The bottom row comes first: 2, 1 is blue,
             // green, and then 0, 2 is red, blue.
             b.pixels = {2, 1, 0, 0, 0, 2, 0, 0};
             return b;
         },
         red, blue, blue, green},
        {"1-bit palette",
         [] {
             BmpBuilder b;
             b.bitsPerPixel = 1;
             b.palette = {0x000000, 0xFFFFFF};
             // The highest bit is the leftmost pixel. 0x40 starts with bits 01, giving black,
             // white at the bottom; 0x80 starts with 10, giving white, black at the top.
             b.pixels = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
             return b;
         },
         white, kBlack, kBlack, white},
        {"4-bit palette",
         [] {
             BmpBuilder b;
             b.bitsPerPixel = 4;
             b.coloursUsed = 3;
             b.palette = {0xFF0000, 0x00FF00, 0x0000FF};
             // The high half of a byte is the left pixel: 0x21 reads as indices 2, 1 and 0x02 as
             // 0, 2.
             b.pixels = {0x21, 0, 0, 0, 0x02, 0, 0, 0};
             return b;
         },
         red, blue, blue, green},
        {"16-bit 565 bit fields",
         [] {
             BmpBuilder b;
             b.bitsPerPixel = 16;
             b.compression = 3;
             b.masks = {0xF800, 0x07E0, 0x001F};
             // Little-endian 16-bit pixels: 0x001F is blue, 0x07E0 green, 0xF800 red and 0xFFFF
             // white. Two pixels fill 4 bytes, so no padding is needed.
             b.pixels = {0x1F, 0x00, 0xE0, 0x07, 0x00, 0xF8, 0xFF, 0xFF};
             return b;
         },
         red, white, blue, green},
        {"32-bit with zero alpha bytes is opaque",
         [] {
             BmpBuilder b;
             b.bitsPerPixel = 32;
             // The fourth byte of a pixel is zero throughout. Reading it as alpha would make the
             // whole picture vanish, so without an alpha mask the reader has to treat it as
             // unused.
             b.pixels = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0};
             return b;
         },
         red, white, blue, green},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = c.make().Build();
        // The header-only read must agree with the decoder, and must report 2 rather than -2 for
        // the top-down case.
        EXPECT_EQ(ReadImageInfo(bytes), (ImageInfo{ImageFormat::Bmp, 2, 2}));
        const Bitmap bitmap = DecodeImage(bytes);
        ASSERT_EQ(bitmap.Width(), 2);
        ASSERT_EQ(bitmap.Height(), 2);
        // The tolerance of 0 also covers the bit-field case: a full 5-bit or 6-bit channel has to
        // widen to exactly 255.
        EXPECT_TRUE(NearColor(bitmap.ColorAt(0, 0), c.topLeft, 0));
        EXPECT_TRUE(NearColor(bitmap.ColorAt(1, 0), c.topRight, 0));
        EXPECT_TRUE(NearColor(bitmap.ColorAt(0, 1), c.bottomLeft, 0));
        EXPECT_TRUE(NearColor(bitmap.ColorAt(1, 1), c.bottomRight, 0));
    }
}

TEST(BmpRead, AlphaBitFieldsKeepTranslucency) {
    BmpBuilder b;
    b.width = 1;
    b.height = 1;
    b.bitsPerPixel = 32;
    b.compression = 6;
    // Compression 6 carries a fourth mask, for alpha, after the three colour masks.
    b.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    // Read little-endian this is 0x80FF0000: alpha 0x80 is 128 and red is 255.
    b.pixels = {0x00, 0x00, 0xFF, 0x80};
    const Bitmap bitmap = DecodeImage(b.Build());
    EXPECT_TRUE(NearColor(bitmap.ColorAt(0, 0), Color::FromRgb(255, 0, 0, 128), 1));
}

TEST(BmpRead, RunLengthSkipsLeaveTransparentPixels) {
    BmpBuilder b;
    b.width = 4;
    b.height = 2;
    b.bitsPerPixel = 8;
    b.compression = 1;
    b.coloursUsed = 2;
    b.palette = {0xFF0000, 0x0000FF};
    // Bottom row: two red, then a jump of one column and one row; top row from column 2: one blue; end.
    b.pixels = {2, 0, 0, 2, 0, 1, 1, 1, 0, 1};
    // The bytes decode as pairs. 2, 0 paints two pixels of index 0; the escape 0, 2 takes the
    // offsets 0 and 1, keeping column 2 and moving up one row; 1, 1 paints one pixel of index 1;
    // 0, 1 ends the picture.
    const Bitmap bitmap = DecodeImage(b.Build());
    EXPECT_TRUE(NearColor(bitmap.ColorAt(0, 1), Color::FromRgb(255, 0, 0), 0));
    EXPECT_TRUE(NearColor(bitmap.ColorAt(1, 1), Color::FromRgb(255, 0, 0), 0));
    // No run touches this pixel. It must stay transparent rather than take palette entry 0, which
    // is red here.
    EXPECT_EQ(bitmap.ColorAt(2, 1), kTransparent);
    EXPECT_EQ(bitmap.ColorAt(0, 0), kTransparent);
    EXPECT_TRUE(NearColor(bitmap.ColorAt(2, 0), Color::FromRgb(0, 0, 255), 0));
}

struct Rejection {
    const char* name;
    std::function<std::vector<std::uint8_t>()> make;
    bool headerAlreadyBad;  // whether a header-only read must refuse it too
};

// Starts from a file that decodes and applies one change before building, so the refusal can be
// traced to that change. Build runs afterwards and recomputes the offset and sizes from the
// changed fields.
std::vector<std::uint8_t> With(std::function<void(BmpBuilder&)> change) {
    BmpBuilder b = TwoByTwo24();
    change(b);
    return b.Build();
}

const Rejection kRejections[] = {
    {"truncated file header",
     [] {
         // The signature is present, so the file counts as a BMP and the error must say so,
         // although the 14-byte header is incomplete.
         return std::vector<std::uint8_t>{'B', 'M', 0, 0, 0};
     },
     true},
    {"truncated info header",
     [] {
         auto bytes = TwoByTwo24().Build();
         // Leaves the file header and 16 of the info header's 40 bytes.
         bytes.resize(30);
         return bytes;
     },
     true},
    {"truncated pixel data",
     [] {
         auto bytes = TwoByTwo24().Build();
         // Keeps 67 of 70 bytes. The header fields are all plausible, so the header-only read can
         // refuse this only by comparing them with the number of bytes present.
         bytes.resize(bytes.size() - 3);
         return bytes;
     },
     true},
    {"pixel offset beyond the end",
     [] {
         auto bytes = TwoByTwo24().Build();
         bytes[11] = 0x10;  // offset 4096 + 54 in a 70-byte file
         return bytes;
     },
     true},
    {"pixel offset leaving too little data",
     [] {
         auto bytes = TwoByTwo24().Build();
         // Byte 10 is the low byte of the pixel offset. Moving it from 54 to 58 leaves 12 bytes
         // where the rows need 16.
         bytes[10] += 4;
         return bytes;
     },
     true},
    {"pixel offset inside the header", [] { return With([](BmpBuilder& b) { b.offsetAdjust = -20; }); }, true},
    {"zero width", [] { return With([](BmpBuilder& b) { b.width = 0; }); }, true},
    {"negative width", [] { return With([](BmpBuilder& b) { b.width = -2; }); }, true},
    {"zero height", [] { return With([](BmpBuilder& b) { b.height = 0; }); }, true},
    {"huge width", [] { return With([](BmpBuilder& b) { b.width = 100000; }); }, true},
    {"huge sides in a small file",
     [] {
         return With([](BmpBuilder& b) {
             // A row would take 180000 bytes and the picture 10.8 billion, more than 32 bits can
             // hold. A size computed in 32 bits would wrap and could seem to fit.
             b.width = 60000;
             b.height = 60000;
         });
     },
     true},
    {"smallest negative height", [] { return With([](BmpBuilder& b) { b.height = INT32_MIN; }); }, true},
    {"bit depth 7", [] { return With([](BmpBuilder& b) { b.bitsPerPixel = 7; }); }, true},
    {"bit depth 64", [] { return With([](BmpBuilder& b) { b.bitsPerPixel = 64; }); }, true},
    {"bit depth 0", [] { return With([](BmpBuilder& b) { b.bitsPerPixel = 0; }); }, true},
    {"two planes", [] { return With([](BmpBuilder& b) { b.planes = 2; }); }, true},
    {"embedded JPEG", [] { return With([](BmpBuilder& b) { b.compression = 4; }); }, true},
    {"RLE8 at 24 bits", [] { return With([](BmpBuilder& b) { b.compression = 1; }); }, true},
    {"bit fields at 24 bits",
     [] {
         return With([](BmpBuilder& b) {
             b.compression = 3;
             // The masks themselves are well formed, so the depth of 24 bits is the only reason to
             // refuse.
             b.masks = {0xFF0000, 0xFF00, 0xFF};
         });
     },
     true},
    {"overlapping masks",
     [] {
         return With([](BmpBuilder& b) {
             b.bitsPerPixel = 32;
             b.compression = 3;
             // The third mask also claims the bits of the second, 0x0000FF00.
             b.masks = {0x00FF0000, 0x0000FF00, 0x0000FFFF};
             // Two by two pixels of 4 bytes need 16 bytes. Supplying them all keeps missing data
             // from being the cause of the refusal.
             b.pixels.assign(16, 0);
         });
     },
     true},
    {"mask with a gap",
     [] {
         return With([](BmpBuilder& b) {
             b.bitsPerPixel = 32;
             b.compression = 3;
             // The first mask covers bits 12 to 15 and 20 to 23 with a hole between them. The
             // other two avoid its bits, so overlap is not what is tested.
             b.masks = {0x00F0F000, 0x0000000F, 0x00000F00};
             b.pixels.assign(16, 0);
         });
     },
     true},
    {"16-bit mask beyond 16 bits",
     [] {
         return With([](BmpBuilder& b) {
             b.bitsPerPixel = 16;
             b.compression = 3;
             // The first mask uses bits 19 to 23, which a 16-bit pixel does not have.
             b.masks = {0xF80000, 0x07E0, 0x001F};
             b.pixels.assign(8, 0);
         });
     },
     true},
    {"palette larger than the depth allows",
     [] {
         return With([](BmpBuilder& b) {
             b.bitsPerPixel = 1;
             // One bit can select only two colours.
             b.coloursUsed = 3;
             b.palette = {0, 0, 0};
             b.pixels.assign(8, 0);
         });
     },
     true},
    {"palette index outside the palette",
     [] {
         return With([](BmpBuilder& b) {
             b.bitsPerPixel = 8;
             b.coloursUsed = 2;
             b.palette = {0xFF0000, 0x00FF00};
             // Index 5 appears in a palette of two. The header is consistent, so only reading the
             // pixels reveals it, and the flag below is false.
             b.pixels = {0, 5, 0, 0, 0, 1, 0, 0};
         });
     },
     false},
    {"RLE run past the row end",
     [] {
         return With([](BmpBuilder& b) {
             b.bitsPerPixel = 8;
             b.compression = 1;
             b.coloursUsed = 1;
             b.palette = {0xFF0000};
             // A run of 200 pixels starts in a row of two. The end marker 0, 1 follows correctly,
             // leaving the run as the only damage.
             b.pixels = {200, 0, 0, 1};
         });
     },
     false},
    {"RLE jump past the image",
     [] {
         return With([](BmpBuilder& b) {
             b.bitsPerPixel = 8;
             b.compression = 1;
             b.coloursUsed = 1;
             b.palette = {0xFF0000};
             // The escape 0, 2, 9, 0 jumps nine columns to the right in an image two wide, before
             // a pixel is painted there.
             b.pixels = {0, 2, 9, 0, 1, 0, 0, 1};
         });
     },
     false},
    {"RLE absolute run cut short",
     [] {
         return With([](BmpBuilder& b) {
             b.bitsPerPixel = 8;
             b.compression = 1;
             b.coloursUsed = 1;
             b.palette = {0xFF0000};
             // 0, 4 announces four literal index bytes, but only two follow.
             b.pixels = {0, 4, 0, 0};
         });
     },
     false},
    {"RLE without an end marker",
     [] {
         return With([](BmpBuilder& b) {
             b.bitsPerPixel = 8;
             b.compression = 1;
             b.coloursUsed = 1;
             b.palette = {0xFF0000};
             // One complete run, then the data stops without the closing 0, 1.
             b.pixels = {2, 0};
         });
     },
     false},
    {"unknown header size",
     [] {
         auto bytes = TwoByTwo24().Build();
         // Byte 14 is the low byte of the info header's size, changed from 40 to 41.
         bytes[14] = 41;
         return bytes;
     },
     true},
};

class BmpRejection : public ::testing::TestWithParam<Rejection> {};

TEST_P(BmpRejection, FailsWithAMessage) {
    const auto bytes = GetParam().make();
    // A copy of exactly the file's size, so a read past the end is caught by the address sanitizer builds.
    const std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());
    // A try block rather than EXPECT_THROW, because the message is checked too: it must name the
    // format.
    try {
        (void)DecodeImage(exact);
        FAIL() << "decoded a damaged file";
    } catch (const ImageFormatError& error) {
        EXPECT_NE(std::string(error.what()).find("BMP"), std::string::npos) << error.what();
    }
    // Where the flag is false nothing is asserted about the header-only read, since the damage
    // lies in the pixel data.
    if (GetParam().headerAlreadyBad) {
        EXPECT_FALSE(ReadImageInfo(exact).has_value());
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "bit depth 7" becomes
// "bit_depth_7". Two case names that differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Damaged, BmpRejection, ::testing::ValuesIn(kRejections), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        // The cast matters because std::isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
});

}  // namespace
}  // namespace orv::imaging
