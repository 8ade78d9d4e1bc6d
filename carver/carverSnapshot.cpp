// Undo's side of TSeamCarver: copying the whole carver between two seams and putting such a
// copy back, and marks given to the pixels of a carved picture.
#include "carverSnapshot.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include <sys/mman.h>

#include "carver/carverKernels.h"
#include "carver/seamCarver.h"
#include "platform/Exception.h"
#include "surface/Varnosurfaceien.h"

namespace {
void CopyOut(const TCarverTable& table, int32_t* to, int32_t width, int32_t height)
{
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(to + size_t(row) * size_t(width), table[row], sizeof(int32_t) * size_t(width));
}

// Rows that are the same on both sides are left alone, here and in SwapRows: a table the carve
// has not written yet (the rows' steps of a picture carved only across) is still the untouched
// memory the kernel hands out zeroed, and writing it, zeros over zeros, would take it in page
// by page, which on a photograph took several times as long as the whole copy. Comparing reads
// it as the one shared zero page; a row that differs mostly does so from its first entries.
void CopyIn(const int32_t* from, TCarverTable& table, int32_t width, int32_t height)
{
    const size_t rowBytes = sizeof(int32_t) * size_t(width);
    for (int32_t row = 0; row < height; ++row) {
        const int32_t* const source = from + size_t(row) * size_t(width);
        if (std::memcmp(table[row], source, rowBytes) != 0)
            std::memcpy(table[row], source, rowBytes);
    }
}

void SwapRows(int32_t* other, TCarverTable& table, int32_t width, int32_t height)
{
    const size_t rowBytes = sizeof(int32_t) * size_t(width);
    for (int32_t row = 0; row < height; ++row) {
        int32_t* const line = other + size_t(row) * size_t(width);
        if (std::memcmp(table[row], line, rowBytes) != 0)
            std::swap_ranges(table[row], table[row] + width, line);
    }
}

size_t PixelBytes(int32_t width, int32_t height)
{
    // Rounded up to whole entries, so that the tables after the pixels are aligned.
    return (3 * size_t(width) * size_t(height) + 63) / 64 * 64;
}

size_t SnapshotTableBytes(int32_t width, int32_t height)
{
    return sizeof(int32_t) * size_t(width) * size_t(height);
}
}  // namespace

namespace {
// The block of the snapshot that went last, kept for the next one of the same size: fresh
// memory costs its first touch (on a virtual machine here, 2 s for a 6000 x 4000 snapshot with
// small pages, 0.2-0.6 s with huge ones, against 30 ms for the copy itself), and Undo, Redo and
// a full history each take a snapshot as one goes.
struct TSparePool {
    std::mutex mutex;
    uint8_t* bytes = nullptr;
    size_t size = 0;
};
TSparePool& Spare()
{
    static TSparePool spare;
    return spare;
}

std::atomic<int64_t> blocksMapped{0};

void Unmap(uint8_t* bytes, size_t size)
{
    if (bytes)
        munmap(bytes, std::max<size_t>(size, 1));
}
}  // namespace

void DropSpareSnapshotBlock()
{
    uint8_t* spare = nullptr;
    size_t size = 0;
    {
        TSparePool& pool = Spare();
        std::lock_guard hold(pool.mutex);
        spare = std::exchange(pool.bytes, nullptr);
        size = std::exchange(pool.size, 0);
    }
    Unmap(spare, size);
}

int64_t SnapshotBlocksMapped()
{
    return blocksMapped.load(std::memory_order_relaxed);
}

TSnapshotBlock::TSnapshotBlock(size_t bytes) : size(bytes)
{
    {
        TSparePool& spare = Spare();
        std::lock_guard hold(spare.mutex);
        if (spare.bytes && spare.size == bytes) {
            this->bytes = std::exchange(spare.bytes, nullptr);
            return;
        }
    }
    DropSpareSnapshotBlock();   // of another picture's size: it would only wait
    void* const mapped = mmap(nullptr, std::max<size_t>(bytes, 1), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    madvise(mapped, std::max<size_t>(bytes, 1), MADV_HUGEPAGE);
    blocksMapped.fetch_add(1, std::memory_order_relaxed);
    this->bytes = static_cast<uint8_t*>(mapped);
}

TSnapshotBlock::~TSnapshotBlock()
{
    uint8_t* previous = nullptr;
    size_t previousSize = 0;
    {
        TSparePool& spare = Spare();
        std::lock_guard hold(spare.mutex);
        previous = std::exchange(spare.bytes, bytes);
        previousSize = std::exchange(spare.size, size);
    }
    Unmap(previous, previousSize);   // outside the lock: unmapping takes a while
}

TCarverSnapshot::TCarverSnapshot(int32_t width, int32_t height, bool weights)
    : width(width), height(height),
      block(PixelBytes(width, height) + (weights ? 5 : 4) * SnapshotTableBytes(width, height)),
      pixels(block.Data()),
      tables{reinterpret_cast<int32_t*>(block.Data() + PixelBytes(width, height)),
             tables[0] + size_t(width) * size_t(height),
             tables[1] + size_t(width) * size_t(height),
             tables[2] + size_t(width) * size_t(height)},
      weights(weights ? tables[3] + size_t(width) * size_t(height) : nullptr)
{
}

size_t TCarverSnapshot::Bytes() const
{
    return sizeof(*this) + block.Size() + sizeof(int32_t) * (lastSeam.size() + columnRequests.size() + rowRequests.size()) +
           steering.protectMask.marks.size() + steering.removeMask.marks.size() + seams.Bytes() +
           planes.Bytes();
}

std::shared_ptr<TCarverSnapshot> TSeamCarver::Snapshot() const
{
    std::lock_guard hold(carverLock);
    auto snapshot = std::make_shared<TCarverSnapshot>(width, height, steering.Steers());
    const size_t rowBytes = 3 * size_t(width);
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(snapshot->pixels + size_t(row) * rowBytes, workSurface->bgrRows[row], rowBytes);
    const TCarverTable* const own[] = {&energy, &cumulative, &rowSteps, &columnSteps};
    for (size_t table = 0; table < 4; ++table)
        CopyOut(*own[table], snapshot->tables[table], width, height);
    if (weights)
        CopyOut(*weights, snapshot->weights, width, height);
    snapshot->steering = steering.Save();
    snapshot->planes = planes.Save();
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
    if (snapshot.width != width || snapshot.height != height)
        throw Exception("A snapshot of another picture cannot be restored.");
    {
        std::lock_guard hold(carverLock);
        const size_t rowBytes = 3 * size_t(width);
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(workSurface->bgrRows[row], snapshot.pixels + size_t(row) * rowBytes, rowBytes);
        TCarverTable* const own[] = {&energy, &cumulative, &rowSteps, &columnSteps};
        for (size_t table = 0; table < 4; ++table)
            CopyIn(snapshot.tables[table], *own[table], width, height);
        steering.Load(snapshot.steering);
        if (snapshot.weights)
            CopyIn(snapshot.weights, *steering.weights, width, height);
        RestoreFields(snapshot);
    }
    WakeWorker();
}

void TSeamCarver::RestoreFields(const TCarverSnapshot& snapshot)
{
    planes.Load(snapshot.planes);
    seamLog = snapshot.seams;
    std::copy(snapshot.lastSeam.begin(), snapshot.lastSeam.end(), scratch->seamPath);
    lastSeamVertical = snapshot.lastSeamVertical;
    minColumnCost = snapshot.minColumnCost;
    minRowCost = snapshot.minRowCost;
    seamColumn = snapshot.seamColumn;
    seamRow = snapshot.seamRow;
    removedColumns = snapshot.removedColumns;
    removedRows = snapshot.removedRows;
    PublishProgress();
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

bool TSeamCarver::Exchange(TCarverSnapshot& snapshot)
{
    if (snapshot.width != width || snapshot.height != height)
        throw Exception("A snapshot of another picture cannot be restored.");
    {
        std::lock_guard hold(carverLock);
        if ((snapshot.weights != nullptr) != (weights != nullptr))
            return false;
        const size_t rowBytes = 3 * size_t(width);
        for (int32_t row = 0; row < height; ++row) {
            uint8_t* const line = workSurface->bgrRows[row];
            std::swap_ranges(line, line + rowBytes, snapshot.pixels + size_t(row) * rowBytes);
        }
        TCarverTable* const own[] = {&energy, &cumulative, &rowSteps, &columnSteps};
        for (size_t table = 0; table < 4; ++table)
            SwapRows(snapshot.tables[table], *own[table], width, height);
        if (snapshot.weights)
            SwapRows(snapshot.weights, *steering.weights, width, height);
        // The rest is small beside those: what the carver is now, as Snapshot copies it, kept
        // aside while the snapshot's goes in.
        TCarverSteering::TSaved steeringNow = steering.Save();
        TCarverPlanes::TSaved planesNow = planes.Save();
        TSeamLog seamsNow = seamLog;
        std::vector<int32_t> lastSeamNow(scratch->seamPath,
                                         scratch->seamPath + std::max(width, height));
        const bool lastSeamVerticalNow = lastSeamVertical;
        const int32_t minColumnCostNow = minColumnCost;
        const int32_t minRowCostNow = minRowCost;
        const int32_t seamColumnNow = seamColumn;
        const int32_t seamRowNow = seamRow;
        const int32_t removedColumnsNow = removedColumns;
        const int32_t removedRowsNow = removedRows;
        const TEnergyKind energyKindNow = energyKind;
        const TEnergyKind requestedEnergyNow = requestedEnergy;
        std::vector<int32_t> columnRequestsNow =
            Unserved(columnRequests, columnRequestCount, columnRequestNext, CarveColumns);
        std::vector<int32_t> rowRequestsNow =
            Unserved(rowRequests, rowRequestCount, rowRequestNext, CarveRows);
        const int32_t modeNow = mode.load();
        steering.Load(snapshot.steering);   // the same weights table: both have one, or neither
        RestoreFields(snapshot);
        snapshot.steering = std::move(steeringNow);
        snapshot.planes = std::move(planesNow);
        snapshot.seams = std::move(seamsNow);
        snapshot.lastSeam = std::move(lastSeamNow);
        snapshot.lastSeamVertical = lastSeamVerticalNow;
        snapshot.minColumnCost = minColumnCostNow;
        snapshot.minRowCost = minRowCostNow;
        snapshot.seamColumn = seamColumnNow;
        snapshot.seamRow = seamRowNow;
        snapshot.removedColumns = removedColumnsNow;
        snapshot.removedRows = removedRowsNow;
        snapshot.energyKind = int32_t(energyKindNow);
        snapshot.requestedEnergy = int32_t(requestedEnergyNow);
        snapshot.columnRequests = std::move(columnRequestsNow);
        snapshot.rowRequests = std::move(rowRequestsNow);
        snapshot.mode = modeNow;
    }
    WakeWorker();
    return true;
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
