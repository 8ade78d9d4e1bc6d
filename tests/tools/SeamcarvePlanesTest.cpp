// seamcarve keeps what a picture holds beyond 24-bit RGB: the transparency and the 16-bit
// samples ride the seams into the output, the same as the carver gives them in the process, and
// an animation keeps its frames and delays where the output's format holds them and says so on
// stderr where it does not.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <string>

#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "support/Pictures.h"
#include "support/SeamcarveRun.h"
#include "carving/carvePicture.h"

namespace {
TIEBitmap ReadWithPlanes(const QString& path, TPicturePlanes& planes)
{
    return ReadPicture(path.toStdString(), PictureLimit(), nullptr, &planes);
}

struct PlanesCase {
    const char* name;
    bool wide;   // RGB 16-bit, else RGBA 8-bit
    QStringList sizes;
    int32_t width, height;   // asked for by sizes
};
void PrintTo(const PlanesCase& c, std::ostream* out) { *out << c.name; }

const PlanesCase planesCases[] = {
    {"AlphaNarrowerAndLower", false, {"--columns", "6", "--rows", "4"}, 34, 26},
    {"DeepNarrower", true, {"--columns", "9"}, 31, 30},
    {"AlphaWider", false, {"--width", "47"}, 47, 30},
    {"DeepKeepingTheSize", true, {"--columns", "5", "--keep-size"}, 40, 30},
};

class SeamcarvePlanes : public testing::TestWithParam<PlanesCase> {};

TEST_P(SeamcarvePlanes, RideTheSeamsIntoTheOutput)
{
    const PlanesCase& c = GetParam();
    const QTemporaryDir folder;
    const TIEBitmap picture = RandomFlatPicture(40, 30, 21);
    TPicturePlanes written = PlanesOfPixels(picture, c.wide, 0);
    const QString input = PathIn(folder, "input.png");
    WritePicture(picture, input.toStdString(), 0, 0, -1, -1, {}, &written);

    const QString output = PathIn(folder, "output.png");
    const TSeamcarveRun run = RunSeamcarve(QStringList{input, output} + c.sizes);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    TPicturePlanes out;
    const TIEBitmap outBitmap = ReadWithPlanes(output, out);
    EXPECT_EQ(outBitmap.GetWidth(), c.width);
    EXPECT_EQ(outBitmap.GetHeight(), c.height);

    // The same carve in the process, from the file as the tool reads it.
    TPicturePlanes expected;
    TIEBitmap read = ReadWithPlanes(input, expected);
    ASSERT_FALSE(expected.Empty()) << "the input lost its planes";
    TCarveOrder order;
    order.pictureName = input.toStdString();
    for (qsizetype at = 0; at + 1 < c.sizes.size(); at += 2) {
        const int32_t value = c.sizes[at + 1].toInt();
        if (c.sizes[at] == "--columns")
            order.columns = value;
        else if (c.sizes[at] == "--rows")
            order.rows = value;
        else if (c.sizes[at] == "--width")
            order.width = value;
    }
    order.keepSize = c.sizes.contains("--keep-size");
    CarvePicture(read, order, {}, &expected);
    EXPECT_TRUE(out.full == expected.full) << "the output's planes are not the carved ones";
}

INSTANTIATE_TEST_SUITE_P(Planes, SeamcarvePlanes, testing::ValuesIn(planesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SeamcarveAnimation, KeepsItsFramesOrSaysOnlyTheFirstWasWritten)
{
    const QTemporaryDir folder;
    const TIEBitmap picture = RandomFlatPicture(24, 18, 5);
    TPicturePlanes planes = PlanesOfPixels(picture, false, 2);
    const QString input = PathIn(folder, "input.gif");
    WritePicture(picture, input.toStdString(), 0, 0, -1, -1, {}, &planes);

    const QString gif = PathIn(folder, "output.gif");
    TSeamcarveRun run = RunSeamcarve({input, gif, "--columns", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    TPicturePlanes back;
    EXPECT_EQ(ReadWithPlanes(gif, back).GetWidth(), 21);
    EXPECT_EQ(back.frames.size(), 2u);
    EXPECT_EQ(back.delays, std::vector<int32_t>(3, 40));
    for (const TCompanionPlane& frame : back.frames)
        EXPECT_EQ(frame.width, 21);

    const QString png = PathIn(folder, "output.png");
    run = RunSeamcarve({input, png, "--columns", "3"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "seamcarve: \"" + png.toStdString() +
                           "\" holds a single picture: only the first of 3 frames was written\n");
    EXPECT_EQ(ReadPicture(png.toStdString()).GetWidth(), 21);
}
// Transparency written where the format holds none goes onto white, and seamcarve says so on
// stderr, after what it says of an animation's frames; where the format holds alpha it says
// nothing of it.
struct FlattenedCase {
    const char* name;
    int32_t frames;   // beside the first, which is transparent in places
    const char* output;
    bool framesNote;
    bool transparencyNote;
};
void PrintTo(const FlattenedCase& c, std::ostream* out) { *out << c.name; }

const FlattenedCase flattenedCases[] = {
    {"TransparentToJpeg", 0, "output.jpg", false, true},
    {"TransparentToBmp", 0, "output.bmp", false, true},
    {"TransparentToPpm", 0, "output.ppm", false, true},
    {"TransparentToWebp", 0, "output.webp", false, false},
    {"TransparentAnimationToJpeg", 2, "output.jpg", true, true},
    {"TransparentAnimationToPng", 2, "output.png", true, false},
};

class SeamcarveFlattened : public testing::TestWithParam<FlattenedCase> {};

TEST_P(SeamcarveFlattened, SaysWhenTheTransparencyWentOntoWhite)
{
    const FlattenedCase& c = GetParam();
    const QTemporaryDir folder;
    const TIEBitmap picture = RandomFlatPicture(24, 18, 5);
    TPicturePlanes planes = PlanesOfPixels(picture, false, c.frames);
    // Alpha is red, and clear in the four columns at the right, which three seams cannot all
    // take out of any row: a GIF, whose alpha is one bit, keeps those clear.
    for (int32_t row = 0; row < 18; ++row)
        for (int32_t column = 20; column < 24; ++column)
            planes.full.Row(row)[4 * size_t(column) + 3] = 0;
    const QString input = PathIn(folder, c.frames > 0 ? "input.gif" : "input.png");
    WritePicture(picture, input.toStdString(), 0, 0, -1, -1, {}, &planes);
    TPicturePlanes read;
    ReadWithPlanes(input, read);
    ASSERT_EQ(read.full.samples, 4) << "the input lost its transparency";

    const QString output = PathIn(folder, c.output);
    const TSeamcarveRun run = RunSeamcarve({input, output, "--columns", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string said;
    if (c.framesNote)
        said += "seamcarve: \"" + output.toStdString() +
                "\" holds a single picture: only the first of 3 frames was written\n";
    if (c.transparencyNote)
        said += "seamcarve: \"" + output.toStdString() +
                "\" holds no transparency: it was flattened onto white\n";
    EXPECT_EQ(run.err, said);
    EXPECT_EQ(ReadPicture(output.toStdString()).GetWidth(), 21);
}

INSTANTIATE_TEST_SUITE_P(Formats, SeamcarveFlattened, testing::ValuesIn(flattenedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The frames of an animation lose the same seams, chosen on all of them: a bar that moves from
// frame to frame keeps its two columns in every frame, and the background that stands still
// stays the same in every frame.
TEST(SeamcarveAnimation, EveryFrameLosesTheSameSeamsAroundAMovingObject)
{
    const QTemporaryDir folder;
    MovingBar animation = MovingBarAnimation();
    const QString input = PathIn(folder, "input.gif");
    WritePicture(animation.picture, input.toStdString(), 0, 0, -1, -1, {}, &animation.planes);
    const QString output = PathIn(folder, "output.gif");
    const TSeamcarveRun run = RunSeamcarve({input, output, "--columns", "4"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    TPicturePlanes back;
    const TIEBitmap first = ReadWithPlanes(output, back);
    EXPECT_EQ(first.GetWidth(), MovingBar::width - 4);
    EXPECT_EQ(MovingBarFaults(first, back), "");
}
}  // namespace
