// The seamcarve tool end to end: the built binary run on small pictures in a temporary folder.
// Its output must be exactly what the carver alone makes of the same picture, cut to the part
// in use (or whole with --keep-size); bad command lines and bad files are refused with the
// right exit status, a message naming the cause, and no output file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <ios>
#include <string>
#include <vector>

#include "platform/IEBitmap.h"
#include "platform/PictureReader.h"
#include "reference/PictureFiles.h"
#include "support/Pictures.h"
#include "support/SeamcarveRun.h"

namespace {

// A picture of flat rectangles and single specks, saved losslessly as the tool's input.
QString SaveInput(const QTemporaryDir& folder, const TIEBitmap& picture,
                  const char* name = "in.png")
{
    return SaveIn(folder, picture, name);
}

TIEBitmap InputPicture()
{
    return RandomFlatPicture(24, 16, 7);
}

// What the window shows after the same seams: the carver alone, started as a Load starts it.
TIEBitmap CarvedByCarver(const TIEBitmap& picture, int32_t columns, int32_t rows, bool rowsFirst)
{
    SuspendedCarver carving(picture);
    TSeamCarver& carver = *carving.carver;
    carver.ResetPass();
    const auto remove = [&](int32_t count, void (TSeamCarver::*removeSeam)()) {
        for (int32_t seam = 0; seam < count; ++seam)
            (carver.*removeSeam)();
    };
    if (rowsFirst) {
        remove(rows, &TSeamCarver::RemoveRowSeam);
        remove(columns, &TSeamCarver::RemoveColumnSeam);
    } else {
        remove(columns, &TSeamCarver::RemoveColumnSeam);
        remove(rows, &TSeamCarver::RemoveRowSeam);
    }
    carving.carver.reset();
    return TIEBitmap(carving.view);
}

// The part in use: columns from `columns` on, surface rows from `rows` on (the removed rows
// lie at the bottom of the picture, which is surface row 0).
PixelRows PartInUse(const TIEBitmap& carved, int32_t columns, int32_t rows)
{
    PixelRows part;
    for (int32_t row = rows; row < carved.GetHeight(); ++row) {
        std::vector<Bgr>& line = part.emplace_back();
        for (int32_t column = columns; column < carved.GetWidth(); ++column)
            line.push_back(PixelAt(carved, row, column));
    }
    return part;
}

// ---------------------------------------------------------------------------------------------
// Carving

struct CarveCase {
    const char* name;
    QStringList options;
    int32_t columns, rows;   // seams the options ask for
    bool rowsFirst;
    const char* output;      // its extension chooses the format; all of these are lossless
};

void PrintTo(const CarveCase& c, std::ostream* out) { *out << c.name; }

const CarveCase carveCases[] = {
    {"ColumnsAndRows", {"--columns", "5", "--rows", "3"}, 5, 3, false, "out.png"},
    {"ColumnsOnly", {"--columns=9"}, 9, 0, false, "out.bmp"},
    {"RowsOnly", {"--rows", "15"}, 0, 15, false, "out.ppm"},
    {"RowsFirst", {"--rows-first", "--columns", "6", "--rows", "7"}, 6, 7, true, "out.tiff"},
    {"WidthAndHeight", {"--width", "20", "--height", "10"}, 4, 6, false, "out.png"},
    {"AllButOneColumnAndRow", {"--width", "1", "--height", "1"}, 23, 15, false, "out.png"},
    {"Nothing", {}, 0, 0, false, "out.png"},
};

class Carving : public testing::TestWithParam<CarveCase> {};

TEST_P(Carving, WritesThePartInUseAsTheCarverLeavesIt)
{
    const CarveCase& c = GetParam();
    const QTemporaryDir folder;
    const TIEBitmap picture = InputPicture();
    const QString input = SaveInput(folder, picture);
    const QString output = PathIn(folder, c.output);

    const TSeamcarveRun run = RunSeamcarve(QStringList{input, output} + c.options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Not a terminal: no progress bar, and nothing else to say on success.
    EXPECT_EQ(run.err, "");

    const TIEBitmap written = ReadPicture(output.toStdString());
    ASSERT_EQ(written.GetWidth(), picture.GetWidth() - c.columns);
    ASSERT_EQ(written.GetHeight(), picture.GetHeight() - c.rows);
    const TIEBitmap carved = CarvedByCarver(picture, c.columns, c.rows, c.rowsFirst);
    EXPECT_EQ(RowsOf(written), PartInUse(carved, c.columns, c.rows));
}

INSTANTIATE_TEST_SUITE_P(Seamcarve, Carving, testing::ValuesIn(carveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Seamcarve, KeepSizeWritesTheWholePictureWithBlackBandsLeftAndBottom)
{
    const QTemporaryDir folder;
    const TIEBitmap picture = InputPicture();
    const QString input = SaveInput(folder, picture);
    const QString output = PathIn(folder, "whole.png");
    const TSeamcarveRun run =
        RunSeamcarve({input, output, "--columns", "5", "--rows", "3", "--keep-size"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const TIEBitmap written = ReadPicture(output.toStdString());
    ASSERT_EQ(written.GetWidth(), 24);
    ASSERT_EQ(written.GetHeight(), 16);
    EXPECT_EQ(RowsOf(written), RowsOf(CarvedByCarver(picture, 5, 3, false)));
    // Every input pixel has a channel above 0, so black can only be a band.
    for (int32_t row = 0; row < 16; ++row)
        for (int32_t column = 0; column < 24; ++column) {
            const bool inBand = column < 5 || row < 3;   // surface row 0 is the bottom row
            EXPECT_EQ(PixelAt(written, row, column) == black, inBand)
                << "surface row " << row << ", column " << column;
        }
}

TEST(Seamcarve, RowsFirstCarvesInTheOtherOrder)
{
    // The order matters to the result: otherwise --rows-first would not be tested at all.
    const TIEBitmap picture = InputPicture();
    EXPECT_NE(RowsOf(CarvedByCarver(picture, 6, 7, false)),
              RowsOf(CarvedByCarver(picture, 6, 7, true)));
}

// A private picture stays private: the umask would make a new file readable by everyone.
TEST(Seamcarve, CanWriteOverItsInputAndKeepsItsPermissions)
{
    const QTemporaryDir folder;
    const TIEBitmap picture = InputPicture();
    const QString path = SaveInput(folder, picture);
    ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 0600), 0);
    const mode_t umaskBefore = umask(022);   // seamcarve inherits it
    const TSeamcarveRun run = RunSeamcarve({path, path, "--columns", "2"});
    umask(umaskBefore);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const TIEBitmap written = ReadPicture(path.toStdString());
    EXPECT_EQ(written.GetWidth(), 22);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"in.png"});
    struct stat status {};
    ASSERT_EQ(stat(path.toLocal8Bit().constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u) << std::oct << (status.st_mode & 07777);
}

TEST(Seamcarve, HelpShowsTheUsage)
{
    const TSeamcarveRun run = RunSeamcarve({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind("Usage: seamcarve INPUT OUTPUT", 0), 0u) << run.out;
    for (const char* option : {"--columns", "--rows", "--width", "--height", "--rows-first",
                               "--keep-size"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    EXPECT_EQ(run.err, "");
}

// ---------------------------------------------------------------------------------------------
// Refusals

struct RefusalCase {
    const char* name;
    QStringList arguments;   // IN, OUT, TEXT and MISSING stand for paths in the folder
    int exitCode;
    const char* message;     // part of what stderr must say
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

const RefusalCase refusalCases[] = {
    // The command line alone is wrong: 2.
    {"NoArguments", {}, 2, "INPUT and OUTPUT are both needed"},
    {"OnlyInput", {"IN"}, 2, "INPUT and OUTPUT are both needed"},
    {"ThreePaths", {"IN", "OUT", "IN"}, 2, "3 names were given"},
    {"UnknownOption", {"IN", "OUT", "--colums", "3"}, 2, "unknown option \"--colums\""},
    {"NegativeCount", {"IN", "OUT", "--columns", "-1"}, 2, "--columns needs a whole number"},
    {"NotANumber", {"IN", "OUT", "--rows", "many"}, 2, "--rows needs a whole number"},
    {"ZeroWidth", {"IN", "OUT", "--width", "0"}, 2, "--width needs a whole number from 1"},
    {"MissingValue", {"IN", "OUT", "--height"}, 2, "--height needs a number after it"},
    {"GivenTwice", {"IN", "OUT", "--rows", "1", "--rows", "2"}, 2, "--rows is given twice"},
    {"ColumnsAndWidth", {"IN", "OUT", "--columns", "2", "--width", "9"}, 2,
     "--columns and --width both set the width"},
    {"RowsAndHeight", {"IN", "OUT", "--height", "9", "--rows", "2"}, 2,
     "--rows and --height both set the height"},
    {"FlagWithValue", {"IN", "OUT", "--keep-size=yes"}, 2, "--keep-size takes no value"},
    {"CountTooLarge", {"IN", "OUT", "--columns", "99999999999"}, 2,
     "--columns needs a whole number from 0 up: \"99999999999\" is too large"},
    {"CountFarTooLarge", {"IN", "OUT", "--rows", "99999999999999999999999"}, 2, "is too large"},
    {"QualityZero", {"IN", "OUT", "--quality", "0"}, 2, "--quality needs a whole number from 1 to 100"},
    {"QualityTooHigh", {"IN", "OUT", "--quality", "101"}, 2, "is too large"},
    // The files or the picture are wrong: 1.
    {"MissingInput", {"MISSING", "OUT"}, 1, "there is no such file"},
    {"TextInput", {"TEXT", "OUT"}, 1, "it is not a PNG picture"},
    {"AllColumns", {"IN", "OUT", "--columns", "24"}, 1,
     "at most 23 vertical seams can be removed"},
    {"AllRows", {"IN", "OUT", "--rows", "16"}, 1, "at most 15 horizontal seams can be removed"},
    {"WiderKeepingTheSize", {"IN", "OUT", "--width", "25", "--keep-size"}, 1,
     "--keep-size keeps the picture's size"},
    {"MissingOutputFolder", {"IN", "missing/out.png"}, 1, "there is no folder"},
    // An OUTPUT that cannot be written is 1, as --help says.
    {"UnknownOutputFormat", {"IN", "out.xyz"}, 1, "\".xyz\" is not a picture format"},
    {"IconOutput", {"IN", "out.ico"}, 1, "\".ico\" is not a picture format this program can write"},
    {"OutputIsAFolder", {"IN", "FOLDER"}, 1, "it is a folder"},
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, ExitsWithTheRightStatusAndWritesNothing)
{
    const RefusalCase& c = GetParam();
    const QTemporaryDir folder;
    SaveInput(folder, InputPicture());
    {
        QFile text(PathIn(folder, "notes.png"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture\n");
    }
    const QStringList before = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    QStringList arguments;
    for (const QString& argument : c.arguments) {
        if (argument == "IN")
            arguments << PathIn(folder, "in.png");
        else if (argument == "OUT")
            arguments << PathIn(folder, "out.png");
        else if (argument == "TEXT")
            arguments << PathIn(folder, "notes.png");
        else if (argument == "MISSING")
            arguments << PathIn(folder, "missing.png");
        else if (argument == "FOLDER")
            arguments << folder.path();
        else if (argument.contains('.'))
            arguments << PathIn(folder, argument.toLatin1().constData());
        else
            arguments << argument;
    }

    const TSeamcarveRun run = RunSeamcarve(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.err.rfind("seamcarve: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), before);
}

INSTANTIATE_TEST_SUITE_P(Seamcarve, Refusal, testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A format that cannot hold the picture at its size is refused with the reason, never scaled
// down to fit, and nothing is written.
TEST(Seamcarve, RefusesAFormatTooSmallForThePicture)
{
    const QTemporaryDir folder;
    const QString input = SaveInput(folder, SolidPicture(70000, 1, 10, 20, 30), "wide.png");
    for (const char* name : {"wide.jpg", "wide.webp", "wide.gif"}) {
        SCOPED_TRACE(name);
        const TSeamcarveRun run = RunSeamcarve({input, PathIn(folder, name)});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("Cannot write \"" + PathIn(folder, name).toStdString() + "\""),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("pixels wide and high, and this one is 70000 x 1 pixels"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"wide.png"});
    }
}

TEST(Seamcarve, SaysOnePixelNotOnePixels)
{
    const QTemporaryDir folder;
    const QString input = SaveInput(folder, SolidPicture(1, 5, 10, 20, 30), "thin.png");
    const TSeamcarveRun run = RunSeamcarve({input, PathIn(folder, "out.png"), "--columns", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("\" is 1 pixel wide: at most 0 vertical seams can be removed"),
              std::string::npos)
        << run.err;
}

TEST(Seamcarve, VersionAndHelpSayWhatTheOutputIs)
{
    const TSeamcarveRun version = RunSeamcarve({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("seamcarve ", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("(libvips "), std::string::npos) << version.out;
    const TSeamcarveRun help = RunSeamcarve({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* words : {"flattened onto white", "transparency, 16-bit samples and further",
                              "sRGB, tagged as such where its format holds a profile",
                              "--quality", "--version",
                              "1 INPUT or a mask cannot be read", "OUTPUT cannot be written"})
        EXPECT_NE(help.out.find(words), std::string::npos) << words;
}

// JPEG's quality is 92 unless --quality says otherwise: a lower quality makes a smaller file.
TEST(Seamcarve, QualitySetsTheJpegQuality)
{
    const QTemporaryDir folder;
    const QString input = SaveInput(folder, RandomFlatPicture(200, 150, 3));
    qint64 sizes[3] = {};
    const QStringList qualities[3] = {{"--quality", "30"}, {}, {"--quality=100"}};
    for (int index = 0; index < 3; ++index) {
        const QString output = PathIn(folder, "out.jpg");
        const TSeamcarveRun run = RunSeamcarve(QStringList{input, output} + qualities[index]);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        sizes[index] = QFile(output).size();
    }
    EXPECT_LT(sizes[0], sizes[1]);
    EXPECT_LT(sizes[1], sizes[2]);
}

// A phone's photo, stored on its side with orientation 6: the carved copy is upright, keeps the
// EXIF data, and its orientation no longer asks a viewer to turn it.
TEST(Seamcarve, KeepsTheExifDataOfAPhotoWrittenUpright)
{
    const QTemporaryDir folder;
    QImage lying(40, 24, QImage::Format_RGB32);
    lying.fill(qRgb(90, 140, 200));
    const QString input = PathIn(folder, "phone.jpg");
    {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(WithExifOrientation(EncodedPicture(lying, "jpeg", 95), 6));
    }
    const QString output = PathIn(folder, "carved.jpg");
    const TSeamcarveRun run = RunSeamcarve({input, output, "--columns", "4"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TPictureFacts facts;
    const TIEBitmap written = ReadPicture(output.toStdString(), PictureLimit(), &facts);
    EXPECT_EQ(written.GetWidth(), 24 - 4);
    EXPECT_EQ(written.GetHeight(), 40);
    EXPECT_FALSE(facts.exif.empty());
}

TEST(Seamcarve, NamesTheInputWhenItHasTooFewColumns)
{
    const QTemporaryDir folder;
    const QString input = SaveInput(folder, InputPicture());
    const TSeamcarveRun run = RunSeamcarve({input, PathIn(folder, "out.png"), "--columns", "40"});
    EXPECT_NE(run.err.find("\"" + input.toStdString() + "\" is 24 pixels wide"), std::string::npos)
        << run.err;
}

}   // namespace
