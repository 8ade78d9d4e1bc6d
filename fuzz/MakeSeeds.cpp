// Writes the fuzzer's seeds: small valid pictures of every format and variant the reader meets
// (animations and 16-bit alpha among them, for the planes),
// each file prefixed with the byte that makes the fuzz step give it its extension back, and
// named NAME-EXTENSION.
//   fuzz_seeds OUTDIR [PICTURE...]   (extra PICTUREs are taken as they are, e.g. a CMYK JPEG)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "PictureFuzz.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"
#include "platform/PictureWriter.h"
#include "reference/PictureFiles.h"

namespace {

// What the program's own writer (libvips) makes of picture as a file with this extension: the
// formats Qt cannot write (HEIC, AVIF, JPEG XL, JPEG 2000).
QByteArray WrittenByTheProgram(const QImage& picture, const char* extension)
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
    const QTemporaryDir folder;
    const QString path = folder.filePath(QString("seed.") + extension);
    try {
        WritePicture(bitmap, path.toStdString());
    } catch (const Exception& error) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", error.what());
        return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the program's writer makes of planes (the bitmap shown under them, flattened onto white)
// as a file with this extension: animations and 16-bit alpha, which Qt cannot write.
QByteArray WrittenWithPlanes(const TPicturePlanes& planes, const char* extension)
{
    const TCompanionPlane& first = planes.full;
    TIEBitmap bitmap(first.width, first.height, ie24RGB);
    for (int32_t row = 0; row < first.height; ++row)
        for (int32_t column = 0; column < first.width; ++column)
            for (int32_t sample = 0; sample < 3; ++sample) {
                const uint8_t* pixel = first.Row(row) + first.PixelBytes() * size_t(column);
                // the high byte of a 16-bit sample in machine order, flattened onto white
                const int value = first.sampleBytes == 2 ? pixel[2 * sample + 1] : pixel[sample];
                const int alpha = first.sampleBytes == 2 ? pixel[7] : pixel[3];
                bitmap.GetScanLine(row)[3 * column + 2 - sample] =
                    uint8_t((value * alpha + 255 * (255 - alpha) + 127) / 255);
            }
    const QTemporaryDir folder;
    const QString path = folder.filePath(QString("seed.") + extension);
    try {
        WritePicture(bitmap, path.toStdString(), 0, 0, -1, -1, {}, &planes);
    } catch (const Exception& error) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", error.what());
        return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// RGBA planes of a moving diagonal band over a see-through background; 16-bit when sixteen.
TPicturePlanes BandPlanes(int32_t width, int32_t height, int32_t frames, bool sixteen)
{
    const auto frame = [&](int32_t shift, int32_t sampleBytes) {
        TCompanionPlane plane(width, height, 4, sampleBytes);
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column) {
                const bool band = (column + row + shift) % 4 < 2;
                const uint16_t values[4] = {uint16_t(band ? 65535 : 4096 * column),
                                            uint16_t(1000 * row), uint16_t(band ? 0 : 30000),
                                            uint16_t(band ? 65535 : 0)};
                uint8_t* pixel = plane.Row(row) + plane.PixelBytes() * size_t(column);
                for (int32_t sample = 0; sample < 4; ++sample) {
                    if (sampleBytes == 2)
                        std::memcpy(pixel + 2 * sample, &values[sample], 2);
                    else
                        pixel[sample] = uint8_t(values[sample] >> 8);
                }
            }
        return plane;
    };
    TPicturePlanes planes;
    planes.full = frame(0, sixteen ? 2 : 1);
    for (int32_t shift = 1; shift < frames; ++shift)
        planes.frames.push_back(frame(shift, 1));
    if (frames > 1)
        planes.delays.assign(size_t(frames), 80);
    planes.loop = frames > 1 ? 3 : 0;
    return planes;
}

struct TSeed {
    QString name;        // the file name, its extension the picture's
    QByteArray bytes;
};

std::vector<TSeed> Seeds()
{
    const int32_t width = 7;   // odd sizes, so that rows need padding in BMP and TGA
    const int32_t height = 5;
    const QImage rgb = SamplePicture(width, height, QImage::Format_RGB32);
    const QImage alpha = SamplePicture(width, height, QImage::Format_ARGB32);
    const QImage grey = SamplePicture(width, height, QImage::Format_Grayscale8);
    const QImage grey16 = SamplePicture(width, height, QImage::Format_Grayscale16);
    const QImage rgb16 = SamplePicture(width, height, QImage::Format_RGBX64);
    const QImage rgba16 = SamplePicture(width, height, QImage::Format_RGBA64);
    const QImage palette = SamplePicture(width, height, QImage::Format_Indexed8);
    const QImage mono = SamplePicture(width, height, QImage::Format_Mono);
    QImage paletteAlpha = palette;
    QList<QRgb> colours = paletteAlpha.colorTable();
    colours[0] = qRgba(0, 0, 0, 0);
    paletteAlpha.setColorTable(colours);
    const QByteArray jpeg = EncodedPicture(rgb, "jpeg", 80);

    std::vector<TSeed> seeds = {
        {"rgb.png", EncodedPicture(rgb, "png")},
        {"alpha.png", EncodedPicture(alpha, "png")},
        {"grey.png", EncodedPicture(grey, "png")},
        {"grey16.png", EncodedPicture(grey16, "png")},
        {"rgb16.png", EncodedPicture(rgb16, "png")},
        {"rgba16.png", EncodedPicture(rgba16, "png")},
        {"palette.png", EncodedPicture(palette, "png")},
        {"palette-alpha.png", EncodedPicture(paletteAlpha, "png")},
        {"mono.png", EncodedPicture(mono, "png")},
        {"huge-header.png", PngDeclaringSize(40000, 40000)},
        // Headers that promise far more than the data holds, within the size limit.
        {"huge-frame.gif", GifDeclaringSize(GifFile(palette), 2000, 2000)},
        {"huge-frame.jpg", JpegDeclaringSize(jpeg, 2000, 2000)},
        {"short.tga", TgaDeclaringSize(TgaFile(rgb, TgaKind::TrueColour), 2000, 2000)},
        {"rgb.jpg", jpeg},
        {"grey.jpg", EncodedPicture(grey, "jpeg", 80)},
        {"rotated6.jpg", WithExifOrientation(jpeg, 6)},
        {"mirrored5.jpg", WithExifOrientation(jpeg, 5)},
        {"rgb.bmp", EncodedPicture(rgb, "bmp")},
        {"palette.bmp", EncodedPicture(palette, "bmp")},
        {"mono.bmp", EncodedPicture(mono, "bmp")},
        {"alpha.bmp", EncodedPicture(alpha, "bmp")},
        {"palette.gif", GifFile(palette)},
        {"transparent.gif", GifFile(paletteAlpha, 0)},
        {"rgb.ppm", EncodedPicture(rgb, "ppm")},
        {"grey.pgm", EncodedPicture(grey, "pgm")},
        {"mono.pbm", EncodedPicture(mono, "pbm")},
        {"rgb16.ppm", Pnm16File(rgb, false)},
        {"grey16.pgm", Pnm16File(rgb, true)},
        {"ascii.ppm", "P3\n2 2\n255\n255 0 0  0 255 0\n0 0 255  255 255 255\n"},
        {"ascii.pbm", "P1\n3 2\n1 0 1\n0 1 0\n"},
        {"rgb.tif", EncodedPicture(rgb, "tiff")},
        {"alpha.tif", EncodedPicture(alpha, "tiff")},
        {"grey.tif", EncodedPicture(grey, "tiff")},
        {"rgb16.tif", EncodedPicture(rgba16, "tiff")},
        {"palette.tif", EncodedPicture(palette, "tiff")},
        {"mono.tif", EncodedPicture(mono, "tiff")},
        {"lossy.webp", EncodedPicture(rgb, "webp", 75)},
        {"lossless-alpha.webp", EncodedPicture(alpha, "webp", 100)},
        {"rgb.tga", TgaFile(rgb, TgaKind::TrueColour)},
        {"alpha.tga", TgaFile(alpha, TgaKind::TrueColourAlpha)},
        {"grey.tga", TgaFile(rgb, TgaKind::Grey)},
        {"palette.tga", TgaFile(rgb, TgaKind::Palette)},
        {"rle.tga", TgaFile(rgb, TgaKind::RunLength)},
        {"alpha.ico", EncodedPicture(alpha, "ico")},
        {"rgb.xpm", EncodedPicture(palette, "xpm")},
        {"mono.xbm", EncodedPicture(mono, "xbm")},
        {"mono.wbmp", EncodedPicture(mono, "wbmp")},
        {"icon.icns", EncodedPicture(SamplePicture(16, 16, QImage::Format_ARGB32), "icns")},
        {"rgb.heic", WrittenByTheProgram(rgb, "heic")},
        {"rgb.avif", WrittenByTheProgram(rgb, "avif")},
        {"rgb.jxl", WrittenByTheProgram(rgb, "jxl")},
        {"rgb.jp2", WrittenByTheProgram(rgb, "jp2")},
        {"animated.gif", WrittenWithPlanes(BandPlanes(width, height, 3, false), "gif")},
        {"animated.webp", WrittenWithPlanes(BandPlanes(width, height, 3, false), "webp")},
        {"rgba16.jxl", WrittenWithPlanes(BandPlanes(width, height, 1, true), "jxl")},
        {"rgba16-written.tif", WrittenWithPlanes(BandPlanes(width, height, 1, true), "tif")},
        // Files given as masks, as seamcarve's --protect and --remove take them.
        {"protect-mask-mono.png", EncodedPicture(mono, "png")},
        {"remove-mask-mono.png", EncodedPicture(mono, "png")},
        {"protect-mask-rgb.jpg", jpeg},
        {"remove-mask-palette.gif", GifFile(palette)},
        {"remove-mask-alpha.tif", EncodedPicture(alpha, "tiff")},
        {"remove-mask-animated.gif", WrittenWithPlanes(BandPlanes(width, height, 3, false), "gif")},
    };
    return seeds;
}

bool WriteSeed(const QDir& folder, const QString& name, const QByteArray& bytes)
{
    // The file's own extension is in its first byte; the name keeps it after a dash, so that
    // nobody takes the seed for a picture file.
    const QFileInfo info(name);
    const std::string extension = info.suffix().toLower().toStdString();
    QFile file(folder.filePath(info.completeBaseName() + "-" + info.suffix().toLower()));
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly))
        return false;
    // A seed named as a mask is read as one too (FuzzMaskUse).
    const int maskUse = info.fileName().startsWith("protect-mask") ? 1
                        : info.fileName().startsWith("remove-mask") ? 2
                                                                    : 0;
    const char selector = char(FuzzSelector(extension) + maskUse * FuzzExtensionCount());
    return file.write(&selector, 1) == 1 && file.write(bytes) == bytes.size();
}

}   // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Usage: fuzz_seeds OUTDIR [PICTURE...]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "fuzz_seeds: cannot make the folder %s\n", argv[1]);
        return 1;
    }
    int failures = 0;
    for (const TSeed& seed : Seeds())
        if (!WriteSeed(folder, seed.name, seed.bytes)) {
            std::fprintf(stderr, "fuzz_seeds: could not make %s\n", qPrintable(seed.name));
            ++failures;
        }
    for (int index = 2; index < argc; ++index) {
        QFile picture(QString::fromLocal8Bit(argv[index]));
        if (!picture.open(QIODevice::ReadOnly) ||
            !WriteSeed(folder, QFileInfo(picture).fileName(), picture.readAll())) {
            std::fprintf(stderr, "fuzz_seeds: could not take %s\n", argv[index]);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
