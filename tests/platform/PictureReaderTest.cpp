// Reading picture files: every format this machine's Qt can write (and GIF, TGA and CMYK TIFF
// built by hand) comes back as an upright 24-bit bitmap with the right pixels; damaged, empty,
// oversized and non-picture files are refused with a message that names the file and the reason.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QColorSpace>
#include <QColorTransform>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "platform/PictureFormats.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "PictureTestFiles.h"
#include "support/ByteNames.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Pictures to write

// Every pixel different; with alpha, the alpha runs from fully transparent to opaque.
QImage ColourPattern(bool withAlpha)
{
    QImage picture(7, 5, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 37 + 11, y * 53 + 7, (x * y * 29 + 90) % 256,
                                         withAlpha ? (x + 7 * y) * 255 / 34 : 255));
    return picture;
}

QImage GreyPattern()
{
    QImage picture(6, 4, QImage::Format_Grayscale8);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.scanLine(y)[x] = uchar((x * 43 + y * 67) % 256);
    return picture;
}

QImage PalettePattern()
{
    QImage picture(5, 3, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(250, 20, 30), qRgb(10, 200, 40), qRgb(0, 0, 255),
                           qRgba(200, 100, 50, 128), qRgba(9, 9, 9, 0)});
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, uint((x + 2 * y) % 5));
    return picture;
}

QImage OpaquePalettePattern()
{
    QImage picture = PalettePattern();
    picture.setColorTable({qRgb(250, 20, 30), qRgb(10, 200, 40), qRgb(0, 0, 255),
                           qRgb(200, 100, 50), qRgb(9, 9, 9)});
    return picture;
}

QImage MonoPattern()
{
    QImage picture(11, 3, QImage::Format_Mono);
    picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, uint((x * 3 + y) % 2));
    return picture;
}

// Flat 8 x 8 blocks, so that a lossy format keeps each block's middle close to its colour.
QImage BlockPattern(bool grey = false)
{
    QImage picture(32, 24, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int block = x / 8 + 4 * (y / 8);
            const QRgb colour = qRgb(block * 20 + 10, 230 - block * 17, (block * 71) % 256);
            picture.setPixel(x, y, colour);
        }
    return grey ? picture.convertToFormat(QImage::Format_Grayscale8) : picture;
}

// An uncompressed 24-bit TGA (Qt has no TGA writer): rows bottom-up, the TGA 2.0 footer that
// Qt's reader looks for.
QByteArray TgaFile(const QImage& picture)
{
    QByteArray bytes(18, '\0');
    bytes[2] = 2;   // uncompressed true colour
    bytes[12] = char(picture.width() & 0xFF);
    bytes[13] = char(picture.width() >> 8);
    bytes[14] = char(picture.height() & 0xFF);
    bytes[15] = char(picture.height() >> 8);
    bytes[16] = 24;
    for (int y = picture.height() - 1; y >= 0; --y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            bytes.append(char(qBlue(pixel))).append(char(qGreen(pixel))).append(char(qRed(pixel)));
        }
    bytes.append(QByteArray(8, '\0')).append("TRUEVISION-XFILE.").append('\0');
    return bytes;
}

void AppendLittle(QByteArray& bytes, uint32_t value, int length)
{
    for (int index = 0; index < length; ++index)
        bytes.append(char((value >> (8 * index)) & 0xFF));
}

// An uncompressed CMYK TIFF, one strip, four 8-bit inks a pixel, with an ICC profile when one is
// given.
QByteArray CmykTiffFile(int width, int height, const std::vector<uint8_t>& inks,
                        const QByteArray& profile = {})
{
    struct Entry { uint16_t tag, type; uint32_t count, value; };
    const uint32_t entries = profile.isEmpty() ? 10 : 11;
    const uint32_t bitsOffset = 8 + 2 + entries * 12 + 4;
    const uint32_t dataOffset = bitsOffset + 8;
    const uint32_t profileOffset = dataOffset + uint32_t(inks.size());
    const Entry ifd[11] = {
        {256, 3, 1, uint32_t(width)}, {257, 3, 1, uint32_t(height)}, {258, 3, 4, bitsOffset},
        {259, 3, 1, 1},      // no compression
        {262, 3, 1, 5},      // separated: CMYK
        {273, 4, 1, dataOffset}, {277, 3, 1, 4}, {278, 3, 1, uint32_t(height)},
        {279, 4, 1, uint32_t(inks.size())},
        {284, 3, 1, 1},      // inks of a pixel together
        {34675, 7, uint32_t(profile.size()), profileOffset},   // the ICC profile
    };
    QByteArray bytes("II*\0", 4);
    AppendLittle(bytes, 8, 4);
    AppendLittle(bytes, entries, 2);
    for (uint32_t index = 0; index < entries; ++index) {
        const Entry& entry = ifd[index];
        AppendLittle(bytes, entry.tag, 2);
        AppendLittle(bytes, entry.type, 2);
        AppendLittle(bytes, entry.count, 4);
        AppendLittle(bytes, entry.value, 4);
    }
    AppendLittle(bytes, 0, 4);
    for (int channel = 0; channel < 4; ++channel)
        AppendLittle(bytes, 8, 2);
    for (const uint8_t ink : inks)
        bytes.append(char(ink));
    return bytes + profile;
}

// A JPEG whose EXIF block says how the camera was held (1..8, 6 = turn a quarter clockwise).
QByteArray WithExifOrientation(const QByteArray& jpeg, uint16_t orientation)
{
    QByteArray exif("\xFF\xE1\x00\x22" "Exif\0\0" "MM\0\x2A\0\0\0\x08" "\0\x01", 20);
    exif.append(QByteArray("\x01\x12\0\x03\0\0\0\x01", 8));   // orientation, one SHORT
    exif.append(char(orientation >> 8)).append(char(orientation & 0xFF));
    exif.append(QByteArray(2, '\0'));
    exif.append(QByteArray(4, '\0'));                          // no further directory
    return jpeg.left(2) + exif + jpeg.mid(2);
}

// ---------------------------------------------------------------------------------------------
// What a picture should read as

struct Bgr {
    int b, g, r;
};

// A transparent pixel shows the white behind it.
Bgr OnWhite(QRgb pixel)
{
    const int alpha = qAlpha(pixel);
    const auto mix = [alpha](int value) {
        return (value * alpha + 255 * (255 - alpha) + 127) / 255;
    };
    return {mix(qBlue(pixel)), mix(qGreen(pixel)), mix(qRed(pixel))};
}

Bgr BitmapPixel(const TIEBitmap& bitmap, int pictureRow, int column)
{
    const uint8_t* pixel = bitmap.GetScanLine(pictureRow) + 3 * column;
    return {pixel[0], pixel[1], pixel[2]};
}

// Compares every pixel, or with a tolerance only the pixels that a lossy format keeps: those
// at least margin pixels from a block edge of BlockPattern.
void ExpectPixels(const TIEBitmap& bitmap, const QImage& expected, int tolerance = 0)
{
    ASSERT_EQ(bitmap.GetPixelFormat(), ie24RGB);
    ASSERT_EQ(bitmap.GetWidth(), expected.width());
    ASSERT_EQ(bitmap.GetHeight(), expected.height());
    int mismatches = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            if (tolerance > 0 && (x % 8 < 3 || x % 8 > 4 || y % 8 < 3 || y % 8 > 4))
                continue;
            const Bgr want = OnWhite(expected.pixel(x, y));
            const Bgr got = BitmapPixel(bitmap, y, x);
            if (std::abs(got.b - want.b) > tolerance || std::abs(got.g - want.g) > tolerance ||
                std::abs(got.r - want.r) > tolerance) {
                if (++mismatches <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is b " << got.b << " g "
                                  << got.g << " r " << got.r << ", expected b " << want.b
                                  << " g " << want.g << " r " << want.r;
            }
        }
    EXPECT_EQ(mismatches, 0);
}

std::string ReadError(const std::string& path, int64_t maxPixels = PictureLimit())
{
    try {
        ReadPicture(path, maxPixels);
    } catch (const Exception& error) {
        return error.what();
    }
    return "(read without an error)";
}

// ---------------------------------------------------------------------------------------------
// Good files

struct GoodCase {
    const char* name;
    const char* fileName;
    std::function<QByteArray()> file;
    std::function<QImage()> expected;   // the picture as it should read, before white is added
    int tolerance;                      // 0: every pixel exact
};

void PrintTo(const GoodCase& c, std::ostream* out) { *out << c.name; }

QByteArray Written(QImage (*picture)(), const char* format, int quality = -1)
{
    return Encoded(picture(), format, quality);
}

QImage Converted(const QImage& picture, QImage::Format format)
{
    return picture.convertToFormat(format);
}

const GoodCase goodCases[] = {
    {"Png", "p.png", [] { return Written([] { return ColourPattern(false); }, "png"); },
     [] { return ColourPattern(false); }, 0},
    {"PngAlphaOnWhite", "a.png", [] { return Written([] { return ColourPattern(true); }, "png"); },
     [] { return ColourPattern(true); }, 0},
    {"PngGrey", "g.png", [] { return Written(GreyPattern, "png"); }, GreyPattern, 0},
    {"PngGrey16", "g16.png",
     [] { return Encoded(Converted(GreyPattern(), QImage::Format_Grayscale16), "png"); },
     GreyPattern, 0},
    {"PngRgb16", "c16.png",
     [] { return Encoded(Converted(ColourPattern(false), QImage::Format_RGBX64), "png"); },
     [] { return ColourPattern(false); }, 0},
    {"PngRgba16OnWhite", "a16.png",
     [] { return Encoded(Converted(ColourPattern(true), QImage::Format_RGBA64), "png"); },
     [] { return ColourPattern(true); }, 0},
    {"PngPaletteWithAlpha", "pal.png", [] { return Written(PalettePattern, "png"); },
     PalettePattern, 0},
    {"PngOneBit", "mono.png", [] { return Written(MonoPattern, "png"); }, MonoPattern, 0},
    {"Bmp", "p.bmp", [] { return Written([] { return ColourPattern(false); }, "bmp"); },
     [] { return ColourPattern(false); }, 0},
    {"BmpPalette", "pal.bmp", [] { return Written(OpaquePalettePattern, "bmp"); },
     OpaquePalettePattern, 0},
    {"BmpOneBit", "mono.bmp", [] { return Written(MonoPattern, "bmp"); }, MonoPattern, 0},
    {"Ppm", "p.ppm", [] { return Written([] { return ColourPattern(false); }, "ppm"); },
     [] { return ColourPattern(false); }, 0},
    {"Pgm", "g.pgm", [] { return Written(GreyPattern, "pgm"); }, GreyPattern, 0},
    {"Pbm", "m.pbm", [] { return Written(MonoPattern, "pbm"); }, MonoPattern, 0},
    {"Tiff", "p.tiff", [] { return Written([] { return ColourPattern(false); }, "tiff"); },
     [] { return ColourPattern(false); }, 0},
    {"TiffAlphaOnWhite", "a.tif", [] { return Written([] { return ColourPattern(true); }, "tif"); },
     [] { return ColourPattern(true); }, 0},
    {"TiffGrey16", "g16.tiff",
     [] { return Encoded(Converted(GreyPattern(), QImage::Format_Grayscale16), "tiff"); },
     GreyPattern, 0},
    {"Tga", "p.tga", [] { return TgaFile(ColourPattern(false)); },
     [] { return ColourPattern(false); }, 0},
    {"GifTransparentOnWhite", "clear.gif",
     [] {
         return QByteArray("GIF89a\x01\0\x01\0\x80\0\0\xff\xff\xff\0\0\0!\xf9\x04\x01\0\0\0\0"
                           ",\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;", 43);
     },
     [] {
         QImage picture(1, 1, QImage::Format_ARGB32);
         picture.fill(qRgba(0, 0, 0, 0));
         return picture;
     },
     0},
    // One pixel on a 60000 x 60000 GIF screen: libvips reads the picture the frame holds.
    {"GifOnAHugeScreen", "screen.gif",
     [] {
         return QByteArray("GIF89a\x60\xea\x60\xea\x80\0\0\x20\x40\x60\0\0\xff"
                           ",\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;",
                           35);
     },
     [] {
         QImage picture(1, 1, QImage::Format_RGB32);
         picture.fill(qRgb(0x20, 0x40, 0x60));
         return picture;
     },
     0},
    {"GifPalette", "dark.gif",
     [] {
         return QByteArray("GIF89a\x01\0\x01\0\x80\0\0\x20\x40\x60\xff\xff\xff"
                           ",\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;", 35);
     },
     [] {
         QImage picture(1, 1, QImage::Format_RGB32);
         picture.fill(qRgb(0x20, 0x40, 0x60));
         return picture;
     },
     0},
    // Plain PNM files holding their numbers in the fewest bytes: a bitmap's digits touching,
    // one space between the others and no newline at the end.
    {"PlainPbmWithTouchingDigits", "touch.pbm", [] { return QByteArray("P1 2 1\n10"); },
     [] {
         QImage picture(2, 1, QImage::Format_RGB32);
         picture.setPixel(0, 0, qRgb(0, 0, 0));
         picture.setPixel(1, 0, qRgb(255, 255, 255));
         return picture;
     },
     0},
    {"PlainPpmInTheFewestBytes", "tight.ppm", [] { return QByteArray("P3 1#one\n1 255 7 8 9"); },
     [] {
         QImage picture(1, 1, QImage::Format_RGB32);
         picture.fill(qRgb(7, 8, 9));
         return picture;
     },
     0},
    {"Jpeg", "p.jpg", [] { return Written([] { return BlockPattern(); }, "jpeg", 95); },
     [] { return BlockPattern(); }, 12},
    {"JpegGrey", "g.jpeg", [] { return Written([] { return BlockPattern(true); }, "jpeg", 95); },
     [] { return BlockPattern(true); }, 6},
    {"WebP", "p.webp", [] { return Written([] { return BlockPattern(); }, "webp", 95); },
     [] { return BlockPattern(); }, 12},
};

class GoodFile : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodFile, ReadsAs24BitWithTheRightPixels)
{
    const GoodCase& c = GetParam();
    const QTemporaryDir folder;
    const std::string path = WriteBytes(folder, c.fileName, c.file());
    const TIEBitmap bitmap = ReadPicture(path);
    EXPECT_FALSE(bitmap.GetHasAlphaChannel());
    ExpectPixels(bitmap, c.expected(), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, GoodFile, testing::ValuesIn(goodCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever Qt on this machine can write in a format the reader lists, the reader takes back,
// at its size and as 24-bit.
TEST(PictureReader, ReadsEveryListedFormatQtWritesHere)
{
    std::vector<std::string> readable;
    for (const TPictureFormat& format : ReadableFormats())
        readable.insert(readable.end(), format.extensions.begin(), format.extensions.end());
    const QTemporaryDir folder;
    const QImage picture = ColourPattern(false);
    int formats = 0;
    for (const QByteArray& written : QImageWriter::supportedImageFormats()) {
        const std::string extension = written.toStdString();
        if (std::find(readable.begin(), readable.end(), extension) == readable.end())
            continue;
        SCOPED_TRACE(extension);
        ++formats;
        const std::string name = "every." + extension;
        const std::string path =
            WriteBytes(folder, name.c_str(), Encoded(picture, extension.c_str()));
        // Icon formats pad the picture to an icon size: Qt's own reading says how large.
        const QSize size = QImageReader(QString::fromStdString(path)).read().size();
        ASSERT_FALSE(size.isEmpty());
        const TIEBitmap bitmap = ReadPicture(path);
        EXPECT_EQ(bitmap.GetPixelFormat(), ie24RGB);
        EXPECT_EQ(bitmap.GetWidth(), size.width());
        EXPECT_EQ(bitmap.GetHeight(), size.height());
    }
    EXPECT_GE(formats, 10);   // bmp, ico, jpeg, jpg, pbm, pgm, png, ppm, tif, tiff, ...
}

// The eight orientations a TIFF can state, each against Qt's own upright reading.
TEST(PictureReader, AppliesEveryTiffOrientationAsQtDoes)
{
    const QTemporaryDir folder;
    const QImage picture = ColourPattern(false);
    for (int transformation = 0; transformation < 8; ++transformation) {
        SCOPED_TRACE(transformation);
        const auto orientation = QImageIOHandler::Transformations(transformation);
        const std::string path =
            WriteBytes(folder, "turned.tiff", Encoded(picture, "tiff", -1, orientation));
        QImageReader qtReader(QString::fromStdString(path));
        qtReader.setAutoTransform(true);
        EXPECT_EQ(qtReader.transformation(), orientation);
        const QImage upright = qtReader.read();
        ASSERT_FALSE(upright.isNull());
        if (transformation & QImageIOHandler::TransformationRotate90) {
            EXPECT_EQ(upright.width(), picture.height());
        }
        ExpectPixels(ReadPicture(path), upright);
    }
}

// A phone photo held upright is stored lying on its side, with orientation 6 in its EXIF.
TEST(PictureReader, StandsAnExifRotatedJpegUpright)
{
    QImage lying(32, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            lying.setPixel(x, y, x < 16 ? qRgb(220, 30, 30) : qRgb(30, 30, 220));
    const QTemporaryDir folder;
    const std::string path =
        WriteBytes(folder, "phone.jpg", WithExifOrientation(Encoded(lying, "jpeg", 95), 6));
    const TIEBitmap bitmap = ReadPicture(path);
    ASSERT_EQ(bitmap.GetWidth(), 16);
    ASSERT_EQ(bitmap.GetHeight(), 32);
    // A quarter turn clockwise brings the left (red) half to the top.
    const Bgr top = BitmapPixel(bitmap, 4, 8);
    const Bgr bottom = BitmapPixel(bitmap, 27, 8);
    EXPECT_GT(top.r, 180);
    EXPECT_LT(top.b, 70);
    EXPECT_GT(bottom.b, 180);
    EXPECT_LT(bottom.r, 70);
}

// A picture larger than a strip of the conversion: the strips must join without a seam.
TEST(PictureReader, ConvertsPicturesOfManyStrips)
{
    QImage picture(700, 900, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x % 256, y % 256, (x + y) % 256, (x * 7 + y) % 256));
    const QTemporaryDir folder;
    ExpectPixels(ReadPicture(WriteBytes(folder, "big.png", Encoded(picture, "png"))), picture);
}

// ---------------------------------------------------------------------------------------------
// Bad files

struct BadCase {
    const char* name;
    const char* fileName;                       // nullptr: a path where nothing is
    std::function<QByteArray()> file;           // nullptr: the file name is a folder
    const char* reason;
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

// Noise does not compress, so most of the file is picture data and a cut falls inside it.
QImage Noise()
{
    QImage picture(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 256, (x * y) % 256, x ^ y));
    return picture;
}

QByteArray NoisyPng()
{
    return Encoded(Noise(), "png");
}

QByteArray FirstPart(const QByteArray& bytes, int percent)
{
    return bytes.left(bytes.size() * percent / 100);
}

uint32_t Crc32(const QByteArray& bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

void AppendBig(QByteArray& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
}

// A PNG that declares its size and then stops at the start of its picture data.
QByteArray PngHeader(uint32_t width, uint32_t height)
{
    QByteArray chunk("IHDR");
    AppendBig(chunk, width);
    AppendBig(chunk, height);
    chunk.append(QByteArray("\x08\x02\0\0\0", 5));   // 8-bit RGB, no interlacing
    QByteArray bytes("\x89PNG\r\n\x1a\n");
    AppendBig(bytes, 13);
    bytes.append(chunk);
    AppendBig(bytes, Crc32(chunk));
    AppendBig(bytes, 100);
    return bytes + "IDAT" + QByteArray(8, '\0');
}

const BadCase badCases[] = {
    {"MissingPath", nullptr, nullptr, "there is no such file"},
    {"Folder", "pictures.png", nullptr, "it is a folder, not a picture file"},
    {"EmptyFile", "empty.png", [] { return QByteArray(); }, "the file is empty"},
    {"TextNamedPng", "notes.png", [] { return QByteArray("Shopping list: bread, milk\n"); },
     "it is not a PNG picture, or the picture is damaged"},
    {"TextNamedTxt", "notes.txt", [] { return QByteArray("Shopping list: bread, milk\n"); },
     "it is not a picture, or not in a format this program can read"},
    {"TruncatedPng", "cut.png", [] { return FirstPart(NoisyPng(), 50); },
     "the file ends before the picture does"},
    {"CorruptPng", "corrupt.png",
     [] {
         QByteArray bytes = NoisyPng();
         for (qsizetype index = 100; index < bytes.size() - 20; index += 7)
             bytes[index] = char(bytes[index] ^ 0x5A);
         return bytes;
     },
     "the PNG data is damaged or incomplete"},
    {"TruncatedJpeg", "cut.jpg",
     [] { return FirstPart(Encoded(Noise(), "jpeg", 95), 70); },
     "the file ends before the picture does"},
    {"JpegCutInItsHeader", "head.jpg",
     [] { return Encoded(Noise(), "jpeg", 95).left(200); },
     "the file ends before the picture does"},
    {"JpegWithoutItsEndMarker", "cut2.jpg",
     [] {
         const QByteArray whole = Encoded(Noise(), "jpeg", 95);
         return whole.left(whole.size() - 2);
     },
     "the file ends before the picture does"},
    {"TruncatedBmp", "cut.bmp",
     [] { return FirstPart(Encoded(ColourPattern(false), "bmp"), 80); },
     "the file ends before the picture does"},
    {"TruncatedGif", "cut.gif",
     [] {
         return QByteArray("GIF89a\x01\0\x01\0\x80\0\0\x20\x40\x60\xff\xff\xff"
                           ",\0\0\0\0\x01\0\x01\0\0\x02\x02\x44", 32);
     },
     "the file ends before the picture does"},
    {"TruncatedTiff", "cut.tiff",
     [] { return FirstPart(Encoded(ColourPattern(false), "tiff"), 60); },
     "the TIFF data is damaged or incomplete"},
    // A broken TGA whose first bytes are an icon's signature: the reason names both formats.
    {"TgaTakenForAnIcon", "odd.tga",
     [] {
         return QByteArray("\0\0\x01\0\x01\0\x10\x10\0\0\x01\0\x20\0\x68\x04\0\0\x16\0\0\0",
                           22);
     },
     "it is not a TGA picture, and as ICO it is damaged or incomplete"},
    // PNM files declaring more samples than they hold: refused from the length, before the
    // decoder (which takes over a minute to find the numbers missing from a plain one).
    {"PlainPpmShortOfItsNumbers", "short.ppm", [] { return QByteArray("P3\n 4510\n510 255 0 0 0\n"); },
     "the file ends before the picture does"},
    {"PlainPbmShortOfItsDigits", "short.pbm", [] { return QByteArray("P1\n# bits\n3 2\n10 1\n"); },
     "the file ends before the picture does"},
    {"BinaryPgmShortOfItsBytes", "short.pgm",
     [] { return QByteArray("P5 2 2 65535\n") + QByteArray(7, '\x01'); },
     "the file ends before the picture does"},
    // PNM headers that are not one, which libvips would read on through.
    {"PpmWithAWordForItsWidth", "word.ppm",
     [] { return QByteArray("P3\nAdobe \n2255256 0 0 \0 0 85854", 31); },
     "its PNM header is damaged"},
    {"PpmWithACommentThatNeverEnds", "comment.ppm",
     [] { return QByteArray("P3\n 2255\n252# and then nothing"); }, "its PNM header is damaged"},
    {"PgmWithALargestValueOfNought", "nought.pgm", [] { return QByteArray("P2 1 1 0 0"); },
     "its PNM header is damaged"},
    // Declared sizes beyond the pixel limit, refused from the header alone.
    {"TooLargePpm", "huge.ppm", [] { return QByteArray("P6\n20000 20000\n255\n\x01\x02\x03"); },
     "the picture is too large (20000 x 20000 pixels)"},
    {"TooLargePng", "huge.png", [] { return PngHeader(30000, 9000); },
     "the picture is too large (30000 x 9000 pixels)"},
    // Few pixels, but a side longer than libpng is let to read: said in the program's words.
    {"TallerThanAnyPng", "tall.png", [] { return PngHeader(1, 100000000); },
     "the picture is 1 x 100000000 pixels, more than the largest this program reads (at most "
     "10000000 pixels wide and 10000000 high)"},
    {"WiderThanAnyPng", "wide.png", [] { return PngHeader(10000001, 2); },
     "the picture is 10000001 x 2 pixels, more than the largest this program reads"},
};

class BadFile : public testing::TestWithParam<BadCase> {};

TEST_P(BadFile, IsRefusedWithTheFileAndTheReason)
{
    const BadCase& c = GetParam();
    const QTemporaryDir folder;
    std::string path = PathIn(folder, c.fileName ? c.fileName : "nothing-here.png");
    if (c.fileName && c.file) {
        path = WriteBytes(folder, c.fileName, c.file());
    } else if (c.fileName) {
        ASSERT_TRUE(QDir(folder.path()).mkdir(QString::fromLatin1(c.fileName)));
    }
    const std::string message = ReadError(path);
    EXPECT_EQ(message.rfind("Cannot read \"" + path + "\": ", 0), 0u) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Files, BadFile, testing::ValuesIn(badCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Names are bytes

// A file whose name is not UTF-8 (é as Latin-1's single byte E9, or bytes that no encoding
// reads), or that lies in a folder so named, reads as the same file under a plain name does:
// each format's own checks of the file (PNG's chunks, JPEG's markers, the GIF's frames, the
// PNM's samples, the signature ImageMagick's formats are told by) find it.
struct BytePathCase {
    const char* name;
    const char* folder;   // made in the test's folder; "" for none
    const char* file;
    std::function<QByteArray()> bytes;
};
void PrintTo(const BytePathCase& c, std::ostream* out) { *out << c.name; }

const BytePathCase bytePathCases[] = {
    {"Latin1Png", "", "caf\xe9.png", [] { return Encoded(ColourPattern(true), "png"); }},
    {"Latin1Jpeg", "", "caf\xe9.jpg", [] { return Encoded(BlockPattern(), "jpeg", 90); }},
    {"Latin1Bmp", "", "caf\xe9.bmp", [] { return Encoded(ColourPattern(false), "bmp"); }},
    {"Latin1Ppm", "", "caf\xe9.ppm", [] { return Encoded(ColourPattern(false), "ppm"); }},
    {"Latin1Tiff", "", "caf\xe9.tif", [] { return Encoded(ColourPattern(true), "tiff"); }},
    {"Latin1Tga", "", "caf\xe9.tga", [] { return TgaFile(ColourPattern(false)); }},
    {"NoEncodingGif", "", "\xff\xfe\x80.gif",
     [] { return AnimatedGif(2, 2, {{0, 0, 2, 2, "\1\2\3\1"}, {0, 0, 1, 1, "\2"}}, 0); }},
    {"InALatin1Folder", "fotograf\xed" "as", "photo.png",
     [] { return Encoded(ColourPattern(false), "png"); }},
    {"Utf8Name", "", "caf\xc3\xa9.png", [] { return Encoded(ColourPattern(false), "png"); }},
};

class BytePath : public testing::TestWithParam<BytePathCase> {};

TEST_P(BytePath, ReadsAsTheSameFileUnderAPlainName)
{
    const BytePathCase& c = GetParam();
    const BytesFolder folder;
    const QByteArray bytes = c.bytes();
    const std::string extension = std::string(c.file).substr(std::string(c.file).rfind('.'));
    const std::string plain = WriteBytes(folder, ("plain" + extension).c_str(), bytes);
    const std::string inFolder =
        *c.folder ? MakeFolderAt(folder.PathOf(c.folder)) : folder.Path();
    const std::string path = WriteBytesAt(inFolder + "/" + c.file, bytes);

    TPictureFacts plainFacts, facts;
    TPicturePlanes plainPlanes, planes;
    const TIEBitmap expected = ReadPicture(plain, PictureLimit(), &plainFacts, &plainPlanes);
    TIEBitmap read(1, 1, ie24RGB);
    try {
        read = ReadPicture(path, PictureLimit(), &facts, &planes);
    } catch (const Exception& error) {
        FAIL() << error.what();
    }
    ASSERT_EQ(read.GetWidth(), expected.GetWidth());
    ASSERT_EQ(read.GetHeight(), expected.GetHeight());
    for (int32_t row = 0; row < read.GetHeight(); ++row)
        EXPECT_EQ(std::memcmp(read.GetScanLine(row), expected.GetScanLine(row),
                              size_t(read.GetWidth()) * 3),
                  0)
            << "row " << row;
    EXPECT_EQ(planes.full.bytes, plainPlanes.full.bytes);
    EXPECT_EQ(planes.frames.size(), plainPlanes.frames.size());
    EXPECT_EQ(facts.exif, plainFacts.exif);
}

INSTANTIATE_TEST_SUITE_P(Names, BytePath, testing::ValuesIn(bytePathCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file named by bytes that are not UTF-8 is refused for what it is, its name quoted as the
// bytes it was given, never for being another file, or none.
TEST(PictureReader, RefusesAFileNamedByBytesForWhatItIs)
{
    const BytesFolder folder;
    struct TCase {
        const char* name;
        std::string path;
        const char* reason;
    };
    const TCase cases[] = {
        {"missing", folder.PathOf("gone\xe9.png"), "there is no such file"},
        {"folder", MakeFolderAt(folder.PathOf("d\xe9.png")),
         "it is a folder, not a picture file"},
        {"empty", WriteBytesAt(folder.PathOf("empty\xe9.png"), {}), "the file is empty"},
        {"words", WriteBytesAt(folder.PathOf("notes\xe9.png"), "Shopping list\n"),
         "it is not a PNG picture, or the picture is damaged"},
        {"cut short", WriteBytesAt(folder.PathOf("cut\xe9.png"), FirstPart(NoisyPng(), 50)),
         "the file ends before the picture does"},
        {"too large", WriteBytesAt(folder.PathOf("huge\xe9.png"), PngHeader(30000, 9000)),
         "the picture is too large (30000 x 9000 pixels)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = ReadError(c.path);
        EXPECT_EQ(message.rfind("Cannot read \"" + c.path + "\": " + c.reason, 0), 0u) << message;
    }
}

TEST(PictureReader, RefusesAFileItMayNotRead)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file, so there is no unreadable file to try";
    const QTemporaryDir folder;
    const std::string path =
        WriteBytes(folder, "secret.png", Encoded(ColourPattern(false), "png"));
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(path), QFileDevice::WriteOwner));
    EXPECT_NE(ReadError(path).find("you have no permission to read it"), std::string::npos);
}

TEST(PictureReader, RefusesAnEmptyName)
{
    EXPECT_EQ(ReadError(""), "Cannot read a picture: no file name was given.");
}

// The limit admits a picture with exactly MaxPicturePixels and nothing beyond: a header one
// row larger is refused although it is too short to hold either.
TEST(PictureReader, PixelLimitIsExact)
{
    const QTemporaryDir folder;
    const auto header = [](int64_t width, int64_t height) {
        return QByteArray("P5\n") + QByteArray::number(width) + ' ' + QByteArray::number(height) +
               "\n255\n\x05";
    };
    const int64_t width = 16384;
    const int64_t rows = MaxPicturePixels / width;
    const std::string over = WriteBytes(folder, "over.pgm", header(width, rows + 1));
    EXPECT_NE(ReadError(over, MaxPicturePixels).find("too large"), std::string::npos)
        << ReadError(over, MaxPicturePixels);
    // The header within the limit gets past the size check and fails only on missing data.
    const std::string at = WriteBytes(folder, "at.pgm", header(width, rows));
    EXPECT_EQ(ReadError(at, MaxPicturePixels).find("too large"), std::string::npos)
        << ReadError(at, MaxPicturePixels);
}

// A machine with less memory gets a lower limit, so that a picture it cannot carve is refused
// with the reason instead of being loaded into swap; a large machine keeps the fixed limit.
TEST(PictureReader, PixelLimitFollowsMemory)
{
    const uint64_t gib = uint64_t(1) << 30;
    EXPECT_EQ(PictureLimitFor(24 * gib), MaxPicturePixels);
    EXPECT_EQ(PictureLimitFor(2 * gib), 61946643);   // 1.5 GiB / 26 bytes
    EXPECT_EQ(PictureLimitFor(0), 0);
    // At the limit for a machine, carving fits in three quarters of its memory.
    for (const uint64_t memory : {gib / 2, 2 * gib, 8 * gib}) {
        const int64_t limit = PictureLimitFor(memory);
        EXPECT_LE(uint64_t(limit) * CarvingBytesPerPixel, memory / 4 * 3) << memory;
        EXPECT_GT(uint64_t(limit + 1) * CarvingBytesPerPixel, memory / 4 * 3) << memory;
    }
    EXPECT_GE(PictureLimit(), 1) << "this machine reports no memory";
    EXPECT_LE(PictureLimit(), MaxPicturePixels);
}

TEST(PictureReader, RefusesWhatThisMachineCannotCarveAndSaysWhy)
{
    const QTemporaryDir folder;
    const std::string path =
        WriteBytes(folder, "big.pgm", QByteArray("P5\n10000 10000\n255\n\x05"));
    EXPECT_EQ(ReadError(path, 50000000),
              "Cannot read \"" + path + "\": the picture is too large (10000 x 10000 pixels); "
              "carving it would take about 2.6 GB, and this computer's memory allows pictures "
              "of at most 50 million pixels.");
    // The same from a PNG's header, which is checked before libpng reads any further.
    const std::string png = WriteBytes(folder, "big.png", PngHeader(16000, 16000));
    EXPECT_NE(ReadError(png, 200000000)
                  .find("too large (16000 x 16000 pixels); carving it would take about 6.7 GB"),
              std::string::npos)
        << ReadError(png, 200000000);
    // A picture within a machine's limit is read as ever.
    const std::string small = WriteBytes(folder, "small.png", Encoded(ColourPattern(false), "png"));
    EXPECT_NO_THROW(ReadPicture(small, 5000));
}

// ---------------------------------------------------------------------------------------------
// Pictures as phones, cameras and other programs make them

// A PNG chunk: length, type, data and the CRC of type and data.
QByteArray PngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk;
    AppendBig(chunk, uint32_t(data.size()));
    const QByteArray body = QByteArray(type) + data;
    chunk.append(body);
    AppendBig(chunk, Crc32(body));
    return chunk;
}

// A 16-bit RGB PNG, 4 x 2, whose tRNS chunk makes the colour of the first pixel transparent
// wherever it stands. Samples are not multiples of 257, so the rounding to 8 bits shows.
const uint16_t trnsColours[8][3] = {
    {0x1234, 0x5678, 0x9ABC}, {0xFFFF, 0x0000, 0x8080}, {0x1234, 0x5678, 0x9ABC},
    {0x00FF, 0x7F7F, 0xFF00}, {0x0081, 0x8180, 0xFE7F}, {0x1234, 0x5678, 0x9ABD},
    {0x4000, 0x4000, 0x4000}, {0x1234, 0x5678, 0x9ABC}};

QByteArray Rgb16PngWithTransparentColour()
{
    QByteArray header;
    AppendBig(header, 4);
    AppendBig(header, 2);
    header.append(QByteArray("\x10\x02\0\0\0", 5));   // 16-bit RGB, no interlacing
    QByteArray transparent;
    for (const uint16_t sample : trnsColours[0])
        transparent.append(char(sample >> 8)).append(char(sample & 0xFF));
    QByteArray rows;
    for (int row = 0; row < 2; ++row) {
        rows.append('\0');   // no filter
        for (int column = 0; column < 4; ++column)
            for (const uint16_t sample : trnsColours[row * 4 + column])
                rows.append(char(sample >> 8)).append(char(sample & 0xFF));
    }
    const QByteArray zlib = qCompress(rows).mid(4);   // qCompress puts the length in front
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
           PngChunk("tRNS", transparent) + PngChunk("IDAT", zlib) + PngChunk("IEND", {});
}

TEST(PictureReader, Reads16BitRgbWithATransparentColour)
{
    const QTemporaryDir folder;
    const TIEBitmap bitmap =
        ReadPicture(WriteBytes(folder, "trns16.png", Rgb16PngWithTransparentColour()));
    ASSERT_EQ(bitmap.GetWidth(), 4);
    ASSERT_EQ(bitmap.GetHeight(), 2);
    const auto rounded = [](uint16_t sample) { return (sample + 128) / 257; };
    for (int index = 0; index < 8; ++index) {
        SCOPED_TRACE(index);
        const uint16_t* colour = trnsColours[index];
        const bool transparent = std::equal(colour, colour + 3, trnsColours[0]);
        const Bgr got = BitmapPixel(bitmap, index / 4, index % 4);
        EXPECT_EQ(got.r, transparent ? 255 : rounded(colour[0]));
        EXPECT_EQ(got.g, transparent ? 255 : rounded(colour[1]));
        EXPECT_EQ(got.b, transparent ? 255 : rounded(colour[2]));
    }
}

TIEBitmap BitmapOf(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    TIEBitmap bitmap(rgb.width(), rgb.height(), ie24RGB);
    for (int row = 0; row < rgb.height(); ++row)
        for (int column = 0; column < rgb.width(); ++column) {
            const uchar* from = rgb.constScanLine(row) + 3 * column;
            uint8_t* to = bitmap.GetScanLine(row) + 3 * column;
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    return bitmap;
}

QByteArray FileBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
}

// iPhones store HEIC, newer cameras and browsers AVIF: both written here by libvips' own
// encoders, then read back.
TEST(PictureReader, ReadsHeicAndAvif)
{
    const QTemporaryDir folder;
    for (const char* name : {"phone.heic", "web.avif"}) {
        SCOPED_TRACE(name);
        const std::string path = PathIn(folder, name);
        WritePicture(BitmapOf(BlockPattern()), path);
        // The brand in the file type box says what the encoder made.
        const QByteArray brand = FileBytes(path).mid(4, 8);
        EXPECT_EQ(brand, std::string(name).ends_with("heic") ? "ftypheic" : "ftypavif");
        ExpectPixels(ReadPicture(path), BlockPattern(), 16);
    }
}

QByteArray IccProfile(const char* name)
{
    QFile file(QString("/usr/share/color/icc/ghostscript/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly))
        << file.fileName().toStdString() << " (Debian's libgs-common)";
    return file.readAll();
}

// An ICC profile in a JPEG: APP2 segments right after the start marker.
QByteArray WithIccProfile(const QByteArray& jpeg, const QByteArray& profile)
{
    const QByteArray payload = QByteArray("ICC_PROFILE\0\x01\x01", 14) + profile;
    QByteArray segment("\xFF\xE2", 2);
    segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

// A photograph in Adobe RGB: its numbers mean other colours than the same numbers in sRGB. Qt's
// own colour management says what they are in sRGB; the reader must come close to that, closer
// than the raw numbers are.
TEST(PictureReader, ConvertsAnAdobeRgbJpegToSrgb)
{
    const QByteArray profile = IccProfile("a98.icc");
    const QColorSpace adobe = QColorSpace::fromIccProfile(profile);
    ASSERT_TRUE(adobe.isValid());
    const QColor raw(70, 150, 200);
    const QColor expected =
        adobe.transformationToColorSpace(QColorSpace::SRgb).map(raw);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(raw);
    const QTemporaryDir folder;
    const std::string path =
        WriteBytes(folder, "adobe.jpg", WithIccProfile(Encoded(picture, "jpeg", 100), profile));
    const Bgr got = BitmapPixel(ReadPicture(path), 8, 8);
    const auto distance = [&got](const QColor& colour) {
        return std::abs(got.r - colour.red()) + std::abs(got.g - colour.green()) +
               std::abs(got.b - colour.blue());
    };
    EXPECT_LE(distance(expected), 6) << "got r " << got.r << " g " << got.g << " b " << got.b
                                     << ", sRGB of the source is " << expected.red() << " "
                                     << expected.green() << " " << expected.blue();
    EXPECT_LT(distance(expected), distance(raw));
    EXPECT_GT(distance(raw), 20) << "the colour no longer tells the two apart";
}

// CMYK, as print workflows leave it, with and without a profile: inks become the colours they
// print as (by the file's profile, or a standard press profile), not naive inverses.
TEST(PictureReader, ReadsCmykAsThePrintedColours)
{
    // white, cyan, magenta / yellow, black, red
    const std::vector<uint8_t> inks = {0, 0,   0,   0, 255, 0, 0,   0, 0, 255, 0,   0,
                                       0, 0, 255,   0, 0,   0, 0, 255, 0, 255, 255, 0};
    const QTemporaryDir folder;
    for (const bool withProfile : {false, true}) {
        SCOPED_TRACE(withProfile ? "with default_cmyk.icc" : "without a profile");
        const std::string path = WriteBytes(
            folder, "cmyk.tiff",
            CmykTiffFile(3, 2, inks, withProfile ? IccProfile("default_cmyk.icc") : QByteArray()));
        const TIEBitmap bitmap = ReadPicture(path);
        ASSERT_EQ(bitmap.GetWidth(), 3);
        const Bgr white = BitmapPixel(bitmap, 0, 0), cyan = BitmapPixel(bitmap, 0, 1),
                  magenta = BitmapPixel(bitmap, 0, 2), yellow = BitmapPixel(bitmap, 1, 0),
                  black = BitmapPixel(bitmap, 1, 1), red = BitmapPixel(bitmap, 1, 2);
        EXPECT_GE(std::min({white.r, white.g, white.b}), 230);
        EXPECT_LE(std::max({black.r, black.g, black.b}), 80);
        EXPECT_LT(cyan.r, 80);
        EXPECT_GT(cyan.b, cyan.g);
        EXPECT_GT(cyan.g, 100);
        EXPECT_LT(magenta.g, 90);
        EXPECT_GT(magenta.r, 180);
        EXPECT_LT(yellow.b, 90);
        EXPECT_GT(std::min(yellow.r, yellow.g), 200);
        EXPECT_GT(red.r, 180);
        EXPECT_LT(std::max(red.g, red.b), 90);
        // A press cannot print the screen's pure cyan: the naive inverse (0, 255, 255) is wrong.
        EXPECT_LT(cyan.g, 230);
    }
}

// Small files that lie about a chunk's length are refused from the file's length, before libpng
// is given them: libpng believes a length and allocates it first (a gigabyte for the first).
TEST(PictureReader, RefusesPngChunksLongerThanTheFileBeforeDecoding)
{
    QByteArray header;
    AppendBig(header, 8);
    AppendBig(header, 8);
    header.append(QByteArray("\x08\x02\0\0\0", 5));
    const QByteArray start = QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header);
    const auto lying = [&start](uint32_t length, const char* type) {
        QByteArray bytes = start;
        AppendBig(bytes, length);
        return bytes + type + QByteArray(16, 'x');
    };
    const QByteArray complete = start + PngChunk("IDAT", qCompress(QByteArray(8 * 25, '\0')).mid(4)) +
                                PngChunk("IEND", {});
    struct Crafted { const char* name; QByteArray bytes; };
    const Crafted crafted[] = {
        {"text.png", lying(0x3FFF0000, "tEXt")},   // 57 bytes
        {"huge.png", lying(0xFFFFFFF0, "zTXt")},
        {"profile.png", lying(0x01000000, "iCCP")},
        {"no-end.png", complete.left(complete.size() - 12)},
    };
    EXPECT_EQ(crafted[0].bytes.size(), 57);
    const QTemporaryDir folder;
    for (const Crafted& file : crafted) {
        SCOPED_TRACE(file.name);
        const std::string path = WriteBytes(folder, file.name, file.bytes);
        // No library detail in brackets: the file's length told, not a decoder.
        EXPECT_EQ(ReadError(path), "Cannot read \"" + path + "\": the file ends before the "
                                   "picture does; it may have been copied or downloaded only in "
                                   "part.");
    }
    EXPECT_NO_THROW(ReadPicture(WriteBytes(folder, "complete.png", complete)));
}

// An 8 x 8 RGB PNG of a ramp, its zlib stream with the Adler-32 checksum at its end.
QByteArray RampPng(bool damageAdler, bool damageInTransit)
{
    QByteArray header;
    AppendBig(header, 8);
    AppendBig(header, 8);
    header.append(QByteArray("\x08\x02\0\0\0", 5));
    QByteArray rows;
    for (int row = 0; row < 8; ++row) {
        rows.append('\0');
        for (int byte = 0; byte < 24; ++byte)
            rows.append(char((byte * 30 + row * 5) % 256));
    }
    QByteArray zlib = qCompress(rows).mid(4);
    if (damageAdler)
        zlib[zlib.size() - 1] = char(zlib[zlib.size() - 1] ^ 0xFF);
    QByteArray idat = PngChunk("IDAT", zlib);
    if (damageInTransit)
        idat[8 + 5] = char(idat[8 + 5] ^ 0x55);   // after the CRC was taken
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + idat +
           PngChunk("IEND", {});
}

// Bytes damaged on the way fail the chunk's CRC, which libpng checks: refused, with libpng's
// reason, which comes as a log message rather than as libvips' error. A wrong Adler-32 under a
// right CRC is the writer's slip on data that decodes completely: the picture is read.
TEST(PictureReader, RefusesADamagedPngChunkButNotAWrongAdlerChecksum)
{
    const QTemporaryDir folder;
    const std::string damaged = WriteBytes(folder, "damaged.png", RampPng(false, true));
    EXPECT_NE(ReadError(damaged).find("the PNG data is damaged or incomplete"), std::string::npos)
        << ReadError(damaged);
    EXPECT_NE(ReadError(damaged).find("CRC error"), std::string::npos) << ReadError(damaged);
    const TIEBitmap adler = ReadPicture(WriteBytes(folder, "adler.png", RampPng(true, false)));
    const TIEBitmap good = ReadPicture(WriteBytes(folder, "good.png", RampPng(false, false)));
    for (int32_t row = 0; row < 8; ++row)
        EXPECT_EQ(std::memcmp(adler.GetScanLine(row), good.GetScanLine(row), 24), 0);
}

}   // namespace
