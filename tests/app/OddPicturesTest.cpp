// Odd but valid pictures, and pictures that only pretend, through the window and through the
// seamcarve tool: each one either loads and carves seam for seam as the plain reference carver
// does, or is refused with a message that names the file and says what is wrong. A refused
// picture changes nothing in the window.
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/OpenImageEnDialog.h"
#include "platform/PictureReader.h"
#include "reference/PictureFiles.h"
#include "reference/PlainCarver.h"
#include "support/SeamcarveRun.h"
#include "WindowHarness.h"

namespace {

// Seams asked for in each direction; the window's sliders and the tool's limits cut this down
// for small pictures.
constexpr int32_t seamsEachWay = 3;

struct OddCase {
    const char* name;
    const char* fileName;
    std::function<QByteArray()> file;
    // The upright picture the reader must give, as RGB888; null for a refused file.
    std::function<QImage()> expected;
    int tolerance;          // per channel, for lossy formats
    const char* refusal = nullptr;   // what the message must say; null for a picture that loads
    bool seamsAtNoCost = false;      // every vertical seam costs NoCost or more
};

void PrintTo(const OddCase& c, std::ostream* out) { *out << c.name; }

QImage Rgb(const QImage& picture) { return picture.convertToFormat(QImage::Format_RGB888); }

// Transparent pixels laid onto white, rounded, as the program shows them.
QImage OnWhite(const QImage& picture)
{
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    QImage flat(straight.size(), QImage::Format_RGB888);
    for (int row = 0; row < straight.height(); ++row)
        for (int column = 0; column < straight.width(); ++column) {
            const QRgb pixel = straight.pixel(column, row);
            const int alpha = qAlpha(pixel);
            const auto mix = [alpha](int value) {
                return (value * alpha + 255 * (255 - alpha) + 127) / 255;
            };
            flat.setPixel(column, row,
                          qRgb(mix(qRed(pixel)), mix(qGreen(pixel)), mix(qBlue(pixel))));
        }
    return flat;
}

QImage FromBitmap(const TIEBitmap& picture)
{
    QImage image(picture.GetWidth(), picture.GetHeight(), QImage::Format_RGB888);
    for (int32_t row = 0; row < picture.GetHeight(); ++row)
        for (int32_t column = 0; column < picture.GetWidth(); ++column) {
            const uint8_t* pixel = picture.GetScanLine(row) + 3 * column;
            image.setPixel(column, row, qRgb(pixel[2], pixel[1], pixel[0]));
        }
    return image;
}

// Black and white in stripes two pixels wide both ways: nearly every pixel has the largest
// energy there is, so 4000 rows of it add up past NoCost along every vertical seam.
QImage ExtremeContrast(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB888);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            picture.setPixel(column, row,
                             (column / 2 + row / 2) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return picture;
}

QImage Flat(int width, int height, uint32_t seed)
{
    return FromBitmap(RandomFlatPicture(width, height, seed));
}

// Six flat grey blocks of 16 x 16 pixels, on the JPEG's own block grid: the coding keeps their
// levels to within a few steps (colour would bleed, being stored at half the resolution), so
// only their placement is in question.
QImage Blocks()
{
    const QRgb colours[6] = {qRgb(20, 20, 20),    qRgb(70, 70, 70),    qRgb(120, 120, 120),
                             qRgb(170, 170, 170), qRgb(210, 210, 210), qRgb(250, 250, 250)};
    QImage picture(48, 32, QImage::Format_RGB888);
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 48; ++column)
            picture.setPixel(column, row, colours[row / 16 * 3 + column / 16]);
    return picture;
}

// The committed CMYK JPEG: a gradient from (192, 48, 32) at the top to (32, 64, 224) at the
// bottom, stored as ink with the Adobe marker that tells readers how.
QByteArray CmykJpeg()
{
    QFile file(QStringLiteral(ODD_PICTURES_FOLDER "/cmyk-12x8.jpg"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

QImage CmykGradient()
{
    QImage picture(12, 8, QImage::Format_RGB888);
    for (int row = 0; row < 8; ++row) {
        const auto along = [row](int top, int bottom) { return top + (bottom - top) * row / 7; };
        for (int column = 0; column < 12; ++column)
            picture.setPixel(column, row, qRgb(along(192, 32), along(48, 64), along(32, 224)));
    }
    return picture;
}

QByteArray Png(const QImage& picture) { return EncodedPicture(picture, "png"); }

const OddCase oddCases[] = {
    // Sizes: the sliders' limit of ten pixels from both sides, and the tables' edges.
    {"OnePixel", "one.png", [] { return Png(Flat(1, 1, 1)); }, [] { return Flat(1, 1, 1); }, 0},
    {"OneColumn", "column.png", [] { return Png(Flat(1, 50, 2)); }, [] { return Flat(1, 50, 2); },
     0},
    {"OneRow", "row.png", [] { return Png(Flat(50, 1, 3)); }, [] { return Flat(50, 1, 3); }, 0},
    {"NineSquare", "nine.png", [] { return Png(Flat(9, 9, 4)); }, [] { return Flat(9, 9, 4); }, 0},
    {"TenSquare", "ten.png", [] { return Png(Flat(10, 10, 5)); }, [] { return Flat(10, 10, 5); },
     0},
    {"ElevenSquare", "eleven.png", [] { return Png(Flat(11, 11, 6)); },
     [] { return Flat(11, 11, 6); }, 0},
    // The tallest picture whose vertical seams all stay below NoCost is 2563 rows high.
    {"ExtremeContrast2564Rows", "tall.png", [] { return Png(ExtremeContrast(12, 2564)); },
     [] { return ExtremeContrast(12, 2564); }, 0},
    {"ExtremeContrast4000Rows", "taller.png", [] { return Png(ExtremeContrast(12, 4000)); },
     [] { return ExtremeContrast(12, 4000); }, 0, nullptr, true},
    {"ExtremeContrast4000Columns", "wide.png", [] { return Png(ExtremeContrast(4000, 12)); },
     [] { return ExtremeContrast(4000, 12); }, 0},
    // Pixel formats that the reader turns into 24-bit colour.
    {"Png16Bit", "deep.png", [] { return Png(SamplePicture(23, 17, QImage::Format_RGBX64)); },
     [] { return Rgb(SamplePicture(23, 17, QImage::Format_RGBX64)); }, 0},
    {"Grey16BitPng", "deepgrey.png",
     [] { return Png(SamplePicture(23, 17, QImage::Format_Grayscale16)); },
     [] { return Rgb(SamplePicture(23, 17, QImage::Format_Grayscale16)); }, 0},
    {"GreyPng", "grey.png", [] { return Png(SamplePicture(23, 17, QImage::Format_Grayscale8)); },
     [] { return Rgb(SamplePicture(23, 17, QImage::Format_Grayscale8)); }, 0},
    {"PalettePng", "palette.png",
     [] { return Png(SamplePicture(23, 17, QImage::Format_Indexed8)); },
     [] { return Rgb(SamplePicture(23, 17, QImage::Format_Indexed8)); }, 0},
    {"TransparentPng", "alpha.png",
     [] { return Png(SamplePicture(23, 17, QImage::Format_ARGB32)); },
     [] { return OnWhite(SamplePicture(23, 17, QImage::Format_ARGB32)); }, 0},
    {"TransparentGif", "alpha.gif",
     [] {
         QImage palette = SamplePicture(23, 17, QImage::Format_Indexed8);
         palette.setColor(0, qRgba(0, 0, 0, 0));
         return GifFile(palette, 0);
     },
     [] {
         QImage palette = SamplePicture(23, 17, QImage::Format_Indexed8);
         palette.setColor(0, qRgba(0, 0, 0, 0));
         return OnWhite(palette);
     },
     0},
    {"TransparentTga", "alpha.tga",
     [] { return TgaFile(SamplePicture(23, 17, QImage::Format_ARGB32), TgaKind::TrueColourAlpha); },
     [] { return OnWhite(SamplePicture(23, 17, QImage::Format_ARGB32)); }, 0},
    // The inks are read as a press prints them (through a CMYK profile), not as the naive
    // inverses they were made from, so the saturated blue at the bottom comes out far duller;
    // the wide tolerance still tells a row upside down or red and blue swapped.
    {"CmykJpeg", "cmyk.jpg", CmykJpeg, CmykGradient, 90},
    // Stored 48 x 32; orientation 6 stands it upright turned a quarter clockwise.
    {"ExifRotatedJpeg", "rotated.jpg",
     [] { return WithExifOrientation(EncodedPicture(Blocks(), "jpeg", 95), 6); },
     [] { return Blocks().transformed(QTransform().rotate(90)); }, 8},
    // The size limit, both sides of it, from headers over a few bytes of data.
    {"JustOverTheLimit", "over.png", [] { return PngDeclaringSize(16384, 16385); }, nullptr, 0,
     "the picture is too large (16384 x 16385 pixels)"},
    {"AtTheLimit", "at.png", [] { return PngDeclaringSize(16384, 16384); }, nullptr, 0,
     "the PNG data is damaged or incomplete"},
    // Declared huge, tiny on disk: refused from the header and the file's length, before any
    // picture is decoded, instead of being padded out into a huge picture.
    {"HugeGifFrameTinyData", "huge.gif",
     [] {
         const QImage palette = SamplePicture(7, 5, QImage::Format_Indexed8);
         return GifDeclaringSize(GifFile(palette), 16000, 16000);
     },
     nullptr, 0, "the file ends before the picture does"},
    {"HugeJpegFrameTinyData", "huge.jpg",
     [] { return JpegDeclaringSize(EncodedPicture(Blocks(), "jpeg", 80), 16000, 16000); },
     nullptr, 0, "the file ends before the picture does"},
    {"HugeTgaTinyData", "huge.tga",
     [] { return TgaDeclaringSize(TgaFile(Blocks(), TgaKind::TrueColour), 4000, 4000); },
     nullptr, 0,
     "the file ends before the picture does"},
    {"HugeXbmTinyData", "huge.xbm",
     [] { return QByteArray("#define a_width 16000\n#define a_height 16000\n"
                            "static char a_bits[] = {\n0xff, 0x00 };\n"); },
     nullptr, 0, "the file ends before the picture does"},
    {"HugePpmTinyData", "huge.ppm", [] { return QByteArray("P6\n16000 16000\n255\n\x10\x20\x30"); },
     nullptr, 0, "the file ends before the picture does"},
    // A kind of TGA that the program could not read before it read pictures through libvips.
    {"GreyTga", "grey.tga", [] { return TgaFile(Blocks(), TgaKind::Grey); }, Blocks, 0},
};

testing::AssertionResult Matches(const QImage& actual, const QImage& expected, int tolerance)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << actual.width() << " x " << actual.height()
                                           << " pixels where " << expected.width() << " x "
                                           << expected.height() << " were expected";
    for (int row = 0; row < actual.height(); ++row)
        for (int column = 0; column < actual.width(); ++column) {
            const QRgb got = actual.pixel(column, row);
            const QRgb want = expected.pixel(column, row);
            const int difference =
                std::max({std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                          std::abs(qBlue(got) - qBlue(want))});
            if (difference > tolerance)
                return testing::AssertionFailure()
                       << "row " << row << ", column " << column << ": (" << qRed(got) << ", "
                       << qGreen(got) << ", " << qBlue(got) << ") where (" << qRed(want) << ", "
                       << qGreen(want) << ", " << qBlue(want) << ") was expected";
        }
    return testing::AssertionSuccess();
}

// What the plain reference carver leaves of picture after the given seams, columns first.
TIEBitmap PlainCarved(const TIEBitmap& picture, int32_t columns, int32_t rows)
{
    TPlainCarver plain(picture);
    plain.Reset();
    for (int32_t seam = 0; seam < columns; ++seam)
        plain.RemoveColumnSeam();
    for (int32_t seam = 0; seam < rows; ++seam)
        plain.RemoveRowSeam();
    return TIEBitmap(plain.pixels);
}

class OddPicture : public testing::TestWithParam<OddCase> {
protected:
    PictureFolder folder;

    void SetUp() override
    {
        // The cases at the fixed size limit expect that limit; a machine with too little
        // memory for it refuses them for its own, smaller one (tested in the reader's tests).
        if (std::string(GetParam().name).find("Limit") != std::string::npos &&
            PictureLimit() < MaxPicturePixels)
            GTEST_SKIP() << "this machine's memory sets a lower limit: " << PictureLimit();
    }

    std::string WriteFile() const
    {
        const OddCase& c = GetParam();
        return folder.Write(c.file(), c.fileName);
    }
};

class OddPictureInTheWindow : public OddPicture {
protected:
    TestApplication app;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);

    void Load(const std::string& path)
    {
        ASSERT_TRUE(LoadThroughTheDialog(*form, path));
    }
};

TEST_P(OddPictureInTheWindow, LoadsAndCarvesLikeThePlainReferenceOrChangesNothing)
{
    const OddCase& c = GetParam();
    // A picture carved a little first, so that a refused load has something to keep.
    Load(folder.Save(RandomFlatPicture(40, 30, 99), "before.png"));
    ASSERT_TRUE(app.boxes.empty()) << app.boxes.front().text.toStdString();
    form->trackX->SetPosition(4);
    ASSERT_TRUE(WaitForWorker(*form));
    form->trackY->SetPosition(2);
    ASSERT_TRUE(WaitForWorker(*form));
    const WindowState before = StateOf(*form);

    const std::string path = WriteFile();
    Load(path);

    if (c.refusal) {
        ASSERT_EQ(app.boxes.size(), 1u);
        const std::string text = app.boxes[0].text.toStdString();
        EXPECT_NE(text.find(path), std::string::npos) << text;
        EXPECT_NE(text.find(c.refusal), std::string::npos) << text;
        EXPECT_TRUE(SameState(StateOf(*form), before));
        return;
    }
    ASSERT_TRUE(app.boxes.empty()) << app.boxes.front().text.toStdString();
    ASSERT_TRUE(WaitForWorker(*form));
    const TIEBitmap& pristine = *form->Document().Pristine();
    EXPECT_TRUE(Matches(FromBitmap(pristine), c.expected(), c.tolerance));
    EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(pristine)));
    const int32_t maxX = std::max(pristine.GetWidth() - 10, 0);
    const int32_t maxY = std::max(pristine.GetHeight() - 10, 0);
    EXPECT_EQ(form->trackX->GetMax(), maxX);
    EXPECT_EQ(form->trackY->GetMax(), maxY);

    if (c.seamsAtNoCost) {
        TPlainCarver plain(pristine);
        plain.Reset();
        plain.FindColumnSeam();
        ASSERT_EQ(plain.minColumnCost, NoCost) << "the case no longer reaches NoCost";
    }

    form->trackX->SetPosition(seamsEachWay);
    ASSERT_TRUE(WaitForWorker(*form));
    form->trackY->SetPosition(seamsEachWay);
    ASSERT_TRUE(WaitForWorker(*form));
    const int32_t columns = std::min(seamsEachWay, maxX);
    const int32_t rows = std::min(seamsEachWay, maxY);
    EXPECT_EQ(form->Document().Carver()->removedColumns, columns);
    EXPECT_EQ(form->Document().Carver()->removedRows, rows);
    EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(PlainCarved(pristine, columns, rows))));
    EXPECT_TRUE(app.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Pictures, OddPictureInTheWindow, testing::ValuesIn(oddCases),
                         [](const auto& info) { return std::string(info.param.name); });

using OddPictureThroughTheTool = OddPicture;

TEST_P(OddPictureThroughTheTool, CarvesLikeThePlainReferenceOrSaysWhyNot)
{
    const OddCase& c = GetParam();
    const std::string path = WriteFile();
    const std::string output = folder.PathOf("carved.png");
    // One pixel of each direction must stay.
    int32_t columns = 0;
    int32_t rows = 0;
    if (!c.refusal) {
        const QImage expected = c.expected();
        columns = std::min(seamsEachWay, expected.width() - 1);
        rows = std::min(seamsEachWay, expected.height() - 1);
    }
    const TSeamcarveRun run =
        RunSeamcarve({QString::fromStdString(path), QString::fromStdString(output), "--columns",
                      QString::number(columns), "--rows", QString::number(rows)});

    if (c.refusal) {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(output)));
        return;
    }
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const TIEBitmap picture = ReadPicture(path);
    const QImage carved = FromBitmap(PlainCarved(picture, columns, rows));
    // The removed columns gather at the left, the removed rows at the bottom.
    const QImage expected = carved.copy(columns, 0, picture.GetWidth() - columns,
                                        picture.GetHeight() - rows);
    // The output keeps the transparency the file had; what was carved is the picture as shown,
    // flattened onto white, and that is what reading it flattens it to again.
    EXPECT_TRUE(Matches(FromBitmap(ReadPicture(output)), expected, 0));
}

INSTANTIATE_TEST_SUITE_P(Pictures, OddPictureThroughTheTool, testing::ValuesIn(oddCases),
                         [](const auto& info) { return std::string(info.param.name); });

}   // namespace
