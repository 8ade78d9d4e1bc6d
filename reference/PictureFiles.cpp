/*
 * Builds picture files in memory as byte arrays, either from a QImage or by altering the bytes of
 * an existing file. The builders convert the picture to a layout they can read directly, then
 * append header, pixel data and trailer in file order, so the order of the append calls is the
 * file format itself. The size changers work on a copy and overwrite only the size fields, at
 * fixed offsets or at ones found by walking the file's blocks; they expect input that is already
 * well formed. Byte order is chosen at each call of the 16-bit helpers, because the formats
 * differ: big-endian for PNG, JPEG and PNM, little-endian for GIF, TGA and the TIFF block. No
 * state outlives a call.
 */
#include "PictureFiles.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPixelFormat>

#include <algorithm>
#include <cassert>

namespace {

// Only the low 16 bits are written; anything above them is dropped without a check, so callers
// must keep sizes within 65535.
void Append16(QByteArray& bytes, uint32_t value, bool bigEndian)
{
    const char high = char(value >> 8 & 0xFF);
    const char low = char(value & 0xFF);
    bytes.append(bigEndian ? high : low);
    bytes.append(bigEndian ? low : high);
}

void Append32BigEndian(QByteArray& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char(value >> shift & 0xFF));
}

// The bitwise, reflected CRC-32 that PNG prescribes: the register starts with all bits set and is
// inverted at the end. Slow beside a table, but the chunks here are small.
uint32_t Crc32(const QByteArray& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

void AppendPngChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    Append32BigEndian(png, uint32_t(data.size()));
    // The checksum covers the chunk's type and its data but not the length written before them,
    // hence the joined copy.
    const QByteArray typed = QByteArray(type) + data;
    png.append(typed);
    Append32BigEndian(png, Crc32(typed));
}

// Writes codes of a growing width, least significant bit first, as GIF packs them.
class TBitWriter {
public:
    void Write(uint32_t code, int width)
    {
        // Fewer than 8 bits are left over from earlier calls, so a GIF code of at most 9 bits fits
        // easily in the 32. The code must have no bits above its width, or they would mix into the
        // next one. For example 4, 1 and 5 at 3 bits each make 0x14C: the byte 0x4C goes out and
        // one bit stays pending.
        pending |= code << filled;
        filled += width;
        while (filled >= 8) {
            bytes.append(char(pending & 0xFF));
            pending >>= 8;
            filled -= 8;
        }
    }
    QByteArray Finish()
    {
        // The last partial byte is padded with zero bits above the codes. Call this once, after
        // the last Write, since the pending bits are not cleared.
        if (filled > 0)
            bytes.append(char(pending & 0xFF));
        return bytes;
    }

private:
    QByteArray bytes;
    uint32_t pending = 0;
    int filled = 0;
};

}   // namespace

QImage SamplePicture(int32_t width, int32_t height, QImage::Format format)
{
    // Transparency is drawn only when the target format can hold it; otherwise the picture starts
    // out opaque and the conversion at the end has no alpha to deal with.
    const bool alpha = QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::UsesAlpha;
    QImage picture(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) {
            // Integer ramp from 0 to 255 over the width: 5 columns give 0, 63, 127, 191, 255. A
            // single column would divide by zero, so it gets a middle value.
            const int red = width > 1 ? column * 255 / (width - 1) : 128;
            const int green = height > 1 ? row * 255 / (height - 1) : 128;
            // A sharp vertical edge in the middle, so the picture has a place seams avoid.
            const int blue = column < width / 2 ? 40 : 220;
            // Opaque at the top, more and more transparent towards the bottom right.
            const int fading = row * column * 255 / std::max(1, width * height / 2);
            // In an 8 x 8 picture, row 4, column 4 has a fading of 16 * 255 / 32 = 127 and so an
            // opacity of 128; row 7, column 7 would fall below zero and is held at 0.
            const int opacity = alpha ? std::max(0, 255 - fading) : 255;
            picture.setPixel(column, row, qRgba(red, green, blue, opacity));
        }
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono)
        return picture.convertToFormat(format, Qt::ThresholdDither | Qt::AvoidDither);
    return picture.convertToFormat(format);
}

QByteArray EncodedPicture(const QImage& picture, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // A failed write may already have put bytes into the buffer; returning an empty array keeps
    // the promise that empty means failure.
    if (!writer.write(picture))
        return {};
    return bytes;
}

QByteArray WithExifOrientation(const QByteArray& jpeg, uint16_t orientation)
{
    assert(jpeg.startsWith("\xFF\xD8") && "a JPEG starts with its start marker");
    // A little-endian TIFF structure with one directory of one entry: the orientation (tag
    // 0x0112, type SHORT, one value).
    QByteArray tiff("II*\0", 4);
    tiff.append("\x08\0\0\0", 4);   // the directory follows the header
    Append16(tiff, 1, false);        // one entry
    Append16(tiff, 0x0112, false);
    Append16(tiff, 3, false);
    tiff.append("\x01\0\0\0", 4);
    Append16(tiff, orientation, false);
    tiff.append("\0\0", 2);
    tiff.append("\0\0\0\0", 4);     // no further directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // A JPEG segment's length counts its own two bytes but not the marker: the 26-byte TIFF
    // structure and the 6-byte Exif prefix make 32, so 34 is written. It is big-endian even though
    // the TIFF inside is little-endian.
    Append16(segment, uint32_t(payload.size() + 2), true);
    segment.append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray TgaFile(const QImage& picture, TgaKind kind)
{
    // Reading every kind except the palette one from ARGB32 gives unpremultiplied colours,
    // whatever format the picture came in.
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage indexed;
    if (kind == TgaKind::Palette)
        indexed = picture.convertToFormat(QImage::Format_Indexed8,
                                          Qt::ThresholdDither | Qt::AvoidDither);
    const bool alpha = kind == TgaKind::TrueColourAlpha;
    const uint8_t imageType = kind == TgaKind::Palette ? 1 : kind == TgaKind::Grey ? 3
                              : kind == TgaKind::RunLength ? 10 : 2;
    const uint8_t depth = kind == TgaKind::Palette || kind == TgaKind::Grey ? 8 : alpha ? 32 : 24;

    QByteArray tga;
    tga.append(char(0));                              // no identification field
    tga.append(char(kind == TgaKind::Palette ? 1 : 0));
    tga.append(char(imageType));
    Append16(tga, 0, false);                          // first palette entry
    Append16(tga, kind == TgaKind::Palette ? uint32_t(indexed.colorCount()) : 0, false);
    tga.append(char(kind == TgaKind::Palette ? 24 : 0));
    Append16(tga, 0, false);                          // origin
    Append16(tga, 0, false);
    Append16(tga, uint32_t(picture.width()), false);
    Append16(tga, uint32_t(picture.height()), false);
    tga.append(char(depth));
    tga.append(char(0x20 | (alpha ? 8 : 0)));         // rows from the top; alpha bits
    if (kind == TgaKind::Palette)
        for (const QRgb colour : indexed.colorTable()) {
            tga.append(char(qBlue(colour)));
            tga.append(char(qGreen(colour)));
            tga.append(char(qRed(colour)));
        }

    QByteArray pixels;
    for (int row = 0; row < picture.height(); ++row)
        for (int column = 0; column < picture.width(); ++column) {
            if (kind == TgaKind::Palette) {
                // The index refers to the colour table of this same converted image, which was
                // written above; converting a second time could pair indices with another table.
                pixels.append(char(indexed.pixelIndex(column, row)));
                continue;
            }
            const QRgb colour = source.pixel(column, row);
            if (kind == TgaKind::Grey) {
                pixels.append(char(qGray(colour)));
                continue;
            }
            pixels.append(char(qBlue(colour)));
            pixels.append(char(qGreen(colour)));
            pixels.append(char(qRed(colour)));
            if (alpha)
                pixels.append(char(qAlpha(colour)));
        }
    // The footer of version 2 of the format, without which some readers refuse the file.
    const QByteArray footer("\0\0\0\0\0\0\0\0TRUEVISION-XFILE.\0", 26);
    if (kind != TgaKind::RunLength) {
        tga.append(pixels);
        return tga + footer;
    }
    // Runs of equal pixels as run packets, everything else as raw packets, at most 128 pixels
    // a packet and never across a row's end.
    for (int row = 0; row < picture.height(); ++row) {
        // Run-length pixels were collected as 3 bytes each with no padding between rows, so a row
        // starts at row * width * 3.
        const char* line = pixels.constData() + qsizetype(row) * picture.width() * 3;
        int column = 0;
        while (column < picture.width()) {
            int run = 1;
            while (column + run < picture.width() && run < 128 &&
                   std::equal(line + 3 * column, line + 3 * column + 3, line + 3 * (column + run)))
                ++run;
            if (run > 1) {
                // The top bit marks a run packet and the low seven bits hold the count less one,
                // so 128 pixels, the longest run, give 0xFF. A row of five equal pixels and a
                // different one becomes 0x84 with one colour, then 0x00 with the other.
                tga.append(char(0x80 | (run - 1)));
                tga.append(line + 3 * column, 3);
            } else {
                tga.append(char(0));
                tga.append(line + 3 * column, 3);
            }
            column += run;
        }
    }
    return tga + footer;
}

QByteArray GifFile(const QImage& indexed, int transparentIndex)
{
    assert(indexed.format() == QImage::Format_Indexed8 && "a GIF holds palette pictures");
    // A GIF colour table has a power of two entries, so the count is rounded up: 5 colours need 3
    // bits, giving 8 entries of which the last three are filled with black.
    int tableBits = 1;
    while ((1 << tableBits) < indexed.colorCount())
        ++tableBits;
    QByteArray gif("GIF89a");
    Append16(gif, uint32_t(indexed.width()), false);
    Append16(gif, uint32_t(indexed.height()), false);
    gif.append(char(0x80 | 0x70 | (tableBits - 1)));   // global table, 8-bit colour resolution
    gif.append(char(0));                                // background index
    gif.append(char(0));                                // square pixels
    for (int index = 0; index < (1 << tableBits); ++index) {
        const QRgb colour = index < indexed.colorCount() ? indexed.color(index) : qRgb(0, 0, 0);
        gif.append(char(qRed(colour)));
        gif.append(char(qGreen(colour)));
        gif.append(char(qBlue(colour)));
    }
    // The graphic control extension has to come before the image descriptor it applies to.
    if (transparentIndex >= 0) {
        gif.append("\x21\xF9\x04\x01\x00\x00", 6);
        gif.append(char(transparentIndex));
        gif.append(char(0));
    }
    gif.append(char(0x2C));
    Append16(gif, 0, false);
    Append16(gif, 0, false);
    Append16(gif, uint32_t(indexed.width()), false);
    Append16(gif, uint32_t(indexed.height()), false);
    gif.append(char(0));   // not interlaced, no local table

    // Every pixel is sent as its own code, with a clear code before the table would need a
    // wider code: uncompressed, and valid for every decoder.
    const int minimumCodeBits = std::max(2, tableBits);
    const uint32_t clear = 1u << minimumCodeBits;
    const int codeBits = minimumCodeBits + 1;
    // A decoder adds a table entry for each code after the first one following a clear. With 2
    // minimum bits the first free entry is 6 and codes are 3 bits wide; two codes add only entry
    // 6, and the next clear comes before the table reaches 8 and the width would grow.
    const int codesPerClear = (1 << minimumCodeBits) - 2;
    TBitWriter coded;
    // Starting at the limit makes the first code of the stream a clear code.
    int sinceClear = codesPerClear;
    for (int row = 0; row < indexed.height(); ++row)
        for (int column = 0; column < indexed.width(); ++column) {
            if (sinceClear == codesPerClear) {
                coded.Write(clear, codeBits);
                sinceClear = 0;
            }
            coded.Write(uint32_t(indexed.pixelIndex(column, row)), codeBits);
            ++sinceClear;
        }
    coded.Write(clear + 1, codeBits);   // end of information
    const QByteArray data = coded.Finish();

    gif.append(char(minimumCodeBits));
    // Image data travels in blocks of at most 255 bytes, each led by its length: 600 bytes become
    // 255, 255 and 90. No block here is empty, since a zero length ends the data.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype length = std::min<qsizetype>(255, data.size() - at);
        gif.append(char(length));
        gif.append(data.mid(at, length));
    }
    gif.append(char(0));      // end of the image's data
    gif.append(char(0x3B));   // trailer
    return gif;
}

QByteArray Pnm16File(const QImage& picture, bool grey)
{
    const QImage source = picture.convertToFormat(QImage::Format_RGBX64);
    QByteArray pnm = (grey ? "P5\n" : "P6\n") + QByteArray::number(picture.width()) + " " +
                     QByteArray::number(picture.height()) + "\n65535\n";
    for (int row = 0; row < source.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgba64*>(source.constScanLine(row));
        for (int column = 0; column < source.width(); ++column) {
            const QRgba64 colour = line[column];
            if (grey) {
                // The weights add up to 32, so white stays 65535, and the largest sum, 65535 * 32,
                // fits in 32 bits.
                const uint32_t level =
                    (uint32_t(colour.red()) * 11 + colour.green() * 16 + colour.blue() * 5) / 32;
                Append16(pnm, level, true);
                continue;
            }
            Append16(pnm, colour.red(), true);
            Append16(pnm, colour.green(), true);
            Append16(pnm, colour.blue(), true);
        }
    }
    return pnm;
}

QByteArray PngDeclaringSize(uint32_t width, uint32_t height)
{
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QByteArray header;
    Append32BigEndian(header, width);
    Append32BigEndian(header, height);
    header.append("\x08\x02\0\0\0", 5);   // 8-bit RGB, deflate, no filter variant, not interlaced
    AppendPngChunk(png, "IHDR", header);
    // A few black rows at most: qCompress writes a 4-byte length and then a zlib stream.
    const qsizetype rowBytes = 1 + qsizetype(std::min<uint32_t>(width, 4096)) * 3;
    // The data is two rows, each a filter byte and 3 bytes a pixel: 602 bytes before compression
    // for a width of 100. Capping the width keeps the allocation small however large the declared
    // size is.
    AppendPngChunk(png, "IDAT", qCompress(QByteArray(rowBytes * 2, '\0'), 9).mid(4));
    AppendPngChunk(png, "IEND", {});
    return png;
}

namespace {
// Overwrites two existing bytes where Append16 adds new ones; the array must already reach past at
// + 1.
void Put16(QByteArray& bytes, qsizetype at, uint16_t value, bool bigEndian)
{
    bytes[at] = char(bigEndian ? value >> 8 : value & 0xFF);
    bytes[at + 1] = char(bigEndian ? value & 0xFF : value >> 8);
}
}   // namespace

QByteArray JpegDeclaringSize(const QByteArray& jpeg, uint16_t width, uint16_t height)
{
    QByteArray changed = jpeg;
    // Walk the segments up to the frame header (a baseline, extended or progressive one).
    qsizetype at = 2;
    while (at + 4 <= changed.size() && uint8_t(changed[at]) == 0xFF) {
        const uint8_t marker = uint8_t(changed[at + 1]);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            // After the marker, the length and one byte of sample precision come the height and
            // then the width, the reverse of the parameters' order.
            Put16(changed, at + 5, height, true);
            Put16(changed, at + 7, width, true);
            return changed;
        }
        // The stored length includes its own two bytes but not the marker's two: a segment at 2
        // with length 16 is followed by one at 20.
        at += 2 + (uint8_t(changed[at + 2]) << 8 | uint8_t(changed[at + 3]));
    }
    // With assertions compiled out, the copy is returned with its size unchanged.
    assert(false && "a JPEG without a frame header");
    return changed;
}

QByteArray GifDeclaringSize(const QByteArray& gif, uint16_t width, uint16_t height)
{
    QByteArray changed = gif;
    Put16(changed, 6, width, false);
    Put16(changed, 8, height, false);
    // The first image descriptor follows the screen, its colour table and any extensions.
    qsizetype at = 13;
    // The screen's flag byte tells whether a colour table follows and how long it is: low bits of
    // 7 mean 3 << 8 = 768 bytes, so the next block starts at 781.
    if (uint8_t(changed[10]) & 0x80)
        at += qsizetype(3) << ((uint8_t(changed[10]) & 7) + 1);
    while (at < changed.size() && changed[at] == char(0x21)) {
        // Skips the introducer and the label, then data blocks by their lengths up to the zero
        // that ends them, so an extension of any kind is passed without knowing its contents.
        at += 2;
        while (at < changed.size() && changed[at] != 0)
            at += 1 + uint8_t(changed[at]);
        ++at;
    }
    assert(at + 9 < changed.size() && changed[at] == char(0x2C) && "a GIF without a frame");
    Put16(changed, at + 5, width, false);
    Put16(changed, at + 7, height, false);
    return changed;
}

QByteArray TgaDeclaringSize(const QByteArray& tga, uint16_t width, uint16_t height)
{
    QByteArray changed = tga;
    // Width and height stand at these offsets in the fixed 18-byte header, so this works for every
    // kind TgaFile writes; the pixels and the footer are untouched.
    Put16(changed, 12, width, false);
    Put16(changed, 14, height, false);
    return changed;
}
