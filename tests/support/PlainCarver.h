#pragma once
// The carver written as plainly as its rules read: one cell, one call, one bounds test at a
// time, in the order the rules give. It works on its own copy of a picture and shares no code
// with TSeamCarver, so that the product's fast loops can be compared with it bit for bit.
//
// Surface row 0 is the picture's bottom row, as on the product's work surface: storing the rows
// the other way round would change which seam wins a tie. The picture in use is columns
// removedColumns..lastColumn and rows removedRows..lastRow; everything outside it is black.
#include <cstdint>
#include <vector>

#include "platform/IEBitmap.h"

class TPlainCarver {
public:
    static constexpr int32_t NoCost = 999999999;

    // Copies picture, which must be a 24-bit bitmap of at least 1 x 1 pixels. Everything starts
    // at 0, as in a new carver; Reset then does what the worker's Reset pass does.
    explicit TPlainCarver(const TIEBitmap& picture);
    TPlainCarver(const TPlainCarver&) = delete;   // its row table points into its own pixels
    TPlainCarver& operator=(const TPlainCarver&) = delete;

    // Counters to 0, both minima to NoCost, the whole energy map computed again.
    void Reset();

    int32_t HorizontalGradient(int32_t row, int32_t column) const;
    int32_t VerticalGradient(int32_t row, int32_t column) const;
    void ComputeEnergy();
    void RefreshEnergyColumns(int32_t first, int32_t last);
    void RefreshEnergyRows(int32_t first, int32_t last);

    void FindColumnSeam();
    void FindRowSeam();
    int32_t PreviousRowCost(int32_t row, int32_t column);
    int32_t PreviousColumnCost(int32_t row, int32_t column);

    // With no column (row) left in use they change nothing, as the product does.
    void RemoveColumnSeam();
    void RemoveRowSeam();
    void RemovePixelInRow(int32_t row, int32_t column);
    void RemovePixelInColumn(int32_t row, int32_t column);

    // Channel k of the pixel at surface (row, column).
    uint8_t& Channel(int32_t row, int32_t column, int32_t k);
    uint8_t Channel(int32_t row, int32_t column, int32_t k) const;

    TIEBitmap pixels;   // the carved picture, rows from the top as in any TIEBitmap
    const int32_t width;
    const int32_t height;
    const int32_t lastColumn;
    const int32_t lastRow;
    std::vector<std::vector<int32_t>> energy;   // [row][column], surface rows
    std::vector<std::vector<int32_t>> cumulative;
    std::vector<std::vector<int32_t>> rowSteps;
    std::vector<std::vector<int32_t>> columnSteps;
    int32_t minColumnCost = 0;
    int32_t minRowCost = 0;
    int32_t seamColumn = 0;
    int32_t seamRow = 0;
    int32_t removedColumns = 0;
    int32_t removedRows = 0;

private:
    int32_t PixelEnergy(int32_t row, int32_t column) const;

    std::vector<uint8_t*> surfaceRows;   // [row]: the picture's row lastRow - row
};
