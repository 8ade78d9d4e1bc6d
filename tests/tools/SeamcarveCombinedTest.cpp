// seamcarve --method combined writes what the carving library's combined method makes of the
// file it reads, with the marks and the planes.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "carving/carvePicture.h"
#include "faces/FaceDetector.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "support/FacePicture.h"
#include "support/Pictures.h"
#include "support/SeamcarveRun.h"

namespace {

// One run of the program beside the library call it must match. The size is held twice: sizes goes
// on the command line, while width and height go into the order, so the two must be changed
// together.
struct CombinedRunCase {
    const char* name;
    QStringList sizes;
    // An empty side is one the run doesn't ask for, expected to stay at the input's 60 or 40.
    std::optional<int32_t> width, height;
    bool protect, remove;
    bool alpha;   // the input has transparency
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// CombinedRunCase.
void PrintTo(const CombinedRunCase& c, std::ostream* out) { *out << c.name; }

const CombinedRunCase combinedRunCases[] = {
    {"Narrower", {"--width", "35"}, 35, std::nullopt, false, false, false},
    {"BothRowsFirstProtected", {"--width", "44", "--height", "30", "--rows-first"}, 44, 30, true,
     false, false},
    {"ObjectAndWider", {"--width", "66"}, 66, std::nullopt, false, true,
     false},
    {"TransparentLower", {"--height", "25"}, std::nullopt, 25, false, false, true},
};

class SeamcarveCombined : public testing::TestWithParam<CombinedRunCase> {};

TEST_P(SeamcarveCombined, WritesWhatTheLibraryMakes)
{
    const CombinedRunCase& c = GetParam();
    const QTemporaryDir folder;
    // The 60 x 40 is repeated in both masks and in the fallback sizes checked at the end, so they
    // must change together.
    const TIEBitmap picture = RandomFlatPicture(60, 40, 13);
    TPicturePlanes planes;
    if (c.alpha)
        planes = PlanesOfPixels(picture, false, 0);
    const QString input = PathIn(folder, "input.png");
    WritePicture(picture, input.toStdString(), 0, 0, -1, -1, {}, c.alpha ? &planes : nullptr);
    QStringList arguments =
        QStringList{input, PathIn(folder, "output.png"), "--method", "combined"} + c.sizes;
    TCarveOrder order;
    order.pictureName = input.toStdString();
    order.method = TResizeMethod::Combined;
    order.width = c.width;
    order.height = c.height;
    // Read from the command line's own list, so the order can't disagree with the run about which
    // direction goes first.
    order.rowsFirst = c.sizes.contains("--rows-first");
    if (c.protect) {
        // One call gives both the file for --protect and the mask for the order, so both sides
        // carve with the same marks.
        order.protect = WriteRectangleMask(PathIn(folder, "keep.png"), 60, 40, 5, 5, 20, 30);
        arguments += {"--protect", PathIn(folder, "keep.png")};
    }
    if (c.remove) {
        order.remove =
            TNamedMask{PathIn(folder, "drop.png").toStdString(),
                       WriteRectangleMask(PathIn(folder, "drop.png"), 60, 40, 30, 10, 36, 35)};
        arguments += {"--remove", PathIn(folder, "drop.png")};
    }
    const TSeamcarveRun run = RunSeamcarve(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    TPicturePlanes read;
    // The library starts from the file as read back, like the program, not from the pixels in
    // memory: a picture with transparency comes back flattened.
    TIEBitmap in = ReadPicture(input.toStdString(), PictureLimit(), nullptr, &read);
    // Must run before the comparison below, which takes read.full after this call as the planes
    // the library made.
    const TCarved carved = CarvePicture(in, order, {}, read.Empty() ? nullptr : &read);
    // Fatal, because carved.enlarged is dereferenced from here on.
    ASSERT_TRUE(carved.enlarged);
    TPicturePlanes written;
    const TIEBitmap out = ReadPicture(PathIn(folder, "output.png").toStdString(), PictureLimit(),
                                      nullptr, &written);
    ASSERT_EQ(out.GetWidth(), carved.enlarged->GetWidth());
    ASSERT_EQ(out.GetHeight(), carved.enlarged->GetHeight());
    // Agreeing with the library isn't enough, as both could miss the size asked: Narrower must
    // give 35 x 40, TransparentLower 60 x 25.
    EXPECT_EQ(out.GetWidth(), c.width.value_or(60));
    EXPECT_EQ(out.GetHeight(), c.height.value_or(40));
    // With transparency the file holds the plane, which reading flattens onto white again.
    if (c.alpha)
        EXPECT_TRUE(written.full == read.full) << "the planes are not the library's";
    else
        EXPECT_TRUE(RowsOf(out) == RowsOf(*carved.enlarged)) << "the pixels are not the library's";
}

// The case's name becomes part of the test's name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Sizes, SeamcarveCombined, testing::ValuesIn(combinedRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Faces found are protected as a mask would protect them: no seam crosses one, and the warp
// keeps their size, as the library does with them marked.
TEST(SeamcarveCombinedFaces, AreFoundAndKeptAsAProtectMarkKeepsThem)
{
    const QTemporaryDir folder;
    const TIEBitmap picture = FacePicture(160, 2);   // 640 x 320
    const QString input = PathIn(folder, "in.png");
    const QString output = PathIn(folder, "out.png");
    WritePicture(picture, input.toStdString());
    const TSeamcarveRun run = RunSeamcarve(
        {input, output, "--width", "480", "--protect-faces", "--method", "combined"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "2 faces found and protected.\n");

    TCarveOrder order;
    order.pictureName = "faces";
    order.method = TResizeMethod::Combined;
    order.width = 480;
    // Faces are sought in the picture in memory; PNG is lossless, so the program sees the same
    // pixels. The mask's 640 x 320 must match the picture.
    MarkFaces(order.protect, 640, 320, FindFaces(picture));
    TIEBitmap copy = picture;
    const TCarved carved = CarvePicture(copy, order);
    ASSERT_TRUE(carved.enlarged);
    // Without this, the comparison below would still pass if program and library both cut through
    // a face.
    EXPECT_EQ(carved.protectedLost, 0);
    EXPECT_TRUE(RowsOf(ReadPicture(output.toStdString())) == RowsOf(*carved.enlarged));
}

}   // namespace
