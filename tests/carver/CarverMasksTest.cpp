// Masks that steer the carver: protected pixels stay while a seam around them exists, pixels
// marked for removal go first, and where every seam must cross protected pixels each seam
// crosses as few as it can. Every pixel of the test pictures has a colour of its own, so the
// pixels still in use tell exactly which of the original pixels are left, and in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "carver/seamCarver.h"
#include "platform/Exception.h"
#include "support/Pictures.h"

namespace {

// A rectangle of surface rows and columns, inclusive; empty when first > last.
struct TRect {
    int32_t firstRow = 1, lastRow = 0, firstColumn = 1, lastColumn = 0;
    bool Holds(int32_t row, int32_t column) const
    {
        return firstRow <= row && row <= lastRow && firstColumn <= column && column <= lastColumn;
    }
};

// The mask the carver takes: the picture's rows from the top.
TPixelMask MaskOf(int32_t width, int32_t height, const TRect& rect)
{
    TPixelMask mask{width, height, std::vector<uint8_t>(size_t(width * height))};
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            mask.marks[size_t((height - 1 - row) * width + column)] = rect.Holds(row, column);
    return mask;
}

// The original pixel numbers still in use, and whether every row and column kept its order.
std::set<uint32_t> PixelsInUse(const TSeamCarver& carver, const TIEBitmap& view)
{
    std::set<uint32_t> left;
    for (int32_t row = carver.removedRows; row <= carver.lastRow; ++row)
        for (int32_t column = carver.removedColumns; column <= carver.lastColumn; ++column)
            left.insert(Untag(PixelAt(view, row, column)));
    return left;
}

int32_t CountIn(const std::set<uint32_t>& pixels, const TRect& rect, int32_t width)
{
    return int32_t(std::count_if(pixels.begin(), pixels.end(), [&](uint32_t index) {
        return rect.Holds(int32_t(index) / width, int32_t(index) % width);
    }));
}

enum class TExpect {
    ProtectedKept,    // every protected pixel is still in use after the seams
    FewestCrossings,  // every seam must cross the protected rows: each crosses one per row
    ObjectGone,       // seams until no marked pixel is left: as many as the object is wide
};

struct MaskCase {
    const char* name;
    int32_t width, height;
    TRect protect, remove;
    char direction;   // 'C' vertical seams, 'R' horizontal seams
    int32_t seams;    // for ObjectGone: the object's width (or height) in that direction
    TExpect expect;
};

const MaskCase maskCases[] = {
    {"ProtectLeftColumn", 24, 16, {0, 15, 0, 0}, {}, 'C', 20, TExpect::ProtectedKept},
    {"ProtectRightColumn", 24, 16, {0, 15, 23, 23}, {}, 'C', 20, TExpect::ProtectedKept},
    {"ProtectBottomRow", 16, 24, {0, 0, 0, 15}, {}, 'R', 20, TExpect::ProtectedKept},
    {"ProtectTopRow", 16, 24, {23, 23, 0, 15}, {}, 'R', 20, TExpect::ProtectedKept},
    {"ProtectCorner", 20, 20, {15, 19, 15, 19}, {}, 'C', 12, TExpect::ProtectedKept},
    {"ProtectBlockBothWays", 30, 30, {8, 20, 10, 19}, {}, 'R', 15, TExpect::ProtectedKept},
    {"ProtectHalfTheColumns", 32, 12, {0, 11, 0, 15}, {}, 'C', 15, TExpect::ProtectedKept},
    {"ProtectWholeColumnsVertically", 24, 16, {0, 15, 5, 7}, {}, 'C', 20, TExpect::ProtectedKept},
    {"ProtectWholeRowAcross", 24, 16, {7, 7, 0, 23}, {}, 'C', 10, TExpect::FewestCrossings},
    {"ProtectTwoWholeRowsAcross", 24, 16, {3, 4, 0, 23}, {}, 'C', 10, TExpect::FewestCrossings},
    {"ProtectWholeColumnAcross", 16, 24, {0, 23, 9, 9}, {}, 'R', 10, TExpect::FewestCrossings},
    {"ProtectEverything", 12, 10, {0, 9, 0, 11}, {}, 'C', 8, TExpect::FewestCrossings},
    {"RemoveMiddleBlock", 32, 24, {}, {8, 15, 12, 16}, 'C', 5, TExpect::ObjectGone},
    {"RemoveTouchingLeftBorder", 32, 24, {}, {4, 19, 0, 3}, 'C', 4, TExpect::ObjectGone},
    {"RemoveTouchingRightBorder", 32, 24, {}, {0, 9, 29, 31}, 'C', 3, TExpect::ObjectGone},
    {"RemoveTouchingBottomBorder", 24, 32, {}, {0, 2, 5, 18}, 'R', 3, TExpect::ObjectGone},
    {"RemoveTouchingTopBorder", 24, 32, {}, {30, 31, 0, 23}, 'R', 2, TExpect::ObjectGone},
    {"RemoveWholeColumn", 24, 16, {}, {0, 15, 11, 11}, 'C', 1, TExpect::ObjectGone},
    {"RemoveWholeRow", 16, 24, {}, {6, 6, 0, 15}, 'R', 1, TExpect::ObjectGone},
    {"RemoveBesideProtected", 32, 24, {0, 23, 17, 20}, {6, 17, 12, 15}, 'C', 4,
     TExpect::ObjectGone},
    {"RemoveThroughProtected", 32, 24, {6, 9, 10, 15}, {0, 23, 12, 13}, 'C', 2,
     TExpect::ObjectGone},
};

class CarverMasks : public testing::TestWithParam<MaskCase> {};

TEST_P(CarverMasks, SteerTheSeams)
{
    const MaskCase& c = GetParam();
    SuspendedCarver carving(TaggedPicture(c.width, c.height));
    TSeamCarver& carver = *carving.carver;
    carver.SetMasks(MaskOf(c.width, c.height, c.protect), MaskOf(c.width, c.height, c.remove));
    carver.ResetPass();
    const auto removeSeam = [&] {
        if (c.direction == 'C')
            carver.RemoveColumnSeam();
        else
            carver.RemoveRowSeam();
    };
    // Protected pixels that the object does not claim: removal wins where both mark.
    const int32_t protectedCount = [&] {
        int32_t count = 0;
        for (int32_t row = 0; row < c.height; ++row)
            for (int32_t column = 0; column < c.width; ++column)
                count += c.protect.Holds(row, column) && !c.remove.Holds(row, column);
        return count;
    }();
    const auto protectedLeft = [&] {
        int32_t count = 0;
        for (const uint32_t index : PixelsInUse(carver, carving.view)) {
            const int32_t row = int32_t(index) / c.width, column = int32_t(index) % c.width;
            count += c.protect.Holds(row, column) && !c.remove.Holds(row, column);
        }
        return count;
    };
    switch (c.expect) {
    case TExpect::ProtectedKept:
        for (int32_t seam = 1; seam <= c.seams; ++seam) {
            removeSeam();
            ASSERT_EQ(protectedLeft(), protectedCount) << "after seam " << seam;
        }
        break;
    case TExpect::FewestCrossings: {
        // A seam must cross each protected row (column) once, and need not cross it twice.
        const int32_t perSeam = c.direction == 'C' ? c.protect.lastRow - c.protect.firstRow + 1
                                                   : c.protect.lastColumn - c.protect.firstColumn + 1;
        for (int32_t seam = 1; seam <= c.seams; ++seam) {
            removeSeam();
            ASSERT_EQ(protectedLeft(), protectedCount - seam * perSeam) << "after seam " << seam;
        }
        break;
    }
    case TExpect::ObjectGone: {
        const TMarkedExtent before = carver.MarkedExtent();
        EXPECT_EQ(before.columns, c.remove.lastColumn - c.remove.firstColumn + 1);
        EXPECT_EQ(before.rows, c.remove.lastRow - c.remove.firstRow + 1);
        int32_t seams = 0;
        while (carver.MarkedExtent().pixels > 0 && seams < c.width + c.height) {
            removeSeam();
            ++seams;
        }
        EXPECT_EQ(seams, c.seams);
        EXPECT_EQ(CountIn(PixelsInUse(carver, carving.view), c.remove, c.width), 0);
        EXPECT_EQ(protectedLeft(), protectedCount);
        break;
    }
    }
    // Whatever the masks, a seam takes one pixel from each row (column) and keeps the order:
    // pixel numbers grow along a row, and by a whole row's width or more up a column.
    const std::set<uint32_t> left = PixelsInUse(carver, carving.view);
    EXPECT_EQ(int64_t(left.size()),
              int64_t(c.width - carver.removedColumns) * (c.height - carver.removedRows));
    const auto number = [&](int32_t row, int32_t column) {
        return int32_t(Untag(PixelAt(carving.view, row, column)));
    };
    for (int32_t row = carver.removedRows; row <= carver.lastRow; ++row)
        for (int32_t column = carver.removedColumns; column <= carver.lastColumn; ++column) {
            if (c.direction == 'C' && column > carver.removedColumns) {
                ASSERT_LT(number(row, column - 1), number(row, column));
            }
            if (c.direction == 'R' && row > carver.removedRows) {
                ASSERT_EQ(number(row, column) % c.width, number(row - 1, column) % c.width);
                ASSERT_LT(number(row - 1, column), number(row, column));
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Masks, CarverMasks, testing::ValuesIn(maskCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CarverMasksSetup, AMaskOfAnotherSizeIsRefusedAndChangesNothing)
{
    SuspendedCarver carving(TaggedPicture(8, 6));
    TSeamCarver& carver = *carving.carver;
    const TPixelMask wrong = MaskOf(6, 8, {0, 2, 0, 2});
    EXPECT_THROW(carver.SetMasks(wrong, {}), Exception);
    EXPECT_THROW(carver.SetMasks({}, wrong), Exception);
    EXPECT_EQ(carver.weights, nullptr);
}

TEST(CarverMasksSetup, EmptyMasksLeaveTheCarverAsWithoutAny)
{
    const TIEBitmap picture = RandomFlatPicture(20, 14, 3);
    SuspendedCarver plain(picture);
    SuspendedCarver masked(picture);
    masked.carver->SetMasks(MaskOf(20, 14, {0, 13, 2, 5}), {});
    masked.carver->SetMasks(MaskOf(20, 14, {}), MaskOf(20, 14, {}));
    EXPECT_EQ(masked.carver->weights, nullptr);
    plain.carver->ResetPass();
    masked.carver->ResetPass();
    for (int32_t seam = 0; seam < 6; ++seam) {
        plain.carver->RemoveColumnSeam();
        masked.carver->RemoveColumnSeam();
        plain.carver->RemoveRowSeam();
        masked.carver->RemoveRowSeam();
    }
    EXPECT_EQ(RowsOf(plain.view), RowsOf(masked.view));
}

TEST(CarverMasksSetup, ResetPutsTheMarksBackWithThePicture)
{
    SuspendedCarver carving(TaggedPicture(24, 16));
    TSeamCarver& carver = *carving.carver;
    carver.SetMasks({}, MaskOf(24, 16, {4, 9, 10, 12}));
    carver.ResetPass();
    EXPECT_EQ(carver.MarkedExtent().pixels, 18);
    for (int32_t seam = 0; seam < 3; ++seam)
        carver.RemoveColumnSeam();
    EXPECT_EQ(carver.MarkedExtent().pixels, 0);
    // What the window does on Reset: the pristine pixels back, then the Reset pass.
    for (int32_t row = 0; row < 16; ++row)
        std::memcpy(carving.view.GetScanLine(row), carving.pristine.GetScanLine(row), 3 * 24);
    carver.ResetPass();
    const TMarkedExtent extent = carver.MarkedExtent();
    EXPECT_EQ(extent.pixels, 18);
    EXPECT_EQ(extent.columns, 3);
    EXPECT_EQ(extent.rows, 6);
}

}  // namespace
