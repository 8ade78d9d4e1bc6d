// seamcarve --energy end to end: forward energy gives exactly what the carver gives with it,
// removing, with a mask and enlarging; gradient is the default; a value it does not know is a
// command-line mistake (status 2, as every other one) and nothing is written.
#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "carver/seamCarver.h"
#include "carver/seamInsertion.h"
#include "platform/IEBitmap.h"
#include "platform/PictureReader.h"
#include "support/Pictures.h"
#include "support/SeamcarveRun.h"

namespace {

// Checks the --energy option by running the tool on random pictures and comparing the pixels it
// writes with those obtained by calling the carving code directly. For removal, CarvedByTheCarver
// drives the carver itself, with or without a mask; for enlarging, InsertSeams gives the
// reference. The remaining tests compare the default with an explicit gradient, and check the
// refusal of bad values and the help text.
constexpr int32_t width = 30;
// CarvedByTheCarver loops to these two bounds, so a picture handed to it must be 30 x 20. The
// enlarging test does not use it and picks its own size.
constexpr int32_t height = 20;

// What the carver leaves of picture after the seams with the energy and the protect mask (the
// picture's rows from the top, as the tool reads a mask): the part in use.
PixelRows CarvedByTheCarver(const TIEBitmap& picture, TEnergyKind energy,
                            const TPixelMask& protect, int32_t columns, int32_t rows)
{
    SuspendedCarver carving(picture);
    // Masks and energy are set before ResetPass, and the pass is reset before the first seam is
    // taken out.
    carving.carver->SetMasks(protect, {});
    carving.carver->SetEnergy(energy);
    carving.carver->ResetPass();
    // All the column seams go before the row seams; the order is part of the expected result,
    // since each seam is chosen on what the earlier ones left.
    for (int32_t seam = 0; seam < columns; ++seam)
        carving.carver->RemoveColumnSeam();
    for (int32_t seam = 0; seam < rows; ++seam)
        carving.carver->RemoveRowSeam();
    carving.carver.reset();
    PixelRows left;
    // The part in use lies at the high end of both axes: after 7 columns and 4 rows it is rows 4
    // to 19 and columns 7 to 29, that is 16 rows of 23 pixels.
    for (int32_t row = rows; row < height; ++row) {
        left.emplace_back();
        for (int32_t column = columns; column < width; ++column)
            left.back().push_back(PixelAt(carving.view, row, column));
    }
    return left;
}

TEST(SeamcarveEnergy, ForwardGivesWhatTheCarverGivesWithIt)
{
    const QTemporaryDir folder;
    const TIEBitmap picture = RandomFlatPicture(width, height, 21);
    const QString input = SaveIn(folder, picture, "in.png");
    // A protected block, white in the mask, rows 4..11 from the top and columns 10..17.
    TIEBitmap maskPicture = SolidPicture(width, height, 0, 0, 0);
    // One byte per pixel, row after row from the top: row 4, column 10 is mark 4 x 30 + 10 = 130.
    TPixelMask protect{width, height, std::vector<uint8_t>(size_t(width) * height)};
    for (int32_t row = 4; row <= 11; ++row)
        for (int32_t column = 10; column <= 17; ++column) {
            // The bitmap counts its rows from the bottom and the mask from the top, so mask rows 4
            // to 11 are bitmap rows 15 down to 8. Both forms of the mask must mark the same block,
            // or the tool and the carver would be protecting different pixels.
            SetPixel(maskPicture, height - 1 - row, column, {255, 255, 255});
            protect.marks[size_t(row) * width + size_t(column)] = 1;
        }
    const QString mask = SaveIn(folder, maskPicture, "keep.png");
    struct TCase {
        const char* name;
        QStringList options;
        TPixelMask protect;
    };
    // Each case holds the mask twice: as options for the tool and as marks for the carver.
    const TCase cases[] = {
        {"without a mask", {}, {}},
        {"with a protect mask", {"--protect", mask}, protect},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString output = PathIn(folder, "out.png");
        const TSeamcarveRun run = RunSeamcarve(
            QStringList{input, output, "--columns", "7", "--rows", "4", "--energy", "forward"} +
            c.options);
        // Both cases write the same out.png, so going on after a failed run could read the picture
        // of the case before.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const PixelRows written = RowsOf(ReadPicture(output.toStdString()));
        EXPECT_EQ(written, CarvedByTheCarver(picture, TEnergyKind::Forward, c.protect, 7, 4));
        // If both energies gave the same pixels, the check above would pass even with the option
        // ignored.
        EXPECT_NE(written, CarvedByTheCarver(picture, TEnergyKind::Gradient, c.protect, 7, 4))
            << "the two energies carve this picture alike, so the case shows nothing";
    }
}

TEST(SeamcarveEnergy, GradientIsTheDefault)
{
    const QTemporaryDir folder;
    const QString input = SaveIn(folder, RandomFlatPicture(width, height, 22), "in.png");
    const QString plain = PathIn(folder, "plain.png");
    const QString gradient = PathIn(folder, "gradient.png");
    ASSERT_EQ(RunSeamcarve({input, plain, "--columns", "6"}).exitCode, 0);
    // The value is joined with an equals sign here and is a separate argument in the forward
    // tests, so both spellings are covered.
    ASSERT_EQ(RunSeamcarve({input, gradient, "--columns", "6", "--energy=gradient"}).exitCode, 0);
    // Decoded pixels are compared, not the bytes of the files.
    EXPECT_EQ(RowsOf(ReadPicture(gradient.toStdString())),
              RowsOf(ReadPicture(plain.toStdString())));
}

TEST(SeamcarveEnergy, EnlargesWithForwardSeams)
{
    const QTemporaryDir folder;
    const TIEBitmap picture = RandomFlatPicture(24, 16, 23);
    const QString output = PathIn(folder, "out.png");
    const TSeamcarveRun run = RunSeamcarve({SaveIn(folder, picture, "in.png"), output, "--width",
                                            "33", "--height", "20", "--energy", "forward"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The tool is given a final size and InsertSeams a number of seams: 33 - 24 = 9 columns and 20
    // - 16 = 4 rows.
    EXPECT_EQ(RowsOf(ReadPicture(output.toStdString())),
              RowsOf(InsertSeams(picture, {}, 9, 4, false, TEnergyKind::Forward)));
}

TEST(SeamcarveEnergy, AnUnknownEnergyIsRefusedAndNothingWritten)
{
    struct TCase {
        QStringList options;
        const char* message;
    };
    // The value must match in case, so Forward is refused, and a repeated option is refused even
    // though both of its values are valid.
    const TCase cases[] = {
        {{"--energy", "sideways"}, "--energy needs gradient or forward, not \"sideways\""},
        {{"--energy=Forward"}, "--energy needs gradient or forward, not \"Forward\""},
        {{"--energy"}, "--energy needs gradient or forward after it"},
        {{"--energy", "forward", "--energy", "gradient"}, "--energy is given twice"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const QTemporaryDir folder;
        const QString input = SaveIn(folder, RandomFlatPicture(width, height, 24), "in.png");
        // Hidden files are listed too, so a leftover under a dotted name would also count as
        // something written.
        const QStringList before = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        // The case's options come last, so a bare --energy really has nothing after it.
        const TSeamcarveRun run =
            RunSeamcarve(QStringList{input, PathIn(folder, "out.png"), "--columns", "3"} +
                         c.options);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The whole listing is compared, which catches a file of any name and also the loss of the
        // input.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), before);
    }
}

TEST(SeamcarveEnergy, HelpDocumentsItWithAnExample)
{
    // Help is a success: status 0, with the text on the output stream and not the error stream.
    const TSeamcarveRun run = RunSeamcarve({"--help"});
    ASSERT_EQ(run.exitCode, 0);
    // EXPECT inside the loop lets one run report every missing text, each by its own words.
    for (const char* text : {"[--energy gradient|forward]", "--energy E", "gradient (the default)",
                             "seamcarve in.jpg out.jpg --width 800 --energy forward"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

}  // namespace
