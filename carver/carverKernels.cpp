// The carver's work beside the vector kernels: the scratch area with its helper threads and
// the lanes' hand-over, and the removal of traced seams.
#include "carverKernels.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

// One of the carver's further threads: it sleeps until a search or a removal hands it a task,
// runs it and says so. It lives as long as the scratch, so a seam pays a hand-over, not a
// thread.
class TCarverScratch::THelper {
public:
    THelper() : thread([this] { Serve(); }) {}
    ~THelper()
    {
        {
            std::lock_guard<std::mutex> hold(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }

    void Start(void (*newTask)(void*, int32_t), void* newContext, int32_t newLane)
    {
        {
            std::lock_guard<std::mutex> hold(mutex);
            task = newTask;
            context = newContext;
            lane = newLane;
            done = false;
        }
        changed.notify_all();
    }

    void Finish()
    {
        std::unique_lock<std::mutex> hold(mutex);
        changed.wait(hold, [this] { return done; });
    }

private:
    void Serve()
    {
        std::unique_lock<std::mutex> hold(mutex);
        for (;;) {
            changed.wait(hold, [this] { return stopping || task != nullptr; });
            if (task == nullptr)
                return;   // stopping, with no task left
            void (*const running)(void*, int32_t) = task;
            task = nullptr;
            hold.unlock();
            running(context, lane);
            hold.lock();
            done = true;
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;   // a task, its end, or the end of the helper
    void (*task)(void*, int32_t) = nullptr;
    void* context = nullptr;
    int32_t lane = 0;
    bool done = true;
    bool stopping = false;
    std::thread thread;   // last: it starts once the rest is in place
};

namespace {
// The hardware threads this process may run on: under taskset or a container's CPU set fewer
// than the machine has, and lanes beyond them would only wait for each other's turn.
int32_t UsableThreads()
{
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return int32_t(std::max(1u, std::thread::hardware_concurrency()));
}
}  // namespace

// The lanes' meeting point: a barrier for as many lanes as the run in progress has.
class TCarverScratch::TMeeting {
public:
    explicit TMeeting(int32_t count) : count(count), barrier(count) {}
    const int32_t count;
    std::barrier<> barrier;
};

TCarverScratch::TCarverScratch(int32_t width, int32_t height) : width(width)
{
    const bool large = TableBytes(width, height) >= largeTableBytes;
    blockColumns = large ? WideBlockColumns : NarrowBlockColumns;
    if (const int32_t chosen = ChosenBlockColumns())
        blockColumns = chosen;
    // On fewer than four cores the strips' meetings cost more than a second lane gains: on two
    // cores a 6000 x 4000 picture's vertical seam took 21 to 25 ms on two lanes against 16.4 ms
    // on one, and a horizontal seam 26 to 28 against 24.4 ms.
    // Beyond eight lanes each meeting waits for more of them than the strips gain: on 12 and 15
    // cores a 6000 x 4000 picture's vertical seam took 12.6 to 13.4 ms against 7.7 to 9.7 on
    // eight lanes, its horizontal seam about as long (11.5 against 11.3).
    const int32_t usable = UsableThreads();
    lanes = large && usable >= 4 ? std::min(usable, DefaultMostLanes) : 1;
    if (const int32_t chosen = ChosenSearchLanes())
        lanes = chosen;
    lanes = std::clamp(lanes, 1, MaxLanes);
    // Rows in use plus one above and one below, rounded up to a whole cache line.
    stride = (height + 2 + cacheLineEntries - 1) / cacheLineEntries * cacheLineEntries;
    const size_t roomEntries = size_t(stride) * size_t(3 * blockColumns + 1);
    // A band's runs: each column can close one, each band row close one more at the end.
    const size_t runs = size_t(width) + size_t(height);
    storage.reset(new int32_t[size_t(lanes) * roomEntries + size_t(std::max(width, height)) +
                              6 * runs + size_t(height) + 2]());
    roomStorage.reset(new TSearchRoom[size_t(lanes)]);
    rooms = roomStorage.get();
    for (int32_t lane = 0; lane < lanes; ++lane) {
        TSearchRoom& room = rooms[lane];
        room.energyColumns = storage.get() + size_t(lane) * roomEntries;
        room.costColumns = room.energyColumns + size_t(stride) * size_t(blockColumns);
        room.stepColumns = room.costColumns + size_t(stride) * size_t(blockColumns + 1);
    }
    seamPath = storage.get() + size_t(lanes) * roomEntries;
    bandRuns = seamPath + std::max(width, height);
    bandRunsFrom = bandRuns + 6 * runs;
    if (lanes > 1) {
        stripStorage.reset(new int32_t[size_t(lanes) * 3 * StripRowEntries()]());
        try {
            for (int32_t lane = 1; lane < lanes; ++lane)
                helpers.push_back(std::make_unique<THelper>());
        } catch (const std::system_error&) {
            // No more threads to be had: the lanes are those that started.
            lanes = int32_t(helpers.size()) + 1;
        }
    }
}

TCarverScratch::~TCarverScratch() = default;

void TCarverScratch::UseForward()
{
    if (forwardStorage)
        return;
    // A vector may read a few entries past the last column.
    const size_t rowEntries = size_t(width) + 2 * cacheLineEntries;
    const size_t columnEntries = size_t(stride) * size_t(blockColumns);
    const size_t laneEntries = 9 * rowEntries + 3 * columnEntries;
    forwardStorage.reset(new int32_t[size_t(lanes) * laneEntries]());
    for (int32_t lane = 0; lane < lanes; ++lane) {
        TSearchRoom& room = rooms[lane];
        int32_t* const rows = forwardStorage.get() + size_t(lane) * laneEntries;
        int32_t* const columns = rows + 9 * rowEntries;
        for (int k = 0; k < 3; ++k) {
            room.channelRows[0][k] = rows + size_t(k) * rowEntries;
            room.channelRows[1][k] = rows + size_t(3 + k) * rowEntries;
            room.largestRows[k] = rows + size_t(6 + k) * rowEntries;
            room.forwardColumns[k] = columns + size_t(k) * columnEntries;
        }
    }
}

void TCarverScratch::RunLanes(int32_t count, void (*task)(void*, int32_t), void* context)
{
    for (int32_t lane = 0; lane < count; ++lane)
        rooms[lane].progress.store(0, std::memory_order_relaxed);   // the hand-over publishes it
    if (!meeting || meeting->count != count)
        meeting = std::make_unique<TMeeting>(count);
    for (int32_t lane = 1; lane < count; ++lane)
        helpers[size_t(lane - 1)]->Start(task, context, lane);
    task(context, 0);
    for (int32_t lane = 1; lane < count; ++lane)
        helpers[size_t(lane - 1)]->Finish();
}

void TCarverScratch::MeetLanes()
{
    meeting->barrier.arrive_and_wait();
}

void WaitForProgress(const TSearchRoom& room, int32_t ticket)
{
    int32_t seen = room.progress.load(std::memory_order_acquire);
    while (seen < ticket) {
        room.progress.wait(seen, std::memory_order_acquire);
        seen = room.progress.load(std::memory_order_acquire);
    }
}

void PublishProgress(TSearchRoom& room, int32_t ticket)
{
    room.progress.store(ticket, std::memory_order_release);
    room.progress.notify_one();
}

namespace {
// A plane's part of RemovePixelInRow: the values of surface row `row` from firstColumn up to
// seamColumn move one column on, and the one in firstColumn is cleared.
void ShiftPlaneRow(const TPlaneRows& plane, int32_t row, int32_t firstColumn, int32_t seamColumn)
{
    uint8_t* const line = plane.Row(row);
    const size_t pixel = plane.pixelBytes;
    if (seamColumn > firstColumn)
        std::memmove(line + pixel * size_t(firstColumn + 1), line + pixel * size_t(firstColumn),
                     pixel * size_t(seamColumn - firstColumn));
    std::memset(line + pixel * size_t(firstColumn), 0, pixel);
}

// Rows first..last of a traced vertical seam's removal (RemovePixelInRow), from the top, and
// each row of refreshFirst..refreshLast computed again over the seam's columns low..high as
// soon as the rows around it have moved, while they are still in cache; the next rows to move
// are asked for ahead, as each lies on pages of its own.
struct TColumnSeamRows {
    const TCarverGrid* grid;
    const int32_t* seamColumns;
    int32_t firstColumn;
    int32_t low;
    int32_t high;
    int32_t first;
    int32_t last;
    int32_t refreshFirst;
    int32_t refreshLast;


    void Remove() const
    {
        const TCarverKernels& kernels = CarverKernels();
        for (int32_t row = last; row >= first; --row) {
            if (row - 2 >= first) {
                const int32_t moving = seamColumns[row - 2] - firstColumn;
                const uint8_t* const line = grid->pixelRows[row - 2] + 3 * firstColumn;
                for (int32_t byte = 0; byte < 3 * moving; byte += cacheLineBytes)
                    __builtin_prefetch(line + byte, 1);
                const int32_t* const energies = grid->energy[row - 2] + firstColumn;
                for (int32_t entry = 0; entry < moving; entry += cacheLineEntries)
                    __builtin_prefetch(energies + entry, 1);
                // A trace into the band moves nothing (moving is then 0 or less).
                for (int32_t plane = 0; plane < grid->planeCount && moving > 0; ++plane) {
                    const TPlaneRows& rows = grid->planes[plane];
                    const uint8_t* const values =
                        rows.Row(row - 2) + rows.pixelBytes * size_t(firstColumn);
                    const size_t bytes = rows.pixelBytes * size_t(moving);
                    for (size_t byte = 0; byte < bytes; byte += cacheLineBytes)
                        __builtin_prefetch(values + byte, 1);
                }
            }
            const int32_t column = seamColumns[row];
            uint8_t* const line = grid->pixelRows[row];
            if (column > firstColumn) {
                const size_t moving = size_t(column - firstColumn);
                std::memmove(line + 3 * (firstColumn + 1), line + 3 * firstColumn, 3 * moving);
                int32_t* const energyRow = grid->energy[row];
                std::memmove(energyRow + firstColumn + 1, energyRow + firstColumn,
                             sizeof(int32_t) * moving);
            }
            // The freed pixel joins the black band; its energy entry keeps its value.
            std::memset(line + 3 * firstColumn, 0, 3);
            for (int32_t plane = 0; plane < grid->planeCount; ++plane)
                ShiftPlaneRow(grid->planes[plane], row, firstColumn, column);
            // Rows row..last hold their final pixels: the row above this one can be computed.
            if (row + 1 >= refreshFirst && row + 1 <= refreshLast)
                kernels.energyRect(*grid, row + 1, row + 1, low, high);
        }
    }
};
}  // namespace

TSeamSpan TraceColumnSeam(const TCarverGrid& grid, int32_t seamColumn, int32_t* seamColumns)
{
    // A step leads at most one column aside, so the entries some rows further on lie within a
    // line or two of this one: asking for them early keeps the trace from waiting on memory row
    // after row.
    constexpr int32_t traceAhead = 8;
    int32_t column = seamColumn;
    TSeamSpan span{NoCost, 0};
    for (int32_t row = grid.lastRow; row >= 0; --row) {
        if (row >= traceAhead) {
            const int32_t* const ahead = grid.columnSteps[row - traceAhead];
            __builtin_prefetch(ahead + std::max(column - traceAhead, 0));
            __builtin_prefetch(ahead + std::min(column + traceAhead, grid.lastColumn));
        }
        span.low = std::min(span.low, column);
        span.high = std::max(span.high, column);
        seamColumns[row] = column;
        // The step stored for the cell being left leads to the seam's cell in the row below.
        if (row > 0)
            column += grid.columnSteps[row][column];
    }
    return span;
}

TSeamSpan RemoveTracedColumnSeam(const TCarverGrid& grid, TCarverScratch& scratch,
                                 int32_t firstColumn, int32_t seamColumn)
{
    // The trace first, for the band to compute again.
    int32_t* const seamColumns = scratch.seamPath;
    const TSeamSpan span = TraceColumnSeam(grid, seamColumn, seamColumns);
    const int32_t low = span.low;
    const int32_t high = span.high;
    // With several lanes each takes a run of the rows and computes them again but the first
    // and the last of its run, whose neighbours another lane moves: those are computed once
    // every lane has moved its rows. Each run holds a few rows (four at least).
    const TCarverKernels& kernels = CarverKernels();
    const int32_t runs = std::min(scratch.lanes, (grid.lastRow + 1) / 4);
    if (runs > 1) {
        struct TRuns {
            const TCarverGrid* grid;
            const int32_t* seamColumns;
            int32_t firstColumn, low, high, runs;
            int32_t First(int32_t run) const
            {
                return int32_t(int64_t(grid->lastRow + 1) * run / runs);
            }
            static void Run(void* context, int32_t lane)
            {
                const TRuns& all = *static_cast<const TRuns*>(context);
                const int32_t first = all.First(lane);
                const int32_t last = all.First(lane + 1) - 1;
                const int32_t refreshLast = last == all.grid->lastRow ? last : last - 1;
                TColumnSeamRows{all.grid, all.seamColumns, all.firstColumn, all.low, all.high,
                                first, last, first + 1, refreshLast}
                    .Remove();
            }
        } all{&grid, seamColumns, firstColumn, low, high, runs};
        scratch.RunLanes(runs, &TRuns::Run, &all);
        for (int32_t run = 1; run < runs; ++run) {
            const int32_t first = all.First(run);
            kernels.energyRect(grid, first - 1, first, low, high);
        }
    } else {
        TColumnSeamRows{&grid, seamColumns, firstColumn, low, high, 0, grid.lastRow, 1,
                        grid.lastRow}
            .Remove();
    }
    kernels.energyRect(grid, 0, 0, low, high);
    return span;
}

// The stretches of columns where a horizontal seam lies at or above each band row base + 1..high
// (rows in seamRows, clamped to base..high), grouped by row: runs[2 * i] and runs[2 * i + 1]
// are a run's first and last column, and the runs of row base + 1 + level are those from
// runsFrom[level] to runsFrom[level + 1]. As the seam moves at most one row from one column to
// the next, a walk along it opens a run where it climbs to a row and closes one where it leaves
// it: one pass over the columns instead of one per band row.
void FindBandRuns(int32_t lastColumn, const int32_t* seamRows, int32_t base, int32_t high,
                  int32_t* runs, int32_t* runsFrom)
{
    const int32_t levels = high - base;
    int32_t* const opened = runsFrom;   // while walking: where each row's current run began
    int32_t* const found = runs + 2 * (size_t(lastColumn) + 1 + size_t(levels));
    int32_t foundCount = 0;             // runs as found: row level, first, last
    const auto levelAt = [&](int32_t column) {
        return std::min(std::max(seamRows[column], base), high) - base;   // 0..levels
    };
    int32_t previous = levelAt(0);
    for (int32_t level = 0; level < previous; ++level)
        opened[level] = 0;
    for (int32_t column = 1; column <= lastColumn; ++column) {
        const int32_t level = levelAt(column);
        if (level > previous) {
            opened[previous] = column;
        } else if (level < previous) {
            found[3 * foundCount] = level;
            found[3 * foundCount + 1] = opened[level];
            found[3 * foundCount + 2] = column - 1;
            ++foundCount;
        }
        previous = level;
    }
    for (int32_t level = 0; level < previous; ++level) {
        found[3 * foundCount] = level;
        found[3 * foundCount + 1] = opened[level];
        found[3 * foundCount + 2] = lastColumn;
        ++foundCount;
    }
    // Grouped by row, a counting sort.
    for (int32_t level = 0; level <= levels; ++level)
        runsFrom[level] = 0;
    for (int32_t run = 0; run < foundCount; ++run)
        ++runsFrom[found[3 * run] + 1];
    for (int32_t level = 1; level <= levels; ++level)
        runsFrom[level] += runsFrom[level - 1];
    int32_t* const next = found + 3 * size_t(foundCount);   // fill positions, one per row
    for (int32_t level = 0; level < levels; ++level)
        next[level] = runsFrom[level];
    for (int32_t run = 0; run < foundCount; ++run) {
        const int32_t at = next[found[3 * run]]++;
        runs[2 * at] = found[3 * run + 1];
        runs[2 * at + 1] = found[3 * run + 2];
    }
}

namespace {
// A plane's part of a band row's move: row target takes row target - 1's values over the runs
// runs..runsEnd (FindBandRuns), where the seam lies at or above it.
void MovePlaneRuns(const TPlaneRows& plane, int32_t target, const int32_t* runs,
                   const int32_t* runsEnd)
{
    uint8_t* const to = plane.Row(target);
    const uint8_t* const from = plane.Row(target - 1);
    const size_t pixel = plane.pixelBytes;
    for (; runs < runsEnd; runs += 2)
        std::memcpy(to + pixel * size_t(runs[0]), from + pixel * size_t(runs[0]),
                    pixel * size_t(runs[1] - runs[0] + 1));
}
}  // namespace

// Rows first..last of table move one row down (row r + 1 takes row r's entries) by their
// pointers; row first keeps its entries, in the buffer that row last leaves.
void RotateRowsDown(int32_t** table, int32_t first, int32_t last, size_t width)
{
    int32_t* const freed = table[last];
    std::memmove(table + first + 1, table + first, sizeof(int32_t*) * size_t(last - first));
    table[first] = freed;
    std::memcpy(freed, table[first + 1], sizeof(int32_t) * width);
}

TSeamSpan TraceRowSeam(const TCarverGrid& grid, int32_t seamRow, int32_t* seamRows)
{
    // Asking early for the entries a few columns on: they lie in the rows within as many rows
    // of this one, one line each.
    constexpr int32_t traceAhead = 4;
    int32_t row = seamRow;
    TSeamSpan span{NoCost, 0};
    for (int32_t column = grid.lastColumn; column >= 0; --column) {
        if (column >= traceAhead)
            for (int32_t near = std::max(row - traceAhead, 0);
                 near <= std::min(row + traceAhead, grid.lastRow); ++near)
                __builtin_prefetch(grid.rowSteps[near] + column - traceAhead);
        span.low = std::min(span.low, row);
        span.high = std::max(span.high, row);
        seamRows[column] = row;
        if (column > 0)
            row += grid.rowSteps[row][column];
    }
    return span;
}

namespace {
// A horizontal seam's removal split by columns, each lane a part of every row: within a column
// the cells move exactly as on one thread (row by row from the top, each row read before it is
// written), and no two lanes touch a column's cells, so the result is the same bit for bit. The
// energy rows that move whole move by their pointers, which all columns share: that is done
// once, by lane 0, after the lanes have met, when every one has read row low (the band's last
// reader). The band's energies are then computed again, each lane over its columns, as every
// pixel is final by then; row low, whose pointer lane 0 has just changed, by lane 0 alone, and
// the rows above it, whose pointers stay, by every lane while lane 0 turns the others.
struct TRowSeamParts {
    const TCarverGrid* grid;
    TCarverScratch* scratch;
    int32_t firstRow;
    int32_t low;
    int32_t high;
    int32_t base;   // band rows above it move in runs (FindBandRuns)
    int32_t parts;

    // A part's first column, on a whole table line of energies, as the strips' (and at least
    // one line wide: parts are taken only where every one has a line).
    int32_t PartFirst(int32_t part) const
    {
        const int32_t columns = grid->lastColumn + 1;
        if (part == parts)
            return columns;
        const int32_t at = int32_t(int64_t(columns) * part / parts);
        return at / cacheLineEntries * cacheLineEntries;
    }

    static void Run(void* context, int32_t lane)
    {
        static_cast<const TRowSeamParts*>(context)->Remove(lane);
    }

    void Remove(int32_t lane) const
    {
        const TCarverGrid& g = *grid;
        const int32_t first = PartFirst(lane);
        const int32_t last = PartFirst(lane + 1) - 1;
        const size_t count = size_t(last - first + 1);
        const int32_t* const runs = scratch->bandRuns;
        const int32_t* const runsFrom = scratch->bandRunsFrom;
        for (int32_t target = high; target > firstRow; --target) {
            if (target - 2 >= firstRow) {   // the rows to come lie on pages of their own
                const uint8_t* const pixels = g.pixelRows[target - 2] + 3 * size_t(first);
                for (size_t byte = 0; byte < 3 * count; byte += cacheLineBytes)
                    __builtin_prefetch(pixels + byte);
                if (target - 2 >= low) {
                    const int32_t* const energies = g.energy[target - 2] + first;
                    for (size_t entry = 0; entry < count; entry += cacheLineEntries)
                        __builtin_prefetch(energies + entry);
                }
            }
            uint8_t* const to = g.pixelRows[target];
            const uint8_t* const from = g.pixelRows[target - 1];
            if (target <= low) {
                std::memcpy(to + 3 * size_t(first), from + 3 * size_t(first), 3 * count);
                for (int32_t plane = 0; plane < g.planeCount; ++plane) {
                    const TPlaneRows& rows = g.planes[plane];
                    const size_t at = rows.pixelBytes * size_t(first);
                    std::memcpy(rows.Row(target) + at, rows.Row(target - 1) + at,
                                rows.pixelBytes * count);
                }
                continue;
            }
            int32_t* const energyTo = g.energy[target];
            const int32_t* const energyFrom = g.energy[target - 1];
            const int32_t* const runsEnd = runs + 2 * runsFrom[target - base];
            for (const int32_t* run = runs + 2 * runsFrom[target - base - 1]; run < runsEnd;
                 run += 2) {
                const int32_t runFirst = std::max(run[0], first);
                const int32_t runLast = std::min(run[1], last);
                if (runFirst > runLast)
                    continue;
                const size_t at = size_t(runFirst);
                const size_t cells = size_t(runLast - runFirst + 1);
                std::memcpy(to + 3 * at, from + 3 * at, 3 * cells);
                std::memcpy(energyTo + at, energyFrom + at, sizeof(int32_t) * cells);
                for (int32_t plane = 0; plane < g.planeCount; ++plane) {
                    const TPlaneRows& rows = g.planes[plane];
                    std::memcpy(rows.Row(target) + rows.pixelBytes * at,
                                rows.Row(target - 1) + rows.pixelBytes * at,
                                rows.pixelBytes * cells);
                }
            }
        }
        std::memset(g.pixelRows[firstRow] + 3 * size_t(first), 0, 3 * count);
        for (int32_t plane = 0; plane < g.planeCount; ++plane) {
            const TPlaneRows& rows = g.planes[plane];
            std::memset(rows.Row(firstRow) + rows.pixelBytes * size_t(first), 0,
                        rows.pixelBytes * count);
        }
        scratch->MeetLanes();   // every pixel is final, and row low has been read
        const TCarverKernels& kernels = CarverKernels();
        if (low <= firstRow) {   // nothing moves by its pointer
            kernels.energyRect(g, low, high, first, last);
            return;
        }
        if (lane == 0) {
            RotateRowsDown(g.energy, firstRow, low, size_t(g.lastColumn) + 1);
            kernels.energyRect(g, low, low, 0, g.lastColumn);
        }
        kernels.energyRect(g, low + 1, high, first, last);
    }
};
}  // namespace

TSeamSpan RemoveTracedRowSeam(const TCarverGrid& grid, TCarverScratch& scratch, int32_t firstRow,
                              int32_t seamRow)
{
    int32_t* const seamRows = scratch.seamPath;
    const TSeamSpan span = TraceRowSeam(grid, seamRow, seamRows);
    const int32_t low = span.low;
    const int32_t high = span.high;
    // Each column moves its cells from firstRow up to the seam one row on. Row by row from the
    // top, so that every row is read before it is written: a row at or below the seam's lowest
    // point moves whole, a row within the seam's band only where the seam lies at or above it.
    // Each row of the band is computed again (RefreshEnergyRows) as soon as the rows around it
    // are final, while they are still in cache.
    // The energy rows that move whole move by their pointers: a pixel row is a row of the view's
    // bitmap and must be copied, but the energy table is the carver's own, and passing a
    // pointer on saves reading and writing about half the table for every seam. Row firstRow,
    // which keeps its energies, takes the freed row and a copy of them.
    const int32_t base = std::max(low, firstRow);   // band rows above it move in runs
    int32_t* const runsFrom = scratch.bandRunsFrom;
    if (high > base)
        FindBandRuns(grid.lastColumn, seamRows, base, high, scratch.bandRuns, runsFrom);
    // On several lanes where every lane gets a table line of columns at least.
    const int32_t parts = std::min(scratch.lanes, (grid.lastColumn + 1) / cacheLineEntries);
    if (parts > 1) {
        TRowSeamParts all{&grid, &scratch, firstRow, low, high, base, parts};
        scratch.RunLanes(parts, &TRowSeamParts::Run, &all);
        return span;
    }
    const TCarverKernels& kernels = CarverKernels();
    const size_t width = size_t(grid.lastColumn) + 1;
    int32_t refreshRow = high;   // the highest row of the band still to compute
    for (int32_t target = high; target > firstRow; --target) {
        if (target - 2 >= firstRow) {   // the rows to come lie on pages of their own
            const uint8_t* const pixels = grid.pixelRows[target - 2];
            for (size_t byte = 0; byte < 3 * width; byte += cacheLineBytes)
                __builtin_prefetch(pixels + byte);
            if (target - 2 >= low) {   // energies are read only where the band moves them
                const int32_t* const energies = grid.energy[target - 2];
                for (size_t entry = 0; entry < width; entry += cacheLineEntries)
                    __builtin_prefetch(energies + entry);
            }
        }
        uint8_t* const to = grid.pixelRows[target];
        const uint8_t* const from = grid.pixelRows[target - 1];
        if (target <= low) {
            if (target == low)   // the band's rows have read row low: the energies can move
                RotateRowsDown(grid.energy, firstRow, low, width);
            std::memcpy(to, from, 3 * width);
            for (int32_t plane = 0; plane < grid.planeCount; ++plane) {
                const TPlaneRows& rows = grid.planes[plane];
                std::memcpy(rows.Row(target), rows.Row(target - 1), rows.pixelBytes * width);
            }
        } else {
            int32_t* const energyTo = grid.energy[target];
            const int32_t* const energyFrom = grid.energy[target - 1];
            const int32_t* const runsBegin = scratch.bandRuns + 2 * runsFrom[target - base - 1];
            const int32_t* const runsEnd = scratch.bandRuns + 2 * runsFrom[target - base];
            const int32_t* run = runsBegin;
            for (; run < runsEnd; run += 2) {
                const size_t first = size_t(run[0]);
                const size_t count = size_t(run[1] - run[0] + 1);
                std::memcpy(to + 3 * first, from + 3 * first, 3 * count);
                std::memcpy(energyTo + first, energyFrom + first, sizeof(int32_t) * count);
            }
            for (int32_t plane = 0; plane < grid.planeCount; ++plane)
                MovePlaneRuns(grid.planes[plane], target, runsBegin, runsEnd);
        }
        // Rows target..lastRow hold their final pixels now.
        for (; refreshRow > target && refreshRow >= low; --refreshRow)
            kernels.energyRect(grid, refreshRow, refreshRow, 0, grid.lastColumn);
    }
    // Every column clears its pixel in the first row in use; the energies there stay.
    std::memset(grid.pixelRows[firstRow], 0, 3 * width);
    for (int32_t plane = 0; plane < grid.planeCount; ++plane) {
        const TPlaneRows& rows = grid.planes[plane];
        std::memset(rows.Row(firstRow), 0, rows.pixelBytes * width);
    }
    if (refreshRow >= low)
        kernels.energyRect(grid, low, refreshRow, 0, grid.lastColumn);
    return span;
}
