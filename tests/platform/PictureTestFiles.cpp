/*
 * Builds the input files for picture tests. Encoded lets Qt encode a picture in memory,
 * AnimatedGif assembles a GIF by hand through AppendShort and GifCodedData, and WriteBytes puts
 * such bytes on disk under a path from PathIn. The helpers share no state, and failed steps are
 * mostly reported as gtest expectations while the helper still returns its value.
 */
#include "PictureTestFiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QImageWriter>
#include <QString>

#include <algorithm>
#include <cstdint>

std::string PathIn(const QTemporaryDir& folder, const char* name)
{
    return QDir(folder.path()).filePath(QString::fromLatin1(name)).toStdString();
}

std::string WriteBytes(const QTemporaryDir& folder, const char* name, const QByteArray& bytes)
{
    const std::string path = PathIn(folder, name);
    QFile file(QString::fromStdString(path));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so need
    // a void function.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path;
    EXPECT_EQ(file.write(bytes), bytes.size()) << path;
    return path;
}

QByteArray Encoded(const QImage& picture, const char* format, int quality,
                   QImageIOHandler::Transformations transformation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setTransformation(transformation);
    EXPECT_TRUE(writer.write(picture)) << format << ": " << writer.errorString().toStdString();
    return bytes;
}

namespace {

// Low byte first, as GIF stores its numbers: 300 becomes 0x2C 0x01.
void AppendShort(QByteArray& bytes, int value)
{
    bytes.append(char(value & 0xFF)).append(char(value >> 8 & 0xFF));
}

// LZW codes of three bits for a four-colour palette (clear 4, end 5), packed from the lowest bit.
QByteArray GifCodedData(const QByteArray& indices, int fillerBytes)
{
    // Indices 1, 2, 3 give the codes 4 1 2 4 3 5, which pack into the bytes 8C B8 02.
    std::vector<int> codes;
    for (qsizetype pixel = 0; pixel < indices.size(); ++pixel) {
        if (pixel % 2 == 0)
            codes.push_back(4);   // the table never grows past 7 entries: codes stay 3 bits
        codes.push_back(uint8_t(indices[pixel]) & 3);
    }
    codes.push_back(5);
    QByteArray packed;
    uint32_t bits = 0;
    int count = 0;
    for (const int code : codes) {
        bits |= uint32_t(code) << count;
        count += 3;
        while (count >= 8) {
            packed.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }
    // The last, partly filled byte goes out with zeros in its high bits.
    if (count > 0)
        packed.append(char(bits & 0xFF));
    packed.append(QByteArray(fillerBytes, '\0'));
    QByteArray blocks(1, char(2));   // the smallest code size, 2 bits
    // A block's length is a single byte, so 300 bytes are split into 255 and 45; the zero length
    // appended at the end closes the list.
    for (qsizetype start = 0; start < packed.size(); start += 255) {
        const QByteArray block = packed.mid(start, 255);
        blocks.append(char(block.size())).append(block);
    }
    return blocks.append(char(0));
}

}   // namespace

QByteArray AnimatedGif(int canvasWidth, int canvasHeight, const std::vector<TGifFrame>& frames,
                       int loop)
{
    QByteArray gif("GIF89a");
    AppendShort(gif, canvasWidth);
    AppendShort(gif, canvasHeight);
    gif.append(char(0xF1)).append(char(0)).append(char(0));   // a global table of 4 colours
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    gif.append(QByteArray("\0\0\0\xFF\0\0\0\xFF\0\0\0\xFF", 12));
    gif.append(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16));
    AppendShort(gif, loop);
    gif.append(char(0));
    for (const TGifFrame& frame : frames) {
        gif.append(QByteArray("\x21\xF9\x04", 3));
        gif.append(char(1 << 2 | (frame.transparentIndex >= 0 ? 1 : 0)));   // left in place
        AppendShort(gif, frame.delayCentiseconds);
        // With no transparent index (-1) the flag bit above is clear, and 0 merely fills the
        // field.
        gif.append(char(std::max(frame.transparentIndex, 0))).append(char(0));
        gif.append(char(0x2C));
        AppendShort(gif, frame.left);
        AppendShort(gif, frame.top);
        AppendShort(gif, frame.width);
        AppendShort(gif, frame.height);
        // No palette of its own and no interlacing: the indices refer to the global table, in
        // plain row order.
        gif.append(char(0));
        gif.append(GifCodedData(frame.indices, frame.fillerBytes));
    }
    return gif.append(char(0x3B));
}
