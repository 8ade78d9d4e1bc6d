// seamcarve enlarging end to end: a --width or --height larger than the picture inserts seams,
// and the output is what InsertSeams makes of the picture (after any seams removed the other
// way); a protected region that every seam would cross is refused with nothing written.
#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

#include "carver/seamInsertion.h"
#include "platform/IEBitmap.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "support/Pictures.h"
#include "support/SeamcarveRun.h"

namespace {

struct EnlargeCase {
    const char* name;
    QStringList options;
    // The counts follow from the options and the 24 x 16 picture the test builds: --width 40 asks
    // for 40 - 24 = 16 columns and --height=24 for 24 - 16 = 8 rows. A change of the picture's
    // size has to be carried into this table.
    int32_t columns, rows;   // seams inserted
};

void PrintTo(const EnlargeCase& c, std::ostream* out) { *out << c.name; }

const EnlargeCase enlargeCases[] = {
    {"WiderByOne", {"--width", "25"}, 1, 0},
    {"WiderByMoreThanHalf", {"--width", "40"}, 16, 0},
    {"HigherByHalf", {"--height=24"}, 0, 8},
    {"BothWays", {"--width", "30", "--height", "20"}, 6, 4},
    {"BothWaysRowsFirst", {"--width", "30", "--height", "20", "--rows-first"}, 6, 4},
};

class SeamcarveEnlarge : public testing::TestWithParam<EnlargeCase> {};

TEST_P(SeamcarveEnlarge, WritesWhatSeamInsertionMakes)
{
    const EnlargeCase& c = GetParam();
    const QTemporaryDir folder;
    const TIEBitmap picture = RandomFlatPicture(24, 16, 9);
    const QString input = PathIn(folder, "in.png");
    WritePicture(picture, input.toStdString());
    const QString output = PathIn(folder, "out.png");
    const TSeamcarveRun run = RunSeamcarve(QStringList{input, output} + c.options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Taken from the case's options so that the expected picture is made in the same order of
    // directions as the tool's; the two BothWays cases insert equal counts and differ only in
    // this.
    const bool rowsFirst = c.options.contains("--rows-first");
    // PNG is lossless, so the pixels read back can be compared for equality.
    EXPECT_EQ(RowsOf(ReadPicture(output.toStdString())),
              RowsOf(InsertSeams(picture, {}, c.columns, c.rows, rowsFirst)));
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Seamcarve, SeamcarveEnlarge, testing::ValuesIn(enlargeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SeamcarveEnlarge, NarrowerAndHigherRemovesFirstThenInserts)
{
    const QTemporaryDir folder;
    const TIEBitmap picture = RandomFlatPicture(24, 16, 4);
    const QString input = PathIn(folder, "in.png");
    WritePicture(picture, input.toStdString());
    const QString output = PathIn(folder, "out.png");
    // --columns is a number to take away, leaving 24 - 5 = 19 columns, while --height is a size to
    // reach: 20 - 16 = 4 rows go in.
    const TSeamcarveRun run = RunSeamcarve({input, output, "--columns", "5", "--height", "20"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    SuspendedCarver carving(picture);
    carving.carver->ResetPass();
    for (int32_t seam = 0; seam < 5; ++seam)
        carving.carver->RemoveColumnSeam();
    carving.carver.reset();
    TIEBitmap narrower(19, 16, ie24RGB);
    // The kept pixels stand at the right end of each row of the view, so columns 0 to 18 of the
    // copy come from columns 5 to 23.
    for (int32_t row = 0; row < 16; ++row)
        for (int32_t column = 0; column < 19; ++column)
            SetPixel(narrower, row, column, PixelAt(carving.view, row, column + 5));
    EXPECT_EQ(RowsOf(ReadPicture(output.toStdString())),
              RowsOf(InsertSeams(narrower, {}, 0, 4)));
}

TEST(SeamcarveEnlarge, RefusesToInsertIntoAProtectedRegion)
{
    const QTemporaryDir folder;
    const QString input = PathIn(folder, "in.png");
    WritePicture(RandomFlatPicture(24, 16, 4), input.toStdString());
    // A protected row across the whole picture: every vertical seam crosses it.
    TIEBitmap mask = SolidPicture(24, 16, 0, 0, 0);
    // A vertical seam has one pixel in each row, so a single row marked in all 24 columns is
    // enough; one column left black would give the seams a gap to pass through.
    for (int32_t column = 0; column < 24; ++column)
        SetPixel(mask, 7, column, {255, 255, 255});
    const QString maskPath = PathIn(folder, "keep.png");
    WritePicture(mask, maskPath.toStdString());
    // Listed once both inputs are written, so a new output file would show as a difference after
    // the run.
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    const TSeamcarveRun run = RunSeamcarve(
        {input, PathIn(folder, "out.png"), "--width", "30", "--protect", maskPath});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot be made wider without inserting pixels into the protected "
                           "region"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
}

TEST(SeamcarveEnlarge, HelpDocumentsEnlargingWithAnExample)
{
    const TSeamcarveRun run = RunSeamcarve({"--help"});
    EXPECT_NE(run.out.find("seamcarve in.jpg out.jpg --width 2400"), std::string::npos) << run.out;
}

}   // namespace
