// Decoding fixtures written by ImageMagick, PNG and JPEG round trips, header-only size reads and the JPEG quality.
#include "imaging/ImageCodec.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "imaging/ImagingError.h"
#include "support/TempFolder.h"
#include "tests/imaging/ImageTools.h"

namespace orv::imaging {
namespace {

using orv::testing::NearColor;

constexpr Color kRed = Color::FromRgb(255, 0, 0);
constexpr Color kBlue = Color::FromRgb(0, 0, 255);
// Rec. 709 luma of pure red and pure blue, as ImageMagick's grey conversion gives them.
constexpr Color kRedGray = Color::FromRgb(54, 54, 54);
// 0.0722 × 255 is 18.4 for blue, as 0.2126 × 255 is 54.2 for red.
constexpr Color kBlueGray = Color::FromRgb(18, 18, 18);

struct FixtureCase {
    const char* name;
    // The part before the colon picks ImageMagick's output format and the part after it is the
    // file name.
    const char* file;
    const char* options;  // ImageMagick options between the drawing and the output
    ImageFormat format;
    Color left;
    Color right;
    // Largest allowed difference from the expected colours: 0 for the lossless colour cases, more
    // where grey conversion, alpha rounding or lossy compression shifts values.
    int tolerance;
};

// Every fixture is 8 × 4 pixels: red on the left half, blue on the right.
const FixtureCase kFixtures[] = {
    {"png_truecolour", "PNG24:a.png", "", ImageFormat::Png, kRed, kBlue, 0},
    {"png_palette", "PNG8:a.png", "", ImageFormat::Png, kRed, kBlue, 0},
    {"png_16_bit", "PNG48:a.png", "", ImageFormat::Png, kRed, kBlue, 0},
    {"png_interlaced", "PNG24:a.png", "-interlace PNG", ImageFormat::Png, kRed, kBlue, 0},
    {"png_gray", "PNG:a.png", "-colorspace Gray", ImageFormat::Png, kRedGray, kBlueGray, 3},
    {"jpeg_baseline", "JPEG:a.jpg", "-quality 95", ImageFormat::Jpeg, kRed, kBlue, 40},
    {"jpeg_progressive", "JPEG:a.jpg", "-quality 95 -interlace JPEG", ImageFormat::Jpeg, kRed, kBlue, 40},
    {"jpeg_gray", "JPEG:a.jpg", "-quality 95 -colorspace Gray", ImageFormat::Jpeg, kRedGray, kBlueGray, 12},
    {"jpeg_cmyk", "JPEG:a.jpg", "-quality 95 -colorspace CMYK", ImageFormat::Jpeg, kRed, kBlue, 40},
    {"webp_lossless", "WEBP:a.webp", "-define webp:lossless=true", ImageFormat::Webp, kRed, kBlue, 0},
    {"webp_lossy", "WEBP:a.webp", "-quality 90", ImageFormat::Webp, kRed, kBlue, 40},
    {"bmp_24_bit", "BMP3:a.bmp", "-type TrueColor", ImageFormat::Bmp, kRed, kBlue, 0},
    {"bmp_8_bit_palette", "BMP3:a.bmp", "-type Palette", ImageFormat::Bmp, kRed, kBlue, 0},
    {"bmp_rle8", "BMP3:a.bmp", "-type Palette -compress RLE", ImageFormat::Bmp, kRed, kBlue, 0},
    {"bmp_1_bit", "BMP3:a.bmp", "-colors 2 -type Palette -depth 1", ImageFormat::Bmp, kRed, kBlue, 0},
    {"bmp_v5_translucent", "BMP:a.bmp", "-alpha set -channel A -evaluate set 50% +channel", ImageFormat::Bmp,
     kRed.WithAlpha(128), kBlue.WithAlpha(128), 1},
    {"png_translucent", "PNG32:a.png", "-alpha set -channel A -evaluate set 50% +channel", ImageFormat::Png,
     kRed.WithAlpha(128), kBlue.WithAlpha(128), 1},
    {"bmp_16_bit_565", "BMP:a.bmp", "-alpha off -define bmp:subtype=RGB565", ImageFormat::Bmp, kRed, kBlue, 0},
    {"bmp_v5_32_bit_bit_fields", "BMP:a.bmp", "", ImageFormat::Bmp, kRed, kBlue, 0},
    {"bmp_os2_core_header", "BMP2:a.bmp", "-type TrueColor", ImageFormat::Bmp, kRed, kBlue, 0},
};

class FixtureDecode : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureDecode, DecodesPixelsAndReadsSizeFromHeader) {
    // Skips instead of failing, since the fixtures are generated at run time and cannot exist
    // without the tool.
    if (!orv::testing::HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    const FixtureCase& c = GetParam();
    orv::testing::TempFolder folder;
    const std::string spec = c.file;
    // "PNG24:a.png" is split at the colon: "a.png" names the file here and "PNG24" is handed to
    // RunConvert below.
    const auto path = folder / spec.substr(spec.find(':') + 1);
    // The rectangle's corners are inclusive, so 4,0 to 7,3 paints exactly the right half of the
    // red 8 × 4 canvas.
    const std::string drawing = "-size 8x4 xc:red -fill 'rgb(0,0,255)' -draw 'rectangle 4,0 7,3' ";
    // A fatal failure inside a helper only leaves the helper. This wrapper ends the test as well,
    // before it reads a file that may not exist.
    ASSERT_NO_FATAL_FAILURE(orv::testing::RunConvert(drawing + c.options, path, spec.substr(0, spec.find(':'))));

    const auto info = ReadImageInfoFromFile(path);
    // Has to be fatal, because the next check dereferences the value.
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(*info, (ImageInfo{c.format, 8, 4}));

    const Bitmap bitmap = DecodeImageFile(path);
    ASSERT_EQ(bitmap.Width(), 8);
    ASSERT_EQ(bitmap.Height(), 4);
    // The sampled columns are 0, 1, 6 and 7. They avoid the boundary between columns 3 and 4,
    // where lossy compression mixes the two colours.
    EXPECT_TRUE(NearColor(bitmap.ColorAt(1, 1), c.left, c.tolerance));
    EXPECT_TRUE(NearColor(bitmap.ColorAt(0, 3), c.left, c.tolerance));
    EXPECT_TRUE(NearColor(bitmap.ColorAt(6, 2), c.right, c.tolerance));
    EXPECT_TRUE(NearColor(bitmap.ColorAt(7, 0), c.right, c.tolerance));
}

INSTANTIATE_TEST_SUITE_P(Formats, FixtureDecode, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WebpDecode, AnimationShowsItsFirstFrame) {
    if (!orv::testing::HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    orv::testing::TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(
        orv::testing::RunConvert("-size 8x4 xc:red '(' -size 8x4 xc:blue ')' -loop 0", folder / "anim.webp", "WEBP"));
    const auto bytes = ReadFileBytes(folder / "anim.webp");
    EXPECT_EQ(ReadImageInfo(bytes), (ImageInfo{ImageFormat::Webp, 8, 4}));
    const Bitmap bitmap = DecodeImage(bytes);
    ASSERT_EQ(bitmap.Width(), 8);
    // The second frame is blue, so showing the wrong frame, or a blend of both, fails well beyond
    // the tolerance.
    EXPECT_TRUE(NearColor(bitmap.ColorAt(4, 2), kRed, 40));
}

// A 16 × 8 picture with every kind of pixel a round trip can damage: opaque, half and fully transparent, dark ones.
Bitmap TestPattern() {
    Bitmap bitmap(16, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Rows 0 to 3 are opaque, row 4 is half transparent, row 5 fully transparent, and rows
            // 6 and 7 have alpha 200.
            const auto alpha = static_cast<std::uint8_t>(y < 4 ? 255 : (y == 4 ? 128 : (y == 5 ? 0 : 200)));
            // The factors keep the channels within a byte: x × 16 reaches 240, y × 30 reaches 210
            // and 255 - x × 16 falls to 15.
            const Color c = Color::FromRgb(static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 30),
                                           static_cast<std::uint8_t>(255 - x * 16), alpha);
            bitmap.Row(y)[x] = Premultiply(c);
        }
    }
    return bitmap;
}

TEST(PngRoundTrip, KeepsEveryPremultipliedPixel) {
    const Bitmap original = TestPattern();
    // The compression choice may change the file size but not a pixel.
    for (const auto compression : {PngCompression::Small, PngCompression::Fast}) {
        const auto png = EncodePng(original, compression);
        EXPECT_EQ(SniffFormat(png), ImageFormat::Png);
        const Bitmap decoded = DecodeImage(png);
        ASSERT_EQ(decoded.Width(), 16);
        ASSERT_EQ(decoded.Height(), 8);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x) {
                // PNG stores straight alpha, so encoding divides by alpha and decoding multiplies
                // again. With rounding at both steps the stored value returns exactly: at alpha
                // 128, 100 becomes 199, and 199 × 128 / 255 is 99.9, which rounds to 100.
                EXPECT_EQ(decoded.At(x, y), original.At(x, y)) << "at " << x << "," << y;
            }
        }
    }
}

// cairo's own PNG reader is a second opinion on what was written, straight alpha included.
TEST(PngRoundTrip, IndependentReaderSeesTheSamePixels) {
    orv::testing::TempFolder folder;
    const Bitmap original = TestPattern();
    WriteFileBytes(folder / "p.png", EncodePng(original));
    cairo_surface_t* surface = cairo_image_surface_create_from_png((folder / "p.png").c_str());
    // cairo reports a failed read through the surface's status and not with a null pointer, so
    // this must come before the surface is used.
    ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(surface), 16);
    EXPECT_EQ(cairo_image_surface_get_height(surface), 8);
    const auto* data = cairo_image_surface_get_data(surface);
    // Rows are stepped by cairo's own stride, since it may be larger than 16 × 4 bytes.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            std::uint32_t pixel;
            // cairo keeps a pixel as one premultiplied 32-bit value in native byte order. Copying
            // it avoids reading a byte pointer as an integer.
            std::memcpy(&pixel, data + y * stride + x * 4, 4);
            EXPECT_TRUE(NearColor(Unpremultiply(pixel), original.ColorAt(x, y), 1)) << "at " << x << "," << y;
        }
    }
    cairo_surface_destroy(surface);
}

TEST(JpegRoundTrip, OpaquePixelsComeBackCloseAndAlphaIsIgnored) {
    Bitmap original(32, 16);
    original.Clear(Color::FromRgb(200, 120, 40));
    for (int y = 0; y < 16; ++y) {
        // The colours meet at column 16, a boundary for blocks of 8 and of 16 pixels alike, so no
        // block contains both and the halves stay close to their flat colours.
        for (int x = 16; x < 32; ++x) original.Row(y)[x] = Premultiply(Color::FromRgb(20, 60, 220));
    }
    const auto jpeg = EncodeJpeg(original);
    EXPECT_EQ(SniffFormat(jpeg), ImageFormat::Jpeg);
    const Bitmap decoded = DecodeImage(jpeg);
    ASSERT_EQ(decoded.Width(), 32);
    ASSERT_EQ(decoded.Height(), 16);
    EXPECT_TRUE(NearColor(decoded.ColorAt(4, 8), Color::FromRgb(200, 120, 40), 6));
    EXPECT_TRUE(NearColor(decoded.ColorAt(27, 8), Color::FromRgb(20, 60, 220), 6));

    // Left untouched, so it is fully transparent. JPEG has no alpha, and the premultiplied zeros
    // must come out as black.
    Bitmap transparent(8, 8);
    const Bitmap dark = DecodeImage(EncodeJpeg(transparent));
    EXPECT_TRUE(NearColor(dark.ColorAt(3, 3), kBlack, 2));
}

// The standard luminance quantisation table (ITU T.81, Annex K) in zig-zag order, as libjpeg stores it in files.
constexpr std::array<int, 64> kLuminanceBaseZigZag = {
    16, 11,  12, 14, 12, 10, 16,  14,  13,  14, 18, 17,  16,  19,  24,  40,  26, 24,  22,  22, 24, 49,
    35, 37,  29, 40, 58, 51, 61,  60,  57,  51, 56, 55,  64,  72,  92,  78,  64, 68,  87,  69, 55, 56,
    80, 109, 81, 87, 95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};

// Walks the segments that follow the two-byte start marker until it meets a quantisation table
// (0xDB) and returns its 64 entries in file order. That is zig-zag order, so they compare directly
// with the base table above.
std::array<int, 64> FirstQuantisationTable(const std::vector<std::uint8_t>& jpeg) {
    for (std::size_t at = 2; at + 4 < jpeg.size();) {
        if (jpeg[at] != 0xFF) break;
        const int marker = jpeg[at + 1];
        // Segment lengths are big-endian.
        const int length = (jpeg[at + 2] << 8) | jpeg[at + 3];
        if (marker == 0xDB) {
            std::array<int, 64> table{};
            // Five bytes precede the entries: two of marker, two of length and one that holds the
            // precision and the table number.
            for (int i = 0; i < 64; ++i) table[i] = jpeg[at + 5 + i];
            return table;
        }
        // The length counts its own two bytes but not the two of the marker, hence the extra 2.
        at += 2 + length;
    }
    // The failure is recorded without stopping the caller, which then receives zeros. These cannot
    // match, as the expected entries are at least 1.
    ADD_FAILURE() << "no quantisation table";
    return {};
}

TEST(JpegQuality, DefaultIs85ByTheStandardScaling) {
    Bitmap bitmap(16, 16);
    bitmap.Clear(kWhite);
    const auto table = FirstQuantisationTable(EncodeJpeg(bitmap));
    // libjpeg's quality scaling: below 50 it is 5000 / q, from 50 up 200 - 2q percent of the base table.
    for (int i = 0; i < 64; ++i) {
        // At quality 85 the percentage is 30. The first entry becomes (16 × 30 + 50) / 100 = 5,
        // where the 50 makes the integer division round to nearest, and the clamp keeps entries in
        // the range of a byte without reaching zero.
        const int expected = std::clamp((kLuminanceBaseZigZag[i] * (200 - 2 * 85) + 50) / 100, 1, 255);
        EXPECT_EQ(table[i], expected) << "entry " << i;
    }
    // Quality 50 leaves the base table at 100 percent, so the first entry is 16 instead of 5. This
    // shows that the argument is used.
    EXPECT_NE(FirstQuantisationTable(EncodeJpeg(bitmap, 50))[0], table[0]);
}

TEST(JpegQuality, IndependentEstimateIs85) {
    if (!orv::testing::HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    orv::testing::TempFolder folder;
    Bitmap bitmap(16, 16);
    bitmap.Clear(Color::FromRgb(90, 140, 60));
    WriteFileBytes(folder / "q.jpg", EncodeJpeg(bitmap));
    const std::string command =
        "identify -format %Q '" + (folder / "q.jpg").string() + "' > '" + (folder / "q.txt").string() + "'";
    // The estimate comes back through a text file, because std::system returns only a status.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto text = ReadFileBytes(folder / "q.txt");
    EXPECT_EQ(std::string(text.begin(), text.end()), "85");
}

// Files far larger than the part of them a header read looks at.
TEST(ImageInfo, LargeFilesOfEveryFormat) {
    if (!orv::testing::HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    orv::testing::TempFolder folder;
    const struct {
        const char* spec;
        ImageFormat format;
    } cases[] = {{"PNG24:n.png", ImageFormat::Png},
                 {"JPEG:n.jpg", ImageFormat::Jpeg},
                 {"WEBP:n.webp", ImageFormat::Webp},
                 {"BMP3:n.bmp", ImageFormat::Bmp}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        const std::string spec = c.spec;
        const auto path = folder / spec.substr(spec.find(':') + 1);
        ASSERT_NO_FATAL_FAILURE(
            orv::testing::RunConvert("-size 1500x1000 xc:gray +noise Random", path, spec.substr(0, spec.find(':'))));
        // Random noise hardly compresses, which is what makes the files large. The check guards
        // that premise, since a small file would not exercise a partial read.
        ASSERT_GT(std::filesystem::file_size(path), 100000u);
        EXPECT_EQ(ReadImageInfoFromFile(path), (ImageInfo{c.format, 1500, 1000}));
    }
}

TEST(ImageInfo, JpegSizeIsFoundBehindLargeMetadata) {
    Bitmap bitmap(37, 21);
    bitmap.Clear(kWhite);
    auto jpeg = EncodeJpeg(bitmap);
    // Two 60 KiB application segments in front of the frame header, as cameras write EXIF and thumbnails.
    std::vector<std::uint8_t> padded(jpeg.begin(), jpeg.begin() + 2);
    for (int i = 0; i < 2; ++i) {
        // The length field includes its own two bytes, so 59998 bytes of filler follow. 60000 is
        // 0xEA60 and is written as EA 60.
        const std::size_t length = 60000;
        padded.insert(padded.end(),
                      {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF)});
        padded.insert(padded.end(), length - 2, 0x00);
    }
    // The encoder's remaining segments follow unchanged, and they begin at byte 2 + 2 × 60002 =
    // 120006.
    padded.insert(padded.end(), jpeg.begin() + 2, jpeg.end());
    orv::testing::TempFolder folder;
    WriteFileBytes(folder / "big.jpg", padded);
    // The file read has to get past both segments to reach the frame header, so a small fixed
    // prefix of the file would not be enough.
    EXPECT_EQ(ReadImageInfoFromFile(folder / "big.jpg"), (ImageInfo{ImageFormat::Jpeg, 37, 21}));
    EXPECT_EQ(ReadImageInfo(padded), (ImageInfo{ImageFormat::Jpeg, 37, 21}));
    EXPECT_EQ(DecodeImage(padded).Width(), 37);
}

TEST(JpegDecode, HugeDeclaredSizeIsRefusedBeforeDecoding) {
    Bitmap bitmap(16, 16);
    bitmap.Clear(kWhite);
    auto jpeg = EncodeJpeg(bitmap);
    // Rewrite the frame header to claim 40000 × 40000 pixels: a few bytes that would ask for 6 GiB.
    for (std::size_t at = 2; at + 9 < jpeg.size();) {
        const int length = (jpeg[at + 2] << 8) | jpeg[at + 3];
        // 0xC0 marks the baseline frame header.
        if (jpeg[at + 1] == 0xC0) {
            // After marker, length and one precision byte come height and width, two bytes each,
            // at offsets 5 and 7. 0x9C40 is 40000.
            for (int i = 5; i < 9; i += 2) jpeg[at + i] = 0x9C, jpeg[at + i + 1] = 0x40;
            break;
        }
        at += 2 + length;
    }
    // The header read reports the claimed size even though it exceeds the decode budget. Refusing
    // it is left to the decoder.
    EXPECT_EQ(ReadImageInfo(jpeg), (ImageInfo{ImageFormat::Jpeg, 40000, 40000}));
    EXPECT_THROW(DecodeImage(jpeg), ImageFormatError);
}

TEST(DecodeBudget, LimitsOfSideAndArea) {
    EXPECT_TRUE(FitsDecodeBudget(16384, 16384));  // exactly 2^28 pixels
    // One more column exceeds the area limit by 16384 pixels.
    EXPECT_FALSE(FitsDecodeBudget(16385, 16384));
    // The longest side allowed. The area is tiny here, so the next line fails on the side alone.
    EXPECT_TRUE(FitsDecodeBudget(32767, 1));
    EXPECT_FALSE(FitsDecodeBudget(32768, 1));
    EXPECT_FALSE(FitsDecodeBudget(0, 10));
}

// Small files whose headers declare canvases beyond the budget: each is refused as not decodable from its header,
// before any pixel is allocated (a 20000 × 20000 canvas would otherwise ask for 1.6 GB).
TEST(DecodeBudget, SmallFilesDeclaringHugeImagesAreNotDecodable) {
    Bitmap small(16, 16);
    small.Clear(kWhite);
    auto png = EncodePng(small);
    // Takes the bytes by value, so every call changes its own copy and the same PNG serves two
    // cases.
    const auto declare = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t width,
                            std::uint32_t height) {
        for (int i = 0; i < 4; ++i) {
            // PNG numbers are big-endian. Width starts at byte 16, after the 8-byte signature and
            // the chunk's length and type, and height follows 4 bytes later. The chunk's checksum
            // is not updated, so the message expected below requires the size to be judged first.
            bytes[at + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
            bytes[at + 4 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
        }
        return bytes;
    };
    // An animated WebP's VP8X header: 24-bit canvas width and height minus one, little-endian.
    std::vector<std::uint8_t> webp{'R', 'I', 'F', 'F', 30, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0,
                                   0x02, 0, 0, 0};
    for (const std::uint32_t side : {20000u, 20000u}) {
        const std::uint32_t stored = side - 1;
        // 19999 is 0x4E1F, written as 1F 4E 00. The loop runs once for width and once for height,
        // and the file ends there without any frame.
        for (int i = 0; i < 3; ++i) webp.push_back(static_cast<std::uint8_t>(stored >> (8 * i)));
    }
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"png 20000 x 20000", declare(png, 16, 20000, 20000)},
        {"png 40000 x 1", declare(png, 16, 40000, 1)},
        {"animated webp canvas 20000 x 20000", webp},
    };
    for (const auto& c : cases) {
        try {
            DecodeImage(c.bytes);
            ADD_FAILURE() << c.name << " decoded";
        } catch (const ImageFormatError& error) {
            // The exact text distinguishes a refusal for size from an ordinary failure on these
            // incomplete files.
            EXPECT_STREQ(error.what(), "The image is too large to decode") << c.name;
        }
    }
}

TEST(ImageInfo, HeaderIsReadWithoutTheRestOfTheFile) {
    Bitmap bitmap(300, 200);
    bitmap.Clear(kWhite);
    const auto png = EncodePng(bitmap);
    // The header alone, with the image data cut away, still gives the size, while decoding fails.
    const std::vector<std::uint8_t> head(png.begin(), png.begin() + 33);
    // 33 bytes are the 8-byte signature and the 25-byte header chunk: length 4, type 4, data 13
    // and checksum 4.
    EXPECT_EQ(ReadImageInfo(head), (ImageInfo{ImageFormat::Png, 300, 200}));
    EXPECT_THROW(DecodeImage(head), ImageFormatError);
}

TEST(ImageInfo, NonImagesAndDamagedHeadersGiveNothing) {
    // Some entries carry a valid signature and fail later. The JPEG one with 0xFF 0xDA starts its
    // scan with no frame header before it, so no size can be found.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"png signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
        {"jpeg start only", {0xFF, 0xD8, 0xFF}},
        {"jpeg data before any frame", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}},
        {"riff that is not webp", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ReadImageInfo(c.bytes).has_value()) << c.name;
        // The base error type is expected, because the table mixes unknown formats with damaged
        // files of known ones.
        EXPECT_THROW(DecodeImage(c.bytes), ImageError) << c.name;
    }
}

TEST(ImageFiles, MissingOrBrokenFilesDecodeToNothing) {
    orv::testing::TempFolder folder;
    EXPECT_FALSE(TryDecodeImageFile(folder / "missing.png").has_value());
    // The same missing file gives an empty result from the Try variant and from the header read,
    // but an I/O error here, distinct from a format error.
    EXPECT_THROW(DecodeImageFile(folder / "missing.png"), ImageIoError);
    EXPECT_FALSE(ReadImageInfoFromFile(folder / "missing.png").has_value());
    const std::vector<std::uint8_t> junk = {'B', 'M', 1, 2, 3};
    WriteFileBytes(folder / "junk.bmp", junk);
    EXPECT_FALSE(TryDecodeImageFile(folder / "junk.bmp").has_value());
    // Cut in the middle of the compressed data.
    Bitmap bitmap(64, 64);
    bitmap.Clear(Color::FromRgb(10, 20, 30));
    const auto png = EncodePng(bitmap);
    // Half of the file keeps the header whole, so the failure has to come from the pixel data. A
    // partly decoded picture must not be returned.
    WriteFileBytes(folder / "cut.png", std::span(png).first(png.size() / 2));
    EXPECT_FALSE(TryDecodeImageFile(folder / "cut.png").has_value());
}

TEST(ImageFiles, WriteReplacesAndLeavesNoTemporaryFile) {
    orv::testing::TempFolder folder;
    // The second content is much shorter than the first, so bytes left over from the earlier file
    // would show in the comparison.
    const std::vector<std::uint8_t> first(100, 1), second = {2, 3};
    WriteFileBytes(folder / "x.bin", first);
    WriteFileBytes(folder / "x.bin", second);
    EXPECT_EQ(ReadFileBytes(folder / "x.bin"), second);
    // Counts the entries in the folder: only x.bin may remain, so a helper file used during
    // writing must be gone by now.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    // Missing parent folders are reported, not created.
    EXPECT_THROW(WriteFileBytes(folder / "no-such-folder" / "x.bin", second), ImageIoError);
}

}  // namespace
}  // namespace orv::imaging
