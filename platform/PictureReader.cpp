#include "PictureReader.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Exception.h"

namespace {

// The decoders allocate at most 8 bytes a pixel (16 bits for each of four channels), so this
// lets every picture through that passes the pixel limit, and nothing much larger. Qt's own
// default of 128 MB would refuse an ordinary 40-megapixel camera photo. Qt keeps one limit for
// all its readers; this is the only place that sets it.
constexpr int AllocationLimitMegabytes = int(MaxPicturePixels * 8 / (1024 * 1024));

// Each strip of the decoded picture is converted into the bitmap by itself, so the conversion
// costs about this much memory on top of the decoded picture and the bitmap, whatever the size.
constexpr qsizetype StripBytes = qsizetype(1) << 20;

QString FromPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

[[noreturn]] void RefuseToRead(const std::string& path, const std::string& reason)
{
    throw Exception("Cannot read \"" + path + "\": " + reason + ".");
}

[[noreturn]] void RefuseToWrite(const std::string& path, const std::string& reason)
{
    throw Exception("Cannot write \"" + path + "\": " + reason + ".");
}

std::string SizeText(int64_t width, int64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

std::string TooLarge(int64_t width, int64_t height, int64_t maxPixels)
{
    const std::string start = "the picture is too large (" + SizeText(width, height) + "); ";
    if (maxPixels >= MaxPicturePixels)
        return start + "this program reads pictures of at most " +
               std::to_string(MaxPicturePixels / 1000000) + " million pixels";
    const double gigabytes = double(width) * double(height) * CarvingBytesPerPixel / 1e9;
    char needed[32];
    std::snprintf(needed, sizeof needed, "%.1f", gigabytes);
    return start + "carving it would take about " + needed +
           " GB, and this computer's memory allows pictures of at most " +
           std::to_string(maxPixels / 1000000) + " million pixels";
}

// Reads a file front to back in blocks, for the checks that need to see every byte once.
class TByteStream {
public:
    explicit TByteStream(QIODevice& device) : device(device) {}

    // The next byte, or -1 at the end of the file.
    int Next()
    {
        if (position == block.size() && !Refill())
            return -1;
        return uint8_t(block[position++]);
    }

    bool Skip(qint64 count)
    {
        while (count > 0) {
            if (position == block.size() && !Refill())
                return false;
            const qint64 step = std::min<qint64>(count, block.size() - position);
            position += step;
            count -= step;
        }
        return true;
    }

    // Bytes read so far, from the start of the device.
    qint64 Consumed() const { return before + position; }

    // Moves to the byte after the next occurrence of value; false when there is none.
    bool SkipPast(char value)
    {
        for (;;) {
            const qsizetype found = block.indexOf(value, position);
            if (found >= 0) {
                position = found + 1;
                return true;
            }
            if (!Refill())
                return false;
        }
    }

private:
    bool Refill()
    {
        before += block.size();
        block = device.read(qint64(1) << 16);
        position = 0;
        return !block.isEmpty();
    }

    QIODevice& device;
    QByteArray block;
    qsizetype position = 0;
    qint64 before = 0;   // bytes of the blocks before this one
};

// A complete JPEG has an end-of-image marker after its first scan. libjpeg fills the missing
// part of a file that ends early with grey and reports that only as a warning, so without
// this check a half-copied photo would be carved as if the grey were part of the picture.
// For the same reason the coded data must be long enough for the size the frame declares:
// with Huffman coding every block of the first scan costs at least one bit, so a header that
// promises a huge picture over a few bytes of data is refused before anything is decoded.
bool JpegIsComplete(QIODevice& device)
{
    TByteStream stream(device);
    if (stream.Next() != 0xFF || stream.Next() != 0xD8)
        return true;   // not a JPEG stream: leave the verdict to the decoder
    int64_t leastCodedBits = 0;
    qint64 codedStart = 0;
    for (;;) {
        int marker = stream.Next();
        if (marker != 0xFF)
            return true;   // not a marker where one belongs: the decoder judges such damage
        while (marker == 0xFF)
            marker = stream.Next();   // fill bytes may stand before a marker
        if (marker < 0)
            return false;
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;   // markers without a length
        const int high = stream.Next();
        const int low = stream.Next();
        if (low < 0)
            return false;
        qint64 length = qint64(high << 8 | low) - 2;
        // A frame header with Huffman coding (baseline, extended, progressive); arithmetic
        // coding can squeeze a flat picture below a bit a block, so it gets no bound.
        if ((marker == 0xC0 || marker == 0xC1 || marker == 0xC2) && leastCodedBits == 0 &&
            length >= 6) {
            int header[6];
            for (int& value : header)
                value = stream.Next();
            if (header[5] < 0)
                return false;
            length -= 6;
            const int64_t height = header[1] << 8 | header[2];
            const int64_t width = header[3] << 8 | header[4];
            int widest = 1;
            int tallest = 1;
            for (int component = 0; component < header[5] && length >= 3; ++component) {
                stream.Next();
                const int sampling = stream.Next();
                stream.Next();
                length -= 3;
                widest = std::max(widest, sampling >> 4);
                tallest = std::max(tallest, sampling & 15);
            }
            // One bit for each unit of the first scan: a block, or in an interleaved scan a
            // group of blocks covering 8 x 8 pixels at the coarsest sampling.
            leastCodedBits = (width + 8 * widest - 1) / (8 * widest) *
                             ((height + 8 * tallest - 1) / (8 * tallest));
        }
        if (!stream.Skip(length))
            return false;
        if (marker == 0xDA) {
            codedStart = stream.Consumed();
            break;   // the first scan: its coded data follows
        }
    }
    // In coded data a 0xFF byte is always followed by 0x00 or a restart marker, so the first
    // 0xFF 0xD9 pair after the scan begins is the end of the picture.
    while (stream.SkipPast(char(0xFF))) {
        int next = stream.Next();
        while (next == 0xFF)
            next = stream.Next();
        if (next == 0xD9)
            return (stream.Consumed() - codedStart) * 8 >= leastCodedBits;
    }
    return false;
}

uint32_t LittleEndian(const QByteArray& bytes, qsizetype offset, int length)
{
    uint32_t value = 0;
    for (int index = length - 1; index >= 0; --index)
        value = value << 8 | uint8_t(bytes[offset + index]);
    return value;
}

// A BMP without compression states how long its pixel data is; Qt's reader hands back what it
// got from a shorter file, so the shortfall is caught here.
bool BmpIsComplete(QIODevice& device)
{
    const QByteArray header = device.read(54);
    if (header.size() < 30 || !header.startsWith("BM"))
        return true;
    const uint32_t dataOffset = LittleEndian(header, 10, 4);
    const uint32_t infoSize = LittleEndian(header, 14, 4);
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bitCount = 0;
    uint32_t compression = 0;
    if (infoSize == 12) {
        width = LittleEndian(header, 18, 2);
        height = LittleEndian(header, 20, 2);
        bitCount = LittleEndian(header, 24, 2);
    } else if (infoSize >= 40 && header.size() >= 54) {
        width = int32_t(LittleEndian(header, 18, 4));
        height = int32_t(LittleEndian(header, 22, 4));
        bitCount = LittleEndian(header, 28, 2);
        compression = LittleEndian(header, 30, 4);
    } else {
        return true;
    }
    // Only uncompressed data (plain or with bit-field masks) has a length known in advance.
    if (compression != 0 && compression != 3 && compression != 6)
        return true;
    const int64_t rowBytes = (std::abs(width) * bitCount + 31) / 32 * 4;
    if (rowBytes == 0)
        return true;
    // Divided rather than multiplied: a damaged header can declare sizes whose product does
    // not fit in 64 bits.
    const int64_t dataBytes = device.size() - int64_t(dataOffset);
    return dataBytes >= 0 && dataBytes / rowBytes >= std::abs(height);
}

// Skips a chain of GIF data sub-blocks up to its empty block; the bytes of data in it, or -1
// when the file ends inside it.
qint64 SkipGifSubBlocks(TByteStream& stream)
{
    qint64 total = 0;
    for (;;) {
        const int length = stream.Next();
        if (length < 0 || !stream.Skip(length))
            return -1;
        if (length == 0)
            return total;
        total += length;
    }
}

// A GIF stream ends with its trailer byte; Qt's reader returns a partly decoded picture when
// the file stops short of it, and fills a frame whose coded data runs out early with the
// background. So the first frame's data must also be able to cover the frame: a code of c bits
// stands for at most 2^c pixels (a string from a table that holds fewer than 2^c entries while
// codes are c bits wide), which makes at most 4096 pixels for 12 bits, 8192 / 3 a byte.
bool GifIsComplete(QIODevice& device)
{
    if (device.size() < 1 || !device.seek(device.size() - 1))
        return true;
    if (device.read(1) != QByteArray(1, char(0x3B)))
        return false;
    if (!device.seek(0))
        return true;
    TByteStream stream(device);
    const auto colourTableBytes = [](int packed) {
        return packed & 0x80 ? qint64(3) << ((packed & 7) + 1) : 0;
    };
    if (!stream.Skip(10))
        return false;
    const int screenPacked = stream.Next();
    if (!stream.Skip(2 + colourTableBytes(screenPacked)))
        return false;
    for (;;) {
        const int introducer = stream.Next();
        if (introducer == 0x21) {   // an extension: its label, then its data
            if (stream.Next() < 0 || SkipGifSubBlocks(stream) < 0)
                return false;
            continue;
        }
        if (introducer != 0x2C)
            return true;   // the trailer or damage: the decoder judges
        int descriptor[9];
        for (int& value : descriptor)
            value = stream.Next();
        if (descriptor[8] < 0)
            return false;
        const int64_t width = descriptor[5] << 8 | descriptor[4];
        const int64_t height = descriptor[7] << 8 | descriptor[6];
        if (!stream.Skip(colourTableBytes(descriptor[8])) || stream.Next() < 0)
            return false;
        const qint64 codedBytes = SkipGifSubBlocks(stream);
        return codedBytes >= 0 && codedBytes * 8192 >= width * height * 3;
    }
}

// An uncompressed TGA (palette, true colour or grey) holds every pixel at the same size; Qt's
// reader pads a short file, slowly, with made-up pixels instead of failing.
bool TgaIsComplete(QIODevice& device)
{
    const QByteArray header = device.read(18);
    if (header.size() < 18)
        return false;
    const uint32_t imageType = uint8_t(header[2]);
    if (imageType != 1 && imageType != 2 && imageType != 3)
        return true;
    const int64_t idBytes = uint8_t(header[0]);
    const int64_t paletteBytes =
        header[1] == 1 ? int64_t(LittleEndian(header, 5, 2)) * ((uint8_t(header[7]) + 7) / 8) : 0;
    const int64_t pixelBytes = int64_t(LittleEndian(header, 12, 2)) * LittleEndian(header, 14, 2) *
                               ((uint8_t(header[16]) + 7) / 8);
    return device.size() >= 18 + idBytes + paletteBytes + pixelBytes;
}

// An XBM lists its pixels as hexadecimal numbers of 8 pixels each, every one with an "x"; Qt's
// reader leaves the pixels of numbers that are missing white.
bool XbmIsComplete(QIODevice& device, const QSize& size)
{
    if (!size.isValid())
        return true;
    TByteStream stream(device);
    if (!stream.SkipPast('{'))
        return false;
    const int64_t numbers = (int64_t(size.width()) + 7) / 8 * size.height();
    int64_t found = 0;
    while (found < numbers) {
        const int next = stream.Next();
        if (next < 0)
            return false;
        found += next == 'x' || next == 'X';
    }
    return true;
}

// The size of the picture that decoding will make, as far as the header tells. Qt's GIF reader
// reports the first frame's size but paints the frames onto the logical screen, which a file of
// a few dozen bytes can declare to be 16000 x 16000 around a single pixel.
QSize DecodedSize(const QString& fileName, const QByteArray& format, const QSize& size)
{
    if (format != "gif" || !size.isValid())
        return size;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return size;
    const QByteArray header = file.read(10);
    if (header.size() < 10)
        return size;
    const QSize screen(int(LittleEndian(header, 6, 2)), int(LittleEndian(header, 8, 2)));
    return size.expandedTo(screen);
}

bool IsComplete(const QString& fileName, const QByteArray& format, const QSize& size)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return true;   // the decoder reports it
    if (format == "jpeg" || format == "jpg")
        return JpegIsComplete(file);
    if (format == "bmp")
        return BmpIsComplete(file);
    if (format == "gif")
        return GifIsComplete(file);
    if (format == "tga")
        return TgaIsComplete(file);
    if (format == "xbm")
        return XbmIsComplete(file, size);
    return true;
}

std::string FormatName(const QByteArray& format)
{
    return format == "jpg" ? "JPEG" : format == "tif" ? "TIFF" : format.toUpper().toStdString();
}

// Where the pixel at (column, row) of the stored picture goes in the upright one, applying
// the picture's orientation as Qt does: mirror and flip first, then a quarter turn clockwise.
struct TPlacement {
    int32_t uprightWidth;
    int32_t uprightHeight;
    QImageIOHandler::Transformations transformation;
    int32_t storedWidth;
    int32_t storedHeight;

    void Place(int32_t column, int32_t row, int32_t& uprightColumn, int32_t& uprightRow) const
    {
        const int32_t mirroredColumn =
            transformation & QImageIOHandler::TransformationMirror ? storedWidth - 1 - column
                                                                   : column;
        const int32_t flippedRow =
            transformation & QImageIOHandler::TransformationFlip ? storedHeight - 1 - row : row;
        if (transformation & QImageIOHandler::TransformationRotate90) {
            uprightColumn = storedHeight - 1 - flippedRow;
            uprightRow = mirroredColumn;
        } else {
            uprightColumn = mirroredColumn;
            uprightRow = flippedRow;
        }
    }
};

// Rows first.. of the decoded picture as 24-bit B, G, R rows (Qt's BGR888), with transparent
// pixels laid onto white. The strip borrows the picture's pixels; only the conversion copies.
QImage StripAsBgr(const QImage& picture, int32_t first, int32_t rowCount)
{
    QImage strip(picture.constScanLine(first), picture.width(), rowCount,
                 picture.bytesPerLine(), picture.format());
    if (!picture.colorTable().isEmpty())
        strip.setColorTable(picture.colorTable());
    if (!picture.hasAlphaChannel())
        return strip.convertToFormat(QImage::Format_BGR888);

    // Each channel becomes (c * a + 255 * (255 - a)) / 255, rounded: the colour covers a of
    // 255 parts and white the rest. Qt's premultiplication rounds some halves down, so it is
    // not used here.
    const QImage straight = strip.convertToFormat(QImage::Format_ARGB32);
    QImage flattened(picture.width(), rowCount, QImage::Format_BGR888);
    const auto onWhite = [](int value, int alpha) {
        return uchar((value * alpha + 255 * (255 - alpha) + 127) / 255);
    };
    for (int32_t row = 0; row < rowCount; ++row) {
        const auto* from = reinterpret_cast<const QRgb*>(straight.constScanLine(row));
        uchar* to = flattened.scanLine(row);
        for (int32_t column = 0; column < picture.width(); ++column) {
            const QRgb pixel = from[column];
            const int alpha = qAlpha(pixel);
            to[3 * column] = onWhite(qBlue(pixel), alpha);
            to[3 * column + 1] = onWhite(qGreen(pixel), alpha);
            to[3 * column + 2] = onWhite(qRed(pixel), alpha);
        }
    }
    return flattened;
}

// Converts the decoded picture strip by strip into a new 24-bit bitmap, upright.
TIEBitmap ToBitmap(const QImage& picture, QImageIOHandler::Transformations transformation)
{
    const bool turned = transformation & QImageIOHandler::TransformationRotate90;
    const TPlacement placement{turned ? picture.height() : picture.width(),
                               turned ? picture.width() : picture.height(), transformation,
                               picture.width(), picture.height()};
    TIEBitmap bitmap(placement.uprightWidth, placement.uprightHeight, ie24RGB);
    const size_t rowBytes = size_t(picture.width()) * 3;
    // Rows of the bitmap lie bottom-up: one row further down the picture is one row length
    // lower in memory.
    const ptrdiff_t rowStep = -ptrdiff_t(bitmap.GetRowLen());
    uint8_t* const topRow = bitmap.GetScanLine(0);

    const qsizetype lineBytes = std::max<qsizetype>(1, picture.bytesPerLine());
    const int32_t stripRows = int32_t(std::max<qsizetype>(1, StripBytes / lineBytes));
    for (int32_t first = 0; first < picture.height(); first += stripRows) {
        const int32_t rowCount = std::min(stripRows, picture.height() - first);
        const QImage strip = StripAsBgr(picture, first, rowCount);
        for (int32_t row = 0; row < rowCount; ++row) {
            const uchar* from = strip.constScanLine(row);
            if (transformation == QImageIOHandler::TransformationNone) {
                std::memcpy(bitmap.GetScanLine(first + row), from, rowBytes);
                continue;
            }
            // The stored row runs along a straight line of the upright picture: find where
            // it starts and which way one column takes it.
            int32_t startColumn = 0;
            int32_t startRow = 0;
            int32_t nextColumn = 0;
            int32_t nextRow = 0;
            placement.Place(0, first + row, startColumn, startRow);
            placement.Place(std::min(1, picture.width() - 1), first + row, nextColumn, nextRow);
            const ptrdiff_t step = ptrdiff_t(nextColumn - startColumn) * 3 +
                                   ptrdiff_t(nextRow - startRow) * rowStep;
            uint8_t* to = topRow + ptrdiff_t(startRow) * rowStep + ptrdiff_t(startColumn) * 3;
            for (int32_t column = 0; column < picture.width(); ++column, to += step) {
                to[0] = from[3 * column];
                to[1] = from[3 * column + 1];
                to[2] = from[3 * column + 2];
            }
        }
    }
    return bitmap;
}

std::vector<TPictureFormat> FormatsOf(const QList<QByteArray>& mimeTypes,
                                      QList<QByteArray> (*formatsFor)(const QByteArray&))
{
    std::vector<TPictureFormat> formats;
    for (const QByteArray& mimeType : mimeTypes) {
        TPictureFormat format;
        QByteArray longest;
        for (const QByteArray& extension : formatsFor(mimeType)) {
            format.extensions.push_back(extension.toStdString());
            if (extension.size() > longest.size())
                longest = extension;
        }
        if (format.extensions.empty())
            continue;
        std::sort(format.extensions.begin(), format.extensions.end());
        // "jpeg" rather than "jpg", "tiff" rather than "tif": the name people know.
        format.name = longest.toUpper().toStdString();
        formats.push_back(std::move(format));
    }
    std::sort(formats.begin(), formats.end(),
              [](const TPictureFormat& a, const TPictureFormat& b) { return a.name < b.name; });
    return formats;
}

QByteArray WriteFormatFor(const std::string& path)
{
    const QByteArray suffix = QFileInfo(FromPath(path)).suffix().toLower().toLatin1();
    if (suffix.isEmpty())
        RefuseToWrite(path, "the name has no extension to tell the picture format (for example "
                            ".png or .jpg)");
    if (!QImageWriter::supportedImageFormats().contains(suffix))
        RefuseToWrite(path, "\"." + suffix.toStdString() +
                                "\" is not a picture format this program can write (for example "
                                ".png, .jpg, .bmp or .tiff)");
    return suffix;
}

}   // namespace

int64_t PictureLimitFor(uint64_t memoryBytes)
{
    const uint64_t affordable = memoryBytes / 4 * 3 / CarvingBytesPerPixel;
    return int64_t(std::min<uint64_t>(affordable, MaxPicturePixels));
}

int64_t PictureLimit()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // A system that will not say gets the fixed limit alone.
    if (pages <= 0 || pageSize <= 0)
        return MaxPicturePixels;
    return PictureLimitFor(uint64_t(pages) * uint64_t(pageSize));
}

TIEBitmap ReadPicture(const std::string& path, int64_t maxPixels)
{
    // Qt's allocation limit is set for MaxPicturePixels; nothing larger gets through it anyway.
    maxPixels = std::min(maxPixels, MaxPicturePixels);
    if (path.empty())
        throw Exception("Cannot read a picture: no file name was given.");
    const QString fileName = FromPath(path);
    const QFileInfo info(fileName);
    if (!info.exists())
        RefuseToRead(path, "there is no such file");
    if (info.isDir())
        RefuseToRead(path, "it is a folder, not a picture file");
    if (!info.isFile())
        RefuseToRead(path, "it is not a regular file");
    if (!info.isReadable())
        RefuseToRead(path, "you have no permission to read it");

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        RefuseToRead(path, "it cannot be opened (" + file.errorString().toStdString() + ")");
    if (file.size() == 0)
        RefuseToRead(path, "the file is empty");

    QImageReader::setAllocationLimit(AllocationLimitMegabytes);
    // A QFile lets the reader try the format that the extension names first and then look at
    // the content, so a JPEG named .png still reads, and so does TGA, which has no signature.
    QImageReader reader(&file);
    // The orientation is applied while converting into the bitmap, not by the reader, which
    // would make a second full copy of the decoded picture.
    reader.setAutoTransform(false);
    if (!reader.canRead()) {
        const QByteArray suffix = info.suffix().toLower().toLatin1();
        if (QImageReader::supportedImageFormats().contains(suffix))
            RefuseToRead(path, "it is not a " + FormatName(suffix) +
                                   " picture, or the picture is damaged");
        RefuseToRead(path, "it is not a picture, or not in a format this program can read");
    }
    const QByteArray format = reader.format();
    // Refused from the header, before anything of the picture's size is allocated. The few
    // readers that cannot tell the size up front (Qt's ICNS) are held to the allocation limit
    // and checked after decoding.
    const QSize size = DecodedSize(fileName, format, reader.size());
    if (size.isValid() && size.isEmpty())
        RefuseToRead(path, "the picture has no pixels (" + SizeText(size.width(), size.height()) +
                               ")");
    if (size.isValid() && int64_t(size.width()) * size.height() > maxPixels)
        RefuseToRead(path, TooLarge(size.width(), size.height(), maxPixels));
    if (!IsComplete(fileName, format, size))
        RefuseToRead(path, "the file ends before the picture does; it may have been copied or "
                           "downloaded only in part");

    const QImageIOHandler::Transformations transformation = reader.transformation();
    try {
        QImage picture;
        if (!reader.read(&picture) || picture.isNull()) {
            const std::string why = " (" + reader.errorString().toStdString() + ")";
            // Some formats have weak signatures (an icon starts with four bytes that a broken
            // TGA can also start with), so a file that is not what its name says may be taken
            // for another format: name both, or the reason would puzzle whoever named the file.
            const QByteArray suffix = info.suffix().toLower().toLatin1();
            if (QImageReader::supportedImageFormats().contains(suffix) &&
                FormatName(suffix) != FormatName(format))
                RefuseToRead(path, "it is not a " + FormatName(suffix) + " picture, and as " +
                                       FormatName(format) + " it is damaged or incomplete" + why);
            RefuseToRead(path,
                         "the " + FormatName(format) + " data is damaged or incomplete" + why);
        }
        if (int64_t(picture.width()) * picture.height() > maxPixels)
            RefuseToRead(path, TooLarge(picture.width(), picture.height(), maxPixels));
        return ToBitmap(picture, transformation);
    } catch (const std::bad_alloc&) {
        RefuseToRead(path, "there is not enough memory to hold the picture");
    }
}

void WritePicture(const TIEBitmap& bitmap, const std::string& path, int32_t firstColumn,
                  int32_t firstRow, int32_t columns, int32_t rows)
{
    const QByteArray format = WriteFormatFor(path);
    if (bitmap.GetPixelFormat() != ie24RGB)
        RefuseToWrite(path, "only 24-bit colour pictures can be written");
    if (columns < 0)
        columns = bitmap.GetWidth() - firstColumn;
    if (rows < 0)
        rows = bitmap.GetHeight() - firstRow;
    if (firstColumn < 0 || firstRow < 0 || columns < 1 || rows < 1 ||
        int64_t(firstColumn) + columns > bitmap.GetWidth() ||
        int64_t(firstRow) + rows > bitmap.GetHeight())
        RefuseToWrite(path, "the part to write (" + SizeText(columns, rows) + " from column " +
                                std::to_string(firstColumn) + ", row " +
                                std::to_string(firstRow) + ") does not lie inside the " +
                                SizeText(bitmap.GetWidth(), bitmap.GetHeight()) + " picture");

    QImage picture(columns, rows, QImage::Format_BGR888);
    if (picture.isNull())
        RefuseToWrite(path, "there is not enough memory for a picture of " +
                                SizeText(columns, rows));
    for (int32_t row = 0; row < rows; ++row)
        std::memcpy(picture.scanLine(row), bitmap.GetScanLine(firstRow + row) + 3 * firstColumn,
                    size_t(columns) * 3);

    const QString fileName = FromPath(path);
    const QFileInfo target(fileName);
    if (target.isDir())
        RefuseToWrite(path, "it is a folder");
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        RefuseToWrite(path, "there is no folder \"" +
                                QFile::encodeName(folder.filePath()).toStdString() + "\"");
    // QSaveFile writes beside the target and renames only on commit: a failure leaves no
    // half-written file, and the target may be the very file the picture was read from.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        RefuseToWrite(path, "the file cannot be created (" + file.errorString().toStdString() +
                                ")");
    QImageWriter writer(&file, format);
    if (format == "jpeg" || format == "jpg" || format == "webp")
        writer.setQuality(90);
    if (!writer.write(picture)) {
        file.cancelWriting();
        RefuseToWrite(path, "the " + FormatName(format) + " picture could not be written (" +
                                writer.errorString().toStdString() + ")");
    }
    if (!file.commit())
        RefuseToWrite(path, "the written picture could not be put in place (" +
                                file.errorString().toStdString() + ")");
}

void CheckWritablePath(const std::string& path)
{
    WriteFormatFor(path);
}

std::vector<TPictureFormat> ReadableFormats()
{
    return FormatsOf(QImageReader::supportedMimeTypes(), &QImageReader::imageFormatsForMimeType);
}

std::vector<TPictureFormat> WritableFormats()
{
    return FormatsOf(QImageWriter::supportedMimeTypes(), &QImageWriter::imageFormatsForMimeType);
}
