// A strict reader of Windows and OS/2 bitmap files: every header field, offset and size is checked against the file
// before a pixel is read, so a damaged file fails with a message instead of reading past its end.
#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "imaging/Codecs.h"
#include "imaging/ImagingError.h"

namespace orv::imaging::detail {

namespace {

// Decodes a BMP file into a premultiplied bitmap, or reports just its size. Both entry points
// start with ParseHeader, which turns the header bytes into a Header that the later steps rely on
// without repeating its checks. DecodeBmp then allocates the bitmap and hands it to DecodeRle for
// run-length data or to DecodeRows for the rest. Both write colours not yet multiplied by alpha,
// so premultiplying has to come last. Damage is raised through Fail as ImageFormatError, which
// BmpSize turns into an empty result.
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

[[noreturn]] void Fail(const std::string& why) {
    throw ImageFormatError("The BMP image is damaged: " + why);
}

// Assembling the value from single bytes makes it independent of alignment and of the machine's
// byte order. Neither this nor U32 checks bounds, so callers must compare the size first.
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}

// One colour channel packed in a pixel word: where it sits and how to widen it to eight bits.
struct Mask {
    std::uint32_t bits = 0;
    int shift = 0;
    int width = 0;

    static Mask From(std::uint32_t bits) {
        Mask mask;
        mask.bits = bits;
        // An absent channel keeps width 0, which Extract and the decoders test for. Going on would
        // shift by 32, which is undefined.
        if (bits == 0) return mask;
        // For 0x07E0 the shift is 5 and the width 6; the shifted mask is then 63, exactly six one
        // bits.
        mask.shift = std::countr_zero(bits);
        mask.width = std::popcount(bits);
        // A channel must be one run of bits; anything else is not a colour layout any writer makes.
        if ((bits >> mask.shift) != (std::uint32_t{0xFFFFFFFF} >> (32 - mask.width))) Fail("a colour mask is broken");
        return mask;
    }
    std::uint8_t Extract(std::uint32_t pixel) const {
        if (width == 0) return 0;
        const std::uint32_t value = (pixel & bits) >> shift;
        const std::uint32_t max = (width == 32) ? 0xFFFFFFFFu : ((1u << width) - 1);
        // Scales to 0..255 with rounding: 16 in a five-bit channel gives (4080 + 15) / 31 = 132,
        // and the maximum 31 gives 255. The product is taken in 64 bits because a wide mask would
        // overflow 32.
        return static_cast<std::uint8_t>((std::uint64_t{value} * 255 + max / 2) / max);
    }
};

struct Header {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t pixelOffset = 0;
    std::uint32_t infoSize = 0;
    std::uint32_t paletteOffset = 0;
    std::uint32_t paletteCount = 0;
    std::uint32_t paletteEntrySize = 4;
    Mask red, green, blue, alpha;
    // Stored bytes per row including padding; run-length data does not use it.
    std::uint64_t rowBytes = 0;
};

// Everything here is checked against totalSize, the size of the whole file, though only the header bytes are read.
Header ParseHeader(std::span<const std::uint8_t> head, std::uint64_t totalSize) {
    // These 18 bytes reach through the info header's own size field, the last thing read before
    // that size is known.
    if (head.size() < kFileHeaderSize + 4 || head[0] != 'B' || head[1] != 'M') Fail("no bitmap header");
    Header h;
    h.pixelOffset = U32(head, 10);
    h.infoSize = U32(head, 14);
    const std::uint32_t infoSize = h.infoSize;
    if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124) {
        Fail("unknown header size " + std::to_string(infoSize));
    }
    // The span may be only the start of the file, but it must hold the whole info header.
    if (head.size() < kFileHeaderSize + infoSize) Fail("the header is cut short");
    std::int64_t width = 0, height = 0;
    std::uint32_t planes = 0, clrUsed = 0;
    // The short header has unsigned 16-bit sides and neither a compression nor a colour count
    // field, so the image stays uncompressed with a full palette.
    if (infoSize == 12) {
        width = U16(head, 18);
        height = U16(head, 20);
        planes = U16(head, 22);
        h.bitsPerPixel = U16(head, 24);
        h.paletteEntrySize = 3;
    } else {
        width = static_cast<std::int32_t>(U32(head, 18));
        height = static_cast<std::int32_t>(U32(head, 22));
        planes = U16(head, 26);
        h.bitsPerPixel = U16(head, 28);
        h.compression = U32(head, 30);
        clrUsed = U32(head, 46);
    }
    if (planes != 1) Fail("the plane count is not 1");
    if (width <= 0 || height == 0) Fail("the image has no pixels");
    h.topDown = height < 0;
    // A negative height marks rows stored top first. The 64-bit type lets even -2147483648 be
    // negated without overflow.
    if (h.topDown) height = -height;
    if (width > kMaxSide || height > kMaxSide) Fail("the image is too large");
    h.width = static_cast<int>(width);
    h.height = static_cast<int>(height);

    const int bpp = h.bitsPerPixel;
    switch (h.compression) {
        case kBiRgb:
            if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
                Fail("unsupported bit depth " + std::to_string(bpp));
            }
            break;
        case kBiRle8:
            if (bpp != 8) Fail("RLE8 needs a bit depth of 8");
            break;
        case kBiRle4:
            if (bpp != 4) Fail("RLE4 needs a bit depth of 4");
            break;
        case kBiBitfields:
        case kBiAlphaBitfields:
            if (bpp != 16 && bpp != 32) Fail("bit fields need a bit depth of 16 or 32");
            break;
        default:
            Fail("unsupported compression " + std::to_string(h.compression));
    }
    if ((h.compression == kBiRle8 || h.compression == kBiRle4) && h.topDown) Fail("a compressed image is top-down");
    if (infoSize == 12 && bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) Fail("unsupported bit depth");

    // Colour masks: inside the longer headers, otherwise right after the 40-byte one.
    std::uint32_t afterInfo = kFileHeaderSize + infoSize;
    if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
        const int maskCount = (h.compression == kBiAlphaBitfields) ? 4 : 3;
        // The masks start at byte 54 in either layout. Only with the 40-byte header do they lie
        // beyond it, so only then does afterInfo move, by 12 or 16 bytes.
        std::uint32_t at = kFileHeaderSize + 40;
        if (infoSize == 40) {
            if (head.size() < afterInfo + 4u * maskCount) Fail("the colour masks are cut short");
            afterInfo += 4u * maskCount;
        }
        h.red = Mask::From(U32(head, at));
        h.green = Mask::From(U32(head, at + 4));
        h.blue = Mask::From(U32(head, at + 8));
        // A 52-byte header ends after the blue mask, so alpha stays absent there even when the
        // compression type asks for four masks.
        if ((maskCount == 4 && infoSize == 40) || infoSize >= 56) h.alpha = Mask::From(U32(head, at + 12));
        if (bpp == 16 && ((h.red.bits | h.green.bits | h.blue.bits | h.alpha.bits) >> 16) != 0) {
            Fail("a colour mask lies outside a 16-bit pixel");
        }
        const std::uint32_t all[] = {h.red.bits, h.green.bits, h.blue.bits, h.alpha.bits};
        for (int i = 0; i < 4; ++i) {
            for (int j = i + 1; j < 4; ++j) {
                if ((all[i] & all[j]) != 0) Fail("colour masks overlap");
            }
        }
    } else if (bpp == 16) {
        // Without masks, 16-bit pixels hold five bits per channel and the top bit is ignored.
        h.red = Mask::From(0x7C00);
        h.green = Mask::From(0x03E0);
        h.blue = Mask::From(0x001F);
    } else if (bpp == 24 || bpp == 32) {
        h.red = Mask::From(0x00FF0000);
        h.green = Mask::From(0x0000FF00);
        h.blue = Mask::From(0x000000FF);
        if (bpp == 32) h.alpha = Mask::From(0xFF000000);
    }

    if (bpp <= 8) {
        const std::uint32_t maxColours = 1u << bpp;
        if (clrUsed > maxColours) Fail("the palette is larger than the bit depth allows");
        // A count of zero means the full palette: 16 entries at four bits. The check above keeps
        // the count within the 256 slots ReadPalette fills.
        h.paletteCount = clrUsed == 0 ? maxColours : clrUsed;
        h.paletteOffset = afterInfo;
        afterInfo += h.paletteCount * h.paletteEntrySize;
    }
    // A gap before the pixels is allowed, an overlap is not. With the next check this also places
    // the whole palette inside the file.
    if (h.pixelOffset < afterInfo) Fail("the pixel data overlaps the header");
    if (h.pixelOffset >= totalSize) Fail("the pixel data lies beyond the end of the file");

    // Rows are padded to four bytes: five pixels of 24 bits need 15 bytes and take 16.
    h.rowBytes = ((static_cast<std::uint64_t>(h.width) * bpp + 31) / 32) * 4;
    // The length of run-length data cannot be told from the header, so DecodeRle checks it at each
    // read instead.
    if (h.compression != kBiRle8 && h.compression != kBiRle4) {
        if (h.pixelOffset + h.rowBytes * h.height > totalSize) Fail("the pixel data is cut short");
    }
    return h;
}

std::array<std::uint32_t, 256> ReadPalette(std::span<const std::uint8_t> bytes, const Header& h) {
    std::array<std::uint32_t, 256> palette{};
    for (std::uint32_t i = 0; i < h.paletteCount; ++i) {
        const std::size_t at = h.paletteOffset + std::size_t{i} * h.paletteEntrySize;
        // Entries store blue first. A fourth byte, where there is one, is ignored and the colour
        // made opaque.
        palette[i] =
            0xFF000000u | (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 1]} << 8) | bytes[at];
    }
    return palette;
}

void DecodeRows(std::span<const std::uint8_t> bytes, const Header& h, Bitmap& out) {
    const auto palette = ReadPalette(bytes, h);
    bool anyAlpha = false;
    const int bpp = h.bitsPerPixel;
    for (int row = 0; row < h.height; ++row) {
        const std::uint8_t* src = bytes.data() + h.pixelOffset + h.rowBytes * row;
        // Rows are stored bottom first unless the height was negative.
        std::uint32_t* dst = out.Row(h.topDown ? row : h.height - 1 - row);
        for (int x = 0; x < h.width; ++x) {
            if (bpp <= 8) {
                const int perByte = 8 / bpp;
                // The leftmost pixel sits in the highest bits. At four bits, x = 5 reads byte 2
                // with shift 0, its low half.
                const int shift = 8 - bpp * (x % perByte + 1);
                const std::uint32_t index = (src[x / perByte] >> shift) & ((1u << bpp) - 1);
                // A palette may be shorter than the bit depth allows, so an index that fits its
                // bits can still be out of range.
                if (index >= h.paletteCount) Fail("a pixel names a colour outside the palette");
                dst[x] = palette[index];
                continue;
            }
            std::uint32_t word = 0;
            const std::uint8_t* p = src + static_cast<std::size_t>(x) * (bpp / 8);
            if (bpp == 16) word = p[0] | (p[1] << 8);
            if (bpp == 24) word = p[0] | (p[1] << 8) | (std::uint32_t{p[2]} << 16);
            if (bpp == 32) word = p[0] | (p[1] << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
            const std::uint32_t a = h.alpha.width ? h.alpha.Extract(word) : 255;
            anyAlpha = anyAlpha || (h.alpha.width && a != 0);
            dst[x] = (a << 24) | (std::uint32_t{h.red.Extract(word)} << 16) |
                     (std::uint32_t{h.green.Extract(word)} << 8) | h.blue.Extract(word);
        }
    }
    // Many writers leave the fourth byte of 32-bit pixels at zero; an alpha channel that is zero everywhere means
    // the image is opaque, not invisible.
    if (h.alpha.width && !anyAlpha) {
        // Setting alpha afterwards works because the colours are not yet premultiplied;
        // multiplying by zero first would have erased them.
        for (auto& pixel : out.Pixels()) pixel |= 0xFF000000u;
    }
}

// Run-length data: pixels the runs skip stay transparent; a run that leaves the image or the file is an error.
void DecodeRle(std::span<const std::uint8_t> bytes, const Header& h, Bitmap& out) {
    const auto palette = ReadPalette(bytes, h);
    const bool four = h.compression == kBiRle4;
    std::size_t at = h.pixelOffset;
    // Here y counts rows up from the bottom of the image, and put flips it to address the bitmap.
    int x = 0, y = 0;
    auto need = [&](std::size_t n) {
        if (at + n > bytes.size()) Fail("the compressed data is cut short");
    };
    auto put = [&](std::uint32_t index) {
        // Runs do not wrap: x may rest at the width after a full row, but another pixel there
        // fails until an end-of-line code resets it.
        if (x >= h.width || y >= h.height) Fail("a run leaves the image");
        if (index >= h.paletteCount) Fail("a pixel names a colour outside the palette");
        out.Row(h.height - 1 - y)[x++] = palette[index];
    };
    while (true) {
        need(2);
        const std::uint8_t count = bytes[at], value = bytes[at + 1];
        at += 2;
        if (count > 0) {
            // A four-bit run alternates the two halves of the value: count 5 with 0x12 gives 1, 2,
            // 1, 2, 1.
            for (int i = 0; i < count; ++i) put(four ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            need(2);
            x += bytes[at];
            y += bytes[at + 1];
            at += 2;
            // Landing exactly on the width or height is accepted, since a jump draws nothing; put
            // rejects a pixel there.
            if (x > h.width || y > h.height) Fail("a jump leaves the image");
        } else {
            // Literal pixels are padded to an even number of bytes: five four-bit pixels take 3
            // bytes and one of padding. The padding must be present too.
            const std::size_t dataBytes = four ? (value + 1) / 2 : value;
            need(dataBytes + (dataBytes % 2));
            for (int i = 0; i < value; ++i) {
                put(four ? ((i % 2 == 0) ? bytes[at + i / 2] >> 4 : bytes[at + i / 2] & 0x0F) : bytes[at + i]);
            }
            at += dataBytes + (dataBytes % 2);
        }
        // Once y passes the last row decoding stops, so an end marker is not required and later
        // bytes are ignored.
        if (y >= h.height) return;
    }
}

}  // namespace

std::optional<Size> BmpSize(std::span<const std::uint8_t> head, std::uint64_t totalSize) {
    try {
        const Header h = ParseHeader(head, totalSize);
        return Size{h.width, h.height};
    } catch (const ImageFormatError&) {
        return std::nullopt;
    }
}

Bitmap DecodeBmp(std::span<const std::uint8_t> bytes) {
    const Header h = ParseHeader(bytes, bytes.size());
    if (bytes.size() < std::uint64_t{h.paletteOffset} + std::uint64_t{h.paletteCount} * h.paletteEntrySize) {
        Fail("the palette is cut short");
    }
    // Each side is within kMaxSide by now, but their product can still exceed kMaxPixels, which
    // throws ImageAllocationError instead of a format error.
    Bitmap bitmap(h.width, h.height);
    if (h.compression == kBiRle8 || h.compression == kBiRle4) {
        DecodeRle(bytes, h, bitmap);
    } else {
        DecodeRows(bytes, h, bitmap);
    }
    PremultiplyInPlace(bitmap);
    return bitmap;
}

}  // namespace orv::imaging::detail
