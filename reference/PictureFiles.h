#pragma once
// Picture files built byte by byte for the tests and the fuzzer's seeds: the formats and
// variants that Qt cannot write (TGA, GIF, 16-bit PNM, EXIF orientation) and files that lie
// about themselves (a PNG header declaring any size over a few bytes of data).
#include <cstdint>

#include <QByteArray>
#include <QImage>

// A small picture with colour, grey ramps and a sharp edge, in any QImage format; for the
// indexed formats the colours are reduced to a small palette first.
QImage SamplePicture(int32_t width, int32_t height, QImage::Format format);

// What Qt's writer makes of picture in format ("png", "jpeg", "bmp", "tiff", ...); quality -1
// is the writer's default. Empty when Qt cannot write it.
QByteArray EncodedPicture(const QImage& picture, const char* format, int quality = -1);

// A baseline JPEG with an EXIF block whose orientation tag is orientation (1..8), placed right
// after the start marker, as cameras write it.
QByteArray WithExifOrientation(const QByteArray& jpeg, uint16_t orientation);

enum class TgaKind { TrueColour, TrueColourAlpha, Grey, Palette, RunLength };
// An uncompressed (or, for RunLength, run-length coded 24-bit) TGA, rows from the top.
QByteArray TgaFile(const QImage& picture, TgaKind kind);

// A GIF of an Indexed8 picture, with index transparentIndex transparent (-1 for none). The
// coded data never lets the code table grow, which every decoder reads.
QByteArray GifFile(const QImage& indexed, int transparentIndex = -1);

// A binary PPM (P6) or, when grey, PGM (P5) with 16-bit samples (maximum 65535).
QByteArray Pnm16File(const QImage& picture, bool grey);

// A PNG whose header declares width x height 8-bit RGB pixels, followed by image data that holds
// only a few rows' worth (or less): tiny on disk, huge if believed.
QByteArray PngDeclaringSize(uint32_t width, uint32_t height);

// The same file with another size written into its headers and the data left as it was: the
// frame of a JPEG, the screen and the first frame of a GIF, the header of a TGA.
QByteArray JpegDeclaringSize(const QByteArray& jpeg, uint16_t width, uint16_t height);
QByteArray GifDeclaringSize(const QByteArray& gif, uint16_t width, uint16_t height);
QByteArray TgaDeclaringSize(const QByteArray& tga, uint16_t width, uint16_t height);
