#include "PictureLengthChecks_p.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "PicturePaths_p.h"
#include "PictureSignatures_p.h"

namespace pictures {
namespace {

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
    if (!StartsAs(device.peek(2), TSigned::Jpeg))
        return true;   // not a JPEG stream: leave the verdict to the decoder
    TByteStream stream(device);
    stream.Skip(2);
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

// A BMP without compression states how long its pixel data is; ImageMagick's reader allocates
// the whole picture before it finds that a shorter file lacks the data.
bool BmpIsComplete(QIODevice& device)
{
    const QByteArray header = device.read(54);
    if (header.size() < 30 || !StartsAs(header, TSigned::Bmp))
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

// A GIF stream ends with its trailer byte; a decoder returns a partly decoded picture when the
// file stops short of it, and fills a frame whose coded data runs out early with the
// background. So the first frame's data (every frame's, when every frame is read) must also be
// able to cover the frame: a code of c bits stands for at most 2^c pixels (a string from a table
// that holds fewer than 2^c entries while codes are c bits wide), which makes at most 4096
// pixels for 12 bits, 8192 / 3 a byte.
bool GifIsComplete(QIODevice& device, bool everyFrame)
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
        if (codedBytes < 0 || codedBytes * 8192 < width * height * 3)
            return false;
        if (!everyFrame)
            return true;
    }
}

// An uncompressed TGA (palette, true colour or grey) holds every pixel at the same size; TGA has
// no signature, so a short file is otherwise only found out after the whole picture is allocated.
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

// An XBM lists its pixels as hexadecimal numbers of 8 pixels each, every one with an "x", after
// "#define NAME_width W" and "#define NAME_height H"; a reader leaves missing numbers white.
bool XbmIsComplete(QIODevice& device)
{
    const QByteArray start = device.read(1024);
    const auto defined = [&start](const char* suffix) -> int64_t {
        const qsizetype at = start.indexOf(suffix);
        if (at < 0)
            return -1;
        bool ok = false;
        const int64_t value =
            start.mid(at + qsizetype(std::strlen(suffix))).trimmed().split('\n').value(0)
                .trimmed().toLongLong(&ok);
        return ok ? value : -1;
    };
    const int64_t width = defined("_width");
    const int64_t height = defined("_height");
    if (width < 0 || height < 0 || !device.seek(0))
        return true;   // the decoder judges
    TByteStream stream(device);
    if (!stream.SkipPast('{'))
        return false;
    const int64_t numbers = (width + 7) / 8 * height;
    int64_t found = 0;
    while (found < numbers) {
        const int next = stream.Next();
        if (next < 0)
            return false;
        found += next == 'x' || next == 'X';
    }
    return true;
}

uint32_t BigEndian(const QByteArray& bytes, qsizetype offset)
{
    uint32_t value = 0;
    for (int index = 0; index < 4; ++index)
        value = value << 8 | uint8_t(bytes[offset + index]);
    return value;
}

// A PNG is a chain of chunks, each with its length in front, up to the IEND chunk. libpng
// believes a chunk's length and allocates it before reading (a gigabyte for a 57-byte file that
// declares a huge text chunk), so every chunk must fit in what is left of the file.
bool PngIsComplete(QIODevice& device)
{
    if (!StartsAs(device.read(8), TSigned::Png))
        return true;
    for (;;) {
        const QByteArray header = device.read(8);
        if (header.size() < 8)
            return false;
        const uint32_t length = BigEndian(header, 0);
        const qint64 next = device.pos() + qint64(length) + 4;   // the data, then its CRC
        if (length > 0x7FFFFFFFu || next > device.size())
            return false;
        if (header.mid(4) == "IEND")
            return true;
        if (!device.seek(next))
            return false;
    }
}

}   // namespace

std::pair<int64_t, int64_t> PngDeclaredSize(const std::string& path)
{
    QFile file;
    if (!OpenToRead(file, path))
        return {0, 0};
    const QByteArray start = file.read(24);
    if (start.size() < 24 || start.mid(12, 4) != "IHDR")
        return {0, 0};
    return {BigEndian(start, 16), BigEndian(start, 20)};
}

// libvips reads a plain PNM number by number and tries the file again for every missing one, so
// 25 bytes that declare 4510 x 510 pixels kept it busy for over a minute before it found out;
// and it reads on through a header that is not one (a word where the width goes, a comment
// that never ends), to the same effect. A binary PNM is checked as well: the count is as cheap,
// and the reason is the same.
TPnmLength PnmLength(const std::string& path)
{
    QFile file;
    if (!OpenToRead(file, path))
        return TPnmLength::Enough;   // the decoder reports it
    const QByteArray start = file.read(qint64(1) << 16);
    if (start.size() < 2 || start[0] != 'P' || start[1] < '1' || start[1] > '6')
        return TPnmLength::Enough;   // PFM, PAM: the decoder judges
    const int kind = start[1] - '0';
    const bool plain = kind <= 3;
    const bool bitmap = kind == 1 || kind == 4;
    const int64_t channels = kind == 3 || kind == 6 ? 3 : 1;
    // Width, height and (but for a bitmap) the largest value, each after whitespace or comments
    // that run to the end of their line.
    int64_t fields[3] = {0, 0, 0};
    qsizetype at = 2;
    for (int field = 0; field < (bitmap ? 2 : 3); ++field) {
        while (at < start.size() && (std::isspace(uint8_t(start[at])) || start[at] == '#')) {
            if (start[at] == '#') {
                at = start.indexOf('\n', at);
                if (at < 0)
                    return TPnmLength::BadHeader;
            }
            ++at;
        }
        const qsizetype first = at;
        // Up to 9 digits a side keeps the count below within 64 bits; larger sides are the
        // size limit's to refuse, and the limit comes first.
        while (at < start.size() && std::isdigit(uint8_t(start[at])) && at - first < 9)
            fields[field] = fields[field] * 10 + (start[at++] - '0');
        // A comment may touch a size; one whitespace byte ends the largest value.
        const bool last = field == (bitmap ? 1 : 2);
        if (at == first || at == start.size() ||
            !(std::isspace(uint8_t(start[at])) || (!last && start[at] == '#')))
            return at - first == 9 ? TPnmLength::Enough : TPnmLength::BadHeader;
    }
    if (!bitmap && (fields[2] < 1 || fields[2] > 65535))
        return TPnmLength::BadHeader;
    const int64_t samples = fields[0] * fields[1] * channels;
    const int64_t data = file.size() - (at + 1);   // one whitespace byte ends the header
    if (samples == 0)
        return TPnmLength::Enough;   // refused for having no pixels
    bool enough = false;
    if (plain)   // a plain bitmap's digits may touch; other numbers need a space between them
        enough = data >= (bitmap ? samples : 2 * samples - 1);
    else if (bitmap)
        enough = data >= (fields[0] + 7) / 8 * fields[1];
    else
        enough = data >= samples * (fields[2] > 255 ? 2 : 1);
    return enough ? TPnmLength::Enough : TPnmLength::Short;
}

bool IsComplete(const std::string& path, const std::string& loader, const std::string& extension,
                bool everyFrame)
{
    QFile file;
    if (!OpenToRead(file, path))
        return true;   // the decoder reports it
    if (loader == "jpegload")
        return JpegIsComplete(file);
    if (loader == "pngload")
        return PngIsComplete(file);
    if (loader == "gifload")
        return GifIsComplete(file, everyFrame);
    if (loader != "magickload")
        return true;
    const QByteArray start = file.peek(16);
    if (StartsAs(start, TSigned::Bmp))
        return BmpIsComplete(file);
    if (StartsAs(start, TSigned::Xbm))
        return XbmIsComplete(file);
    // TGA has no signature; ImageMagick takes a file for one by its name or its header.
    if (extension == "tga" || extension == "icb" || extension == "vda" || extension == "vst")
        return TgaIsComplete(file);
    return true;
}

}   // namespace pictures
