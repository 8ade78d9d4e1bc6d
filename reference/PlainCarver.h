#pragma once
// The carver written as plainly as its rules read: one cell, one call, one bounds test at a
// time, in the order the rules give. The cells are the carver's cell-by-cell rules
// (CellRules.h) on a TSeamCarver that is never started; what is written here is only the
// order in which the cells are taken, and forward energy's predecessor rules, which the product
// has only in its kernels. The product's energy, searches and removals run the
// vector kernels instead, which share no code with these loops or with those rules, so the
// two can be compared bit for bit.
//
// Surface row 0 is the picture's bottom row, as on the product's work surface: storing the rows
// the other way round would change which seam wins a tie. The picture in use is columns
// removedColumns..lastColumn and rows removedRows..lastRow; everything outside it is black.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "carver/seamCarver.h"
#include "platform/IEBitmap.h"

class TPlainCarver {
public:
    // Copies picture, which must be a 24-bit bitmap of at least 1 x 1 pixels. Everything starts
    // at 0, as in a new carver; Reset then does what the worker's Reset pass does.
    explicit TPlainCarver(const TIEBitmap& picture);
    TPlainCarver(const TPlainCarver&) = delete;   // the carver points into its own pixels
    TPlainCarver& operator=(const TPlainCarver&) = delete;

    // Steering masks as TSeamCarver::SetMasks takes them; the next Reset puts each pixel's
    // weight in place.
    void SetMasks(const TPixelMask& protect, const TPixelMask& remove);

    // Planes as TSeamCarver::SetPlanes takes them: the next Reset puts them in place, and each
    // seam moves their values one byte at a time beside its pixels. An animation's further
    // frames count in the energy (PixelEnergy).
    void SetPlanes(const TPicturePlanes& given) { pristinePlanes = given; }

    // The energy as TSeamCarver::SetEnergy takes it: in effect from the next Reset.
    void SetEnergy(TEnergyKind kind) { requestedEnergy = kind; }

    // Counters to 0, both minima to NoCost, the energy kind set, the weights as the masks give
    // them, the whole energy map computed again.
    void Reset();

    void ComputeEnergy();
    void RefreshEnergyColumns(int32_t first, int32_t last);
    void RefreshEnergyRows(int32_t first, int32_t last);

    void FindColumnSeam();
    void FindRowSeam();

    // With no column (row) left in use they change nothing, as the product does.
    void RemoveColumnSeam();
    void RemoveRowSeam();

    // Marks on the carved picture, as TSeamCarver::MarkInUse and ClearMarksInUse give them:
    // each pixel's weight, and its energy computed again.
    void MarkInUse(const std::vector<TSurfacePoint>& points, TMark mark);
    void ClearMarksInUse();

    TIEBitmap pixels;   // the carved picture, rows from the top as in any TIEBitmap
    TPicturePlanes planes;   // the carved planes, laid out as the pixels
    // Whose cells these are: it carves pixels, and holds the tables and counters below.
    const std::unique_ptr<TSeamCarver> cells;

    const int32_t width;
    const int32_t height;
    const int32_t lastColumn;
    const int32_t lastRow;
    TCarverTable& energy;   // [row][column], surface rows
    TCarverTable& cumulative;
    TCarverTable& rowSteps;
    TCarverTable& columnSteps;
    int32_t& minColumnCost;
    int32_t& minRowCost;
    int32_t& seamColumn;
    int32_t& seamRow;
    int32_t& removedColumns;
    int32_t& removedRows;

    int32_t weightCap = TCarverSteering::protectWeight;   // the protection's share while searching
    TEnergyKind energyKind = TEnergyKind::Gradient;

private:
    // Forward energy, cell by cell, straight from the costs' definitions (carverKernels.h):
    // the cheapest predecessor with its step's cost, which also writes the cell's step.
    // An animation's costs are the largest of its frames', each frame's computed alike.
    bool InUse(int32_t row, int32_t column) const;
    std::array<uint8_t, 3> FramePixelInUse(int32_t frame, int32_t row, int32_t column) const;
    int32_t EdgeDistance(int32_t frame, int32_t row, int32_t column, int32_t rowA,
                         int32_t columnA, int32_t rowB, int32_t columnB) const;
    std::array<int32_t, 3> ForwardStepCosts(int32_t row, int32_t column,
                                            const std::array<int32_t, 4>& across,
                                            const std::array<int32_t, 4>& alongLeft,
                                            const std::array<int32_t, 4>& alongRight) const;
    int32_t ForwardPreviousRowCost(int32_t row, int32_t column);
    int32_t ForwardPreviousColumnCost(int32_t row, int32_t column);
    int32_t PreviousRowCost(int32_t row, int32_t column);
    int32_t PreviousColumnCost(int32_t row, int32_t column);

    std::array<uint8_t, 3> FramePixel(const TCompanionPlane& frame, int32_t row,
                                      int32_t column) const;
    int32_t FrameGradients(const TCompanionPlane& frame, int32_t row, int32_t column) const;
    int32_t PixelEnergy(int32_t row, int32_t column) const;
    int32_t Bias(int32_t row, int32_t column, int32_t cap) const;
    void SetCap(int32_t cap);
    // The rest of a seam's removal with weights: the freed pixels lose their weights.
    void ClearFreedWeights(bool columns);
    // RemovePixelInRow and RemovePixelInColumn for the planes' values.
    void RemoveValueInRow(int32_t row, int32_t column);
    void RemoveValueInColumn(int32_t row, int32_t column);
    uint8_t* Value(TCompanionPlane& plane, int32_t row, int32_t column);

    TPixelMask protectMask;
    TPixelMask removeMask;
    TPicturePlanes pristinePlanes;
    TEnergyKind requestedEnergy = TEnergyKind::Gradient;
};
