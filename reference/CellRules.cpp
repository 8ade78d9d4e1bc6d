#include "CellRules.h"

#include "surface/Varnosurfacebasic.h"
#include "surface/Varnosurfaceien.h"

namespace {
// Predecessors are weighed in this order; with strict comparisons the straight one wins a tie,
// and the left one wins a tie against the right one.
constexpr int32_t neighbourOffsets[3] = {0, -1, +1};
const uint8_t blackPixel[3] = {0, 0, 0};

int32_t SquaredDistance(const uint8_t* a, const uint8_t* b)
{
    int32_t sum = 0;
    for (int k = 0; k < 3; ++k) {
        const int32_t d = int32_t(a[k]) - int32_t(b[k]);
        sum += d * d;
    }
    return sum;
}
}  // namespace

int32_t HorizontalGradient(const TSeamCarver& carver, const TVarnoSurfaceBasic& surface,
                           int32_t row, int32_t column)
{
    const uint8_t* line = surface.bgrRows[row];
    const uint8_t* left = column >= 1 ? line + 3 * (column - 1) : blackPixel;
    const uint8_t* right = column < carver.lastColumn ? line + 3 * (column + 1) : blackPixel;
    return SquaredDistance(left, right);
}

int32_t VerticalGradient(const TSeamCarver& carver, const TVarnoSurfaceBasic& surface,
                         int32_t row, int32_t column)
{
    const uint8_t* up = row >= 1 ? surface.bgrRows[row - 1] + 3 * column : blackPixel;
    const uint8_t* down =
        row < carver.lastRow ? surface.bgrRows[row + 1] + 3 * column : blackPixel;
    return SquaredDistance(up, down);
}

int32_t PreviousRowCost(TSeamCarver& carver, int32_t row, int32_t column)
{
    const int32_t* above = carver.cumulative[row - 1];
    int32_t best = NoCost;
    int32_t step = 0;
    for (const int32_t offset : neighbourOffsets) {
        const int32_t neighbour = column + offset;
        // Removed columns are candidates too: the bounds are the whole surface's.
        if (neighbour < 0 || neighbour > carver.lastColumn)
            continue;
        if (above[neighbour] < best) {   // first candidate wins a tie
            best = above[neighbour];
            step = offset;
        }
    }
    carver.columnSteps[row][column] = step;
    return best;
}

int32_t PreviousColumnCost(TSeamCarver& carver, int32_t row, int32_t column)
{
    int32_t best = NoCost;
    int32_t step = 0;
    for (const int32_t offset : neighbourOffsets) {
        const int32_t neighbour = row + offset;
        if (neighbour < 0 || neighbour > carver.lastRow)
            continue;
        const int32_t value = carver.cumulative[neighbour][column - 1];
        if (value < best) {   // first candidate wins a tie
            best = value;
            step = offset;
        }
    }
    carver.rowSteps[row][column] = step;
    return best;
}

void RemovePixelInRow(TSeamCarver& carver, int32_t row, int32_t column)
{
    uint8_t* line = carver.workSurface->bgrRows[row];
    int32_t* energyRow = carver.energy[row];
    for (int32_t a = column; a > carver.removedColumns; --a) {
        uint8_t* to = line + 3 * a;
        const uint8_t* from = line + 3 * (a - 1);
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        energyRow[a] = energyRow[a - 1];
        if (carver.weights)   // a steering weight goes with its pixel, as the energy does
            (*carver.weights)[row][a] = (*carver.weights)[row][a - 1];
    }
    // The freed pixel joins the black band; its energy entry keeps its value.
    uint8_t* cleared = line + 3 * carver.removedColumns;
    cleared[0] = cleared[1] = cleared[2] = 0;
}

void RemovePixelInColumn(TSeamCarver& carver, int32_t row, int32_t column)
{
    for (int32_t a = row; a > carver.removedRows; --a) {
        uint8_t* to = carver.workSurface->bgrRows[a] + 3 * column;
        const uint8_t* from = carver.workSurface->bgrRows[a - 1] + 3 * column;
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        carver.energy[a][column] = carver.energy[a - 1][column];
        if (carver.weights)
            (*carver.weights)[a][column] = (*carver.weights)[a - 1][column];
    }
    uint8_t* cleared = carver.workSurface->bgrRows[carver.removedRows] + 3 * column;
    cleared[0] = cleared[1] = cleared[2] = 0;
}
