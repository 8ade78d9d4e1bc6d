// seamcarve --method warp writes what the warp library makes of the file it reads, marks,
// planes and all; --method carve is what seamcarve always did.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "faces/FaceDetector.h"
#include "support/FacePicture.h"
#include "support/Pictures.h"
#include "support/SeamcarveRun.h"
#include "warp/Warp.h"

namespace {

// One run of the tool: the options it gets and the size that must come out. The marks and the
// transparency are flags rather than options because the test has to build mask files or planes
// for them.
struct WarpRunCase {
    const char* name;
    // Only the size options; the test puts the paths and the method before them and adds the mask
    // options after. May be empty, when the size is left to the tool.
    QStringList sizes;
    int32_t width, height;   // what sizes ask of a 60 x 40 picture
    bool protect, remove;
    bool alpha;              // the input has transparency
};
// GoogleTest finds this by the argument's type, so it has to stay in the namespace of WarpRunCase;
// without it a failure would print the struct's raw bytes.
void PrintTo(const WarpRunCase& c, std::ostream* out) { *out << c.name; }

// The numbers follow from the 60 x 40 input: "--columns 20" leaves 60 - 20 = 40 columns, "--rows
// 9" leaves 40 - 9 = 31 rows. The case with no size option removes a mark from column 30 up to 42,
// 12 wide, so 60 - 12 = 48 columns are expected.
const WarpRunCase warpRunCases[] = {
    {"Narrower", {"--width", "45"}, 45, 40, false, false, false},
    {"NarrowerByColumnsAndHigher", {"--columns", "20", "--height", "55"}, 40, 55, false, false,
     false},
    {"BothWithMarks", {"--width", "70", "--rows", "9"}, 70, 31, true, true, false},
    {"RemovalAloneTakesTheMarksWidth", {}, 48, 40, false, true, false},
    {"TransparentLower", {"--height", "25"}, 60, 25, true, false, true},
};

class SeamcarveWarp : public testing::TestWithParam<WarpRunCase> {};

// Makes the result twice, by the tool and by a direct call of the library with an equal request,
// then compares the two. The arguments and the request are built side by side, so a change to one
// needs the same change to the other.
TEST_P(SeamcarveWarp, WritesWhatTheLibraryMakes)
{
    const WarpRunCase& c = GetParam();
    const QTemporaryDir folder;
    const TIEBitmap picture = RandomFlatPicture(60, 40, 11);
    TPicturePlanes planes;
    if (c.alpha)
        planes = PlanesOfPixels(picture, false, 0);
    const QString input = PathIn(folder, "input.png");
    WritePicture(picture, input.toStdString(), 0, 0, -1, -1, {}, c.alpha ? &planes : nullptr);
    QStringList arguments = QStringList{input, PathIn(folder, "output.png"), "--method", "warp"} +
                            c.sizes;
    TWarpRequest request;
    request.width = c.width;
    request.height = c.height;
    if (c.protect) {
        // The one call writes the mask file for the tool and returns the same marks for the
        // request, so the two cannot drift apart.
        request.protect = WriteRectangleMask(PathIn(folder, "keep.png"), 60, 40, 5, 5, 20, 30);
        arguments += {"--protect", PathIn(folder, "keep.png")};
    }
    if (c.remove) {
        request.remove = WriteRectangleMask(PathIn(folder, "drop.png"), 60, 40, 30, 10, 42, 35);
        arguments += {"--remove", PathIn(folder, "drop.png")};
    }
    const TSeamcarveRun run = RunSeamcarve(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    TPicturePlanes read;
    // The expectation starts from the file as read back, not from the picture in memory: reading
    // flattens transparency onto white, so the two can differ in colour.
    const TIEBitmap in = ReadPicture(input.toStdString(), PictureLimit(), nullptr, &read);
    // Has to run before the planes are compared: the library gets them through this pointer, and
    // the check below takes read.full, after this call, as the expected output plane.
    const TIEBitmap expected = WarpPicture(in, request, read.Empty() ? nullptr : &read);
    TPicturePlanes written;
    const TIEBitmap out = ReadPicture(PathIn(folder, "output.png").toStdString(), PictureLimit(),
                                      nullptr, &written);
    ASSERT_EQ(out.GetWidth(), c.width);
    ASSERT_EQ(out.GetHeight(), c.height);
    // With transparency the file holds the plane, and reading it flattens that onto white
    // again: the plane is what must match, the colours read back are the plane's.
    if (c.alpha)
        EXPECT_TRUE(written.full == read.full) << "the planes are not the library's";
    else
        EXPECT_TRUE(RowsOf(out) == RowsOf(expected)) << "the pixels are not the library's";
}

INSTANTIATE_TEST_SUITE_P(Sizes, SeamcarveWarp, testing::ValuesIn(warpRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Faces found are protected as a mask would protect them: the run says how many, and writes
// what the library makes with them marked.
TEST(SeamcarveWarpFaces, AreFoundAndKeptAsAProtectMarkKeepsThem)
{
    const QTemporaryDir folder;
    const TIEBitmap picture = FacePicture(160, 2);   // 640 x 320
    // No height is asked for, so the request below must name the picture's own 320.
    const QString input = PathIn(folder, "in.png");
    const QString output = PathIn(folder, "out.png");
    WritePicture(picture, input.toStdString());
    const TSeamcarveRun run =
        RunSeamcarve({input, output, "--width", "480", "--protect-faces", "--method", "warp"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "2 faces found and protected.\n");

    TWarpRequest request;
    request.width = 480;
    request.height = 320;
    // The detector runs on the picture in memory, which is the same as what the tool reads because
    // PNG is lossless.
    const std::vector<TFaceBox> faces = FindFaces(picture);
    MarkFaces(request.protect, 640, 320, faces);
    // Planned and applied in two steps, instead of by WarpPicture, because the face widths are
    // checked on the map itself.
    const TWarpMap map = PlanWarp(picture, request);
    EXPECT_TRUE(RowsOf(ReadPicture(output.toStdString())) == RowsOf(ApplyWarp(map, picture)));
    // Each face keeps its width, within a pixel or two, while the picture loses a quarter.
    for (const TFaceBox& face : faces)
        EXPECT_NEAR(map.columns.TargetOf(face.left + face.width) - map.columns.TargetOf(face.left),
                    face.width, 2.0);
}

// A black mask marks nothing. The command line is well formed and only the file's content is
// wrong, so the status is 1, not the 2 of a usage error.
TEST(SeamcarveWarpRemove, RefusesAnEmptyObjectAsCarvingDoes)
{
    const QTemporaryDir folder;
    const QString input = SaveIn(folder, RandomFlatPicture(30, 20, 2), "input.png");
    const QString mask = SaveIn(folder, SolidPicture(30, 20, 0, 0, 0), "empty.png");
    const TSeamcarveRun run = RunSeamcarve(
        {input, PathIn(folder, "out.png"), "--remove", mask, "--width", "25", "--method", "warp"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "seamcarve: The object that \"" + mask.toStdString() +
                           "\" marks is empty: every pixel of the mask is black.\n");
    EXPECT_FALSE(QFile::exists(PathIn(folder, "out.png")));
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    // EXPECT, since ASSERT cannot be used in a function that returns a value. A file that does not
    // open fails the test and yields no bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(SeamcarveMethod, CarveIsWhatNoMethodWrites)
{
    const QTemporaryDir folder;
    const QString input = SaveIn(folder, RandomFlatPicture(50, 30, 4), "input.png");
    const QString plain = PathIn(folder, "plain.png");
    const QString carve = PathIn(folder, "carve.png");
    ASSERT_EQ(RunSeamcarve({input, plain, "--width", "40", "--rows", "5"}).exitCode, 0);
    ASSERT_EQ(RunSeamcarve({input, carve, "--width", "40", "--rows", "5", "--method", "carve"})
                  .exitCode,
              0);
    // Bytes rather than pixels, so the encoding of the file must agree too.
    EXPECT_EQ(FileBytes(plain), FileBytes(carve));
    // The warp is something else.
    const QString warp = PathIn(folder, "warp.png");
    ASSERT_EQ(RunSeamcarve({input, warp, "--width", "40", "--rows", "5", "--method", "warp"})
                  .exitCode,
              0);
    // Both runs ask for 40 x 25, so it is the pixels that have to differ. This would catch a
    // --method that is accepted but ignored, which the comparison above would let through.
    EXPECT_NE(RowsOf(ReadPicture(warp.toStdString())), RowsOf(ReadPicture(plain.toStdString())));
}

struct MethodRefusal {
    const char* name;
    QStringList arguments;
    // The first line of stderr in full, with its line break; the test appends the hint that
    // follows it.
    std::string message;
};
void PrintTo(const MethodRefusal& c, std::ostream* out) { *out << c.name; }

// KeepSize puts its option before --method and the others put theirs after, so the refusal must
// not depend on the order.
const MethodRefusal methodRefusals[] = {
    {"UnknownMethod", {"--method", "stretch"},
     "seamcarve: --method needs carve or warp or combined, not \"stretch\"\n"},
    {"ForwardEnergy", {"--method", "warp", "--energy", "forward"},
     "seamcarve: --energy is for carving: --method warp has no seams\n"},
    {"RowsFirst", {"--method", "warp", "--rows-first"},
     "seamcarve: --rows-first is for carving: --method warp has no seams\n"},
    {"KeepSize", {"--keep-size", "--method", "warp"},
     "seamcarve: --keep-size is for carving: --method warp has no seams\n"},
    {"CombinedEnergy", {"--method", "combined", "--energy", "gradient"},
     "seamcarve: --energy is for carving: --method combined's seams count forward energy\n"},
    {"CombinedKeepSize", {"--method", "combined", "--keep-size"},
     "seamcarve: --keep-size is for carving: --method combined makes a new picture\n"},
};

class SeamcarveMethodRefusal : public testing::TestWithParam<MethodRefusal> {};

TEST_P(SeamcarveMethodRefusal, IsAUsageError)
{
    const MethodRefusal& c = GetParam();
    const QTemporaryDir folder;
    const QString input = SaveIn(folder, RandomFlatPicture(20, 10, 1), "input.png");
    // The input is readable and the width is valid, which leaves the case's own options as the
    // only cause of a refusal.
    const TSeamcarveRun run =
        RunSeamcarve(QStringList{input, PathIn(folder, "out.png"), "--width", "15"} + c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, c.message + "Try \"seamcarve --help\" for more.\n");
    EXPECT_FALSE(QFile::exists(PathIn(folder, "out.png")));
}

INSTANTIATE_TEST_SUITE_P(Options, SeamcarveMethodRefusal, testing::ValuesIn(methodRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}   // namespace
