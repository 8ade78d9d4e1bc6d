// The planes a picture holds beyond its 24-bit pixels: read beside the bitmap, which stays what it
// is without them, upright as the bitmap; written as far as each format holds them and read back
// the same from the lossless formats; refused from the header when they would not fit, and
// checked in every frame of an animation.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "reference/PictureFiles.h"
#include "support/Pictures.h"
#include "PictureTestFiles.h"

namespace {

uint32_t SampleAt(const TCompanionPlane& plane, int32_t column, int32_t row, int32_t sample)
{
    const uint8_t* at = plane.Row(row) + size_t(column) * plane.PixelBytes() +
                        size_t(sample) * size_t(plane.sampleBytes);
    if (plane.sampleBytes == 1)
        return *at;
    uint16_t value = 0;
    std::memcpy(&value, at, 2);
    return value;
}

void SetSample(TCompanionPlane& plane, int32_t column, int32_t row, int32_t sample, uint32_t value)
{
    uint8_t* at = plane.Row(row) + size_t(column) * plane.PixelBytes() +
                  size_t(sample) * size_t(plane.sampleBytes);
    if (plane.sampleBytes == 1) {
        *at = uint8_t(value);
        return;
    }
    const uint16_t wide = uint16_t(value);
    std::memcpy(at, &wide, 2);
}

// Values that differ from pixel to pixel and sample to sample. Alpha (the fourth sample) goes
// through opaque, transparent and between; with fewColours, colours take three values a sample
// and alpha is opaque or transparent, which a GIF holds exactly.
TCompanionPlane PatternPlane(int32_t width, int32_t height, int32_t samples, int32_t sampleBytes,
                             int seed, bool fewColours = false)
{
    TCompanionPlane plane(width, height, samples, sampleBytes);
    const uint32_t largest = sampleBytes == 2 ? 65535 : 255;
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            for (int32_t sample = 0; sample < samples; ++sample) {
                uint32_t value = 0;
                if (sample == 3 && fewColours)
                    value = (column + row + seed) % 3 == 0 ? 0 : largest;
                else if (sample == 3)
                    value = uint32_t((column * 7 + row * 3 + seed) % 5) * largest / 4;
                else if (fewColours)
                    value = uint32_t((column + 2 * row + sample + seed) % 3) * 127;
                else
                    value = uint32_t(column * 4099 + row * 771 + sample * 12345 + seed * 777) %
                            (largest + 1);
                SetSample(plane, column, row, sample, value);
            }
    return plane;
}

// The 24-bit picture the reader makes of a plane: onto white, then rounded to 8 bits.
TIEBitmap Flattened(const TCompanionPlane& plane)
{
    TIEBitmap bitmap(plane.width, plane.height, ie24RGB);
    const double largest = plane.sampleBytes == 2 ? 65535.0 : 255.0;
    for (int32_t row = 0; row < plane.height; ++row)
        for (int32_t column = 0; column < plane.width; ++column) {
            const double alpha = plane.samples == 4 ? SampleAt(plane, column, row, 3) : largest;
            for (int32_t sample = 0; sample < 3; ++sample) {
                const double flat =
                    std::floor((SampleAt(plane, column, row, sample) * alpha +
                                largest * (largest - alpha)) / largest + 0.5);
                const double eight = plane.sampleBytes == 2 ? std::floor(flat / 257.0 + 0.5) : flat;
                bitmap.GetScanLine(row)[3 * column + 2 - sample] = uint8_t(eight);
            }
        }
    return bitmap;
}

// The largest difference between two planes of one layout, leaving out the colours of pixels
// that both show fully transparent (a format may keep anything there). -1 when the layouts
// differ.
int LargestDifference(const TCompanionPlane& a, const TCompanionPlane& b)
{
    if (a.width != b.width || a.height != b.height || a.samples != b.samples ||
        a.sampleBytes != b.sampleBytes)
        return -1;
    int largest = 0;
    for (int32_t row = 0; row < a.height; ++row)
        for (int32_t column = 0; column < a.width; ++column) {
            const bool hidden = a.samples == 4 && SampleAt(a, column, row, 3) == 0 &&
                                SampleAt(b, column, row, 3) == 0;
            for (int32_t sample = hidden ? 3 : 0; sample < a.samples; ++sample)
                largest = std::max(largest, std::abs(int(SampleAt(a, column, row, sample)) -
                                                     int(SampleAt(b, column, row, sample))));
        }
    return largest;
}

// Whether every pixel of the bitmap is its plane's pixel flattened onto white, within one step
// of rounding (colour profiles may round once more).
bool BitmapShowsPlane(const TIEBitmap& bitmap, const TCompanionPlane& plane)
{
    const TIEBitmap flat = Flattened(plane);
    if (flat.GetWidth() != bitmap.GetWidth() || flat.GetHeight() != bitmap.GetHeight())
        return false;
    for (int32_t row = 0; row < bitmap.GetHeight(); ++row)
        for (int32_t column = 0; column < 3 * bitmap.GetWidth(); ++column)
            if (std::abs(int(flat.GetScanLine(row)[column]) -
                         int(bitmap.GetScanLine(row)[column])) > 1)
                return false;
    return true;
}

QByteArray FileBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TIEBitmap ReadWithPlanes(const std::string& path, TPicturePlanes& planes)
{
    return ReadPicture(path, PictureLimit(), nullptr, &planes);
}

// --- Reading files that Qt's writers made, which share no code with libvips -------------------

struct QtFileCase {
    const char* name;
    QImage::Format format;
    const char* fileFormat;
    int32_t samples;       // of the full plane read; 0: none
    int32_t sampleBytes;
};

void PrintTo(const QtFileCase& c, std::ostream* out) { *out << c.name; }

const QtFileCase qtFileCases[] = {
    {"PngAlpha", QImage::Format_ARGB32, "png", 4, 1},
    {"PngAlpha16", QImage::Format_RGBA64, "png", 4, 2},
    {"PngRgb16", QImage::Format_RGBX64, "png", 3, 2},
    {"PngGrey16", QImage::Format_Grayscale16, "png", 3, 2},
    {"PngRgb", QImage::Format_RGB32, "png", 0, 0},
    {"TiffAlpha16", QImage::Format_RGBA64, "tiff", 4, 2},
    {"Jpeg", QImage::Format_RGB32, "jpeg", 0, 0},
};

class PlanesOfQtFile : public testing::TestWithParam<QtFileCase> {};

// The full plane holds the file's own numbers, the bitmap is the same as read without planes and
// shows the plane flattened.
TEST_P(PlanesOfQtFile, HoldTheFilesSamplesBesideTheSameBitmap)
{
    const QtFileCase& c = GetParam();
    const QImage picture = SamplePicture(9, 6, c.format);
    const QTemporaryDir folder;
    const std::string path =
        WriteBytes(folder, (std::string("picture.") + c.fileFormat).c_str(),
                   Encoded(picture, c.fileFormat));
    TPicturePlanes planes;
    const TIEBitmap withPlanes = ReadWithPlanes(path, planes);
    EXPECT_TRUE(RowsOf(withPlanes) == RowsOf(ReadPicture(path)));
    EXPECT_TRUE(planes.frames.empty());
    EXPECT_TRUE(planes.delays.empty());
    if (c.samples == 0) {
        EXPECT_TRUE(planes.Empty());
        return;
    }
    ASSERT_EQ(planes.full.samples, c.samples);
    ASSERT_EQ(planes.full.sampleBytes, c.sampleBytes);
    ASSERT_EQ(planes.full.width, 9);
    ASSERT_EQ(planes.full.height, 6);
    const QImage wide = picture.convertToFormat(QImage::Format_RGBA64);
    for (int32_t row = 0; row < 6; ++row)
        for (int32_t column = 0; column < 9; ++column) {
            const QRgba64 pixel = wide.pixelColor(column, row).rgba64();
            const uint32_t expected[4] = {pixel.red(), pixel.green(), pixel.blue(), pixel.alpha()};
            for (int32_t sample = 0; sample < c.samples; ++sample)
                ASSERT_EQ(SampleAt(planes.full, column, row, sample),
                          c.sampleBytes == 2 ? expected[sample] : expected[sample] >> 8)
                    << "row " << row << ", column " << column << ", sample " << sample;
        }
    EXPECT_TRUE(BitmapShowsPlane(withPlanes, planes.full));
}

INSTANTIATE_TEST_SUITE_P(Files, PlanesOfQtFile, testing::ValuesIn(qtFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PicturePlanes, AnOpaqueAlphaBandAddsNothingToTheBitmap)
{
    const QImage opaque =
        SamplePicture(5, 4, QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
    const QTemporaryDir folder;
    const std::string path = WriteBytes(folder, "opaque.png", Encoded(opaque, "png"));
    TPicturePlanes planes;
    ReadWithPlanes(path, planes);
    EXPECT_TRUE(planes.Empty());
}

// A TIFF stored lying on its side: the plane is turned upright with the bitmap.
TEST(PicturePlanes, StandUprightWithTheBitmap)
{
    const QImage picture = SamplePicture(7, 4, QImage::Format_RGBA64);
    const QTemporaryDir folder;
    const std::string straight = WriteBytes(folder, "straight.tif", Encoded(picture, "tiff"));
    const std::string turned = WriteBytes(
        folder, "turned.tif",
        Encoded(picture.transformed(QTransform().rotate(-90)), "tiff", -1,
                QImageIOHandler::TransformationRotate90));
    TPicturePlanes straightPlanes;
    TPicturePlanes turnedPlanes;
    const TIEBitmap straightBitmap = ReadWithPlanes(straight, straightPlanes);
    const TIEBitmap turnedBitmap = ReadWithPlanes(turned, turnedPlanes);
    ASSERT_TRUE(RowsOf(straightBitmap) == RowsOf(turnedBitmap)) << "the file is not stored turned";
    EXPECT_EQ(LargestDifference(straightPlanes.full, turnedPlanes.full), 0);
    EXPECT_TRUE(BitmapShowsPlane(turnedBitmap, turnedPlanes.full));
}

// --- Animations -------------------------------------------------------------------------------

// Black, red, green, blue in the palette of AnimatedGif.
const uint8_t gifColours[4][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

std::vector<TGifFrame> ThreeFrames()
{
    TGifFrame first{0, 0, 4, 3, QByteArray("\1\2\3\1\2\3\1\2\3\1\2\3", 12), 10, -1};
    // A smaller frame inside the canvas: the rest shows the frame before.
    TGifFrame second{1, 1, 2, 1, QByteArray("\3\3", 2), 25, -1};
    // Index 0 transparent: where it stands, the frame before shows through.
    const TGifFrame third{0, 0, 4, 3, QByteArray("\1\0\0\2\0\0\0\0\0\0\0\0", 12), 40, 0};
    return {first, second, third};
}

void ExpectFramePixel(const TCompanionPlane& frame, int32_t column, int32_t row, int colour,
                      uint32_t alpha = 255)
{
    for (int32_t sample = 0; sample < 3; ++sample)
        EXPECT_EQ(SampleAt(frame, column, row, sample), gifColours[colour][sample])
            << "column " << column << ", row " << row << ", sample " << sample;
    EXPECT_EQ(SampleAt(frame, column, row, 3), alpha) << "column " << column << ", row " << row;
}

TEST(PicturePlanes, ReadEveryFrameOfAGifComposedOntoItsCanvas)
{
    const QTemporaryDir folder;
    const std::string path = WriteBytes(folder, "three.gif", AnimatedGif(4, 3, ThreeFrames(), 3));
    TPicturePlanes planes;
    const TIEBitmap bitmap = ReadWithPlanes(path, planes);
    EXPECT_TRUE(RowsOf(bitmap) == RowsOf(ReadPicture(path)));
    EXPECT_FALSE(planes.HasFull()) << "the first frame is opaque";
    ASSERT_EQ(planes.frames.size(), 2u);
    EXPECT_EQ(planes.delays, (std::vector<int32_t>{100, 250, 400}));
    EXPECT_GT(planes.loop, 0) << "the file plays a few times, not for ever";
    const TCompanionPlane& second = planes.frames[0];
    ASSERT_EQ(second.width, 4);
    ASSERT_EQ(second.height, 3);
    ExpectFramePixel(second, 0, 1, 2);   // the first frame's green
    ExpectFramePixel(second, 1, 1, 3);   // the second's own blue
    ExpectFramePixel(second, 2, 1, 3);
    ExpectFramePixel(second, 3, 1, 2);   // the first frame's again
    ExpectFramePixel(second, 1, 0, 2);
    const TCompanionPlane& third = planes.frames[1];
    ExpectFramePixel(third, 0, 0, 1);   // its own red
    ExpectFramePixel(third, 1, 0, 2);   // shows through: the first frame's green
    ExpectFramePixel(third, 2, 1, 3);   // shows through: the second frame's blue
    ExpectFramePixel(third, 3, 0, 2);   // its own green
}

// --- Writing and reading back ----------------------------------------------------------------

struct RoundTripCase {
    const char* name;
    const char* extension;
    int32_t samples;
    int32_t sampleBytes;
    int32_t frames;       // further frames
    int quality;
    int tolerance;        // the largest difference a lossy format may make; 0: none
};

void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

const RoundTripCase roundTrips[] = {
    {"PngAlpha", "png", 4, 1, 0, 92, 0},
    {"PngAlpha16", "png", 4, 2, 0, 92, 0},
    {"PngRgb16", "png", 3, 2, 0, 92, 0},
    {"TiffAlpha", "tif", 4, 1, 0, 92, 0},
    {"TiffAlpha16", "tiff", 4, 2, 0, 92, 0},
    {"TiffRgb16", "tif", 3, 2, 0, 92, 0},
    {"PpmRgb16", "ppm", 3, 2, 0, 92, 0},
    {"GifAnimation", "gif", 4, 1, 2, 92, 0},
    {"WebpAnimation", "webp", 4, 1, 2, 100, 12},
    {"WebpAlpha", "webp", 4, 1, 0, 100, 12},
    // JPEG XL at quality 100 is still lossy (about 8 % of a 16-bit sample at worst here).
    {"JxlAlpha16", "jxl", 4, 2, 0, 100, 6000},
    {"Jp2Alpha16", "jp2", 4, 2, 0, 100, 1500},
    {"HeicAlpha", "heic", 4, 1, 0, 100, 12},
    {"AvifAlpha", "avif", 4, 1, 0, 100, 12},
};

class PlanesRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(PlanesRoundTrip, WrittenAndReadBackTheSame)
{
    const RoundTripCase& c = GetParam();
    const bool gif = std::string(c.extension) == "gif";
    TPicturePlanes planes;
    planes.full = PatternPlane(13, 9, c.samples, c.sampleBytes, 1, gif);
    for (int32_t frame = 0; frame < c.frames; ++frame)
        planes.frames.push_back(PatternPlane(13, 9, 4, 1, frame + 2, gif));
    if (c.frames > 0) {
        planes.delays.assign(size_t(c.frames) + 1, 0);
        for (size_t frame = 0; frame < planes.delays.size(); ++frame)
            planes.delays[frame] = int32_t(50 + 30 * frame);
        planes.loop = 2;
    }
    const TIEBitmap bitmap = Flattened(planes.full);
    const QTemporaryDir folder;
    const std::string path = PathIn(folder, (std::string("planes.") + c.extension).c_str());
    const TPictureWritten written =
        WritePicture(bitmap, path, 0, 0, -1, -1, {c.quality, {}}, &planes);
    EXPECT_EQ(written.frames, 1 + c.frames);
    EXPECT_FALSE(written.FramesDropped());

    TPicturePlanes back;
    ReadWithPlanes(path, back);
    ASSERT_EQ(back.full.samples, c.samples);
    ASSERT_EQ(back.full.sampleBytes, c.sampleBytes);
    EXPECT_LE(LargestDifference(back.full, planes.full), c.tolerance);
    EXPECT_GE(LargestDifference(back.full, planes.full), 0);
    ASSERT_EQ(back.frames.size(), planes.frames.size());
    for (size_t frame = 0; frame < planes.frames.size(); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame + 2));
        const int difference = LargestDifference(back.frames[frame], planes.frames[frame]);
        EXPECT_GE(difference, 0);
        EXPECT_LE(difference, c.tolerance);
    }
    EXPECT_EQ(back.delays, planes.delays);
    EXPECT_EQ(back.loop, planes.loop);
}

INSTANTIATE_TEST_SUITE_P(Formats, PlanesRoundTrip, testing::ValuesIn(roundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// Formats that hold none of the planes get the very file the bitmap alone makes.
TEST(PicturePlanes, WhereTheFormatHoldsNoneOfThemTheBitmapIsWrittenAsEver)
{
    TPicturePlanes planes;
    planes.full = PatternPlane(11, 7, 4, 2, 3);
    planes.frames.push_back(PatternPlane(11, 7, 4, 1, 4));
    planes.delays = {100, 100};
    const TIEBitmap bitmap = Flattened(planes.full);
    const QTemporaryDir folder;
    for (const char* name : {"flat.jpg", "flat.bmp"}) {
        SCOPED_TRACE(name);
        const std::string alone = PathIn(folder, (std::string("alone-") + name).c_str());
        const std::string withPlanes = PathIn(folder, name);
        WritePicture(bitmap, alone, 1, 2, 8, 4);
        const TPictureWritten written = WritePicture(bitmap, withPlanes, 1, 2, 8, 4, {}, &planes);
        EXPECT_EQ(written.frames, 1);
        EXPECT_EQ(written.framesGiven, 2);
        EXPECT_TRUE(written.FramesDropped());
        EXPECT_EQ(FileBytes(withPlanes), FileBytes(alone));
    }
}

// Transparency written into a format without alpha is flattened onto white, and the writer
// says so; it does not where the format holds alpha, where the picture has none, or where the
// part written is opaque though the picture is not.
struct FlattenedCase {
    const char* name;
    const char* file;
    int32_t samples;
    int32_t sampleBytes;
    bool opaquePart;   // the part written opaque, transparency only outside it
    bool flattened;
};
void PrintTo(const FlattenedCase& c, std::ostream* out) { *out << c.name; }

const FlattenedCase flattenedCases[] = {
    {"JpegRgba8", "flat.jpg", 4, 1, false, true},
    {"BmpRgba16", "flat.bmp", 4, 2, false, true},
    {"PpmRgba16", "flat.ppm", 4, 2, false, true},
    {"PngRgba16", "kept.png", 4, 2, false, false},
    {"WebpRgba8", "kept.webp", 4, 1, false, false},
    {"GifRgba8", "kept.gif", 4, 1, false, false},
    {"JpegRgb16", "deep.jpg", 3, 2, false, false},
    {"JpegRgba16OpaquePart", "part.jpg", 4, 2, true, false},
};

class FlattenedTransparency : public testing::TestWithParam<FlattenedCase> {};

TEST_P(FlattenedTransparency, IsToldByTheWriter)
{
    const FlattenedCase& c = GetParam();
    TPicturePlanes planes;
    planes.full = PatternPlane(11, 7, c.samples, c.sampleBytes, 3);
    const uint32_t opaque = c.sampleBytes == 2 ? 65535 : 255;
    if (c.opaquePart)
        for (int32_t row = 1; row < 6; ++row)
            for (int32_t column = 2; column < 8; ++column)
                SetSample(planes.full, column, row, 3, opaque);
    const QTemporaryDir folder;
    const TPictureWritten written = WritePicture(Flattened(planes.full), PathIn(folder, c.file),
                                                 2, 1, 6, 5, {}, &planes);
    EXPECT_EQ(written.transparencyFlattened, c.flattened);
    EXPECT_FALSE(written.FramesDropped());
}

INSTANTIATE_TEST_SUITE_P(Formats, FlattenedTransparency, testing::ValuesIn(flattenedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PicturePlanes, TheFlattenedTransparencyNoteNamesTheFile)
{
    EXPECT_EQ(TransparencyFlattenedNote("out.jpg"),
              "\"out.jpg\" holds no transparency: it was flattened onto white");
}

// A PNG keeps the first frame's alpha and depth and says that the other frames were left out; the
// part written is cut from the planes as from the bitmap.
TEST(PicturePlanes, APngKeepsTheFirstFrameOfTheRegionCutAndSaysSo)
{
    TPicturePlanes planes;
    planes.full = PatternPlane(11, 7, 4, 2, 5);
    planes.frames.push_back(PatternPlane(11, 7, 4, 1, 6));
    planes.delays = {100, 100};
    const QTemporaryDir folder;
    const std::string path = PathIn(folder, "part.png");
    const TPictureWritten written =
        WritePicture(Flattened(planes.full), path, 2, 1, 6, 5, {}, &planes);
    EXPECT_TRUE(written.FramesDropped());
    TPicturePlanes back;
    const TIEBitmap bitmap = ReadWithPlanes(path, back);
    EXPECT_TRUE(back.frames.empty());
    ASSERT_EQ(back.full.width, 6);
    ASSERT_EQ(back.full.height, 5);
    ASSERT_EQ(back.full.sampleBytes, 2);
    for (int32_t row = 0; row < 5; ++row)
        for (int32_t column = 0; column < 6; ++column)
            for (int32_t sample = 0; sample < 4; ++sample)
                ASSERT_EQ(SampleAt(back.full, column, row, sample),
                          SampleAt(planes.full, column + 2, row + 1, sample))
                    << "row " << row << ", column " << column << ", sample " << sample;
    EXPECT_TRUE(BitmapShowsPlane(bitmap, back.full));
}

TEST(PicturePlanes, PlanesThatDoNotFitThePictureAreRefusedAndNothingIsWritten)
{
    TPicturePlanes planes;
    planes.full = PatternPlane(5, 4, 4, 1, 1);
    const QTemporaryDir folder;
    const std::string path = PathIn(folder, "wrong.png");
    try {
        WritePicture(TIEBitmap(6, 4, ie24RGB), path, 0, 0, -1, -1, {}, &planes);
        ADD_FAILURE() << "written";
    } catch (const Exception& error) {
        EXPECT_NE(std::string(error.what()).find("do not fit the 6 x 4 pixels picture"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

// --- Refusals ---------------------------------------------------------------------------------

std::string RefusalOf(const std::string& path, bool withPlanes)
{
    TPicturePlanes planes;
    try {
        ReadPicture(path, PictureLimit(), nullptr, withPlanes ? &planes : nullptr);
    } catch (const Exception& error) {
        return error.what();
    }
    return {};
}

// Some kilobytes that declare a thousand frames of 8000 x 8000 are refused from the header, for
// their size: only the first frame holds enough data to cover it (the length checks require
// that of it), the others next to none.
TEST(PicturePlanes, AThousandFramesOfAHugeCanvasAreRefusedUpFront)
{
    std::vector<TGifFrame> frames(1000, TGifFrame{0, 0, 8000, 8000, QByteArray(1, '\1'), 10, -1});
    frames[0].fillerBytes = 8000 * 8000 * 3 / 8192;
    const QTemporaryDir folder;
    const std::string path = WriteBytes(folder, "many.gif", AnimatedGif(8000, 8000, frames, 0));
    const std::string refusal = RefusalOf(path, true);
    EXPECT_EQ(refusal.rfind("Cannot read \"" + path + "\": the animation is too large (1000 "
                            "frames of 8000 x 8000 pixels)", 0), 0u)
        << refusal;
}

struct CutShortCase {
    const char* name;
    int frameShortOfData;   // 2 or 3: that frame's data stops after one pixel; 0: none
    int keepBytes;          // bytes kept of the file; 0: all
    bool refusedWithoutPlanes;
};

void PrintTo(const CutShortCase& c, std::ostream* out) { *out << c.name; }

const CutShortCase cutShortCases[] = {
    {"InTheSecondFrame", 0, -40, true},
    {"BeforeTheTrailer", 0, -1, true},
    {"SecondFrameShortOfData", 2, 0, false},
    {"ThirdFrameShortOfData", 3, 0, false},
};

class CutShortAnimation : public testing::TestWithParam<CutShortCase> {};

// A frame that the file does not hold in full is refused whenever the frames are read; the first
// frame alone reads as ever.
TEST_P(CutShortAnimation, IsRefusedWhenItsFramesAreRead)
{
    const CutShortCase& c = GetParam();
    std::vector<TGifFrame> frames = ThreeFrames();
    if (c.frameShortOfData > 0) {
        TGifFrame& frame = frames[size_t(c.frameShortOfData - 1)];
        frame = TGifFrame{0, 0, 200, 200, frame.indices.left(1), 10, -1};
    }
    QByteArray gif = AnimatedGif(300, 300, frames, 0);
    if (c.keepBytes < 0)
        gif.chop(-c.keepBytes);
    const QTemporaryDir folder;
    const std::string path = WriteBytes(folder, "short.gif", gif);
    const std::string refusal = RefusalOf(path, true);
    EXPECT_EQ(refusal, "Cannot read \"" + path + "\": the file ends before the picture does; it "
                       "may have been copied or downloaded only in part.");
    EXPECT_EQ(RefusalOf(path, false).empty(), !c.refusedWithoutPlanes);
}

INSTANTIATE_TEST_SUITE_P(Gif, CutShortAnimation, testing::ValuesIn(cutShortCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file whose data turns out damaged while it is decoded leaves the caller's planes as they were.
TEST(PicturePlanes, AReadThatFailsHalfWayLeavesThePlanesAsTheyWere)
{
    QByteArray png = Encoded(SamplePicture(40, 30, QImage::Format_RGBA64), "png");
    const qsizetype data = png.indexOf("IDAT") + 4;
    ASSERT_GT(data, 4);
    png[data + 5] = char(png[data + 5] ^ 0x55);   // after the chunk's CRC was taken
    const QTemporaryDir folder;
    const std::string path = WriteBytes(folder, "damaged.png", png);
    TPicturePlanes planes;
    planes.full = PatternPlane(3, 2, 4, 1, 1);
    planes.loop = 7;
    const TPicturePlanes before = planes;
    EXPECT_THROW(ReadPicture(path, PictureLimit(), nullptr, &planes), Exception);
    EXPECT_EQ(planes, before);
}

TEST(PicturePlanes, ACutShortWebpAnimationIsRefused)
{
    TPicturePlanes planes;
    planes.full = PatternPlane(40, 30, 4, 1, 1);
    planes.frames = {PatternPlane(40, 30, 4, 1, 2), PatternPlane(40, 30, 4, 1, 3)};
    planes.delays = {100, 100, 100};
    const QTemporaryDir folder;
    const std::string whole = PathIn(folder, "whole.webp");
    WritePicture(Flattened(planes.full), whole, 0, 0, -1, -1, {}, &planes);
    const QByteArray bytes = FileBytes(whole);
    const std::string path = WriteBytes(folder, "short.webp", bytes.left(bytes.size() * 2 / 3));
    const std::string refusal = RefusalOf(path, true);
    EXPECT_EQ(refusal.rfind("Cannot read \"" + path + "\": ", 0), 0u) << refusal;
}

// --- Pictures made of samples in memory ------------------------------------------------------

// Samples of every value, alpha included, so that the products of flattening meet libvips'
// rounding everywhere; opaque: alpha at its largest.
TCompanionPlane ScatteredPlane(int32_t samples, int32_t sampleBytes, bool opaque)
{
    TCompanionPlane plane(16, 12, samples, sampleBytes);
    const uint32_t largest = sampleBytes == 2 ? 65535 : 255;
    uint32_t state = 12345;
    for (int32_t row = 0; row < plane.height; ++row)
        for (int32_t column = 0; column < plane.width; ++column)
            for (int32_t sample = 0; sample < samples; ++sample) {
                state = state * 1103515245u + 12345u;
                const uint32_t value = (state >> 8) % (largest + 1);
                SetSample(plane, column, row, sample, sample == 3 && opaque ? largest : value);
            }
    return plane;
}

// The samples as a picture of Qt's, whose PNG writer shares no code with libvips.
QImage QtImageOf(const TCompanionPlane& plane)
{
    const bool sixteen = plane.sampleBytes == 2;
    const QImage::Format format = plane.samples == 4 ? (sixteen ? QImage::Format_RGBA64
                                                                : QImage::Format_RGBA8888)
                                                     : (sixteen ? QImage::Format_RGBX64
                                                                : QImage::Format_RGB888);
    QImage image(plane.width, plane.height, format);
    for (int32_t row = 0; row < plane.height; ++row) {
        uint8_t* const line = image.scanLine(row);
        const uint8_t* const from = plane.Row(row);
        if (plane.samples == 4 || !sixteen) {
            std::memcpy(line, from, plane.RowBytes());
            continue;
        }
        for (int32_t column = 0; column < plane.width; ++column) {   // X: opaque
            std::memcpy(line + 8 * column, from + 6 * column, 6);
            std::memset(line + 8 * column + 6, 0xFF, 2);
        }
    }
    return image;
}

struct SamplesCase {
    const char* name;
    int32_t samples;
    int32_t sampleBytes;
    bool opaque;
};

void PrintTo(const SamplesCase& c, std::ostream* out) { *out << c.name; }

const SamplesCase samplesCases[] = {
    {"Rgb8", 3, 1, false},
    {"Rgba8", 4, 1, false},
    {"Rgba8Opaque", 4, 1, true},
    {"Rgb16", 3, 2, false},
    {"Rgba16", 4, 2, false},
    {"Rgba16Opaque", 4, 2, true},
};

class PictureOfSamples : public testing::TestWithParam<SamplesCase> {};

// The bitmap and the full plane are those the reader makes of a PNG file holding the samples.
TEST_P(PictureOfSamples, IsThePictureReadFromTheirFile)
{
    const SamplesCase& c = GetParam();
    const TCompanionPlane samples = ScatteredPlane(c.samples, c.sampleBytes, c.opaque);
    const QTemporaryDir folder;
    const std::string path = WriteBytes(folder, "samples.png", Encoded(QtImageOf(samples), "png"));
    TPicturePlanes read;
    const TIEBitmap fromFile = ReadWithPlanes(path, read);
    ASSERT_TRUE(read.frames.empty());
    TCompanionPlane full;
    full.bytes = {1, 2, 3};   // replaced, not added to
    const TIEBitmap fromSamples = PictureFromSamples(samples, full);
    EXPECT_TRUE(RowsOf(fromSamples) == RowsOf(fromFile));
    EXPECT_EQ(full, read.full);
    const bool kept = c.sampleBytes == 2 || (c.samples == 4 && !c.opaque);
    EXPECT_EQ(full.bytes.empty(), !kept);
    if (kept) {
        EXPECT_EQ(full.samples, c.opaque ? 3 : c.samples);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PictureOfSamples, testing::ValuesIn(samplesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PicturePlanes, SamplesOfNoPictureAreRefused)
{
    TCompanionPlane grey(4, 3, 1, 1);
    TCompanionPlane full;
    EXPECT_THROW(PictureFromSamples(grey, full), Exception);
    TCompanionPlane short16(4, 3, 3, 2);
    short16.bytes.pop_back();
    EXPECT_THROW(PictureFromSamples(short16, full), Exception);
    EXPECT_THROW(PictureFromSamples(TCompanionPlane(0, 3, 4, 1), full), Exception);
}

}   // namespace
