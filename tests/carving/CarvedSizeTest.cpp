// The rule that seamcarve, the window and the Python module share for the size asked for: what
// carving makes (CarvedSize), and the most pixels it may make, which is what the reader takes of
// a file with the same planes (LargestCarvedPixels), refused with the limit named
// (CheckCarvedSize).
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <optional>
#include <string>

#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "support/Pictures.h"
#include "carving/carvedSize.h"

namespace {

struct SizeCase {
    const char* name;
    std::optional<int32_t> columns, rows, width, height;
    bool remove, keepSize;
    TCarvedSize size;   // of a 40 x 30 picture
};
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

constexpr std::nullopt_t none = std::nullopt;

const SizeCase sizeCases[] = {
    {"Nothing", none, none, none, none, false, false, {40, 30, true}},
    {"WidthAlone", none, none, 90000, none, false, false, {90000, 30, true}},
    {"HeightAlone", none, none, none, 7, false, false, {40, 7, true}},
    {"Counts", 5, 3, none, none, false, false, {35, 27, true}},
    {"CountsBeyondThePicture", 40, 99, none, none, false, false, {1, 1, true}},
    {"ColumnsAndAHeight", 4, none, none, 50000, false, false, {36, 50000, true}},
    {"KeepSizeIsThePicture", none, none, 90000, 12, false, true, {40, 30, true}},
    {"ObjectAlone", none, none, none, none, true, false, {40, 30, false}},
    {"ObjectAndAWidth", none, none, 60, none, true, false, {60, 30, false}},
    {"ObjectAndBothSizes", none, none, 60, 20, true, false, {60, 20, true}},
    {"ObjectAndCounts", 2, 3, none, none, true, false, {38, 27, true}},
    {"ObjectKeepingTheSize", none, none, none, none, true, true, {40, 30, true}},
};

class CarvedSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(CarvedSizes, AreWhatCarvingMakes)
{
    const SizeCase& c = GetParam();
    TCarveOrder order;
    order.columns = c.columns;
    order.rows = c.rows;
    order.width = c.width;
    order.height = c.height;
    if (c.remove)
        order.remove = TNamedMask{"object.png", {}};
    order.keepSize = c.keepSize;
    const TCarvedSize size = CarvedSize(order, 40, 30);
    EXPECT_EQ(size.width, c.size.width);
    EXPECT_EQ(size.height, c.size.height);
    EXPECT_EQ(size.exact, c.size.exact);
}

INSTANTIATE_TEST_SUITE_P(Carving, CarvedSizes, testing::ValuesIn(sizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The largest result is the largest picture the reader takes with the same planes: a file read
// with any limit is one that carving could have made under it, and one refused one it could not.
struct ReadCase {
    const char* name;
    const char* file;
    bool wide;   // RGB 16-bit, else RGBA 8-bit
    int32_t frames;
    bool planes;
};
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

const ReadCase readCases[] = {
    {"Plain", "plain.png", false, 0, false},
    {"Transparent", "alpha.png", false, 0, true},
    {"Deep", "deep.png", true, 0, true},
    {"AnimatedGif", "moving.gif", false, 2, true},
    {"AnimatedWebp", "moving.webp", false, 3, true},
};

class LargestCarved : public testing::TestWithParam<ReadCase> {};

TEST_P(LargestCarved, IsTheLargestPictureTheReaderTakes)
{
    const ReadCase& c = GetParam();
    const QTemporaryDir folder;
    const TIEBitmap picture = RandomFlatPicture(10, 6, 3);
    const TPicturePlanes written = c.planes ? PlanesOfPixels(picture, c.wide, c.frames)
                                            : TPicturePlanes{};
    const std::string path = QDir(folder.path()).filePath(c.file).toStdString();
    WritePicture(picture, path, 0, 0, -1, -1, {}, &written);
    TPicturePlanes planes;
    ReadPicture(path, PictureLimit(), nullptr, &planes);
    ASSERT_EQ(planes.Empty(), !c.planes);
    // From fewer pixels than the picture has up to more than any planes here can need.
    int32_t refused = 0;
    for (int64_t limit = 50; limit <= 200; ++limit) {
        SCOPED_TRACE(limit);
        bool read = true;
        try {
            TPicturePlanes ignored;
            ReadPicture(path, limit, nullptr, &ignored);
        } catch (const Exception&) {
            read = false;
        }
        refused += read ? 0 : 1;
        EXPECT_EQ(read, 60 <= LargestCarvedPixels(&planes, limit));
    }
    EXPECT_GT(refused, 0);
    EXPECT_EQ(LargestCarvedPixels(&planes, MaxPicturePixels + 1000),
              LargestCarvedPixels(&planes, MaxPicturePixels));
}

INSTANTIATE_TEST_SUITE_P(Reader, LargestCarved, testing::ValuesIn(readCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Refused one pixel past the limit, never at it; the message names the input, the size, the
// limit and what set it.
struct CheckCase {
    const char* name;
    int64_t limit;
    bool deep;
    TCarvedSize size;
    const char* refusal;   // empty: none
};
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

const CheckCase checkCases[] = {
    {"AtTheMemoryLimit", 1000, false, {100, 10, true}, ""},
    {"PastTheMemoryLimit", 1000, false, {1001, 1, true},
     "Cannot carve \"in.png\": the size asked, 1001 x 1 pixels, is larger than the largest "
     "picture this computer's memory allows (1000 pixels)."},
    {"AtTheLimitWithDepth", 1000, true, {684, 1, true}, ""},
    {"PastTheLimitWithDepth", 1000, true, {1, 685, false},
     "Cannot carve \"in.png\": the size asked, 1 x 685 pixels, is larger than the largest "
     "picture this computer's memory allows (684 pixels with its transparency and depth)."},
    {"AtTheProgramsLimit", MaxPicturePixels, false, {16384, 16384, true}, ""},
    {"PastTheProgramsLimit", MaxPicturePixels * 4, false, {16385, 16384, true},
     "Cannot carve \"in.png\": the size asked, 16385 x 16384 pixels, is larger than the largest "
     "picture this program makes (268435456 pixels)."},
    {"SidesOf31Bits", MaxPicturePixels, false, {INT32_MAX, INT32_MAX, true},
     "the size asked, 2147483647 x 2147483647 pixels, is larger"},
};

class CarvedSizeCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(CarvedSizeCheck, RefusesPastTheLimitAlone)
{
    const CheckCase& c = GetParam();
    const TPicturePlanes planes = PlanesOfPixels(SolidPicture(1, 1, 9, 9, 9), true, 0);
    const std::string refusal = c.refusal;
    try {
        CheckCarvedSize("in.png", c.size, c.deep ? &planes : nullptr, c.limit);
        EXPECT_EQ(refusal, "") << "not refused";
    } catch (const Exception& error) {
        ASSERT_NE(refusal, "") << error.what();
        EXPECT_NE(std::string(error.what()).find(refusal), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, CarvedSizeCheck, testing::ValuesIn(checkCases),
                         [](const auto& info) { return std::string(info.param.name); });

}   // namespace
