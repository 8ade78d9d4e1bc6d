#pragma once
// The carver's inner loops: the energy of a rectangle, the two seam searches and the removal of
// a traced seam, written for vector units and for the order in which the tables lie in memory.
// Every loop gives exactly the results of the carver's cell-by-cell rules (HorizontalGradient,
// PreviousRowCost, RemovePixelInRow and the others, in reference/CellRules.h): the same
// candidate order, the same strict comparisons, the same borders (the whole surface's, so that
// removed columns and rows stay candidates at whatever the tables hold there). Only the order of
// independent work and the width of each step differ.
//
// The energy and the searches come in one version per instruction set (SSE2, AVX2, AVX-512),
// plus one in the compiler's generic vectors for every other processor (and for x86-64 builds
// configured with CARVER_PORTABLE=ON), chosen once when the program first needs them: the
// processor's widest one wins. The removals
// move memory with memmove and memcpy. All take the carver's tables as row tables and allocate
// nothing: they borrow a scratch area made with the carver.
//
// A large picture's searches and removals run on several threads (TCarverScratch::lanes, by
// default the processor's hardware threads); everything else runs on the calling thread.
// The horizontal search goes block after block of columns, each block needing the last column
// of costs of the block before: the lanes take the blocks in turn, each following the one
// before a window of rows behind, so that all read and write the tables at once. The vertical
// search gives each lane a strip of columns: the strips meet at a barrier every few rows
// (MinMeetRows), and in between each strip computes, in rows of its own, the cells beyond
// its edges that its own cells depend on (one column more on each side for every row still to
// go before the meeting), so that no strip waits for its neighbour's row; with forward energy
// as well, whose cells read the pixels around them, which no search changes. The removal of a
// vertical seam gives each lane a run of rows, that of a horizontal seam a part of the columns
// of every row. A photograph's seams are bound by memory, and one core moves only part of what
// all of them move together.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "carver/carverConstants.h"

// A plane that rides the seams (carverPlanes.h), as the removals move it: pixelBytes a value,
// rows of rowBytes from the top of the picture, so that surface row 0 is the plane's last row.
struct TPlaneRows {
    uint8_t* bottomRow;
    size_t rowBytes;
    size_t pixelBytes;
    uint8_t* Row(int32_t surfaceRow) const
    {
        return bottomRow - ptrdiff_t(surfaceRow) * ptrdiff_t(rowBytes);
    }
};

// The carver's pixels and tables as the kernels see them: row tables, surface row 0 first.
struct TCarverGrid {
    uint8_t* const* pixelRows;   // 3 bytes a pixel, B, G, R
    // RemoveTracedRowSeam moves whole energy rows by exchanging their pointers in this table,
    // so a row's pointer is good until the next horizontal seam is removed.
    int32_t** energy;
    int32_t* const* cumulative;
    int32_t* const* rowSteps;
    int32_t* const* columnSteps;
    int32_t lastColumn;
    int32_t lastRow;
    // A carver steered by masks: each energy computed gets its pixel's weight added, at most
    // weightCap. Null when no mask is set: the energies are the pixels' alone.
    int32_t* const* weights = nullptr;
    int32_t weightCap = 0;
    // Forward energy: an energy is the pixel's weight alone (0 without masks), and the searches
    // add the forward cost of each step. The costs count only pixels of the picture in use,
    // columns firstColumnInUse..lastColumn of rows firstRowInUse..lastRow.
    bool forward = false;
    int32_t firstColumnInUse = 0;
    int32_t firstRowInUse = 0;
    // The planes that ride the seams: the removals move their values exactly as the pixels,
    // and clear them where the pixels are cleared. None while the picture has no planes.
    const TPlaneRows* planes = nullptr;
    int32_t planeCount = 0;
    // An animation: its frames in all (1 for a still picture, pixelRows being the first) and
    // the further ones flattened onto white, 3 bytes a pixel as pixelRows, each a row table
    // like it (frameRows[0] is the second frame). The gradient energy of a pixel is then the
    // largest of its frames' energies, so that the seams go where no frame has much to lose and
    // an object keeps its energy wherever it stands in any frame; the weights are added after.
    // The flattened frames ride among the planes, cleared to black where the pixels are.
    // Likewise each of forward energy's step costs is the largest of that step's costs in
    // every frame.
    const uint8_t* const* const* frameRows = nullptr;
    int32_t frameCount = 1;
};

// The forward costs. d(p, q) is the sum over the three channels of the squared differences of
// pixels p and q, as in the gradient energy, so a cost is at most 2 x 3 x 255^2 = 390150, the
// largest energy, and the masks' weights and NoCost keep their meaning. A neighbour outside the
// picture in use (past the surface's edge or in a removed band) is taken as the nearest pixel
// in use on that side, which is the seam's own pixel: the edge is repeated, so at the first
// column f in use C_U below is d(I(row, f), I(row, f + 1)), and 0 in a picture one column wide.
// Counting no edge there instead would make a seam down the first column cost nothing, and
// forward energy would only ever crop that side. A cell outside the picture in use costs 0 on
// every step. For a vertical seam through (row, column) with its pixel I(row, column):
//   straight from (row - 1, column):   C_U = d(I(row, column - 1), I(row, column + 1))
//   from (row - 1, column - 1):        C_L = C_U + d(I(row - 1, column), I(row, column - 1))
//   from (row - 1, column + 1):        C_R = C_U + d(I(row - 1, column), I(row, column + 1))
// and for a horizontal seam through (row, column) from the column before:
//   straight from (row, column - 1):   C_U = d(I(row - 1, column), I(row + 1, column))
//   from (row - 1, column - 1):        C_L = C_U + d(I(row, column - 1), I(row - 1, column))
//   from (row + 1, column - 1):        C_R = C_U + d(I(row, column - 1), I(row + 1, column))
// A candidate costs its cumulative cost plus its step's cost; the cheapest is taken with the
// same order and strict comparisons as without, and a candidate at NoCost or more is never
// taken. The cell's cost is then its energy (its weight) plus that candidate's. In an animation
// of F frames each of the three is the largest of that step's costs in every frame, each
// frame's taken as above from its own pixels: C = max(C(frame 0), ..., C(frame F - 1)), so that
// a step that breaks an edge in any one frame costs that edge.

// One thread's working room in the horizontal search: a block of columns of the tables, turned
// so that each column lies in consecutive memory.
struct TSearchRoom {
    // Column k of a block starts at k * stride (TCarverScratch::stride) and holds the rows from
    // one above the first row in use to one below the last.
    int32_t* energyColumns = nullptr;   // blockColumns columns
    int32_t* costColumns = nullptr;     // blockColumns + 1 columns: the block's left neighbour first
    int32_t* stepColumns = nullptr;     // blockColumns columns
    // Forward energy's step costs C_U, C_L and C_R, laid out as energyColumns (UseForward).
    int32_t* forwardColumns[3] = {};
    // Forward energy's rows of the vertical search, made by UseForward, at the columns' own
    // indices: the three channels of two pixel rows as int32 entries (a row's and the one above
    // it), and an animation's largest step costs C_U, C_L and C_R of a row. Each lane's strip
    // has its own.
    int32_t* channelRows[2][3] = {};
    int32_t* largestRows[3] = {};
    // With several lanes: how far this room's searches have come, as a count over the whole
    // search, so that it only grows: rows 1..r of the last cost column of the search's block b
    // are final at b * (rows in use + 1) + r. Read and written only through the functions
    // below.
    std::atomic<int32_t> progress{0};
};

// Working room of the horizontal search and removal, made once with the carver: a room for
// each thread of the search, and the rows of a traced horizontal seam. The kernels see only
// the raw pointers.
class TCarverScratch {
public:
    // The search reads and writes a block's part of every table row, each part on a page of
    // its own. While the tables fit in the caches one line a row is best (the least scratch).
    // Tables that live in memory (largeTableBytes and more) are taken four lines a row: a
    // single line from every row is the slowest way to read memory, where a short run of
    // neighbouring lines comes nearly at the price of one (horizontal seams of a 6000 x 4000
    // picture about two thirds as long).
    static constexpr int32_t NarrowBlockColumns = cacheLineEntries;
    static constexpr int32_t WideBlockColumns = 4 * cacheLineEntries;

    TCarverScratch(int32_t width, int32_t height);
    ~TCarverScratch();

    int32_t blockColumns = NarrowBlockColumns;   // one of the two above
    // Threads of the searches and the removals: for tables that live in memory
    // (largeTableBytes and more) the processor's hardware threads up to DefaultMostLanes, else
    // 1, unless UseCarverSearchLanes chose a number; at most MaxLanes.
    static constexpr int32_t MaxLanes = 64;
    static constexpr int32_t DefaultMostLanes = 8;
    int32_t lanes = 1;

    int32_t stride = 0;   // of the rooms' columns: the rows in use and two, rounded to lines
    TSearchRoom* rooms = nullptr;   // one for each lane, the first for the calling thread
    int32_t* seamPath = nullptr;        // a traced seam: its column in each row or row in each column
    // The stretches of a horizontal seam's band rows that move: [3 * run] row, first column,
    // last column, grouped by row, and where each row's group starts.
    int32_t* bandRuns = nullptr;
    int32_t* bandRunsFrom = nullptr;
    // Each lane's rows for the vertical search's cells beyond its strip, at the columns' own
    // indices: two rows of costs (a row and the one above it) and one of steps, StripRowEntries
    // entries each.
    int32_t* StripRows(int32_t lane) const
    {
        return stripStorage.get() + size_t(lane) * 3 * StripRowEntries();
    }
    size_t StripRowEntries() const { return TableRowEntries(width) + cacheLineEntries; }

    // Forward energy's room, made by UseForward: the rooms' forwardColumns, channelRows and
    // largestRows.
    void UseForward();

    // Runs task(context, lane) for lanes 0..count - 1 (count <= lanes) at once, lane 0 on the
    // calling thread and the others on the helpers, and returns once every one has returned.
    // The progress of every room starts again from 0, and MeetLanes meets count lanes.
    void RunLanes(int32_t count, void (*task)(void*, int32_t), void* context);
    // Within RunLanes: returns once every lane of the run has called it as often.
    void MeetLanes();

private:
    class THelper;
    class TMeeting;
    int32_t width = 0;
    std::unique_ptr<int32_t[]> storage;
    std::unique_ptr<int32_t[]> forwardStorage;
    std::unique_ptr<int32_t[]> stripStorage;
    std::unique_ptr<TSearchRoom[]> roomStorage;
    std::vector<std::unique_ptr<THelper>> helpers;   // lanes - 1 of them
    std::unique_ptr<TMeeting> meeting;
};

// The lanes' hand-over in the horizontal search: WaitForProgress returns once room's progress has reached at
// least ticket, sleeping until then; PublishProgress sets it and wakes a waiting thread.
// Defined outside the kernels' files, which must not share inline code (carverKernelsImpl.inc).
void WaitForProgress(const TSearchRoom& room, int32_t ticket);
void PublishProgress(TSearchRoom& room, int32_t ticket);

struct TCarverKernels {
    const char* name;
    // Energies of rows firstRow..lastRow, columns firstColumn..lastColumn; an empty range does
    // nothing.
    void (*energyRect)(const TCarverGrid& grid, int32_t firstRow, int32_t lastRow,
                       int32_t firstColumn, int32_t lastColumn);
    // FindColumnSeam over columns firstColumn..lastColumn, in strips on the scratch's lanes
    // where the picture is wide enough.
    void (*columnSearch)(const TCarverGrid& grid, TCarverScratch& scratch, int32_t firstColumn,
                         int32_t& minColumnCost, int32_t& seamColumn);
    // FindRowSeam over rows firstRow..lastRow.
    void (*rowSearch)(const TCarverGrid& grid, TCarverScratch& scratch, int32_t firstRow,
                      int32_t& minRowCost, int32_t& seamRow);
    // The same two searches with forward energy (grid.forward), on a scratch area that
    // UseForward has prepared.
    void (*forwardColumnSearch)(const TCarverGrid& grid, TCarverScratch& scratch,
                                int32_t firstColumn, int32_t& minColumnCost, int32_t& seamColumn);
    void (*forwardRowSearch)(const TCarverGrid& grid, TCarverScratch& scratch, int32_t firstRow,
                             int32_t& minRowCost, int32_t& seamRow);
};

// The kernels in use: the widest set the processor runs, unless a test chose another.
const TCarverKernels& CarverKernels();
// Every set this processor can run, the plainest first.
std::vector<const TCarverKernels*> AvailableCarverKernels();
// For tests and benchmarks only, while no carver works: makes kernels the set in use.
void UseCarverKernels(const TCarverKernels& kernels);
// For tests and benchmarks only: carvers made from now on take blocks of this many columns
// (NarrowBlockColumns or WideBlockColumns) whatever their size; 0 chooses by size again.
void UseCarverBlockColumns(int32_t columns);
// Carvers made from now on search seams and remove vertical ones with this many threads (1 to
// TCarverScratch::MaxLanes) whatever their size and the processor's cores; 0 chooses by those
// again.
// For tests and benchmarks, and for a caller that already keeps every core busy with carvers
// of its own.
void UseCarverSearchLanes(int32_t lanes);
// What UseCarverBlockColumns and UseCarverSearchLanes last set, 0 where carvers choose for
// themselves: each TCarverScratch asks as it is made.
int32_t ChosenBlockColumns();
int32_t ChosenSearchLanes();

// The columns (rows) a traced vertical (horizontal) seam passes through, lowest and highest.
struct TSeamSpan {
    int32_t low;
    int32_t high;
};

// Traces a vertical seam from seamColumn in the last row through columnSteps down to row 0:
// seamColumns[row] receives its column in each row. A horizontal seam likewise from seamRow in
// the last column through rowSteps: seamRows[column] receives its row in each column.
TSeamSpan TraceColumnSeam(const TCarverGrid& grid, int32_t seamColumn, int32_t* seamColumns);
TSeamSpan TraceRowSeam(const TCarverGrid& grid, int32_t seamRow, int32_t* seamRows);

// Takes one vertical seam out of pixels and energies: traced from seamColumn through
// columnSteps, each row moves its pixels, energies and plane values from firstColumn up to the
// seam one column on and clears the pixel and the values in firstColumn. Then the energies of the columns from the
// seam's lowest to its highest column are computed again, in every row (RefreshEnergyColumns).
// With several lanes each moves and computes a run of the rows. The trace is
// left in scratch.seamPath (TraceColumnSeam), and its span returned.
TSeamSpan RemoveTracedColumnSeam(const TCarverGrid& grid, TCarverScratch& scratch,
                                 int32_t firstColumn, int32_t seamColumn);
// The same for a horizontal seam traced from seamRow through rowSteps, rows from firstRow
// (RefreshEnergyRows for its band); the pixels, energies and plane values move row by row
// rather than column by column. The energy rows above the seam's lowest point, which move whole, move by their
// pointers in grid.energy rather than by their entries. With several lanes each moves a part
// of the columns, and computes the band again over them once all have moved. The trace is left
// in scratch.seamPath.
TSeamSpan RemoveTracedRowSeam(const TCarverGrid& grid, TCarverScratch& scratch, int32_t firstRow,
                              int32_t seamRow);
