// Steering the carver with masks: the weights that protect pixels or mark them for removal,
// and the seam removals that keep the weights with their pixels.
#include "seamCarver.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "carver/carverKernels.h"
#include "platform/Exception.h"

namespace {
// What a weight adds to its pixel's energy.
int32_t Bias(int32_t weight, int32_t cap) { return std::min(weight, cap); }

bool Empty(const TPixelMask& mask)
{
    return std::none_of(mask.marks.begin(), mask.marks.end(), [](uint8_t mark) { return mark; });
}
}  // namespace

void TSeamCarver::SetMasks(const TPixelMask& protect, const TPixelMask& remove)
{
    for (const TPixelMask* mask : {&protect, &remove})
        if (!mask->marks.empty() &&
            (mask->width != width || mask->height != height ||
             mask->marks.size() != size_t(width) * size_t(height)))
            throw Exception("The " + std::string(mask == &protect ? "protect" : "remove") +
                            " mask is " + std::to_string(mask->width) + " x " +
                            std::to_string(mask->height) + " pixels, but the picture is " +
                            std::to_string(width) + " x " + std::to_string(height) + ".");
    std::lock_guard hold(carverLock);
    if (Empty(protect) && Empty(remove)) {
        weights.reset();
        protectMask = {};
        removeMask = {};
        return;
    }
    if (!weights)
        weights = std::make_unique<TCarverTable>(width, height);
    protectMask = Empty(protect) ? TPixelMask{} : protect;
    removeMask = Empty(remove) ? TPixelMask{} : remove;
}

void TSeamCarver::FillWeights()
{
    weightCap = protectWeight;
    for (int32_t row = 0; row <= lastRow; ++row) {
        const size_t pictureRow = size_t(lastRow - row);   // surface row 0 is the bottom row
        const uint8_t* const protect =
            protectMask.marks.empty() ? nullptr : &protectMask.marks[pictureRow * size_t(width)];
        const uint8_t* const remove =
            removeMask.marks.empty() ? nullptr : &removeMask.marks[pictureRow * size_t(width)];
        int32_t* const weightRow = (*weights)[row];
        for (int32_t column = 0; column <= lastColumn; ++column)
            weightRow[column] = remove && remove[column]     ? removeWeight
                                : protect && protect[column] ? protectWeight
                                                             : 0;
    }
}

TMarkedExtent TSeamCarver::MarkedExtent() const
{
    TExtentBuilder extent;
    if (!weights)
        return extent.Extent();
    for (int32_t row = removedRows; row <= lastRow; ++row) {
        const int32_t* const weightRow = (*weights)[row];
        for (int32_t column = removedColumns; column <= lastColumn; ++column)
            if (weightRow[column] < 0)
                extent.Add(row, column);
    }
    return extent.Extent();
}

// Swaps the protection's share of every energy in use from one cap to another. Outside the
// picture in use every weight is 0, so nothing there changes.
void TSeamCarver::Rebias(int32_t fromCap, int32_t toCap)
{
    for (int32_t row = removedRows; row <= lastRow; ++row) {
        const int32_t* const weightRow = (*weights)[row];
        int32_t* const energyRow = energy[row];
        for (int32_t column = removedColumns; column <= lastColumn; ++column)
            energyRow[column] += Bias(weightRow[column], toCap) - Bias(weightRow[column], fromCap);
    }
    weightCap = toCap;
}

void TSeamCarver::RemoveWeightedColumnSeam()
{
    // A step into the removed band takes the first pixel in use of that row at the band's
    // leftover cost, which knows nothing of that pixel's weight: with weights, the band is no
    // candidate.
    if (removedColumns >= 1)
        for (int32_t row = 0; row <= lastRow; ++row)
            cumulative[row][removedColumns - 1] = NoCost;
    FindColumnSeam();
    // No seam below NoCost: every one crosses protected pixels (a surface one row high scans
    // no end at all, and needs no second look).
    const bool blocked = lastRow >= 1 && minColumnCost == NoCost;
    if (blocked) {
        Rebias(protectWeight, softProtectWeight);
        FindColumnSeam();
    }
    // Pixels and energies go as without weights, the band's energies computed from the pixels
    // alone; then the weights follow the seam as the removal traced it, the freed pixels lose
    // theirs, and the band gets its weights added.
    TCarverGrid bare = Grid();
    bare.weights = nullptr;
    const TSeamSpan span = RemoveTracedColumnSeam(bare, *scratch, removedColumns, seamColumn);
    const int32_t* const seamTrace = scratch->seamPath;
    const int32_t low = span.low;
    const int32_t high = span.high;
    const int32_t cleared = removedColumns;
    for (int32_t row = 0; row <= lastRow; ++row) {
        int32_t* const weightRow = (*weights)[row];
        const int32_t seam = seamTrace[row];
        if (seam > cleared)
            std::memmove(weightRow + cleared + 1, weightRow + cleared,
                         sizeof(int32_t) * size_t(seam - cleared));
        int32_t* const energyRow = energy[row];
        if (cleared < low || cleared > high)   // its energy came along with the weight
            energyRow[cleared] -= Bias(weightRow[cleared], weightCap);
        weightRow[cleared] = 0;
        for (int32_t band = low; band <= high; ++band)
            energyRow[band] += Bias(weightRow[band], weightCap);
    }
    ++removedColumns;
    minColumnCost = NoCost;
    if (blocked)
        Rebias(softProtectWeight, protectWeight);
}

void TSeamCarver::RemoveWeightedRowSeam()
{
    if (removedRows >= 1)
        std::fill_n(cumulative[removedRows - 1], width, NoCost);
    FindRowSeam();
    const bool blocked = lastColumn >= 1 && minRowCost == NoCost;
    if (blocked) {
        Rebias(protectWeight, softProtectWeight);
        FindRowSeam();
    }
    TCarverGrid bare = Grid();
    bare.weights = nullptr;
    const TSeamSpan span = RemoveTracedRowSeam(bare, *scratch, removedRows, seamRow);
    const int32_t* const seamTrace = scratch->seamPath;
    const int32_t low = span.low;
    const int32_t high = span.high;
    const int32_t cleared = removedRows;
    // Row by row from the top, so that each row is read before it is written.
    for (int32_t target = high; target > cleared; --target) {
        int32_t* const to = (*weights)[target];
        const int32_t* const from = (*weights)[target - 1];
        for (int32_t column = 0; column <= lastColumn; ++column)
            if (seamTrace[column] >= target)
                to[column] = from[column];
    }
    int32_t* const clearedWeights = (*weights)[cleared];
    int32_t* const clearedEnergies = energy[cleared];
    for (int32_t column = 0; column <= lastColumn; ++column) {
        if (cleared < low || cleared > high)
            clearedEnergies[column] -= Bias(clearedWeights[column], weightCap);
        clearedWeights[column] = 0;
    }
    for (int32_t band = low; band <= high; ++band) {
        const int32_t* const weightRow = (*weights)[band];
        int32_t* const energyRow = energy[band];
        for (int32_t column = 0; column <= lastColumn; ++column)
            energyRow[column] += Bias(weightRow[column], weightCap);
    }
    ++removedRows;
    minRowCost = NoCost;
    if (blocked)
        Rebias(softProtectWeight, protectWeight);
}
