#include "PlainCarver.h"

#include <cassert>

namespace {
// Predecessors in the order they are weighed; strict comparisons let the first one win a tie.
constexpr int32_t neighbourOffsets[3] = {0, -1, +1};
const uint8_t blackPixel[3] = {0, 0, 0};

int32_t SquaredDistance(const uint8_t* a, const uint8_t* b)
{
    int32_t sum = 0;
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t d = int32_t(a[k]) - int32_t(b[k]);
        sum += d * d;
    }
    return sum;
}

std::vector<std::vector<int32_t>> ZeroTable(int32_t width, int32_t height)
{
    return std::vector<std::vector<int32_t>>(size_t(height), std::vector<int32_t>(size_t(width)));
}
}  // namespace

TPlainCarver::TPlainCarver(const TIEBitmap& picture)
    : pixels(picture), width(picture.GetWidth()), height(picture.GetHeight()),
      lastColumn(width - 1), lastRow(height - 1), energy(ZeroTable(width, height)),
      cumulative(ZeroTable(width, height)), rowSteps(ZeroTable(width, height)),
      columnSteps(ZeroTable(width, height))
{
    assert(picture.GetPixelFormat() == ie24RGB && "the plain carver reads 24-bit pictures");
    assert(width >= 1 && height >= 1 && "the plain carver needs at least one pixel");
    // Surface row 0 is the bottom row of the picture.
    for (int32_t row = 0; row <= lastRow; ++row)
        surfaceRows.push_back(pixels.GetScanLine(lastRow - row));
}

uint8_t& TPlainCarver::Channel(int32_t row, int32_t column, int32_t k)
{
    return surfaceRows[size_t(row)][3 * column + k];
}

uint8_t TPlainCarver::Channel(int32_t row, int32_t column, int32_t k) const
{
    return surfaceRows[size_t(row)][3 * column + k];
}

void TPlainCarver::Reset()
{
    removedColumns = 0;
    removedRows = 0;
    minColumnCost = NoCost;
    minRowCost = NoCost;
    ComputeEnergy();
}

// ---------------------------------------------------------------------------------------------
// Energy map

// A missing neighbour (outside the whole surface) reads as black.
int32_t TPlainCarver::HorizontalGradient(int32_t row, int32_t column) const
{
    const uint8_t* line = surfaceRows[size_t(row)];
    const uint8_t* left = column >= 1 ? line + 3 * (column - 1) : blackPixel;
    const uint8_t* right = column < lastColumn ? line + 3 * (column + 1) : blackPixel;
    return SquaredDistance(left, right);
}

int32_t TPlainCarver::VerticalGradient(int32_t row, int32_t column) const
{
    const uint8_t* up = row >= 1 ? surfaceRows[size_t(row - 1)] + 3 * column : blackPixel;
    const uint8_t* down = row < lastRow ? surfaceRows[size_t(row + 1)] + 3 * column : blackPixel;
    return SquaredDistance(up, down);
}

int32_t TPlainCarver::PixelEnergy(int32_t row, int32_t column) const
{
    return HorizontalGradient(row, column) + VerticalGradient(row, column);
}

void TPlainCarver::ComputeEnergy()
{
    for (int32_t row = 0; row <= lastRow; ++row) {
        int32_t* energyRow = energy[size_t(row)].data();
        for (int32_t column = removedColumns; column <= lastColumn; ++column)
            energyRow[column] = PixelEnergy(row, column);
    }
}

void TPlainCarver::RefreshEnergyColumns(int32_t first, int32_t last)
{
    for (int32_t row = 0; row <= lastRow; ++row) {
        int32_t* energyRow = energy[size_t(row)].data();
        for (int32_t column = first; column <= last; ++column)
            energyRow[column] = PixelEnergy(row, column);
    }
}

void TPlainCarver::RefreshEnergyRows(int32_t first, int32_t last)
{
    for (int32_t column = 0; column <= lastColumn; ++column)
        for (int32_t row = first; row <= last; ++row)
            energy[row][column] = PixelEnergy(row, column);
}

// ---------------------------------------------------------------------------------------------
// Seam search

int32_t TPlainCarver::PreviousRowCost(int32_t row, int32_t column)
{
    const int32_t* above = cumulative[size_t(row - 1)].data();
    int32_t best = NoCost;
    int32_t step = 0;
    for (const int32_t offset : neighbourOffsets) {
        const int32_t neighbour = column + offset;
        // The whole surface's borders: removed columns are candidates too.
        if (0 <= neighbour && neighbour <= lastColumn) {
            const int32_t value = above[neighbour];
            if (value < best) {
                best = value;
                step = offset;
            }
        }
    }
    columnSteps[row][column] = step;
    return best;
}

int32_t TPlainCarver::PreviousColumnCost(int32_t row, int32_t column)
{
    int32_t best = NoCost;
    int32_t step = 0;
    for (const int32_t offset : neighbourOffsets) {
        const int32_t neighbour = row + offset;
        if (0 <= neighbour && neighbour <= lastRow) {
            const int32_t value = cumulative[neighbour][column - 1];
            if (value < best) {
                best = value;
                step = offset;
            }
        }
    }
    rowSteps[row][column] = step;
    return best;
}

void TPlainCarver::FindColumnSeam()
{
    for (int32_t column = removedColumns; column <= width - 1; ++column)
        cumulative[0][size_t(column)] = energy[0][size_t(column)];
    for (int32_t row = 1; row <= height - 1; ++row) {
        const int32_t* energyRow = energy[size_t(row)].data();
        int32_t* costs = cumulative[size_t(row)].data();
        for (int32_t column = removedColumns; column <= width - 1; ++column) {
            const int32_t best = PreviousRowCost(row, column);
            const int32_t cost = energyRow[column] + best;
            costs[column] = cost;
            if (row == lastRow && cost < minColumnCost) {
                minColumnCost = cost;
                seamColumn = column;
            }
        }
    }
}

void TPlainCarver::FindRowSeam()
{
    for (int32_t row = removedRows; row <= height - 1; ++row)
        cumulative[row][0] = energy[row][0];
    for (int32_t column = 1; column <= width - 1; ++column) {
        for (int32_t row = removedRows; row <= height - 1; ++row) {
            const int32_t best = PreviousColumnCost(row, column);
            const int32_t cost = energy[row][column] + best;
            cumulative[row][column] = cost;
            if (column == lastColumn && cost < minRowCost) {
                minRowCost = cost;
                seamRow = row;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Seam removal

void TPlainCarver::RemovePixelInRow(int32_t row, int32_t column)
{
    uint8_t* line = surfaceRows[size_t(row)];
    int32_t* energyRow = energy[size_t(row)].data();
    for (int32_t a = column; a > removedColumns; --a) {
        for (int32_t k = 0; k < 3; ++k)
            line[3 * a + k] = line[3 * (a - 1) + k];
        energyRow[a] = energyRow[a - 1];
    }
    for (int32_t k = 0; k < 3; ++k)
        line[3 * removedColumns + k] = 0;
}

void TPlainCarver::RemovePixelInColumn(int32_t row, int32_t column)
{
    for (int32_t a = row; a > removedRows; --a) {
        for (int32_t k = 0; k < 3; ++k)
            Channel(a, column, k) = Channel(a - 1, column, k);
        energy[size_t(a)][size_t(column)] = energy[size_t(a - 1)][size_t(column)];
    }
    for (int32_t k = 0; k < 3; ++k)
        Channel(removedRows, column, k) = 0;
}

void TPlainCarver::RemoveColumnSeam()
{
    if (removedColumns > lastColumn)
        return;
    FindColumnSeam();
    int32_t column = seamColumn;
    int32_t low = NoCost;
    int32_t high = 0;
    for (int32_t row = lastRow; row >= 1; --row) {
        low = column < low ? column : low;
        high = column > high ? column : high;
        RemovePixelInRow(row, column);
        column = column + columnSteps[row][column];
    }
    low = column < low ? column : low;
    high = column > high ? column : high;
    RemovePixelInRow(0, column);
    removedColumns = removedColumns + 1;
    minColumnCost = NoCost;
    RefreshEnergyColumns(low, high);
}

void TPlainCarver::RemoveRowSeam()
{
    if (removedRows > lastRow)
        return;
    FindRowSeam();
    int32_t row = seamRow;
    int32_t low = NoCost;
    int32_t high = 0;
    for (int32_t column = lastColumn; column >= 1; --column) {
        low = row < low ? row : low;
        high = row > high ? row : high;
        RemovePixelInColumn(row, column);
        row = row + rowSteps[row][column];
    }
    low = row < low ? row : low;
    high = row > high ? row : high;
    RemovePixelInColumn(row, 0);
    removedRows = removedRows + 1;
    minRowCost = NoCost;
    RefreshEnergyRows(low, high);
}
