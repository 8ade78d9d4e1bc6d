// seamcarve refuses a size that it cannot make before carving anything: one larger than the
// largest picture this program makes (the reader's limit, with the picture's planes counted as
// the reader counts them), and one larger than OUTPUT's format holds. A size asked for whole is
// refused before the picture is read, the rest right after. Every pixel is protected, so that a
// carve begun all the same stops at its first seam inserted instead of growing for hours; and
// each run is given half a minute, where a refusal takes milliseconds.
#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "support/Pictures.h"
#include "support/SeamcarveRun.h"

namespace {

constexpr int refusalMilliseconds = 30000;

enum class Input { Plain, Deep, Animation, Missing };

struct LimitCase {
    const char* name;
    Input input;
    QStringList options;   // REMOVE stands for a mask of a few pixels in the middle
    const char* output;
    const char* message;   // part of what stderr must say
    int64_t planeBytes;    // of a pixel in the input's planes, for the limit named; -1: none
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

const char* InputName(Input input)
{
    return input == Input::Animation ? "in.gif" : input == Input::Missing ? "missing.png"
                                                                          : "in.png";
}

// The limit that the message names, as the reader puts it on a picture with planes of
// planeBytes a pixel: its own maximum or this machine's memory, each pixel taking 26 bytes and
// twice the planes' on top. What follows the number says why it is what it is.
std::string LargestPicture(int64_t planeBytes)
{
    const int64_t limit = std::min(PictureLimit(), MaxPicturePixels);
    const int64_t pixels =
        limit * CarvingBytesPerPixel / (CarvingBytesPerPixel + 2 * planeBytes);
    return std::string(limit == MaxPicturePixels ? "this program makes"
                                                 : "this computer's memory allows") +
           " (" + std::to_string(pixels) + " pixels";
}

const LimitCase limitCases[] = {
    // Larger than the largest picture.
    {"WidthOf31Bits", Input::Plain, {"--width", "2147483647"}, "out.png",
     "the size asked, 2147483647 x 160 pixels, is larger than the largest picture ", 0},
    {"TwoMillionWide", Input::Plain, {"--width", "2000000"}, "out.png",
     "the size asked, 2000000 x 160 pixels, is larger than the largest picture ", 0},
    {"BothWays", Input::Plain, {"--width", "20000", "--height", "20000"}, "out.png",
     "the size asked, 20000 x 20000 pixels, is larger", 0},
    {"HigherAfterColumnsRemoved", Input::Plain, {"--columns", "4", "--height", "20000000"},
     "out.png", "the size asked, 20 x 20000000 pixels, is larger", 0},
    {"ObjectRemovedAndWider", Input::Plain, {"--remove", "REMOVE", "--width", "2000000"},
     "out.png", "the size asked, 2000000 x 160 pixels, is larger", 0},
    // Within the pixels of a plain picture, not with the planes beside them.
    {"DeepPicture", Input::Deep, {"--width", "1200000"}, "out.png",
     "1200000 x 160 pixels, is larger than the largest picture ", 6},
    {"DeepPictureSaysWhy", Input::Deep, {"--width", "1200000"}, "out.png",
     " pixels with its transparency and depth).", 6},
    {"Animation", Input::Animation, {"--width", "1200000"}, "out.png",
     " pixels for an animation of 3 frames).", 12},
    // Before the picture is read: it is not even there.
    {"BeforeReading", Input::Missing, {"--width", "20000", "--height", "20000"}, "out.png",
     "missing.png\": the size asked, 20000 x 20000 pixels, is larger", 0},
    // Larger than the output's format holds.
    {"JpegTooWide", Input::Plain, {"--width", "65501"}, "out.jpg",
     "a JPEG picture can be at most 65500 pixels wide and high, and this one is 65501 x 160 "
     "pixels",
     -1},
    {"WebpTooWide", Input::Plain, {"--width", "16384", "--height", "1000"}, "out.webp",
     "a WEBP picture can be at most 16383 pixels wide and high, and this one is 16384 x 1000 "
     "pixels",
     -1},
    {"WebpTooHighAfterColumnsRemoved", Input::Plain, {"--columns", "2", "--height", "16384"},
     "out.webp",
     "a WEBP picture can be at most 16383 pixels wide and high, and this one is 22 x 16384 "
     "pixels",
     -1},
    {"GifTooWideBeforeReading", Input::Missing, {"--width", "65536", "--height", "10"}, "out.gif",
     "out.gif\": a GIF picture can be at most 65535 pixels wide and high, and this one is "
     "65536 x 10 pixels",
     -1},
};

class SeamcarveLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(SeamcarveLimits, RefusesBeforeCarvingAndWritesNothing)
{
    const LimitCase& c = GetParam();
    const QTemporaryDir folder;
    const TIEBitmap picture = RandomFlatPicture(24, 160, 5);
    const QString input = PathIn(folder, InputName(c.input));
    if (c.input == Input::Plain)
        WritePicture(picture, input.toStdString());
    if (c.input == Input::Deep || c.input == Input::Animation) {
        const TPicturePlanes planes =
            PlanesOfPixels(picture, c.input == Input::Deep, c.input == Input::Animation ? 2 : 0);
        WritePicture(picture, input.toStdString(), 0, 0, -1, -1, {}, &planes);
    }
    QStringList options = c.options;
    if (const qsizetype at = options.indexOf("REMOVE"); at >= 0) {
        TIEBitmap mask = SolidPicture(24, 160, 0, 0, 0);
        SetPixel(mask, 80, 12, {255, 255, 255});
        options[at] = SaveIn(folder, mask, "remove.png");
    }
    options << "--protect" << SaveIn(folder, SolidPicture(24, 160, 255, 255, 255), "keep.png");
    const QStringList before = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);

    const TSeamcarveRun run =
        RunSeamcarve(QStringList{input, PathIn(folder, c.output)} + options, refusalMilliseconds);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.err.rfind("seamcarve: Cannot ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    if (c.planeBytes >= 0) {
        EXPECT_NE(run.err.find(LargestPicture(c.planeBytes)), std::string::npos) << run.err;
    }
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), before);
}

INSTANTIATE_TEST_SUITE_P(Seamcarve, SeamcarveLimits, testing::ValuesIn(limitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}   // namespace
