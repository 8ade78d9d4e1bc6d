// Undo's side of TSeamCarver: copying the whole carver between two seams and putting such a
// copy back, and marks given to the pixels of a carved picture.
#include "carverSnapshot.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <mutex>

#include "carver/carverKernels.h"
#include "carver/seamCarver.h"
#include "platform/Exception.h"
#include "surface/Varnosurfaceien.h"

namespace {
std::vector<int32_t> CopyTable(const TCarverTable& table, int32_t width, int32_t height)
{
    std::vector<int32_t> copy(size_t(width) * size_t(height));
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(&copy[size_t(row) * size_t(width)], table[row], sizeof(int32_t) * size_t(width));
    return copy;
}

void PutTable(const std::vector<int32_t>& copy, TCarverTable& table, int32_t width, int32_t height)
{
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(table[row], &copy[size_t(row) * size_t(width)], sizeof(int32_t) * size_t(width));
}
}  // namespace

size_t TCarverSnapshot::Bytes() const
{
    const size_t tables = energy.size() + cumulative.size() + rowSteps.size() + columnSteps.size() +
                          steering.weights.size() + lastSeam.size() + columnRequests.size() +
                          rowRequests.size();
    return sizeof(*this) + pixels.size() + sizeof(int32_t) * tables +
           steering.protectMask.marks.size() + steering.removeMask.marks.size() + seams.Bytes();
}

std::shared_ptr<const TCarverSnapshot> TSeamCarver::Snapshot() const
{
    std::lock_guard hold(carverLock);
    auto snapshot = std::make_shared<TCarverSnapshot>();
    const size_t rowBytes = 3 * size_t(width);
    snapshot->pixels.resize(rowBytes * size_t(height));
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(&snapshot->pixels[size_t(row) * rowBytes], workSurface->bgrRows[row], rowBytes);
    snapshot->energy = CopyTable(energy, width, height);
    snapshot->cumulative = CopyTable(cumulative, width, height);
    snapshot->rowSteps = CopyTable(rowSteps, width, height);
    snapshot->columnSteps = CopyTable(columnSteps, width, height);
    snapshot->steering = steering.Save();
    snapshot->seams = seamLog;
    snapshot->lastSeam.assign(scratch->seamPath, scratch->seamPath + std::max(width, height));
    snapshot->lastSeamVertical = lastSeamVertical;
    snapshot->minColumnCost = minColumnCost;
    snapshot->minRowCost = minRowCost;
    snapshot->seamColumn = seamColumn;
    snapshot->seamRow = seamRow;
    snapshot->removedColumns = removedColumns;
    snapshot->removedRows = removedRows;
    snapshot->energyKind = int32_t(energyKind);
    snapshot->requestedEnergy = int32_t(requestedEnergy);
    snapshot->columnRequests =
        Unserved(columnRequests, columnRequestCount, columnRequestNext, CarveColumns);
    snapshot->rowRequests = Unserved(rowRequests, rowRequestCount, rowRequestNext, CarveRows);
    snapshot->mode = mode.load();
    return snapshot;
}

void TSeamCarver::Restore(const TCarverSnapshot& snapshot)
{
    if (snapshot.pixels.size() != 3 * size_t(width) * size_t(height))
        throw Exception("A snapshot of another picture cannot be restored.");
    {
        std::lock_guard hold(carverLock);
        const size_t rowBytes = 3 * size_t(width);
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(workSurface->bgrRows[row], &snapshot.pixels[size_t(row) * rowBytes], rowBytes);
        PutTable(snapshot.energy, energy, width, height);
        PutTable(snapshot.cumulative, cumulative, width, height);
        PutTable(snapshot.rowSteps, rowSteps, width, height);
        PutTable(snapshot.columnSteps, columnSteps, width, height);
        steering.Load(snapshot.steering);
        seamLog = snapshot.seams;
        std::copy(snapshot.lastSeam.begin(), snapshot.lastSeam.end(), scratch->seamPath);
        lastSeamVertical = snapshot.lastSeamVertical;
        minColumnCost = snapshot.minColumnCost;
        minRowCost = snapshot.minRowCost;
        seamColumn = snapshot.seamColumn;
        seamRow = snapshot.seamRow;
        removedColumns = snapshot.removedColumns;
        removedRows = snapshot.removedRows;
        energyKind = TEnergyKind(snapshot.energyKind);
        requestedEnergy = TEnergyKind(snapshot.requestedEnergy);
        if (requestedEnergy == TEnergyKind::Forward || energyKind == TEnergyKind::Forward)
            scratch->UseForward();
        // The queues hold at most RequestCapacity entries, and a snapshot holds fewer.
        columnRequestCount = int32_t(snapshot.columnRequests.size());
        std::copy(snapshot.columnRequests.begin(), snapshot.columnRequests.end(), columnRequests);
        rowRequestCount = int32_t(snapshot.rowRequests.size());
        std::copy(snapshot.rowRequests.begin(), snapshot.rowRequests.end(), rowRequests);
        columnRequestNext = rowRequestNext = 0;
        servingMode = Idle;
        servedSeams = 0;
        // A batch under way is left at its next look at the lock, its request forgotten: the
        // queues above are the ones to serve now.
        ++restores;
        mode.store(snapshot.mode);
    }
    WakeWorker();
}

void TSeamCarver::MarkInUse(std::span<const TSurfacePoint> points, TMark mark)
{
    std::lock_guard hold(carverLock);
    for (const TSurfacePoint point : points)
        if (point.row < removedRows || point.row > lastRow || point.column < removedColumns ||
            point.column > lastColumn)
            throw Exception("A mark outside the picture in use cannot be given.");
    steering.MarkPoints(points, mark);
    if (!steering.Steers())
        return;
    // An energy in use is its pixel's gradients and its weight, so only the marked pixels' own
    // energies change.
    const TCarverGrid grid = Grid();
    for (const TSurfacePoint point : points)
        CarverKernels().energyRect(grid, point.row, point.row, point.column, point.column);
}

void TSeamCarver::ClearMarksInUse()
{
    std::lock_guard hold(carverLock);
    if (!steering.Steers())
        return;
    steering.ClearPoints(removedColumns, removedRows);
    CarverKernels().energyRect(Grid(), removedRows, lastRow, removedColumns, lastColumn);
}
