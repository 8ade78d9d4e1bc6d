// seamcarve's masks end to end: --protect and --remove read a picture of the input's size in
// which every pixel that is not black marks, and the output is exactly what the carver alone
// makes with the same masks; bad masks and objects that cannot go are refused, exit status 1,
// with a message that names the mask, and nothing written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "platform/IEBitmap.h"
#include "platform/PictureReader.h"
#include "support/Pictures.h"
#include "support/SeamcarveRun.h"

namespace {

constexpr int32_t width = 30;
constexpr int32_t height = 20;

// A mask picture: white (or any colour but black) where rows firstRow..lastRow (from the top)
// and columns firstColumn..lastColumn meet, black elsewhere.
TIEBitmap MaskPicture(int32_t maskWidth, int32_t maskHeight, int32_t firstRow, int32_t lastRow,
                      int32_t firstColumn, int32_t lastColumn, Bgr mark = {255, 255, 255})
{
    TIEBitmap mask = SolidPicture(maskWidth, maskHeight, 0, 0, 0);
    for (int32_t row = firstRow; row <= lastRow; ++row)
        for (int32_t column = firstColumn; column <= lastColumn; ++column)
            SetPixel(mask, maskHeight - 1 - row, column, mark);   // SetPixel counts from the bottom
    return mask;
}

// The same marks as the carver takes them.
TPixelMask MaskOf(const TIEBitmap& picture)
{
    TPixelMask mask{picture.GetWidth(), picture.GetHeight(), {}};
    for (int32_t row = 0; row < picture.GetHeight(); ++row)
        for (int32_t column = 0; column < picture.GetWidth(); ++column) {
            const uint8_t* pixel = picture.GetScanLine(row) + 3 * column;
            mask.marks.push_back(pixel[0] || pixel[1] || pixel[2]);
        }
    return mask;
}

// Runs seamcarve on picture with the mask given by option (--protect or --remove) and size.
TSeamcarveRun RunWithMask(const QTemporaryDir& folder, const TIEBitmap& picture,
                          const QString& option, const TIEBitmap& mask, const QString& output,
                          const QStringList& size)
{
    return RunSeamcarve(QStringList{SaveIn(folder, picture, "in.png"), output, option,
                                    SaveIn(folder, mask, "mask.png")} + size);
}

TEST(SeamcarveMasks, ProtectGivesWhatTheCarverGivesWithTheSameMask)
{
    const QTemporaryDir folder;
    const TIEBitmap picture = RandomFlatPicture(width, height, 11);
    // A dark mark still marks: only black leaves a pixel alone.
    const TIEBitmap mask = MaskPicture(width, height, 0, 19, 8, 14, {0, 0, 1});
    const QString output = PathIn(folder, "out.png");
    const TSeamcarveRun run = RunSeamcarve({SaveIn(folder, picture, "in.png"), output, "--columns",
                                            "9", "--protect", SaveIn(folder, mask, "keep.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    SuspendedCarver carving(picture);
    carving.carver->SetMasks(MaskOf(mask), {});
    carving.carver->ResetPass();
    for (int32_t seam = 0; seam < 9; ++seam)
        carving.carver->RemoveColumnSeam();
    carving.carver.reset();
    const TIEBitmap written = ReadPicture(output.toStdString());
    ASSERT_EQ(written.GetWidth(), width - 9);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width - 9; ++column)
            ASSERT_EQ(PixelAt(written, row, column), PixelAt(carving.view, row, column + 9));
}

TEST(SeamcarveMasks, HelpDocumentsEachMaskWithAnExample)
{
    const TSeamcarveRun run = RunSeamcarve({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* text : {"--protect MASK", "--remove MASK", "--protect people.png",
                             "seamcarve in.jpg out.jpg --remove bin.png"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

struct ObjectCase {
    const char* name;
    int32_t firstRow, lastRow, firstColumn, lastColumn;   // the object, rows from the top
    QStringList size;                                      // size options given as well
    int32_t outWidth, outHeight;
};

void PrintTo(const ObjectCase& c, std::ostream* out) { *out << c.name; }

const ObjectCase objectCases[] = {
    {"TallObjectTakesColumns", 3, 15, 10, 13, {}, width - 4, height},
    {"WideObjectTakesRows", 5, 6, 2, 25, {}, width, height - 2},
    {"SquareObjectTakesColumns", 0, 2, 27, 29, {}, width - 3, height},
    {"ObjectAtTheBottomBorder", 17, 19, 0, 29, {}, width, height - 3},
    {"ThenToAWidth", 3, 15, 10, 13, {"--width", "20"}, 20, height},
    {"ThenToAHeight", 3, 15, 10, 13, {"--rows", "5"}, width - 4, height - 5},
};

class SeamcarveObject : public testing::TestWithParam<ObjectCase> {};

TEST_P(SeamcarveObject, IsRemovedUntilNoMarkedPixelIsLeft)
{
    const ObjectCase& c = GetParam();
    const QTemporaryDir folder;
    // The object has a colour of its own, so the output shows whether any of it is left.
    TIEBitmap picture = RandomFlatPicture(width, height, 5);
    const Bgr objectColour{1, 2, 3};
    for (int32_t row = c.firstRow; row <= c.lastRow; ++row)
        for (int32_t column = c.firstColumn; column <= c.lastColumn; ++column)
            SetPixel(picture, height - 1 - row, column, objectColour);
    const TIEBitmap mask =
        MaskPicture(width, height, c.firstRow, c.lastRow, c.firstColumn, c.lastColumn);
    const QString output = PathIn(folder, "out.png");
    const TSeamcarveRun run = RunWithMask(folder, picture, "--remove", mask, output, c.size);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const TIEBitmap written = ReadPicture(output.toStdString());
    EXPECT_EQ(written.GetWidth(), c.outWidth);
    EXPECT_EQ(written.GetHeight(), c.outHeight);
    for (const std::vector<Bgr>& line : RowsOf(written))
        for (const Bgr& pixel : line)
            ASSERT_NE(pixel, objectColour);
}

INSTANTIATE_TEST_SUITE_P(Seamcarve, SeamcarveObject, testing::ValuesIn(objectCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct MaskRefusalCase {
    const char* name;
    QStringList options;   // masks are named by their file names in the folder
    int exitCode;
    const char* message;
};

void PrintTo(const MaskRefusalCase& c, std::ostream* out) { *out << c.name; }

const MaskRefusalCase maskRefusalCases[] = {
    {"ProtectOfAnotherSize", {"--protect", "small.png"}, 1,
     "The protect mask \"<small>\" is 20 x 30 pixels, but \"<in>\" is 30 x 20."},
    {"RemoveOfAnotherSize", {"--remove", "small.png", "--columns", "2"}, 1,
     "The remove mask \"<small>\" is 20 x 30 pixels"},
    {"UnreadableMask", {"--protect", "notes.png"}, 1, "Cannot read \"<notes>\""},
    {"MissingMask", {"--remove", "missing.png"}, 1, "Cannot read \"<missing>\""},
    {"ObjectIsEverything", {"--remove", "white.png"}, 1,
     "The object that \"<white>\" marks cannot be removed without removing the whole picture."},
    // A full row and a full column: seams of either direction take one pixel of the cross's
    // arm across them at a time, so the last one goes only with the picture's last pixel.
    {"ObjectAcrossBothWays", {"--remove", "cross.png", "--protect", "black.png"}, 1,
     "The object that \"<cross>\" marks cannot be removed without removing the whole picture."},
    {"EmptyObject", {"--remove", "black.png"}, 1, "every pixel of the mask is black"},
    {"ProtectWithoutFile", {"--protect"}, 2, "--protect needs a file name after it"},
    {"RemoveTwice", {"--remove", "white.png", "--remove", "black.png"}, 2,
     "--remove is given twice"},
};

class SeamcarveMaskRefusal : public testing::TestWithParam<MaskRefusalCase> {};

TEST_P(SeamcarveMaskRefusal, ExitsWithTheRightStatusAndWritesNothing)
{
    const MaskRefusalCase& c = GetParam();
    const QTemporaryDir folder;
    const QString input = SaveIn(folder, RandomFlatPicture(width, height, 2), "in.png");
    SaveIn(folder, MaskPicture(20, 30, 0, 5, 0, 5), "small.png");
    SaveIn(folder, MaskPicture(width, height, 0, height - 1, 0, width - 1), "white.png");
    SaveIn(folder, SolidPicture(width, height, 0, 0, 0), "black.png");
    TIEBitmap cross = MaskPicture(width, height, 9, 9, 0, width - 1);
    for (int32_t row = 0; row < height; ++row)
        SetPixel(cross, row, 14, {255, 255, 255});
    SaveIn(folder, cross, "cross.png");
    {
        QFile text(PathIn(folder, "notes.png"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture\n");
    }
    const QStringList before = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    QStringList arguments{input, PathIn(folder, "out.png")};
    for (const QString& option : c.options)
        arguments << (option.endsWith(".png") ? PathIn(folder, option.toLatin1().constData())
                                              : option);

    const TSeamcarveRun run = RunSeamcarve(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // <name> in the message stands for the path of name.png in the folder.
    std::string message = c.message;
    for (size_t open; (open = message.find('<')) != std::string::npos;) {
        const size_t close = message.find('>', open);
        const std::string name = message.substr(open + 1, close - open - 1) + ".png";
        message.replace(open, close - open + 1, PathIn(folder, name.c_str()).toStdString());
    }
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), before);
}

INSTANTIATE_TEST_SUITE_P(Seamcarve, SeamcarveMaskRefusal, testing::ValuesIn(maskRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

}   // namespace

// Protected pixels go only when no seam can go around them; seamcarve still carves to the size
// asked, and says on stderr how many went. Every seam crossing a protected area whole takes one
// of its pixels in each row (column) it crosses.
struct LostProtectionCase {
    const char* name;
    int32_t firstRow, lastRow, firstColumn, lastColumn;   // the protected block, rows from the top
    QStringList size;
    int64_t lost;   // protected pixels that must go
};

void PrintTo(const LostProtectionCase& c, std::ostream* out) { *out << c.name; }

const LostProtectionCase lostProtectionCases[] = {
    {"AllProtectedToAWidth", 0, height - 1, 0, width - 1, {"--width", "20"}, 10 * height},
    {"AllProtectedFewerRows", 0, height - 1, 0, width - 1, {"--rows", "3"}, 3 * width},
    {"TwoFreeColumnsForFiveSeams", 0, height - 1, 0, width - 3, {"--columns", "5"}, 3 * height},
    {"AllProtectedToOneRow", 0, height - 1, 0, width - 1, {"--height", "1"}, int64_t(height - 1) * width},
    {"RoomAroundTheBlock", 4, 11, 10, 17, {"--columns", "7"}, 0},
};

class SeamcarveLostProtection : public testing::TestWithParam<LostProtectionCase> {};

TEST_P(SeamcarveLostProtection, IsToldOnStderrAndTheSizeIsReached)
{
    const LostProtectionCase& c = GetParam();
    const QTemporaryDir folder;
    const TIEBitmap picture = RandomFlatPicture(width, height, 13);
    const TIEBitmap mask =
        MaskPicture(width, height, c.firstRow, c.lastRow, c.firstColumn, c.lastColumn);
    const QString output = PathIn(folder, "out.png");
    const TSeamcarveRun run = RunWithMask(folder, picture, "--protect", mask, output, c.size);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, c.lost == 0 ? std::string()
                                   : "seamcarve: " + std::to_string(c.lost) +
                                         " protected pixels had to go: no seam could go around "
                                         "them\n");
    EXPECT_TRUE(QFile::exists(output));
}
INSTANTIATE_TEST_SUITE_P(Masks, SeamcarveLostProtection, testing::ValuesIn(lostProtectionCases),
                         [](const auto& info) { return std::string(info.param.name); });
