/*
 * Turns the two masks into a table of per-pixel weights that bias the seam search, and keeps that
 * table and the caller's energies in step while seams come out. Masks are stored first and the
 * weights filled from them separately; a grid then takes the table and the cap to the kernels.
 * Weights stay stored at full strength, and weightCap alone decides how much of a protection
 * counts in the energies. Changing the cap or following a removed seam needs the table, so those
 * calls are only for when the steering is on.
 */
#include "carverSteering.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "carver/carverKernels.h"
#include "platform/Exception.h"

namespace {
// What a weight adds to its pixel's energy.
int32_t Bias(int32_t weight, int32_t cap) { return std::min(weight, cap); }

// A mask of the right size without a single mark counts as empty too, just like one with no marks
// array.
bool Empty(const TPixelMask& mask)
{
    return std::none_of(mask.marks.begin(), mask.marks.end(), [](uint8_t mark) { return mark; });
}
}  // namespace

// The initialisers read the parameters, not the members of the same name, which are declared later
// and not yet set. With a longer side of 1024, removeWeight is -262144, so 1024 marked pixels sum
// to exactly -2^28.
TCarverSteering::TCarverSteering(int32_t width, int32_t height)
    : removeWeight(-((int32_t(1) << 28) / std::max(width, height))),
      softProtectWeight(
          std::max<int32_t>((NoCost - 1) / std::max(width, height) - MaxPixelEnergy, 0)),
      width(width), height(height)
{
}

void TCarverSteering::SetMasks(const TPixelMask& protect, const TPixelMask& remove)
{
    // Both masks are checked before anything is stored, so a throw leaves the steering as it was.
    for (const TPixelMask* mask : {&protect, &remove})
        if (!mask->marks.empty() &&
            (mask->width != width || mask->height != height ||
             mask->marks.size() != size_t(width) * size_t(height)))
            throw Exception("The " + std::string(mask == &protect ? "protect" : "remove") +
                            " mask is " + std::to_string(mask->width) + " x " +
                            std::to_string(mask->height) + " pixels, but the picture is " +
                            std::to_string(width) + " x " + std::to_string(height) + ".");
    if (Empty(protect) && Empty(remove)) {
        weights.reset();
        protectMask = {};
        removeMask = {};
        return;
    }
    // A table already there keeps its old weights until FillWeights runs.
    if (!weights)
        weights = std::make_unique<TCarverTable>(width, height);
    // A mask without marks is stored without its array, which lets FillWeights skip it by a null
    // pointer.
    protectMask = Empty(protect) ? TPixelMask{} : protect;
    removeMask = Empty(remove) ? TPixelMask{} : remove;
}

void TCarverSteering::FillWeights()
{
    if (!weights)
        return;
    // A refill while the protection is softened must also return to full strength, or the energies
    // computed next would get the lower cap.
    weightCap = protectWeight;
    const int32_t lastRow = height - 1;
    for (int32_t row = 0; row <= lastRow; ++row) {
        const size_t pictureRow = size_t(lastRow - row);   // surface row 0 is the bottom row
        const uint8_t* const protect =
            protectMask.marks.empty() ? nullptr : &protectMask.marks[pictureRow * size_t(width)];
        const uint8_t* const remove =
            removeMask.marks.empty() ? nullptr : &removeMask.marks[pictureRow * size_t(width)];
        int32_t* const weightRow = (*weights)[row];
        for (int32_t column = 0; column < width; ++column)
            weightRow[column] = remove && remove[column]     ? removeWeight
                                : protect && protect[column] ? protectWeight
                                                             : 0;
    }
}

void TCarverSteering::SteerGrid(TCarverGrid& grid) const
{
    if (!weights)
        return;
    grid.weights = weights->Rows();
    grid.weightCap = weightCap;
}

// Outside the picture in use every weight is 0, so nothing there changes.
void TCarverSteering::Rebias(TCarverTable& energy, int32_t firstColumn, int32_t firstRow,
                             int32_t toCap)
{
    // Only protected pixels change: removal weights and zeros lie below both caps, so their
    // difference is 0. An energy of 50 + NoCost becomes 50 + softProtectWeight when softened, and
    // hardening brings it back exactly.
    for (int32_t row = firstRow; row < height; ++row) {
        const int32_t* const weightRow = (*weights)[row];
        int32_t* const energyRow = energy[row];
        for (int32_t column = firstColumn; column < width; ++column)
            energyRow[column] +=
                Bias(weightRow[column], toCap) - Bias(weightRow[column], weightCap);
    }
    // Set last, because the loop needs the old cap. Asking for the cap already in force adds 0
    // everywhere.
    weightCap = toCap;
}

void TCarverSteering::Soften(TCarverTable& energy, int32_t firstColumn, int32_t firstRow)
{
    Rebias(energy, firstColumn, firstRow, softProtectWeight);
}

void TCarverSteering::Harden(TCarverTable& energy, int32_t firstColumn, int32_t firstRow)
{
    Rebias(energy, firstColumn, firstRow, protectWeight);
}

void TCarverSteering::FollowColumnSeam(TCarverTable& energy, const int32_t* seamTrace,
                                       const TSeamSpan& span, int32_t cleared)
{
    const int32_t low = span.low;
    const int32_t high = span.high;
    for (int32_t row = 0; row < height; ++row) {
        int32_t* const weightRow = (*weights)[row];
        const int32_t seam = seamTrace[row];
        // With cleared 2 and the seam at 5, the weights of columns 2 to 4 move to 3 to 5 and the
        // removed pixel's is overwritten. With the seam at cleared, nothing has to move.
        if (seam > cleared)
            std::memmove(weightRow + cleared + 1, weightRow + cleared,
                         sizeof(int32_t) * size_t(seam - cleared));
        int32_t* const energyRow = energy[row];
        // Taken off before the weight is zeroed, while its size is still known. Inside the band
        // the energy came from the pixels alone and holds no bias to take off.
        if (cleared < low || cleared > high)   // its energy came along with the weight
            energyRow[cleared] -= Bias(weightRow[cleared], weightCap);
        weightRow[cleared] = 0;
        for (int32_t band = low; band <= high; ++band)
            energyRow[band] += Bias(weightRow[band], weightCap);
    }
}

void TCarverSteering::FollowRowSeam(TCarverTable& energy, const int32_t* seamTrace,
                                    const TSeamSpan& span, int32_t cleared)
{
    // No weight above high moves, so high must reach the highest row the seam touches.
    const int32_t low = span.low;
    const int32_t high = span.high;
    // Row by row from the top, so that each row is read before it is written.
    for (int32_t target = high; target > cleared; --target) {
        int32_t* const to = (*weights)[target];
        const int32_t* const from = (*weights)[target - 1];
        // Each column shifts only up to its own seam row: with cleared 2 and the seam at 4, row 4
        // takes row 3's weight and row 3 takes row 2's, while higher rows keep theirs.
        for (int32_t column = 0; column < width; ++column)
            if (seamTrace[column] >= target)
                to[column] = from[column];
    }
    int32_t* const clearedWeights = (*weights)[cleared];
    int32_t* const clearedEnergies = energy[cleared];
    for (int32_t column = 0; column < width; ++column) {
        if (cleared < low || cleared > high)
            clearedEnergies[column] -= Bias(clearedWeights[column], weightCap);
        clearedWeights[column] = 0;
    }
    // Runs after the clearing, so a cleared row inside the band gets 0 added.
    for (int32_t band = low; band <= high; ++band) {
        const int32_t* const weightRow = (*weights)[band];
        int32_t* const energyRow = energy[band];
        for (int32_t column = 0; column < width; ++column)
            energyRow[column] += Bias(weightRow[column], weightCap);
    }
}

TMarkedExtent TCarverSteering::MarkedExtent(int32_t firstColumn, int32_t firstRow) const
{
    TExtentBuilder extent;
    if (!weights)
        return extent.Extent();
    for (int32_t row = firstRow; row < height; ++row) {
        const int32_t* const weightRow = (*weights)[row];
        for (int32_t column = firstColumn; column < width; ++column)
            if (weightRow[column] < 0)
                extent.Add(row, column);
    }
    return extent.Extent();
}

TMarkedLines TCarverSteering::MarkedLines(int32_t firstColumn, int32_t firstRow) const
{
    TMarkedLines lines;
    if (!weights)
        return lines;
    // Indexed by surface column, so the entries before firstColumn simply stay 0.
    std::vector<int32_t> columnCounts(size_t(width), 0);
    for (int32_t row = firstRow; row < height; ++row) {
        const int32_t* const weightRow = (*weights)[row];
        int32_t rowCount = 0;
        for (int32_t column = firstColumn; column < width; ++column)
            if (weightRow[column] < 0) {
                ++rowCount;
                lines.fullestColumn = std::max(lines.fullestColumn, ++columnCounts[size_t(column)]);
            }
        lines.pixels += rowCount;
        lines.fullestRow = std::max(lines.fullestRow, rowCount);
    }
    return lines;
}

TMark TCarverSteering::MarkAt(int32_t row, int32_t column) const
{
    if (!weights)
        return Unmarked;
    // The stored weight ignores the cap, so a pixel still reads as Protected while the protection
    // is softened.
    const int32_t weight = (*weights)[row][column];
    return weight > 0 ? Protected : weight < 0 ? Removed : Unmarked;
}

void TCarverSteering::MarkPoints(std::span<const TSurfacePoint> points, TMark mark)
{
    if (!weights) {
        if (mark == Unmarked)
            return;   // nothing is marked, so nothing to unmark
        weights = std::make_unique<TCarverTable>(width, height);   // zeroed
    }
    // The full weight is stored even under a lowered cap, which is applied only where weights meet
    // energies.
    const int32_t weight = mark == Protected ? protectWeight : mark == Removed ? removeWeight : 0;
    for (const TSurfacePoint point : points)
        (*weights)[point.row][point.column] = weight;
}

void TCarverSteering::ClearPoints(int32_t firstColumn, int32_t firstRow)
{
    if (!weights)
        return;
    // The table itself stays, so the steering remains on with nothing marked.
    for (int32_t row = firstRow; row < height; ++row)
        std::fill((*weights)[row] + firstColumn, (*weights)[row] + width, 0);
}

TCarverSteering::TSaved TCarverSteering::Save() const
{
    TSaved saved;
    saved.steers = weights != nullptr;
    saved.protectMask = protectMask;
    saved.removeMask = removeMask;
    saved.weightCap = weightCap;
    return saved;
}

void TCarverSteering::Load(const TSaved& saved)
{
    // Must come before the caller copies the saved weights back, since the table may only be
    // created here; one already there is reused with its contents untouched.
    if (!saved.steers)
        weights.reset();
    else if (!weights)
        weights = std::make_unique<TCarverTable>(width, height);
    protectMask = saved.protectMask;
    removeMask = saved.removeMask;
    weightCap = saved.weightCap;
}
