// Object removal's rule against a plain search for it: the plain reference carver takes seams
// of each direction one at a time, from the same start, until no marked pixel is left, and the
// direction that took fewer wins (on a tie, the one whose fullest row or column of marks is
// smaller, vertical seams on a tie of those too). CarvePicture must take as many seams as that
// search, and, where the fewest a shape can take is known (one seam a pixel of its fullest
// line), no more than that.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "carver/carverSnapshot.h"
#include "carver/seamCarver.h"
#include "carving/carvePicture.h"
#include "carving/objectRemoval.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "platform/PictureReader.h"
#include "reference/PlainCarver.h"
#include "support/Pictures.h"

namespace {

TIEBitmap Photograph()
{
    const auto path = std::filesystem::path(__FILE__).parent_path() / "../../samples" /
                      "aitzgorri-640x427.jpg";
    return ReadPicture(path.string());
}

// A part of picture, rows from the top.
TIEBitmap Part(const TIEBitmap& picture, int32_t left, int32_t top, int32_t width, int32_t height)
{
    TIEBitmap part(width, height, ie24RGB);
    picture.CopyRectTo(part, left, top, 0, 0, width, height);
    return part;
}

TPixelMask NoMarks(int32_t width, int32_t height)
{
    return {width, height, std::vector<uint8_t>(size_t(width) * size_t(height), 0)};
}

void Mark(TPixelMask& mask, int32_t row, int32_t column)
{
    if (row >= 0 && row < mask.height && column >= 0 && column < mask.width)
        mask.marks[size_t(row) * size_t(mask.width) + size_t(column)] = 1;
}

// A stroke thickness pixels across from (row, column), one row down and step columns aside at a
// time, for length rows.
TPixelMask Stroke(int32_t width, int32_t height, int32_t row, int32_t column, int32_t step,
                  int32_t length, int32_t thickness)
{
    TPixelMask mask = NoMarks(width, height);
    for (int32_t along = 0; along < length; ++along)
        for (int32_t across = 0; across < std::max(thickness, std::abs(step)); ++across)
            Mark(mask, row + along, column + step * along + across);
    return mask;
}

TPixelMask Rectangle(int32_t width, int32_t height, int32_t left, int32_t top, int32_t across,
                     int32_t down)
{
    TPixelMask mask = NoMarks(width, height);
    for (int32_t row = top; row < top + down; ++row)
        for (int32_t column = left; column < left + across; ++column)
            Mark(mask, row, column);
    return mask;
}

// A few discs and strokes of random places and sizes.
TPixelMask RandomShape(int32_t width, int32_t height, uint32_t seed)
{
    std::mt19937 random(seed);
    const auto uniform = [&](int32_t least, int32_t most) {
        return std::uniform_int_distribution<int32_t>(least, most)(random);
    };
    TPixelMask mask = NoMarks(width, height);
    const int32_t pieces = uniform(1, 3);
    for (int32_t piece = 0; piece < pieces; ++piece) {
        const int32_t row = uniform(0, height - 1);
        const int32_t column = uniform(0, width - 1);
        if (uniform(0, 1) == 0) {
            const int32_t radius = uniform(1, 6);
            for (int32_t down = -radius; down <= radius; ++down)
                for (int32_t aside = -radius; aside <= radius; ++aside)
                    if (down * down + aside * aside <= radius * radius)
                        Mark(mask, row + down, column + aside);
        } else {
            const int32_t step = uniform(-2, 2);
            const int32_t length = uniform(4, 30);
            for (int32_t along = 0; along < length; ++along)
                for (int32_t across = 0; across < std::max(2, std::abs(step)); ++across)
                    Mark(mask, row + along, column + step * along + across);
        }
    }
    return mask;
}

// The marks still in the plain carver's picture in use, counted by its rows and columns.
TMarkedLines PlainMarksLeft(const TPlainCarver& plain)
{
    TMarkedLines lines;
    if (!plain.cells->weights)
        return lines;
    const TCarverTable& weights = *plain.cells->weights;
    std::vector<int32_t> columnCounts(size_t(plain.width), 0);
    for (int32_t row = plain.removedRows; row <= plain.lastRow; ++row) {
        int32_t rowCount = 0;
        for (int32_t column = plain.removedColumns; column <= plain.lastColumn; ++column) {
            if (weights[row][column] >= 0)
                continue;
            ++rowCount;
            ++columnCounts[size_t(column)];
        }
        lines.pixels += rowCount;
        lines.fullestRow = std::max(lines.fullestRow, rowCount);
    }
    for (const int32_t count : columnCounts)
        lines.fullestColumn = std::max(lines.fullestColumn, count);
    return lines;
}

// Seams of one direction taken by the plain carver until nothing marked is left; nothing when
// the picture gets down to one column (row) first.
std::optional<int32_t> PlainSeams(const TIEBitmap& picture, const TPixelMask& remove,
                                  bool columns)
{
    TPlainCarver plain(picture);
    plain.SetMasks({}, remove);
    plain.Reset();
    int32_t seams = 0;
    while (PlainMarksLeft(plain).pixels > 0) {
        const int32_t left = columns ? plain.lastColumn + 1 - plain.removedColumns
                                     : plain.lastRow + 1 - plain.removedRows;
        if (left == 1)
            return std::nullopt;
        if (columns)
            plain.RemoveColumnSeam();
        else
            plain.RemoveRowSeam();
        ++seams;
    }
    return seams;
}

struct Removal {
    bool columns = true;
    int32_t seams = 0;
};

// The plain search: both directions in full, the fewer seams winning.
std::optional<Removal> PlainSearch(const TIEBitmap& picture, const TPixelMask& remove)
{
    TPlainCarver start(picture);
    start.SetMasks({}, remove);
    start.Reset();
    const TMarkedLines lines = PlainMarksLeft(start);
    const bool columnsFirst = lines.fullestRow <= lines.fullestColumn;
    const std::optional<int32_t> first = PlainSeams(picture, remove, columnsFirst);
    const std::optional<int32_t> second = PlainSeams(picture, remove, !columnsFirst);
    if (!first && !second)
        return std::nullopt;
    if (first && (!second || *first <= *second))
        return Removal{columnsFirst, *first};
    return Removal{!columnsFirst, *second};
}

Removal Removed(const TIEBitmap& picture, const TPixelMask& remove)
{
    TIEBitmap work(picture);
    TCarveOrder order;
    order.pictureName = "picture";
    order.remove = TNamedMask{"object", remove};
    const TCarved carved = CarvePicture(work, order);
    EXPECT_TRUE(carved.columns == 0 || carved.rows == 0) << "seams of both directions";
    return {carved.rows == 0, carved.columns + carved.rows};
}

void ExpectAsThePlainSearch(const TIEBitmap& picture, const TPixelMask& remove,
                            std::optional<int32_t> fewest)
{
    const std::optional<Removal> plain = PlainSearch(picture, remove);
    ASSERT_TRUE(plain) << "the plain search found no way";
    const Removal removed = Removed(picture, remove);
    EXPECT_EQ(removed.seams, plain->seams);
    EXPECT_EQ(removed.columns, plain->columns);
    if (fewest)
        EXPECT_EQ(removed.seams, *fewest);
}

struct ShapeCase {
    const char* name;
    int32_t row, column, step, length, thickness;
    int32_t fewest;
};

// Strokes on a 160 x 120 part of the photograph: each row and column holds two or three of a
// thin diagonal's pixels, while its bounding box spans 73 columns and 72 rows.
const ShapeCase strokeCases[] = {
    {"DiagonalDown", 24, 44, 1, 72, 2, 2},
    {"DiagonalUp", 24, 116, -1, 72, 2, 2},
    {"DiagonalAcrossThePicture", 0, 20, 1, 120, 2, 2},
    {"SteepThin", 10, 60, 0, 100, 1, 1},
    {"ShallowTwoAside", 30, 10, 2, 60, 2, 1},
    {"Wide", 40, 50, 1, 30, 12, 12},
};

class ObjectRemovalStrokes : public testing::TestWithParam<ShapeCase> {};

TEST_P(ObjectRemovalStrokes, TakeAsFewSeamsAsThePlainSearch)
{
    const ShapeCase& c = GetParam();
    const TIEBitmap picture = Part(Photograph(), 200, 100, 160, 120);
    const TPixelMask stroke = Stroke(160, 120, c.row, c.column, c.step, c.length, c.thickness);
    ExpectAsThePlainSearch(picture, stroke, c.fewest);
}

INSTANTIATE_TEST_SUITE_P(Strokes, ObjectRemovalStrokes, testing::ValuesIn(strokeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rectangle that once took 188 seams on a photograph: 80 columns do.
TEST(ObjectRemoval, RectangleOnThePhotographTakesItsWidth)
{
    const TIEBitmap picture = Photograph();
    ExpectAsThePlainSearch(picture, Rectangle(640, 427, 500, 300, 80, 100), 80);
}

// Upright rectangles: as many seams as their shorter side, the plain search's count alone
// being too slow to take for each.
TEST(ObjectRemoval, RandomRectanglesTakeTheirShorterSide)
{
    const TIEBitmap picture = Photograph();
    std::mt19937 random(2027);
    const auto uniform = [&](int32_t least, int32_t most) {
        return std::uniform_int_distribution<int32_t>(least, most)(random);
    };
    for (int32_t each = 0; each < 20; ++each) {
        const int32_t across = uniform(2, 120);
        const int32_t down = uniform(2, 120);
        const int32_t left = uniform(0, 640 - across);
        const int32_t top = uniform(0, 427 - down);
        SCOPED_TRACE(std::to_string(across) + " x " + std::to_string(down) + " at " +
                     std::to_string(left) + ", " + std::to_string(top));
        const Removal removed = Removed(picture, Rectangle(640, 427, left, top, across, down));
        EXPECT_EQ(removed.seams, std::min(across, down));
        EXPECT_EQ(removed.columns, across <= down);
    }
}

TEST(ObjectRemoval, RandomShapesTakeAsFewSeamsAsThePlainSearch)
{
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        const TIEBitmap picture = RandomFlatPicture(60, 45, seed);
        ExpectAsThePlainSearch(picture, RandomShape(60, 45, seed), std::nullopt);
    }
}

// A full row and a full column: neither direction takes them out before the picture's last
// pixel, and the refusal says so by the mask's name.
TEST(ObjectRemoval, CrossIsRefusedBothWays)
{
    const TIEBitmap picture = RandomFlatPicture(20, 15, 3);
    TPixelMask cross = Rectangle(20, 15, 0, 7, 20, 1);
    for (int32_t row = 0; row < 15; ++row)
        Mark(cross, row, 9);
    EXPECT_FALSE(PlainSearch(picture, cross));
    TIEBitmap work(picture);
    TCarveOrder order;
    order.pictureName = "picture";
    order.remove = TNamedMask{"cross.png", cross};
    try {
        CarvePicture(work, order);
        ADD_FAILURE() << "not refused";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "The object that \"cross.png\" marks cannot be removed without "
                                   "removing the whole picture.");
    }
}

// The count offered to the window, from a copy of a carver that does not move, is the carve's.
TEST(ObjectRemoval, SeamsCountedFromASnapshotAreTheCarves)
{
    const TIEBitmap picture = Part(Photograph(), 200, 100, 160, 120);
    const TPixelMask remove = Stroke(160, 120, 24, 44, 1, 72, 2);
    TIEBitmap view(picture);
    TSeamCarver carver(true, picture, view, nullptr);
    carver.SetMasks({}, remove);
    carver.ResetPass();
    const TIEBitmap before(view);
    const TObjectRemoved counted = ObjectSeams(*carver.Snapshot(), "the Remove brush");
    const Removal removed = Removed(picture, remove);
    EXPECT_EQ(counted.seams, removed.seams);
    EXPECT_EQ(counted.direction == TSeamDirection::Columns, removed.columns);
    EXPECT_EQ(RowsOf(view), RowsOf(before)) << "the carver moved";
    EXPECT_EQ(carver.State().removedColumns + carver.State().removedRows, 0);
}

}  // namespace
