// The Protect and Remove marks steer the warp: a protected object keeps its width while the
// rest can give, and the cells marked for removal take the most shrinking.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/Pictures.h"
#include "warp/Warp.h"

namespace {

constexpr int32_t width = 200, height = 100;
constexpr int32_t objectLeft = 80, objectRight = 120, objectTop = 30, objectBottom = 70;

// A flat red object on a background of noise, which holds as much detail as the object's
// outline: the warp has no reason of its own to keep the object rather than the rest, so only a
// mark makes it.
TIEBitmap ObjectPicture()
{
    TIEBitmap picture(width, height, ie24RGB);
    std::mt19937 random(3);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) {
            const bool inside = column >= objectLeft && column < objectRight &&
                                row >= objectTop && row < objectBottom;
            const uint8_t grey = uint8_t(60 + random() % 120);
            SetPixel(picture, height - 1 - row, column,
                     inside ? Bgr{20, 20, 230} : Bgr{grey, uint8_t(grey + 20), grey});
        }
    return picture;
}

TPixelMask ObjectMask()
{
    TPixelMask mask{width, height, std::vector<uint8_t>(size_t(width) * size_t(height), 0)};
    for (int32_t row = objectTop; row < objectBottom; ++row)
        for (int32_t column = objectLeft; column < objectRight; ++column)
            mask.marks[size_t(row) * size_t(width) + size_t(column)] = 1;
    return mask;
}

// The red columns across the object's middle row in a picture.
int32_t RedColumns(const TIEBitmap& picture, int32_t row)
{
    int32_t red = 0;
    const uint8_t* const line = picture.GetScanLine(row);
    for (int32_t column = 0; column < picture.GetWidth(); ++column)
        red += line[3 * column + 2] > 200 && line[3 * column] < 60;
    return red;
}

enum class Mark { None, Protect, Remove };

struct MarkCase {
    const char* name;
    Mark mark;
    TWarpEnergy energy;
    int32_t width, height;
    double leastWidth, mostWidth;   // the object's width in the result, by the map
};
void PrintTo(const MarkCase& c, std::ostream* out) { *out << c.name; }

const MarkCase markCases[] = {
    // Unmarked, the object shrinks about as everything does, to about 0.7 of 40.
    {"UnmarkedShrinks", Mark::None, TWarpEnergy::AsSimilarAsPossible, 140, 100, 20, 33},
    {"ProtectedKeepsItsWidth", Mark::Protect, TWarpEnergy::AsSimilarAsPossible, 140, 100, 38,
     42},
    {"ProtectedKeepsItsWidthRigid", Mark::Protect, TWarpEnergy::AsRigidAsPossible, 140, 100, 38,
     42},
    {"ProtectedKeepsItsWidthBothWays", Mark::Protect, TWarpEnergy::AsSimilarAsPossible, 150, 70,
     38, 42},
    {"ProtectedKeepsItsWidthWider", Mark::Protect, TWarpEnergy::AsSimilarAsPossible, 300, 100,
     38, 42},
    // Uniform would leave 28; removal takes nearly all of the object's columns.
    {"RemovedTakesTheMost", Mark::Remove, TWarpEnergy::AsSimilarAsPossible, 160, 100, 0, 10},
};

class WarpMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(WarpMarks, SteerTheObjectsWidth)
{
    const MarkCase& c = GetParam();
    const TIEBitmap picture = ObjectPicture();
    TWarpRequest request;
    request.width = c.width;
    request.height = c.height;
    request.energy = c.energy;
    if (c.mark == Mark::Protect)
        request.protect = ObjectMask();
    if (c.mark == Mark::Remove)
        request.remove = ObjectMask();
    const TWarpMap map = PlanWarp(picture, request);
    const double objectWidth = map.columns.TargetOf(objectRight) - map.columns.TargetOf(objectLeft);
    EXPECT_GE(objectWidth, c.leastWidth);
    EXPECT_LE(objectWidth, c.mostWidth);
    // The pixels say the same, a pixel of blending at each side aside.
    const TIEBitmap warped = ApplyWarp(map, picture);
    const int32_t middle = int32_t(map.rows.TargetOf((objectTop + objectBottom) / 2.0));
    EXPECT_NEAR(RedColumns(warped, middle), objectWidth, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Marks, WarpMarks, testing::ValuesIn(markCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WarpRemovalSize, ShrinksByTheMarkedExtentWhereFewerPixelsGo)
{
    const TPixelMask mask = ObjectMask();   // 40 wide, 40 high: columns win a tie
    const TWarpSize size = RemovalSize(mask, width, height);
    EXPECT_EQ(size.width, width - (objectRight - objectLeft));
    EXPECT_EQ(size.height, height);
    TPixelMask flat{width, height, std::vector<uint8_t>(size_t(width) * size_t(height), 0)};
    for (int32_t column = 10; column < 70; ++column)
        flat.marks[size_t(50) * size_t(width) + size_t(column)] = 1;   // 60 wide, 1 high
    const TWarpSize lower = RemovalSize(flat, width, height);
    EXPECT_EQ(lower.width, width);
    EXPECT_EQ(lower.height, height - 1);
    const TWarpSize none = RemovalSize({}, width, height);
    EXPECT_EQ(none.width, width);
    EXPECT_EQ(none.height, height);
}

}   // namespace
