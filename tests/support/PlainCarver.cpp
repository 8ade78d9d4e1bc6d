/*
 * Carves one seam at a time by dynamic programming over an energy map, with plain loops over whole
 * rows and columns. Gradients, predecessor costs and pixel removal are calls on the TSeamCarver in
 * cells. Reset must come before the first removal, since it fills the energy map and sets the
 * minima that the searches compare against. Each removal then searches, walks the seam back from
 * its cheapest end, raises its counter and refreshes the energy the seam touched.
 */
#include "PlainCarver.h"

#include "surface/Varnosurfaceien.h"

TPlainCarver::TPlainCarver(const TIEBitmap& picture)
    : pixels(picture), cells(std::make_unique<TSeamCarver>(true, picture, pixels, nullptr)),
      width(cells->width), height(cells->height), lastColumn(cells->lastColumn),
      lastRow(cells->lastRow), energy(cells->energy), cumulative(cells->cumulative),
      rowSteps(cells->rowSteps), columnSteps(cells->columnSteps),
      minColumnCost(cells->minColumnCost), minRowCost(cells->minRowCost),
      seamColumn(cells->seamColumn), seamRow(cells->seamRow),
      removedColumns(cells->removedColumns), removedRows(cells->removedRows)
{
}

void TPlainCarver::Reset()
{
    removedColumns = 0;
    removedRows = 0;
    // The searches accept only a cost below the minimum, so a minimum left at 0 would never let a
    // seam be chosen.
    minColumnCost = NoCost;
    minRowCost = NoCost;
    ComputeEnergy();
}

// ---------------------------------------------------------------------------------------------
// Energy map

int32_t TPlainCarver::PixelEnergy(int32_t row, int32_t column) const
{
    return cells->HorizontalGradient(*cells->workSurface, row, column) +
           cells->VerticalGradient(*cells->workSurface, row, column);
}

void TPlainCarver::ComputeEnergy()
{
    for (int32_t row = 0; row <= lastRow; ++row) {
        int32_t* energyRow = energy[row];
        for (int32_t column = removedColumns; column <= lastColumn; ++column)
            energyRow[column] = PixelEnergy(row, column);
    }
}

void TPlainCarver::RefreshEnergyColumns(int32_t first, int32_t last)
{
    for (int32_t row = 0; row <= lastRow; ++row) {
        int32_t* energyRow = energy[row];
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

void TPlainCarver::FindColumnSeam()
{
    // Row 0 has no predecessor, so its costs are its energies. Rows start at 0 whatever
    // removedRows is, while columns start at the first one still in use.
    for (int32_t column = removedColumns; column <= width - 1; ++column)
        cumulative[0][column] = energy[0][column];
    for (int32_t row = 1; row <= height - 1; ++row) {
        const int32_t* energyRow = energy[row];
        int32_t* costs = cumulative[row];
        for (int32_t column = removedColumns; column <= width - 1; ++column) {
            const int32_t best = cells->PreviousRowCost(row, column);
            const int32_t cost = energyRow[column] + best;
            costs[column] = cost;
            // Only the last row holds costs of complete seams. The strict comparison gives a tie
            // to the lowest column: costs 7, 5, 5 choose the first 5.
            if (row == lastRow && cost < minColumnCost) {
                minColumnCost = cost;
                seamColumn = column;
            }
        }
    }
}

void TPlainCarver::FindRowSeam()
{
    // The same search turned sideways: column 0 is the seed, costs grow to the right, and a tie in
    // the last column goes to the lowest surface row.
    for (int32_t row = removedRows; row <= height - 1; ++row)
        cumulative[row][0] = energy[row][0];
    for (int32_t column = 1; column <= width - 1; ++column) {
        for (int32_t row = removedRows; row <= height - 1; ++row) {
            const int32_t best = cells->PreviousColumnCost(row, column);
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

void TPlainCarver::RemoveColumnSeam()
{
    // With lastColumn 4, the fifth removal is the last to do anything.
    if (removedColumns > lastColumn)
        return;
    FindColumnSeam();
    int32_t column = seamColumn;
    // low and high start at opposite extremes, so the first column visited replaces both or, at
    // column 0, leaves high correct.
    int32_t low = NoCost;
    int32_t high = 0;
    for (int32_t row = lastRow; row >= 1; --row) {
        low = column < low ? column : low;
        high = column > high ? column : high;
        cells->RemovePixelInRow(row, column);
        // The step leads to the seam's column in the next lower row. The loop stops at row 1
        // because row 0 has no step to follow; its pixel is removed separately.
        column = column + columnSteps[row][column];
    }
    low = column < low ? column : low;
    high = column > high ? column : high;
    cells->RemovePixelInRow(0, column);
    removedColumns = removedColumns + 1;
    // Without this the next search would reject every seam that costs as much as this one or more.
    minColumnCost = NoCost;
    // Comes after the last pixel is removed, because the energy is computed from the surface as it
    // now stands. A seam through columns 5, 4, 4, 3 refreshes columns 3 to 5 in all rows.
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
    // Walks from the right edge to column 1, with rowSteps giving the change of row; column 0 is
    // handled after the loop.
    for (int32_t column = lastColumn; column >= 1; --column) {
        low = row < low ? row : low;
        high = row > high ? row : high;
        cells->RemovePixelInColumn(row, column);
        row = row + rowSteps[row][column];
    }
    low = row < low ? row : low;
    high = row > high ? row : high;
    cells->RemovePixelInColumn(row, 0);
    removedRows = removedRows + 1;
    minRowCost = NoCost;
    RefreshEnergyRows(low, high);
}
