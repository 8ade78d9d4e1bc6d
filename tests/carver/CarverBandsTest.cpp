// Many seams in a row: the removed columns and rows collect as black bands at the left and at
// the bottom, the picture in use fills the rest, and a removal asked for with nothing left in
// use changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "carver/seamCarver.h"
#include "support/Pictures.h"

namespace {

// True when `part` can be had from `whole` by leaving pixels out, keeping their order.
bool IsSubsequence(const std::vector<Bgr>& part, const std::vector<Bgr>& whole)
{
    size_t next = 0;
    for (const Bgr& pixel : whole)
        if (next < part.size() && part[next] == pixel)
            ++next;
    return next == part.size();
}

// Columns 0..k - 1 and rows 0..j - 1 black across the whole picture; no other pixel black (the
// random pictures have none).
void ExpectBandsAndPictureInUse(const TIEBitmap& picture, int32_t k, int32_t j)
{
    int32_t wrong = 0;
    for (int32_t row = 0; row < picture.GetHeight(); ++row)
        for (int32_t column = 0; column < picture.GetWidth(); ++column) {
            const bool inBand = column < k || row < j;
            if ((PixelAt(picture, row, column) == black) != inBand) {
                ++wrong;
                ADD_FAILURE() << "(" << row << ", " << column << ") is "
                              << PixelAt(picture, row, column);
            }
            if (wrong > 5)
                return;
        }
}

std::vector<Bgr> RowInUse(const TIEBitmap& picture, int32_t row, int32_t firstColumn)
{
    std::vector<Bgr> pixels;
    for (int32_t column = firstColumn; column < picture.GetWidth(); ++column)
        pixels.push_back(PixelAt(picture, row, column));
    return pixels;
}

std::vector<Bgr> ColumnInUse(const TIEBitmap& picture, int32_t column, int32_t firstRow)
{
    std::vector<Bgr> pixels;
    for (int32_t row = firstRow; row < picture.GetHeight(); ++row)
        pixels.push_back(PixelAt(picture, row, column));
    return pixels;
}

struct BandCase {
    int32_t width, height, columns, rows;
};

const BandCase bandCases[] = {{9, 7, 4, 3}, {12, 5, 6, 4}, {5, 12, 4, 7}, {1, 6, 0, 5},
                              {6, 1, 5, 0}, {16, 16, 10, 10}};

TEST(CarverBands, ColumnsThenRowsLeaveBlackBandsAndKeepPixelOrder)
{
    for (const BandCase& c : bandCases)
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", seed " +
                         std::to_string(seed));
            SuspendedCarver setup(RandomFlatPicture(c.width, c.height, seed));
            TSeamCarver& carver = *setup.carver;
            const TIEBitmap& picture = setup.view;
            carver.ResetPass();

            for (int32_t k = 0; k < c.columns; ++k)
                carver.RemoveColumnSeam();
            ASSERT_EQ(carver.removedColumns, c.columns);
            ASSERT_EQ(carver.removedRows, 0);
            ExpectBandsAndPictureInUse(picture, c.columns, 0);
            // A vertical seam takes one pixel out of each row and moves no pixel to another.
            for (int32_t row = 0; row < c.height; ++row)
                EXPECT_TRUE(IsSubsequence(RowInUse(picture, row, c.columns),
                                          RowInUse(setup.pristine, row, 0)))
                    << "row " << row;

            const TIEBitmap afterColumns(picture);
            for (int32_t j = 0; j < c.rows; ++j)
                carver.RemoveRowSeam();
            ASSERT_EQ(carver.removedColumns, c.columns);
            ASSERT_EQ(carver.removedRows, c.rows);
            ExpectBandsAndPictureInUse(picture, c.columns, c.rows);
            for (int32_t column = c.columns; column < c.width; ++column)
                EXPECT_TRUE(IsSubsequence(ColumnInUse(picture, column, c.rows),
                                          ColumnInUse(afterColumns, column, 0)))
                    << "column " << column;
        }
}

TEST(CarverBands, InterleavedSeamsLeaveBlackBands)
{
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SuspendedCarver setup(RandomFlatPicture(11, 9, seed));
        TSeamCarver& carver = *setup.carver;
        carver.ResetPass();
        for (int32_t n = 1; n <= 6; ++n) {
            carver.RemoveColumnSeam();
            if (n % 2 == 0)
                carver.RemoveRowSeam();
            ExpectBandsAndPictureInUse(setup.view, n, n / 2);
        }
        EXPECT_EQ(carver.removedColumns, 6);
        EXPECT_EQ(carver.removedRows, 3);
    }
}

std::vector<uint8_t> BlockOf(const TIEBitmap& picture)
{
    const uint8_t* block = picture.GetScanLine(picture.GetHeight() - 1);
    return {block, block + picture.GetByteCount()};
}

struct Snapshot {
    explicit Snapshot(const SuspendedCarver& setup)
        : block(BlockOf(setup.view)), removedColumns(setup.carver->removedColumns),
          removedRows(setup.carver->removedRows), seamColumn(setup.carver->seamColumn),
          seamRow(setup.carver->seamRow), minColumnCost(setup.carver->minColumnCost),
          minRowCost(setup.carver->minRowCost)
    {
    }
    bool operator==(const Snapshot&) const = default;
    std::vector<uint8_t> block;   // every byte of the bitmap, row padding included
    int32_t removedColumns, removedRows, seamColumn, seamRow, minColumnCost, minRowCost;
};

// Width 4 has no row padding, so a stray clear would land in the next row or past the block.
TEST(CarverBands, NoColumnLeftMeansNoChange)
{
    for (const int32_t width : {1, 3, 4}) {
        SCOPED_TRACE("width " + std::to_string(width));
        SuspendedCarver setup(RandomFlatPicture(width, 3, 8));
        TSeamCarver& carver = *setup.carver;
        carver.ResetPass();
        for (int32_t k = 0; k < width; ++k)
            carver.RemoveColumnSeam();
        ASSERT_EQ(carver.removedColumns, width);
        ExpectBandsAndPictureInUse(setup.view, width, 0);

        const Snapshot before(setup);
        carver.RemoveColumnSeam();
        EXPECT_TRUE(Snapshot(setup) == before);
        // Rows can still be removed: every pixel in them is black already.
        carver.RemoveRowSeam();
        EXPECT_EQ(carver.removedRows, 1);
        EXPECT_EQ(BlockOf(setup.view), before.block);
    }
}

TEST(CarverBands, NoRowLeftMeansNoChange)
{
    for (const int32_t height : {1, 3, 4}) {
        SCOPED_TRACE("height " + std::to_string(height));
        SuspendedCarver setup(RandomFlatPicture(4, height, 9));
        TSeamCarver& carver = *setup.carver;
        carver.ResetPass();
        for (int32_t j = 0; j < height; ++j)
            carver.RemoveRowSeam();
        ASSERT_EQ(carver.removedRows, height);
        ExpectBandsAndPictureInUse(setup.view, 0, height);

        const Snapshot before(setup);
        carver.RemoveRowSeam();
        EXPECT_TRUE(Snapshot(setup) == before);
        carver.RemoveColumnSeam();
        EXPECT_EQ(carver.removedColumns, 1);
        EXPECT_EQ(BlockOf(setup.view), before.block);
    }
}

}  // namespace
