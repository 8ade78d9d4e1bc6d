#include "seamCarver.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

#include "carver/carverKernels.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "surface/Varnosurfaceien.h"

std::unique_ptr<TVarnoSurfaceIen> TSeamCarver::MakeWorkSurface(const TIEBitmap& pristine,
                                                                TIEBitmap& viewBitmap)
{
    if (pristine.GetWidth() < 1 || pristine.GetHeight() < 1)
        throw Exception("Cannot carve an empty picture (" + std::to_string(pristine.GetWidth()) +
                        " x " + std::to_string(pristine.GetHeight()) + " pixels).");
    // The carver walks the view's bitmap with the pristine copy's size: they must agree, or
    // it would address rows and columns the bitmap does not have.
    if (viewBitmap.GetWidth() != pristine.GetWidth() ||
        viewBitmap.GetHeight() != pristine.GetHeight())
        throw Exception("The picture to carve is not the size of its pristine copy.");
    auto surface = std::make_unique<TVarnoSurfaceIen>(viewBitmap);
    if (!surface->bgrRows) {
        const int32_t bits = viewBitmap.GetBitCount();
        throw Exception("Only 24-bit colour pictures can be carved; this one has " +
                        std::to_string(bits) + (bits == 1 ? " bit" : " bits") + " per pixel.");
    }
    return surface;
}

TSeamCarver::TSeamCarver(bool CreateSuspended, const TIEBitmap& pristine, TIEBitmap& viewBitmap,
                         TControl* view)
    : TThread(true), view(view), width(pristine.GetWidth()), height(pristine.GetHeight()),
      lastColumn(width - 1), lastRow(height - 1),
      workSurface(MakeWorkSurface(pristine, viewBitmap)), energy(width, height),
      cumulative(width, height), rowSteps(width, height), columnSteps(width, height),
      steering(width, height), planes(width, height), scratch(std::make_unique<TCarverScratch>(width, height))
{
    // The thread may only run once every member exists.
    if (!CreateSuspended)
        Start();
}

TSeamCarver::~TSeamCarver()
{
    // Stops the worker after the seam under way, as a Reset does, instead of letting it finish
    // a batch that may take a minute on a photograph: nobody will see the rest. The queues are
    // emptied and the flag set in one hold, so the worker's next look at either (it takes the
    // lock for every seam) finds them so.
    {
        std::lock_guard hold(carverLock);
        columnRequestCount = columnRequestNext = 0;
        rowRequestCount = rowRequestNext = 0;
        Terminate();
    }
    // Never waited for with carverLock held: the worker needs it to see the flag.
    WaitFor();
}

// ---------------------------------------------------------------------------------------------
// Energy map

TCarverGrid TSeamCarver::Grid() const
{
    TCarverGrid grid{workSurface->bgrRows.get(), energy.Rows(), cumulative.Rows(),
                     rowSteps.Rows(), columnSteps.Rows(), lastColumn, lastRow};
    steering.SteerGrid(grid);
    planes.RideGrid(grid);
    if (energyKind == TEnergyKind::Forward) {
        grid.forward = true;
        grid.firstColumnInUse = removedColumns;
        grid.firstRowInUse = removedRows;
    }
    return grid;
}

// An energy reads only pixels, never the table, so the kernel may compute a rectangle in any
// order: row by row, which is how the pixels lie.
void TSeamCarver::ComputeEnergy()
{
    // Rows start at 0, not at removedRows: the removed rows keep energies of their own.
    CarverKernels().energyRect(Grid(), 0, lastRow, removedColumns, lastColumn);
}

void TSeamCarver::RefreshEnergyColumns(int32_t first, int32_t last)
{
    CarverKernels().energyRect(Grid(), 0, lastRow, first, last);
}

void TSeamCarver::RefreshEnergyRows(int32_t first, int32_t last)
{
    CarverKernels().energyRect(Grid(), first, last, 0, lastColumn);
}

// ---------------------------------------------------------------------------------------------
// Seam search

// The searches below give exactly what PreviousRowCost and PreviousColumnCost
// (reference/CellRules.h) give cell by cell (same candidate order, strict comparisons, the
// whole surface's borders), with the cells taken a vector at a time and, for horizontal seams,
// a block of columns at a time.
// best <= NoCost and an energy <= 390150: every cost written fits int32.
void TSeamCarver::FindColumnSeam()
{
    if (energyKind == TEnergyKind::Forward)
        CarverKernels().forwardColumnSearch(Grid(), *scratch, removedColumns, minColumnCost,
                                            seamColumn);
    else
        CarverKernels().columnSearch(Grid(), *scratch, removedColumns, minColumnCost,
                                     seamColumn);
}

void TSeamCarver::FindRowSeam()
{
    if (energyKind == TEnergyKind::Forward)
        CarverKernels().forwardRowSearch(Grid(), *scratch, removedRows, minRowCost, seamRow);
    else
        CarverKernels().rowSearch(Grid(), *scratch, removedRows, minRowCost, seamRow);
}

void TSeamCarver::SetEnergy(TEnergyKind kind)
{
    std::lock_guard hold(carverLock);
    if (kind == TEnergyKind::Forward)
        scratch->UseForward();
    requestedEnergy = kind;
}

// ---------------------------------------------------------------------------------------------
// Seam removal

// A step into the removed band takes the first pixel in use of that row at the band's leftover
// cost, from a search before, which knows nothing of what taking that pixel out costs now: not
// its weight, and with forward energy, where that is the whole cost, nothing at all. With either
// the band is no candidate; left in, it draws the seams to the picture's first column.
//
// With weights, no seam below NoCost means that every one crosses protected pixels (a surface
// one row high scans no end at all, and needs no second look): that one seam is looked for again
// with the protection softened. Pixels and energies go as without weights, the band's energies
// computed from the pixels alone; then the weights follow the seam as the removal traced it.
void TSeamCarver::RemoveColumnSeam()
{
    // With no column left in use the pixel to clear would lie outside the surface.
    if (removedColumns > lastColumn)
        return;
    lastSeamVertical = true;
    const bool steered = steering.Steers();
    if ((steered || energyKind == TEnergyKind::Forward) && removedColumns >= 1)
        for (int32_t row = 0; row <= lastRow; ++row)
            cumulative[row][removedColumns - 1] = NoCost;
    FindColumnSeam();
    const bool blocked = steered && lastRow >= 1 && minColumnCost == NoCost;
    if (blocked) {
        steering.Soften(energy, removedColumns, removedRows);
        FindColumnSeam();
    }
    // RemovePixelInRow along the trace, from the last row down to row 0, and
    // RefreshEnergyColumns over the columns the seam takes, computed row by row as soon as a
    // row's neighbours have moved. The refresh reads only pixels, so it makes no difference
    // that it runs before the counters change.
    // The planes owe the seam (TCarverPlanes::OwedSeams) but for an animation's flattened
    // frames, which the energies read.
    TCarverGrid bare = Grid();
    bare.weights = nullptr;
    planes.LeaveOut(bare);
    const TSeamSpan span = RemoveTracedColumnSeam(bare, *scratch, removedColumns, seamColumn);
    planes.OweColumnSeam(removedColumns, scratch->seamPath);
    seamLog.Append(true, removedColumns, {scratch->seamPath, size_t(height)});
    if (steered)
        steering.FollowColumnSeam(energy, scratch->seamPath, span, removedColumns);
    // Only now: every row of the seam was closed with the same removedColumns.
    ++removedColumns;
    PublishProgress();
    minColumnCost = NoCost;
    if (blocked)
        steering.Harden(energy, removedColumns, removedRows);
}

// As RemoveColumnSeam, turned by a quarter.
void TSeamCarver::RemoveRowSeam()
{
    if (removedRows > lastRow)
        return;
    lastSeamVertical = false;
    const bool steered = steering.Steers();
    if ((steered || energyKind == TEnergyKind::Forward) && removedRows >= 1)
        std::fill_n(cumulative[removedRows - 1], width, NoCost);
    FindRowSeam();
    const bool blocked = steered && lastColumn >= 1 && minRowCost == NoCost;
    if (blocked) {
        steering.Soften(energy, removedColumns, removedRows);
        FindRowSeam();
    }
    // RemovePixelInColumn along the trace and RefreshEnergyRows over the rows the seam takes,
    // done row by row: a column's cells lie one table row apart, so moving them column by
    // column would touch a new line for every cell.
    planes.Settle();   // the vertical seams owed come first
    TCarverGrid bare = Grid();
    bare.weights = nullptr;
    const TSeamSpan span = RemoveTracedRowSeam(bare, *scratch, removedRows, seamRow);
    seamLog.Append(false, removedRows, {scratch->seamPath, size_t(width)});
    if (steered)
        steering.FollowRowSeam(energy, scratch->seamPath, span, removedRows);
    ++removedRows;
    PublishProgress();
    minRowCost = NoCost;
    if (blocked)
        steering.Harden(energy, removedColumns, removedRows);
}

// The first half of RemoveColumnSeam (RemoveRowSeam): the band shut out as it shuts it out,
// then the same search, so that the seam traced here is the one the removal takes next. The
// removal searches again; the search changes nothing but the tables that it writes in full.
int32_t TSeamCarver::NextColumnSeam(std::vector<int32_t>& trace)
{
    trace.clear();
    if (removedColumns > lastColumn)
        return NoCost;
    if ((steering.Steers() || energyKind == TEnergyKind::Forward) && removedColumns >= 1)
        for (int32_t row = 0; row <= lastRow; ++row)
            cumulative[row][removedColumns - 1] = NoCost;
    FindColumnSeam();
    const int32_t cost = minColumnCost;
    minColumnCost = NoCost;
    if (steering.Steers() && lastRow >= 1 && cost == NoCost)
        return NoCost;
    trace.resize(size_t(height));
    TraceColumnSeam(Grid(), seamColumn, trace.data());
    return cost;
}

int32_t TSeamCarver::NextRowSeam(std::vector<int32_t>& trace)
{
    trace.clear();
    if (removedRows > lastRow)
        return NoCost;
    if ((steering.Steers() || energyKind == TEnergyKind::Forward) && removedRows >= 1)
        std::fill_n(cumulative[removedRows - 1], width, NoCost);
    FindRowSeam();
    const int32_t cost = minRowCost;
    minRowCost = NoCost;
    if (steering.Steers() && lastColumn >= 1 && cost == NoCost)
        return NoCost;
    trace.resize(size_t(width));
    TraceRowSeam(Grid(), seamRow, trace.data());
    return cost;
}

// ---------------------------------------------------------------------------------------------
// What callers ask

TCarverState TSeamCarver::State() const
{
    std::lock_guard hold(carverLock);
    TCarverState state;
    const int32_t current = mode.load();
    state.resetPending = current == Reset;
    state.idle = current == Idle;
    if (!state.resetPending) {
        state.removedColumns = removedColumns;
        state.removedRows = removedRows;
    }
    state.columns = width - state.removedColumns;
    state.rows = height - state.removedRows;
    return state;
}

TCarverState TSeamCarver::Progress() const
{
    TCarverState state;
    const int32_t current = mode.load();
    state.resetPending = current == Reset;
    state.idle = current == Idle;
    if (!state.resetPending) {
        state.removedColumns = progressColumns.load(std::memory_order_relaxed);
        state.removedRows = progressRows.load(std::memory_order_relaxed);
    }
    state.columns = width - state.removedColumns;
    state.rows = height - state.removedRows;
    return state;
}

void TSeamCarver::PublishProgress()
{
    progressColumns.store(removedColumns, std::memory_order_relaxed);
    progressRows.store(removedRows, std::memory_order_relaxed);
}

TPictureRect TSeamCarver::PictureInUse() const
{
    // The removed columns are at the left and the removed rows at the bottom, so the picture in
    // use is the top rows from the first column in use on.
    const TCarverState state = State();
    return {state.removedColumns, 0, state.columns, state.rows};
}

TIEBitmap TSeamCarver::CopyPictureInUse() const
{
    // Under the lock, between two seams: while a request is carved, the picture as far as it
    // has been carved at this moment.
    std::lock_guard hold(carverLock);
    const TPictureRect inUse = PictureInUse();
    TIEBitmap picture(inUse.width, inUse.height, ie24RGB);
    for (int32_t row = 0; row < inUse.height; ++row)   // GetScanLine counts from the top
        std::memcpy(picture.GetScanLine(row), workSurface->bgrRows[lastRow - row] + 3 * size_t(inUse.left),
                    3 * size_t(inUse.width));
    return picture;
}

// A Reset that has been posted counts as done, as State counts it: the planes are the pristine
// copy, which its pass will put in place.
TPicturePlanes TSeamCarver::CopyPlanesInUse() const
{
    std::lock_guard hold(carverLock);
    if (mode.load() == Reset)
        return planes.Pristine();
    return planes.InUse(removedColumns, removedRows);
}

TPicturePlanes TSeamCarver::CopySurfacePlanes() const
{
    std::lock_guard hold(carverLock);
    return mode.load() == Reset ? planes.Pristine() : planes.Surface();
}

TMark TSeamCarver::MarkAt(int32_t pictureRow, int32_t column) const
{
    assert(pictureRow >= 0 && pictureRow <= lastRow && column >= 0 && column <= lastColumn &&
           "point outside the surface");
    return steering.MarkAt(lastRow - pictureRow, column);   // surface row 0 is the bottom
}

TPixelMask TSeamCarver::MaskInUse(TMark mark) const
{
    std::lock_guard hold(carverLock);
    if (!weights)
        return {};
    const TPictureRect inUse = PictureInUse();
    TPixelMask mask{inUse.width, inUse.height,
                    std::vector<uint8_t>(size_t(inUse.width) * size_t(inUse.height))};
    for (int32_t row = 0; row < inUse.height; ++row)
        for (int32_t column = 0; column < inUse.width; ++column)
            mask.marks[size_t(row) * size_t(inUse.width) + size_t(column)] =
                MarkAt(row, inUse.left + column) == mark;
    return mask;
}

void TSeamCarver::SetMasks(const TPixelMask& protect, const TPixelMask& remove)
{
    std::lock_guard hold(carverLock);
    steering.SetMasks(protect, remove);
}

void TSeamCarver::SetPlanes(const TPicturePlanes& given)
{
    std::lock_guard hold(carverLock);
    planes.Set(given);
}

void TSeamCarver::SetPlanes(std::shared_ptr<const TPicturePlanes> given)
{
    std::lock_guard hold(carverLock);
    planes.Set(std::move(given));
}

TMarkedExtent TSeamCarver::MarkedExtent() const
{
    return steering.MarkedExtent(removedColumns, removedRows);
}

TMarkedLines TSeamCarver::MarkedLines() const
{
    return steering.MarkedLines(removedColumns, removedRows);
}

std::span<const int32_t> TSeamCarver::LastSeam() const
{
    return {scratch->seamPath, size_t(lastSeamVertical ? height : width)};
}

// ---------------------------------------------------------------------------------------------
// The worker's Reset pass

void TSeamCarver::ResetPass()
{
    std::lock_guard hold(carverLock);
    removedColumns = 0;
    removedRows = 0;
    minColumnCost = NoCost;
    minRowCost = NoCost;
    energyKind = requestedEnergy;
    PublishProgress();
    seamLog.Clear();
    steering.FillWeights();
    planes.Fill();
    ComputeEnergy();
    if (columnRequestNext < columnRequestCount)
        mode.store(CarveColumns);
    else if (rowRequestNext < rowRequestCount)
        mode.store(CarveRows);
    else
        mode.store(Idle);
}
