#pragma once
// A picture held in memory in one block, rows bottom-up: the row at the lowest address is the
// bottom row of the picture, and every row is (width x bits per pixel) rounded up to 32 bits.
// GetScanLine counts rows from the top, as a viewer does, so
//   GetScanLine(row) == GetScanLine(height - 1) + (height - 1 - row) * GetRowLen().
// The block is allocated once by the constructor and never moves or changes size afterwards,
// which is what lets a pixel surface keep addresses into it. An alpha channel, when attached,
// is an ie8g bitmap of the same size stored the same way.
#include <cstddef>
#include <cstdint>
#include <memory>

enum TIEPixelFormat : int32_t {
    ienull = 0,
    ie1g = 1,
    ie8p = 2,
    ie8g = 3,
    ie16g = 4,
    ie24RGB = 5,
    ie32f = 6,
    ieCMYK = 7,
    ie48RGB = 8,
    ieCIELab = 9,
    ie32RGB = 10,
};

class TIEBitmap {
public:
    // An empty bitmap: format ienull, no pixels.
    TIEBitmap();
    // A bitmap of the given size and format with every byte 0 (black). Throws Exception for a
    // negative size or a size whose block would not fit in memory addresses.
    TIEBitmap(int32_t width, int32_t height, TIEPixelFormat format);
    // A new, independent copy: same size, format, pixels and alpha channel.
    TIEBitmap(const TIEBitmap& other);
    TIEBitmap& operator=(const TIEBitmap&) = delete;
    // Moving hands over the pixel block itself, so addresses into it stay valid with the target.
    TIEBitmap(TIEBitmap&& other) noexcept;
    TIEBitmap& operator=(TIEBitmap&& other) noexcept;
    ~TIEBitmap();

    TIEPixelFormat GetPixelFormat() const { return pixelFormat; }
    int32_t GetChannelCount() const;
    int32_t GetBitCount() const;          // bits per pixel
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    int32_t GetRowLen() const { return rowLength; }   // bytes from one row to the next
    size_t GetByteCount() const { return size_t(rowLength) * size_t(height); }

    // Row counted from the top of the picture, 0..height - 1.
    uint8_t* GetScanLine(int32_t row);
    const uint8_t* GetScanLine(int32_t row) const;

    bool GetHasAlphaChannel() const { return alphaChannel != nullptr; }
    // The attached alpha channel; a fully opaque one is attached first when there is none.
    TIEBitmap* GetAlphaChannel();
    void RemoveAlphaChannel() { alphaChannel.reset(); }

    // Copies the rectangle (srcX, srcY, rectWidth x rectHeight), rows counted from the top,
    // to (dstX, dstY) of dest, clipped to both bitmaps. Both must have the same pixel format;
    // dest keeps its size, format and pixel memory. The alpha values come along when both
    // bitmaps have an alpha channel.
    void CopyRectTo(TIEBitmap& dest, int32_t srcX, int32_t srcY, int32_t dstX, int32_t dstY,
                    int32_t rectWidth, int32_t rectHeight) const;

    // Row length in bytes for a width and format: whole 32-bit words.
    static size_t RowLengthFor(int32_t width, TIEPixelFormat format);
    static int32_t BitsPerPixel(TIEPixelFormat format);
    static int32_t ChannelCount(TIEPixelFormat format);

private:
    int32_t width = 0;
    int32_t height = 0;
    TIEPixelFormat pixelFormat = ienull;
    int32_t rowLength = 0;
    std::unique_ptr<uint8_t[]> pixels;
    std::unique_ptr<TIEBitmap> alphaChannel;
};
