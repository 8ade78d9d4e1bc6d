#pragma once
// Everything a carver's further results depend on, copied at a moment between two seams: the
// pixels, the four tables with their removed bands (the searches read the bands' old entries),
// the steering's weights and masks, the planes that ride the seams, the counters, the energy kinds, the seams removed since the
// Reset pass, and the requests still waiting, with the seams of the one under way that are
// still to come. Putting it back (TSeamCarver::Restore) makes the carver what it was, bit for
// bit, and the worker carries on with those requests: Undo and Redo in one copy each way,
// without a search.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "carver/carverPlanes.h"
#include "carver/carverSteering.h"
#include "carver/seamLog.h"

// Memory for a snapshot's pixels and tables: one mapping, backed by huge pages where the kernel
// can, because a photograph's snapshot is hundreds of megabytes taken when a step begins, and
// touching that much fresh memory a small page at a time takes far longer than copying it. The
// block of the snapshot that went last is kept for the next one of its size.
class TSnapshotBlock {
public:
    explicit TSnapshotBlock(size_t bytes);
    ~TSnapshotBlock();
    TSnapshotBlock(const TSnapshotBlock&) = delete;
    TSnapshotBlock& operator=(const TSnapshotBlock&) = delete;
    uint8_t* Data() const { return bytes; }
    size_t Size() const { return size; }

private:
    uint8_t* bytes = nullptr;
    size_t size = 0;
};

// Lets go of the block kept for the next snapshot: its picture has gone.
void DropSpareSnapshotBlock();
// How many blocks have been mapped afresh in this process, those taken over from the spare one
// not counted: what a test counts to see that a step back or forth took no fresh memory.
int64_t SnapshotBlocksMapped();

struct TCarverSnapshot {
    // Room for a surface of width x height, with a weights table or without.
    TCarverSnapshot(int32_t width, int32_t height, bool weights);

    const int32_t width;
    const int32_t height;
    const TSnapshotBlock block;
    // In the block: the surface's rows, three bytes a pixel, row 0 first, then the tables row
    // after row: energy, cumulative, rowSteps, columnSteps and, when the steering is on, the
    // weights (null otherwise).
    uint8_t* const pixels;
    int32_t* const tables[4];
    int32_t* const weights;
    TCarverSteering::TSaved steering;   // its masks and cap; the weights are above
    TCarverPlanes::TSaved planes;
    TSeamLog seams;
    std::vector<int32_t> lastSeam;
    bool lastSeamVertical = true;

    int32_t minColumnCost = 0;
    int32_t minRowCost = 0;
    int32_t seamColumn = 0;
    int32_t seamRow = 0;
    int32_t removedColumns = 0;
    int32_t removedRows = 0;
    int32_t energyKind = 0;
    int32_t requestedEnergy = 0;

    std::vector<int32_t> columnRequests;   // those not yet served, the one under way first
    std::vector<int32_t> rowRequests;
    int32_t mode = 0;

    // What it holds, in bytes.
    size_t Bytes() const;
};
