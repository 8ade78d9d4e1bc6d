#pragma once
// Everything a carver's further results depend on, copied at a moment between two seams: the
// pixels, the four tables with their removed bands (the searches read the bands' old entries),
// the steering's weights and masks, the counters, the energy kinds, the seams removed since the
// Reset pass, and the requests still waiting, with the seams of the one under way that are
// still to come. Putting it back (TSeamCarver::Restore) makes the carver what it was, bit for
// bit, and the worker carries on with those requests: Undo and Redo in one copy each way,
// without a search.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "carver/carverSteering.h"
#include "carver/seamLog.h"

struct TCarverSnapshot {
    std::vector<uint8_t> pixels;   // the surface's rows, three bytes a pixel, row 0 first
    std::vector<int32_t> energy;   // the tables, row after row
    std::vector<int32_t> cumulative;
    std::vector<int32_t> rowSteps;
    std::vector<int32_t> columnSteps;
    TCarverSteering::TSaved steering;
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
