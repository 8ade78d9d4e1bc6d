// The bottom-up bitmap: the storage that pixel surfaces rely on (one block, rows bottom-up,
// rows rounded to 32 bits) for every format, independent copies, clipped rectangle copies and
// the alpha channel.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/IEBitmap.h"

namespace {

// The last two fields are what GetBitCount and GetChannelCount must return for the format.
struct FormatCase {
    const char* name;
    TIEPixelFormat format;
    int32_t bitsPerPixel, channels;
};

// The channel count cannot be worked out from the bits: ie32f and ieCMYK both take 32 bits, with
// one channel and four. With ienull a pixel takes no bits, so the bitmap has a width and height
// but no bytes.
const FormatCase formatCases[] = {
    {"Null", ienull, 0, 0},     {"Gray1", ie1g, 1, 1},      {"Palette8", ie8p, 8, 1},
    {"Gray8", ie8g, 8, 1},      {"Gray16", ie16g, 16, 1},   {"Rgb24", ie24RGB, 24, 3},
    {"Float32", ie32f, 32, 1},  {"Cmyk", ieCMYK, 32, 4},    {"Rgb48", ie48RGB, 48, 3},
    {"CieLab", ieCIELab, 24, 3}, {"Rgb32", ie32RGB, 32, 4},
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

// What a pixel surface relies on: row r at GetScanLine(height - 1) + (height - 1 - r) x row
// length, the row length being the row's bits rounded up to whole 32-bit words.
void ExpectBottomUpBlock(TIEBitmap& bitmap, int32_t bitsPerPixel)
{
    const int32_t width = bitmap.GetWidth(), height = bitmap.GetHeight();
    // For example, 5 pixels of 24 bits are 120 bits: (120 + 31) / 32 = 4 words, so 16 bytes, one
    // of them padding. At 1 bit, 33 pixels need two words, 8 bytes.
    const int32_t rowLength = (width * bitsPerPixel + 31) / 32 * 4;
    EXPECT_EQ(bitmap.GetRowLen(), rowLength);
    EXPECT_EQ(bitmap.GetByteCount(), size_t(rowLength) * size_t(height));
    // The last row lies at the lowest address, so its scan line is also the start of the whole
    // block.
    uint8_t* const block = bitmap.GetScanLine(height - 1);
    for (int32_t row = 0; row < height; ++row)
        EXPECT_EQ(bitmap.GetScanLine(row), block + size_t(height - 1 - row) * size_t(rowLength))
            << "row " << row;
    // The whole block is one allocation: under AddressSanitizer a shorter one would be caught.
    if (rowLength > 0)
        std::memset(block, 0x5a, bitmap.GetByteCount());
}

class BitmapStorage : public testing::TestWithParam<FormatCase> {};

TEST_P(BitmapStorage, OneBottomUpBlockWithRowsRoundedToWords)
{
    const FormatCase& c = GetParam();
    // The widths give rows with and without padding: at 24 bits, 1 pixel leaves one spare byte in
    // its word and 8 pixels fill six words exactly. At 1 bit, 31 and 33 lie on either side of a
    // word's end.
    for (const int32_t width : {1, 2, 3, 5, 8, 31, 33}) {
        SCOPED_TRACE("width " + std::to_string(width));
        TIEBitmap bitmap(width, 3, c.format);
        EXPECT_EQ(bitmap.GetPixelFormat(), c.format);
        EXPECT_EQ(bitmap.GetBitCount(), c.bitsPerPixel);
        EXPECT_EQ(bitmap.GetChannelCount(), c.channels);
        EXPECT_EQ(bitmap.GetWidth(), width);
        EXPECT_EQ(bitmap.GetHeight(), 3);
        if (c.bitsPerPixel > 0) {
            // Sized by the byte count, so the padding at the row ends must be zero too.
            const std::vector<uint8_t> zeros(bitmap.GetByteCount());
            EXPECT_EQ(std::memcmp(bitmap.GetScanLine(2), zeros.data(), zeros.size()), 0)
                << "a new bitmap is black";
        }
        // This overwrites the pixels with 0x5a, so the check for black has to come before it.
        ExpectBottomUpBlock(bitmap, c.bitsPerPixel);

        // Has to be asked before GetAlphaChannel, since that call attaches a channel when there is
        // none.
        EXPECT_FALSE(bitmap.GetHasAlphaChannel());
        TIEBitmap* const alpha = bitmap.GetAlphaChannel();
        // Fatal, because the pointer is dereferenced below.
        ASSERT_NE(alpha, nullptr);
        EXPECT_TRUE(bitmap.GetHasAlphaChannel());
        EXPECT_EQ(bitmap.GetAlphaChannel(), alpha) << "the same channel every time";
        EXPECT_EQ(alpha->GetPixelFormat(), ie8g);
        EXPECT_EQ(alpha->GetWidth(), width);
        EXPECT_EQ(alpha->GetHeight(), 3);
        // As with the zeros above, the comparison takes in the padding, which must be 255 as well.
        const std::vector<uint8_t> opaque(alpha->GetByteCount(), 255);
        EXPECT_EQ(std::memcmp(alpha->GetScanLine(2), opaque.data(), opaque.size()), 0)
            << "an attached channel starts opaque";
        // The channel is an 8-bit bitmap with the same storage rules. The check overwrites it, so
        // it follows the check for opaque.
        ExpectBottomUpBlock(*alpha, 8);
        bitmap.RemoveAlphaChannel();
        EXPECT_FALSE(bitmap.GetHasAlphaChannel());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, BitmapStorage, testing::ValuesIn(formatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bitmap, DefaultIsEmptyAndNull)
{
    const TIEBitmap bitmap;
    EXPECT_EQ(bitmap.GetPixelFormat(), ienull);
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetHeight(), 0);
    EXPECT_EQ(bitmap.GetByteCount(), 0u);
    EXPECT_FALSE(bitmap.GetHasAlphaChannel());
}

TEST(Bitmap, RefusesImpossibleSizes)
{
    // A size of zero is allowed, as the default bitmap has it; a negative one is not. In the last
    // case below, INT32_MAX pixels of 6 bytes come to nearly 12.9 billion bytes, far beyond
    // 2147483647.
    EXPECT_THROW(TIEBitmap(-1, 3, ie24RGB), Exception);
    EXPECT_THROW(TIEBitmap(3, -1, ie24RGB), Exception);
    // A row longer than a signed 32-bit length can say.
    EXPECT_THROW(TIEBitmap(INT32_MAX, 1, ie48RGB), Exception);
}

// A byte pattern that differs from byte to byte and from bitmap to bitmap.
void Fill(TIEBitmap& bitmap, uint8_t seed)
{
    // Without this an empty bitmap of height 0 would be asked for scan line -1.
    if (bitmap.GetByteCount() == 0)
        return;
    uint8_t* const block = bitmap.GetScanLine(bitmap.GetHeight() - 1);
    // Neighbouring bytes differ by 37 or 38. The i / 7 term is needed because 37 * i alone repeats
    // every 256 bytes, which could hide a row copied from the wrong place.
    for (size_t i = 0; i < bitmap.GetByteCount(); ++i)
        block[i] = uint8_t(seed + 37 * i + i / 7);
}

// Returns the raw block, bottom row first and padding included, so comparing two results also
// catches stray writes between rows.
std::vector<uint8_t> BytesOf(const TIEBitmap& bitmap)
{
    if (bitmap.GetByteCount() == 0)
        return {};
    const uint8_t* block = bitmap.GetScanLine(bitmap.GetHeight() - 1);
    return {block, block + bitmap.GetByteCount()};
}

TEST(Bitmap, CopyIsIndependent)
{
    TIEBitmap original(5, 3, ie24RGB);
    Fill(original, 1);
    // The call attaches the channel and the fill then replaces its opaque start, so a copy that
    // merely attached a fresh channel would be noticed.
    Fill(*original.GetAlphaChannel(), 2);
    const std::vector<uint8_t> pixels = BytesOf(original);
    const std::vector<uint8_t> alpha = BytesOf(*original.GetAlphaChannel());

    TIEBitmap copy(original);
    EXPECT_EQ(copy.GetPixelFormat(), ie24RGB);
    EXPECT_EQ(copy.GetWidth(), 5);
    EXPECT_EQ(copy.GetHeight(), 3);
    EXPECT_EQ(BytesOf(copy), pixels);
    ASSERT_TRUE(copy.GetHasAlphaChannel());
    EXPECT_EQ(BytesOf(*copy.GetAlphaChannel()), alpha);
    // Equal bytes could still be shared bytes, so the addresses must differ, for the pixels and
    // for the alpha channel.
    EXPECT_NE(copy.GetScanLine(0), original.GetScanLine(0));
    EXPECT_NE(copy.GetAlphaChannel(), original.GetAlphaChannel());

    // New patterns go into the copy, and the original must still hold the bytes saved before
    // copying.
    Fill(copy, 99);
    Fill(*copy.GetAlphaChannel(), 98);
    EXPECT_EQ(BytesOf(original), pixels);
    EXPECT_EQ(BytesOf(*original.GetAlphaChannel()), alpha);

    // Copying must not attach a channel where the source has none.
    TIEBitmap plain(2, 2, ie8g);
    EXPECT_FALSE(TIEBitmap(plain).GetHasAlphaChannel());
}

TEST(Bitmap, MoveHandsOverThePixelBlock)
{
    TIEBitmap original(4, 2, ie24RGB);
    // With two rows, row 1 is the bottom one and so the start of the block. Finding the same
    // address after the move shows that the pixels were handed over, not copied.
    const uint8_t* const block = original.GetScanLine(1);
    TIEBitmap moved(std::move(original));
    EXPECT_EQ(moved.GetScanLine(1), block);
    EXPECT_EQ(moved.GetWidth(), 4);
    EXPECT_EQ(original.GetByteCount(), 0u);   // NOLINT: checking the moved-from state
}

// --- CopyRectTo, against a pixel-by-pixel model of "copy what lies inside both bitmaps".

// The bits of pixel (x, y), rows from the top; 1-bit pixels are stored most significant first.
uint64_t PixelBits(const TIEBitmap& bitmap, int32_t x, int32_t y)
{
    const uint8_t* line = bitmap.GetScanLine(y);
    const int32_t bits = bitmap.GetBitCount();
    // Pixel 10, for instance, is in byte 1 and is shifted down by 7 - 2 = 5.
    if (bits == 1)
        return (line[x / 8] >> (7 - x % 8)) & 1;
    // The first byte in memory becomes the highest: 0x12, 0x34, 0x56 give 0x123456. The widest
    // format has 6 bytes, so the value fits in 64 bits.
    uint64_t value = 0;
    for (int32_t k = 0; k < bits / 8; ++k)
        value = value << 8 | line[size_t(x) * size_t(bits / 8) + size_t(k)];
    return value;
}

// The inverse of PixelBits; both must keep the same byte and bit order, or the model would alter
// the pixels it carries over.
void SetPixelBits(TIEBitmap& bitmap, int32_t x, int32_t y, uint64_t value)
{
    uint8_t* line = bitmap.GetScanLine(y);
    const int32_t bits = bitmap.GetBitCount();
    if (bits == 1) {
        // For pixel 10 the mask is 0x80 >> 2 = 0x20; the other seven pixels of the byte keep their
        // values.
        const uint8_t mask = uint8_t(0x80 >> (x % 8));
        line[x / 8] = value ? uint8_t(line[x / 8] | mask) : uint8_t(line[x / 8] & ~mask);
        return;
    }
    // Goes from the last byte to the first, taking the lowest 8 bits of the value each time.
    for (int32_t k = bits / 8 - 1; k >= 0; --k, value >>= 8)
        line[size_t(x) * size_t(bits / 8) + size_t(k)] = uint8_t(value);
}

// Walks over the destination's pixels and looks up where each would come from, so it needs no
// clipping arithmetic that could share a mistake with CopyRectTo.
TIEBitmap ExpectedCopy(const TIEBitmap& source, const TIEBitmap& dest, int32_t srcX, int32_t srcY,
                       int32_t dstX, int32_t dstY, int32_t rectWidth, int32_t rectHeight)
{
    // Starting from a copy keeps the padding and the pixels outside the rectangle, which lets the
    // tests compare whole blocks.
    TIEBitmap expected(dest);
    for (int32_t y = 0; y < dest.GetHeight(); ++y)
        for (int32_t x = 0; x < dest.GetWidth(); ++x) {
            // With source origin (4, 3) and destination origin (0, 0), pixel (1, 1) comes from (5,
            // 4), the source's last pixel, while (2, 0) would come from column 6, outside it, and
            // stays as it was.
            const int32_t sx = x - dstX + srcX, sy = y - dstY + srcY;
            // A width of 0 or a negative height makes this false for every pixel, so the expected
            // result is the untouched destination.
            const bool inRect = x >= dstX && x < dstX + rectWidth && y >= dstY &&
                                y < dstY + rectHeight;
            if (inRect && sx >= 0 && sx < source.GetWidth() && sy >= 0 && sy < source.GetHeight())
                SetPixelBits(expected, x, y, PixelBits(source, sx, sy));
        }
    return expected;
}

// The numbers stand in the order CopyRectTo takes them. In NegativeSourceOrigin, clipping leaves 2
// x 2 pixels: the source's top left corner, landing at columns 3 and 4 and rows 2 and 3.
struct RectCase {
    const char* name;
    int32_t srcX, srcY, dstX, dstY, rectWidth, rectHeight;
};

// The source is 6 x 5 pixels, the destination 7 x 4 (wider and lower).
const RectCase rectCases[] = {
    {"Inside", 1, 1, 2, 1, 3, 2},
    {"OverhangsDestination", 0, 0, 5, 2, 4, 4},
    {"OverhangsSource", 4, 3, 0, 0, 5, 5},
    {"NegativeSourceOrigin", -2, -1, 1, 1, 4, 3},
    {"NegativeDestinationOrigin", 1, 0, -3, -2, 5, 5},
    {"LargerThanBoth", -50, -50, -50, -50, 200, 200},
    {"WhollyRightOfDestination", 0, 0, 7, 0, 3, 3},
    {"WhollyBelowSource", 0, 5, 0, 0, 3, 3},
    {"NoWidth", 1, 1, 1, 1, 0, 3},
    {"NegativeHeight", 1, 1, 1, 1, 3, -2},
};

void PrintTo(const RectCase& c, std::ostream* out) { *out << c.name; }

class BitmapCopyRect : public testing::TestWithParam<RectCase> {};

TEST_P(BitmapCopyRect, CopiesWhatLiesInsideBothBitmaps)
{
    const RectCase& c = GetParam();
    // Four formats have pixels of 1, 2, 3 and 6 whole bytes. The 1-bit one makes the copy start
    // and end inside a byte, where the neighbouring bits must survive.
    for (const TIEPixelFormat format : {ie24RGB, ie8g, ie16g, ie48RGB, ie1g}) {
        SCOPED_TRACE("format " + std::to_string(format));
        TIEBitmap source(6, 5, format), dest(7, 4, format);
        Fill(source, 3);
        Fill(dest, 200);
        // Worked out before the call below, which overwrites the destination.
        const TIEBitmap expected = ExpectedCopy(source, dest, c.srcX, c.srcY, c.dstX, c.dstY,
                                                c.rectWidth, c.rectHeight);
        const std::vector<uint8_t> sourceBefore = BytesOf(source);
        source.CopyRectTo(dest, c.srcX, c.srcY, c.dstX, c.dstY, c.rectWidth, c.rectHeight);
        // Whole rows compared, padding included: nothing outside the rectangle is written.
        EXPECT_EQ(BytesOf(dest), BytesOf(expected));
        EXPECT_EQ(BytesOf(source), sourceBefore);
        EXPECT_EQ(dest.GetWidth(), 7);
        EXPECT_EQ(dest.GetHeight(), 4);
    }
}

TEST_P(BitmapCopyRect, AlphaComesAlongWhenBothHaveIt)
{
    const RectCase& c = GetParam();
    TIEBitmap source(6, 5, ie24RGB), dest(7, 4, ie24RGB);
    // Asking for the channels attaches them, so both bitmaps have one before the copy.
    Fill(*source.GetAlphaChannel(), 5);
    Fill(*dest.GetAlphaChannel(), 77);
    // The channels are bitmaps of the same size as their pictures, so the same model and
    // coordinates serve unchanged.
    const TIEBitmap expected = ExpectedCopy(*source.GetAlphaChannel(), *dest.GetAlphaChannel(),
                                            c.srcX, c.srcY, c.dstX, c.dstY, c.rectWidth,
                                            c.rectHeight);
    source.CopyRectTo(dest, c.srcX, c.srcY, c.dstX, c.dstY, c.rectWidth, c.rectHeight);
    EXPECT_EQ(BytesOf(*dest.GetAlphaChannel()), BytesOf(expected));
}

INSTANTIATE_TEST_SUITE_P(Rectangles, BitmapCopyRect, testing::ValuesIn(rectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bitmap, CopyRectLeavesAlphaAloneUnlessBothHaveIt)
{
    TIEBitmap withAlpha(4, 4, ie24RGB), withoutAlpha(4, 4, ie24RGB);
    Fill(withAlpha, 1);
    Fill(*withAlpha.GetAlphaChannel(), 9);
    Fill(withoutAlpha, 2);
    const std::vector<uint8_t> alpha = BytesOf(*withAlpha.GetAlphaChannel());

    // The pixels are copied even though the alpha has nowhere to go.
    withAlpha.CopyRectTo(withoutAlpha, 0, 0, 0, 0, 4, 4);
    EXPECT_FALSE(withoutAlpha.GetHasAlphaChannel()) << "no channel is attached to the target";
    // The whole picture is copied, and rows of 4 pixels x 3 bytes are 12 bytes with no padding, so
    // the entire blocks must match.
    EXPECT_EQ(BytesOf(withoutAlpha), BytesOf(withAlpha));

    // After the first copy both hold the same pixels; a new pattern is needed for the copy back to
    // show any effect.
    Fill(withoutAlpha, 3);
    withoutAlpha.CopyRectTo(withAlpha, 0, 0, 0, 0, 4, 4);
    EXPECT_EQ(BytesOf(*withAlpha.GetAlphaChannel()), alpha);
    EXPECT_EQ(BytesOf(withAlpha), BytesOf(withoutAlpha));
}

TEST(Bitmap, CopyRectRefusesDifferentFormatsAndChangesNothing)
{
    // The sizes agree and the rectangle fits, so the format is the only ground for refusal.
    TIEBitmap source(4, 4, ie24RGB), dest(4, 4, ie8g);
    Fill(source, 1);
    Fill(dest, 2);
    const std::vector<uint8_t> before = BytesOf(dest);
    EXPECT_THROW(source.CopyRectTo(dest, 0, 0, 0, 0, 4, 4), Exception);
    // The formats must be compared before the first byte is written, or a refused copy would leave
    // a partly changed destination.
    EXPECT_EQ(BytesOf(dest), before);
}

}  // namespace
