/*
 * Allocates, copies, moves and addresses the pixel block of a picture. The pixel format gives the
 * bits per pixel, these and the width give the row length, and that times the height gives the
 * block's size; GetScanLine and the copies rely on these fields agreeing with the block. A bitmap
 * without bytes has no block at all. The alpha channel is itself a TIEBitmap, so copying and
 * clipping it reuse the same code.
 */
#include "IEBitmap.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "Exception.h"

// Gives 0 for ienull, which makes the row length 0 and so leaves a bitmap of that format without a
// block.
int32_t TIEBitmap::BitsPerPixel(TIEPixelFormat format)
{
    switch (format) {
    case ie1g: return 1;
    case ie8p:
    case ie8g: return 8;
    case ie16g: return 16;
    case ie24RGB:
    case ieCIELab: return 24;
    case ie32f:
    case ieCMYK:
    case ie32RGB: return 32;
    case ie48RGB: return 48;
    case ienull: break;
    }
    return 0;
}

int32_t TIEBitmap::ChannelCount(TIEPixelFormat format)
{
    switch (format) {
    case ie1g:
    case ie8p:
    case ie8g:
    case ie16g:
    case ie32f: return 1;
    case ie24RGB:
    case ie48RGB:
    case ieCIELab: return 3;
    case ieCMYK:
    case ie32RGB: return 4;
    case ienull: break;
    }
    return 0;
}

size_t TIEBitmap::RowLengthFor(int32_t width, TIEPixelFormat format)
{
    // Adding 31 before the division rounds up to whole 32-bit words: 5 pixels of 24 bits are 120
    // bits, (120 + 31) / 32 = 4 words, 16 bytes. The width must not be negative, as the cast would
    // turn it into a huge number.
    return (size_t(width) * size_t(BitsPerPixel(format)) + 31) / 32 * 4;
}

TIEBitmap::TIEBitmap() = default;

TIEBitmap::TIEBitmap(int32_t width, int32_t height, TIEPixelFormat format)
    : width(width), height(height), pixelFormat(format)
{
    // Must precede RowLengthFor, which takes the width as unsigned.
    if (width < 0 || height < 0)
        throw Exception("A picture cannot have a negative size (" + std::to_string(width) + " x " +
                        std::to_string(height) + ").");
    const size_t length = RowLengthFor(width, format);
    // The row length has to fit its int32_t field. Dividing the largest size_t by the height tests
    // the product below without overflowing, and height > 0 keeps the division from being by zero.
    if (length > size_t(std::numeric_limits<int32_t>::max()) ||
        (height > 0 && length > std::numeric_limits<size_t>::max() / size_t(height)))
        throw Exception("A picture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels is too large to hold in memory.");
    rowLength = int32_t(length);
    const size_t bytes = length * size_t(height);
    // The trailing parentheses zero the block; without them its bytes would be indeterminate.
    if (bytes > 0)
        pixels.reset(new uint8_t[bytes]());
}

TIEBitmap::TIEBitmap(const TIEBitmap& other)
    : width(other.width), height(other.height), pixelFormat(other.pixelFormat),
      rowLength(other.rowLength)
{
    const size_t bytes = other.GetByteCount();
    if (bytes > 0) {
        // Not zeroed, since memcpy fills every byte, row padding included.
        pixels.reset(new uint8_t[bytes]);
        std::memcpy(pixels.get(), other.pixels.get(), bytes);
    }
    if (other.alphaChannel)
        alphaChannel = std::make_unique<TIEBitmap>(*other.alphaChannel);
}

TIEBitmap::TIEBitmap(TIEBitmap&& other) noexcept
{
    *this = std::move(other);
}

TIEBitmap& TIEBitmap::operator=(TIEBitmap&& other) noexcept
{
    // Past this test the target's former block and alpha channel are freed, so addresses into them
    // end here. The source is left with zero sizes to match its null block, as if newly
    // constructed.
    if (this == &other)
        return *this;
    width = std::exchange(other.width, 0);
    height = std::exchange(other.height, 0);
    pixelFormat = std::exchange(other.pixelFormat, ienull);
    rowLength = std::exchange(other.rowLength, 0);
    pixels = std::move(other.pixels);
    alphaChannel = std::move(other.alphaChannel);
    return *this;
}

TIEBitmap::~TIEBitmap() = default;

int32_t TIEBitmap::GetChannelCount() const
{
    return ChannelCount(pixelFormat);
}

int32_t TIEBitmap::GetBitCount() const
{
    return BitsPerPixel(pixelFormat);
}

uint8_t* TIEBitmap::GetScanLine(int32_t row)
{
    assert(row >= 0 && row < height && "row outside the picture");
    // The top row lies last: with 4 rows of 16 bytes, row 0 starts at byte 48 and row 3 at byte 0.
    // The factors are widened first because the offset may exceed 32 bits.
    return pixels.get() + size_t(height - 1 - row) * size_t(rowLength);
}

const uint8_t* TIEBitmap::GetScanLine(int32_t row) const
{
    assert(row >= 0 && row < height && "row outside the picture");
    return pixels.get() + size_t(height - 1 - row) * size_t(rowLength);
}

TIEBitmap* TIEBitmap::GetAlphaChannel()
{
    if (!alphaChannel) {
        alphaChannel = std::make_unique<TIEBitmap>(width, height, ie8g);
        // The constructor left the values at 0, which would mean fully transparent. The bitmap
        // keeps ownership of the channel, so the pointer returned ends with RemoveAlphaChannel.
        if (alphaChannel->GetByteCount() > 0)
            std::memset(alphaChannel->pixels.get(), 255, alphaChannel->GetByteCount());
    }
    return alphaChannel.get();
}

void TIEBitmap::CopyRectTo(TIEBitmap& dest, int32_t srcX, int32_t srcY, int32_t dstX,
                           int32_t dstY, int32_t rectWidth, int32_t rectHeight) const
{
    if (dest.pixelFormat != pixelFormat)
        throw Exception("Cannot copy pixels between pictures of different pixel formats.");
    // Clip the rectangle to the source, then to the destination, moving both origins together.
    if (srcX < 0) { rectWidth += srcX; dstX -= srcX; srcX = 0; }
    if (srcY < 0) { rectHeight += srcY; dstY -= srcY; srcY = 0; }
    // Raises srcX by what dstX lacks, so srcX stays at 0 or above after the source clip. With srcX
    // -2, dstX 0 and width 10, the source clip gives 0, 2 and 8, and this line changes nothing.
    if (dstX < 0) { rectWidth += dstX; srcX -= dstX; dstX = 0; }
    if (dstY < 0) { rectHeight += dstY; srcY -= dstY; dstY = 0; }
    // Cuts the far edges. Continuing with width 8 at dstX 2, a destination 6 wide leaves min(8, 6
    // - 2) = 4 columns, if the source has them. An origin beyond an edge gives a negative size,
    // caught below.
    rectWidth = std::min({rectWidth, width - srcX, dest.width - dstX});
    rectHeight = std::min({rectHeight, height - srcY, dest.height - dstY});
    if (rectWidth <= 0 || rectHeight <= 0)
        return;

    const int32_t bits = BitsPerPixel(pixelFormat);
    if (bits % 8 == 0) {
        // Whole-byte formats copy each row in one piece. memmove allows the two spans to overlap,
        // as they can when dest is this bitmap.
        const size_t bytesPerPixel = size_t(bits / 8);
        for (int32_t row = 0; row < rectHeight; ++row)
            std::memmove(dest.GetScanLine(dstY + row) + size_t(dstX) * bytesPerPixel,
                         GetScanLine(srcY + row) + size_t(srcX) * bytesPerPixel,
                         size_t(rectWidth) * bytesPerPixel);
    } else {
        // One bit a pixel, most significant bit first.
        for (int32_t row = 0; row < rectHeight; ++row) {
            const uint8_t* from = GetScanLine(srcY + row);
            uint8_t* to = dest.GetScanLine(dstY + row);
            for (int32_t column = 0; column < rectWidth; ++column) {
                const int32_t s = srcX + column;
                const int32_t d = dstX + column;
                const bool set = from[s / 8] & (0x80 >> (s % 8));
                // Changes one bit and keeps the other seven, so neighbours outside the rectangle
                // survive. Column 10 is in byte 1 under mask 0x80 >> 2 = 0x20.
                to[d / 8] = set ? uint8_t(to[d / 8] | (0x80 >> (d % 8)))
                                : uint8_t(to[d / 8] & ~(0x80 >> (d % 8)));
            }
        }
    }
    // Hands on the clipped rectangle, so that alpha values land on the same pixels as the colours.
    if (alphaChannel && dest.alphaChannel)
        alphaChannel->CopyRectTo(*dest.alphaChannel, srcX, srcY, dstX, dstY, rectWidth,
                                 rectHeight);
}
