#include "PlainCarver.h"

#include <algorithm>
#include <array>

#include "reference/CellRules.h"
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

void TPlainCarver::SetMasks(const TPixelMask& protect, const TPixelMask& remove)
{
    cells->SetMasks(protect, remove);   // the weight table, which the cell rules move
    protectMask = protect;
    removeMask = remove;
}

void TPlainCarver::Reset()
{
    removedColumns = 0;
    removedRows = 0;
    minColumnCost = NoCost;
    minRowCost = NoCost;
    energyKind = requestedEnergy;
    planes = pristinePlanes;
    if (cells->weights) {
        // Removal wins where both masks mark; mask rows run from the top, surface rows from the
        // bottom.
        weightCap = TCarverSteering::protectWeight;
        for (int32_t row = 0; row <= lastRow; ++row)
            for (int32_t column = 0; column <= lastColumn; ++column) {
                const size_t at = size_t(lastRow - row) * size_t(width) + size_t(column);
                int32_t weight = 0;
                if (!protectMask.marks.empty() && protectMask.marks[at])
                    weight = TCarverSteering::protectWeight;
                if (!removeMask.marks.empty() && removeMask.marks[at])
                    weight = cells->steering.removeWeight;
                (*cells->weights)[row][column] = weight;
            }
    }
    ComputeEnergy();
}

// ---------------------------------------------------------------------------------------------
// Energy map

int32_t TPlainCarver::Bias(int32_t row, int32_t column, int32_t cap) const
{
    if (!cells->weights)
        return 0;
    const int32_t weight = (*cells->weights)[row][column];
    return weight < cap ? weight : cap;
}

// A further frame's pixel as the energy sees it: its colour over white, B, G, R as the
// carver's pixels; black outside the picture in use, where the carver's pixels are black.
std::array<uint8_t, 3> TPlainCarver::FramePixel(const TCompanionPlane& frame, int32_t row,
                                                int32_t column) const
{
    if (!InUse(row, column))
        return {0, 0, 0};
    const uint8_t* rgba = frame.Row(lastRow - row) + 4 * size_t(column);
    return {FlattenOnWhite(rgba[2], rgba[3]), FlattenOnWhite(rgba[1], rgba[3]),
            FlattenOnWhite(rgba[0], rgba[3])};
}

// The frame's two gradients at the pixel, its neighbours past the surface's edge black, as
// HorizontalGradient and VerticalGradient take them from the carver's pixels.
int32_t TPlainCarver::FrameGradients(const TCompanionPlane& frame, int32_t row,
                                     int32_t column) const
{
    const std::array<uint8_t, 3> black{0, 0, 0};
    const std::array<uint8_t, 3> left = column >= 1 ? FramePixel(frame, row, column - 1) : black;
    const std::array<uint8_t, 3> right =
        column < lastColumn ? FramePixel(frame, row, column + 1) : black;
    const std::array<uint8_t, 3> up = row >= 1 ? FramePixel(frame, row - 1, column) : black;
    const std::array<uint8_t, 3> down = row < lastRow ? FramePixel(frame, row + 1, column) : black;
    int32_t sum = 0;
    for (int k = 0; k < 3; ++k)
        sum += (left[k] - right[k]) * (left[k] - right[k]) + (up[k] - down[k]) * (up[k] - down[k]);
    return sum;
}

// With masks, what the searches see: the gradients plus the pixel's weight, at most weightCap.
// An animation's gradients are the largest of its frames': the carver's pixels are the first
// frame, the planes hold the others. With forward energy the pixels of every frame count in
// the steps instead (ForwardStepCosts), and only the weight is left.
int32_t TPlainCarver::PixelEnergy(int32_t row, int32_t column) const
{
    if (energyKind == TEnergyKind::Forward)
        return Bias(row, column, weightCap);
    int32_t gradients = HorizontalGradient(*cells, *cells->workSurface, row, column) +
                        VerticalGradient(*cells, *cells->workSurface, row, column);
    for (const TCompanionPlane& frame : planes.frames)
        gradients = std::max(gradients, FrameGradients(frame, row, column));
    return gradients + Bias(row, column, weightCap);
}

// The protection's share of every energy in use, from weightCap to cap.
void TPlainCarver::SetCap(int32_t cap)
{
    for (int32_t row = removedRows; row <= lastRow; ++row)
        for (int32_t column = removedColumns; column <= lastColumn; ++column)
            energy[row][column] += Bias(row, column, cap) - Bias(row, column, weightCap);
    weightCap = cap;
}

// The pixels just freed (the first column, or row, in use before the seam) keep the energy and
// the weight that moved there; they lose the weight and its share of the energy.
void TPlainCarver::ClearFreedWeights(bool columns)
{
    if (columns)
        for (int32_t row = 0; row <= lastRow; ++row) {
            energy[row][removedColumns] -= Bias(row, removedColumns, weightCap);
            (*cells->weights)[row][removedColumns] = 0;
        }
    else
        for (int32_t column = 0; column <= lastColumn; ++column) {
            energy[removedRows][column] -= Bias(removedRows, column, weightCap);
            (*cells->weights)[removedRows][column] = 0;
        }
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

bool TPlainCarver::InUse(int32_t row, int32_t column) const
{
    return row >= removedRows && row <= lastRow && column >= removedColumns &&
           column <= lastColumn;
}

// A pixel of frame `frame` of the picture in use: the carver's own pixels for frame 0, a
// further frame's, flattened, for the others.
std::array<uint8_t, 3> TPlainCarver::FramePixelInUse(int32_t frame, int32_t row,
                                                     int32_t column) const
{
    if (frame > 0)
        return FramePixel(planes.frames[size_t(frame - 1)], row, column);
    const uint8_t* bgr = cells->workSurface->bgrRows[row] + 3 * column;
    return {bgr[0], bgr[1], bgr[2]};
}

// d in frame `frame` of the neighbours of (row, column) at (rowA, columnA) and (rowB,
// columnB); a neighbour outside the picture in use is the pixel at (row, column) itself, the
// edge repeated.
int32_t TPlainCarver::EdgeDistance(int32_t frame, int32_t row, int32_t column, int32_t rowA,
                                   int32_t columnA, int32_t rowB, int32_t columnB) const
{
    if (!InUse(rowA, columnA)) {
        rowA = row;
        columnA = column;
    }
    if (!InUse(rowB, columnB)) {
        rowB = row;
        columnB = column;
    }
    const std::array<uint8_t, 3> a = FramePixelInUse(frame, rowA, columnA);
    const std::array<uint8_t, 3> b = FramePixelInUse(frame, rowB, columnB);
    int32_t sum = 0;
    for (int k = 0; k < 3; ++k)
        sum += (int32_t(a[k]) - int32_t(b[k])) * (int32_t(a[k]) - int32_t(b[k]));
    return sum;
}

// The costs of the steps straight, from the left and from the right into (row, column), the
// new edge across and the one along: in each frame C_U = d(across), C_L = C_U + d(alongLeft),
// C_R = C_U + d(alongRight), and an animation's cost of a step is the largest of its frames'.
// A cell outside the picture in use costs 0 on every step.
std::array<int32_t, 3> TPlainCarver::ForwardStepCosts(int32_t row, int32_t column,
                                                      const std::array<int32_t, 4>& across,
                                                      const std::array<int32_t, 4>& alongLeft,
                                                      const std::array<int32_t, 4>& alongRight) const
{
    if (!InUse(row, column))
        return {0, 0, 0};
    const int32_t frames = 1 + int32_t(planes.frames.size());
    const auto d = [&](int32_t frame, const std::array<int32_t, 4>& pair) {
        return EdgeDistance(frame, row, column, pair[0], pair[1], pair[2], pair[3]);
    };
    std::array<int32_t, 3> largest = {0, 0, 0};
    for (int32_t frame = 0; frame < frames; ++frame) {
        const int32_t straight = d(frame, across);
        largest[0] = std::max(largest[0], straight);
        largest[1] = std::max(largest[1], straight + d(frame, alongLeft));
        largest[2] = std::max(largest[2], straight + d(frame, alongRight));
    }
    return largest;
}

// Predecessors in the order straight, left, right; the first one wins a tie.
int32_t TPlainCarver::ForwardPreviousRowCost(int32_t row, int32_t column)
{
    const std::array<int32_t, 3> stepCosts =
        ForwardStepCosts(row, column, {row, column - 1, row, column + 1},
                         {row - 1, column, row, column - 1}, {row - 1, column, row, column + 1});
    const int32_t offsets[3] = {0, -1, +1};
    int32_t best = NoCost;
    int32_t step = 0;
    for (int i = 0; i < 3; ++i) {
        const int32_t neighbour = column + offsets[i];
        if (neighbour < 0 || neighbour > lastColumn)
            continue;
        const int32_t value = cumulative[row - 1][neighbour] + stepCosts[size_t(i)];
        if (value < best) {
            best = value;
            step = offsets[i];
        }
    }
    columnSteps[row][column] = step;
    return best;
}

int32_t TPlainCarver::ForwardPreviousColumnCost(int32_t row, int32_t column)
{
    const std::array<int32_t, 3> stepCosts =
        ForwardStepCosts(row, column, {row - 1, column, row + 1, column},
                         {row, column - 1, row - 1, column}, {row, column - 1, row + 1, column});
    const int32_t offsets[3] = {0, -1, +1};
    int32_t best = NoCost;
    int32_t step = 0;
    for (int i = 0; i < 3; ++i) {
        const int32_t neighbour = row + offsets[i];
        if (neighbour < 0 || neighbour > lastRow)
            continue;
        const int32_t value = cumulative[neighbour][column - 1] + stepCosts[size_t(i)];
        if (value < best) {
            best = value;
            step = offsets[i];
        }
    }
    rowSteps[row][column] = step;
    return best;
}

int32_t TPlainCarver::PreviousRowCost(int32_t row, int32_t column)
{
    return energyKind == TEnergyKind::Forward ? ForwardPreviousRowCost(row, column)
                                              : ::PreviousRowCost(*cells, row, column);
}

int32_t TPlainCarver::PreviousColumnCost(int32_t row, int32_t column)
{
    return energyKind == TEnergyKind::Forward ? ForwardPreviousColumnCost(row, column)
                                              : ::PreviousColumnCost(*cells, row, column);
}

void TPlainCarver::FindColumnSeam()
{
    for (int32_t column = removedColumns; column <= width - 1; ++column)
        cumulative[0][column] = energy[0][column];
    for (int32_t row = 1; row <= height - 1; ++row) {
        const int32_t* energyRow = energy[row];
        int32_t* costs = cumulative[row];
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

void TPlainCarver::RemoveColumnSeam()
{
    if (removedColumns > lastColumn)
        return;
    // With weights or forward energy, the removed band's leftover costs are no candidates;
    // with weights, where no seam stays below NoCost the search runs again with the protection
    // lowered.
    bool blocked = false;
    if (!cells->weights && energyKind == TEnergyKind::Forward && removedColumns >= 1)
        for (int32_t row = 0; row <= lastRow; ++row)
            cumulative[row][removedColumns - 1] = NoCost;
    if (cells->weights) {
        if (removedColumns >= 1)
            for (int32_t row = 0; row <= lastRow; ++row)
                cumulative[row][removedColumns - 1] = NoCost;
        FindColumnSeam();
        blocked = lastRow >= 1 && minColumnCost == NoCost;
        if (blocked) {
            SetCap(cells->steering.softProtectWeight);
            FindColumnSeam();
        }
    } else {
        FindColumnSeam();
    }
    int32_t column = seamColumn;
    int32_t low = NoCost;
    int32_t high = 0;
    for (int32_t row = lastRow; row >= 1; --row) {
        low = column < low ? column : low;
        high = column > high ? column : high;
        RemovePixelInRow(*cells, row, column);
        RemoveValueInRow(row, column);
        column = column + columnSteps[row][column];
    }
    low = column < low ? column : low;
    high = column > high ? column : high;
    RemovePixelInRow(*cells, 0, column);
    RemoveValueInRow(0, column);
    if (cells->weights)
        ClearFreedWeights(true);
    removedColumns = removedColumns + 1;
    minColumnCost = NoCost;
    RefreshEnergyColumns(low, high);
    if (blocked)
        SetCap(TCarverSteering::protectWeight);
}

void TPlainCarver::RemoveRowSeam()
{
    if (removedRows > lastRow)
        return;
    bool blocked = false;
    if (!cells->weights && energyKind == TEnergyKind::Forward && removedRows >= 1)
        for (int32_t column = 0; column <= lastColumn; ++column)
            cumulative[removedRows - 1][column] = NoCost;
    if (cells->weights) {
        if (removedRows >= 1)
            for (int32_t column = 0; column <= lastColumn; ++column)
                cumulative[removedRows - 1][column] = NoCost;
        FindRowSeam();
        blocked = lastColumn >= 1 && minRowCost == NoCost;
        if (blocked) {
            SetCap(cells->steering.softProtectWeight);
            FindRowSeam();
        }
    } else {
        FindRowSeam();
    }
    int32_t row = seamRow;
    int32_t low = NoCost;
    int32_t high = 0;
    for (int32_t column = lastColumn; column >= 1; --column) {
        low = row < low ? row : low;
        high = row > high ? row : high;
        RemovePixelInColumn(*cells, row, column);
        RemoveValueInColumn(row, column);
        row = row + rowSteps[row][column];
    }
    low = row < low ? row : low;
    high = row > high ? row : high;
    RemovePixelInColumn(*cells, row, 0);
    RemoveValueInColumn(row, 0);
    if (cells->weights)
        ClearFreedWeights(false);
    removedRows = removedRows + 1;
    minRowCost = NoCost;
    RefreshEnergyRows(low, high);
    if (blocked)
        SetCap(TCarverSteering::protectWeight);
}

// ---------------------------------------------------------------------------------------------
// Planes

// The value of surface row `row`: plane rows run from the top.
uint8_t* TPlainCarver::Value(TCompanionPlane& plane, int32_t row, int32_t column)
{
    return plane.Row(lastRow - row) + plane.PixelBytes() * size_t(column);
}

void TPlainCarver::RemoveValueInRow(int32_t row, int32_t column)
{
    for (TCompanionPlane* plane : planes.All()) {
        for (int32_t a = column; a > removedColumns; --a)
            for (size_t byte = 0; byte < plane->PixelBytes(); ++byte)
                Value(*plane, row, a)[byte] = Value(*plane, row, a - 1)[byte];
        for (size_t byte = 0; byte < plane->PixelBytes(); ++byte)
            Value(*plane, row, removedColumns)[byte] = 0;
    }
}

void TPlainCarver::RemoveValueInColumn(int32_t row, int32_t column)
{
    for (TCompanionPlane* plane : planes.All()) {
        for (int32_t a = row; a > removedRows; --a)
            for (size_t byte = 0; byte < plane->PixelBytes(); ++byte)
                Value(*plane, a, column)[byte] = Value(*plane, a - 1, column)[byte];
        for (size_t byte = 0; byte < plane->PixelBytes(); ++byte)
            Value(*plane, removedRows, column)[byte] = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Marks on the carved picture

void TPlainCarver::MarkInUse(const std::vector<TSurfacePoint>& points, TMark mark)
{
    if (!cells->weights) {
        if (mark == Unmarked)
            return;
        cells->steering.weights = std::make_unique<TCarverTable>(width, height);
    }
    const int32_t weight = mark == Protected   ? TCarverSteering::protectWeight
                           : mark == Removed ? cells->steering.removeWeight
                                             : 0;
    for (const TSurfacePoint point : points) {
        (*cells->weights)[point.row][point.column] = weight;
        energy[point.row][point.column] = PixelEnergy(point.row, point.column);
    }
}

void TPlainCarver::ClearMarksInUse()
{
    if (!cells->weights)
        return;
    for (int32_t row = removedRows; row <= lastRow; ++row)
        for (int32_t column = removedColumns; column <= lastColumn; ++column) {
            (*cells->weights)[row][column] = 0;
            energy[row][column] = PixelEnergy(row, column);
        }
}
