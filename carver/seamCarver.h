#pragma once
// The seam carver of one loaded picture. It carves the view's bitmap in place through a pixel
// surface, keeps four tables of the picture's size (energy, cumulative costs and the two step
// tables), and is at the same time the thread object of its worker, which serves the width and
// height requests that the GUI thread queues.
//
// Coordinates are (row, column) of the work surface: row 0 is the bottom row of the picture.
// The picture in use is columns removedColumns..lastColumn and rows removedRows..lastRow;
// everything outside it is black. Minimum searches compare strictly and take their candidates
// in a fixed order, so the first candidate wins every tie: the results are exact and repeatable.
//
// Threads: carverLock (re-entrant) guards the request block, the counters, the tables and the
// pixels. The worker holds it for a whole Reset pass and for each single seam, never while it
// waits for the GUI thread; the GUI thread never waits for the worker while holding it. The
// lock is handed over in turn, so the GUI thread waits for at most the seam under way.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "carver/carverConstants.h"
#include "carver/carverPlanes.h"
#include "carver/carverSteering.h"
#include "carver/carverTable.h"
#include "carver/pixelMasks.h"
#include "carver/seamLog.h"
#include "platform/Thread.h"
#include "platform/TurnLock.h"

class TIEBitmap;
class TControl;
class TVarnoSurfaceIen;
class TCarverScratch;
struct TCarverGrid;
struct TCarverSnapshot;

// What a seam's cost counts. Gradient: the energy of every pixel the seam takes out (the
// squared colour differences of its neighbours across and along). Forward: the new edges its
// removal makes, where pixels that were apart become neighbours (Rubinstein, Shamir and Avidan,
// "Improved seam carving for video retargeting", 2008), so that straight lines across the seam
// are broken less often.
enum class TEnergyKind : int32_t { Gradient, Forward };

// The carver's counters as callers see them (TSeamCarver::State).
struct TCarverState {
    int32_t removedColumns = 0;
    int32_t removedRows = 0;
    int32_t columns = 0;   // the picture in use: its width
    int32_t rows = 0;      // and its height
    // A Reset has been posted and the worker has not yet served it: the counters above are
    // already those after it.
    bool resetPending = false;
    // The worker has nothing left to do: no Reset pass and no request waits.
    bool idle = false;
};

// A rectangle of the picture, rows counted from the top.
struct TPictureRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class TSeamCarver : public TThread {
public:
    enum TCarverMode : int32_t { Reset = 0, CarveColumns = 1, CarveRows = 2, Idle = 3 };
    static constexpr int32_t MaxEnergy = MaxPixelEnergy;
    static constexpr int32_t RequestCapacity = 1000;

    // The carver takes its size from pristine and carves viewBitmap, which must have the same
    // size and hold 24-bit pixels; the worker refreshes view after each request. Nothing is
    // owned but the surface and the tables. Throws Exception for a picture it cannot carve.
    TSeamCarver(bool CreateSuspended, const TIEBitmap& pristine, TIEBitmap& viewBitmap,
                TControl* view);
    // Stops the worker after the seam under way (the requests still queued are dropped, as a
    // Reset drops them) and waits for it.
    ~TSeamCarver() override;

    // GUI thread: the request protocol.
    void QueueColumns(int32_t count);
    void QueueRows(int32_t count);
    void SetMode(int32_t newMode);
    void Lock() { carverLock.lock(); }
    void Unlock() { carverLock.unlock(); }

    // The operations run the vector kernels (carverKernels.h). The same rules taken one cell at
    // a time are the plain reference's (reference/CellRules.h), and the two are compared bit for
    // bit.

    // Energy map.
    void ComputeEnergy();
    void RefreshEnergyColumns(int32_t first, int32_t last);
    void RefreshEnergyRows(int32_t first, int32_t last);

    // Seam search.
    void FindColumnSeam();
    void FindRowSeam();

    // Seam removal. Asked for a seam with no column (row) left in use, they change nothing.
    void RemoveColumnSeam();
    void RemoveRowSeam();

    // The seam that RemoveColumnSeam (RemoveRowSeam) would take next, found as it finds it and
    // left in place: its column in each surface row (its row in each column) into trace, and
    // its cost. NoCost and an empty trace when no seam goes around the protection, or none is
    // left. For a caller that decides by the seam whether to take it; the removal then
    // searches again and takes this very seam. Without a worker, or holding carverLock.
    int32_t NextColumnSeam(std::vector<int32_t>& trace);
    int32_t NextRowSeam(std::vector<int32_t>& trace);

    // The worker's Reset pass, public so that a caller without a worker (the command-line tool)
    // can start a carver the way the worker does.
    void ResetPass();

    // Steering by masks (carverSteering.h says what the weights do).
    // The masks are the picture's size, as loaded; they take effect at the next Reset pass,
    // which puts the weights back as the masks give them. Set them before Start, or holding
    // carverLock before SetMode(Reset). Two empty masks make the carver what it was without
    // any. Throws Exception for a mask that is not the picture's size.
    void SetMasks(const TPixelMask& protect, const TPixelMask& remove);
    // The energy the searches use, TEnergyKind::Gradient unless set. It takes effect at the next
    // Reset pass, which computes the energy table for it: set it before Start, or holding
    // carverLock before SetMode(Reset), as the masks. With Forward, the energy table holds only
    // the masks' weights (0 without masks) and the searches add to each step the forward cost
    // of the cell, computed from the pixels (carverKernels.h states the costs).
    void SetEnergy(TEnergyKind kind);
    TEnergyKind Energy() const { return energyKind; }
    // The loaded picture's planes (platform/PicturePlanes.h), all of the picture's size, which
    // ride the seams: every removal moves their values as it moves the pixels, the Reset pass
    // puts them back as given here, and Snapshot and Restore take them along. They take effect
    // at the next Reset pass: set them before Start, or holding carverLock before
    // SetMode(Reset), as the masks. Empty planes carry nothing, and the carver is what it was
    // without any. An animation's further frames also choose the seams: with gradient energy a
    // pixel's energy is the largest of its energies in every frame (TCarverGrid::frameRows), so
    // that all frames lose the same seams where none of them has much to lose and an object is
    // spared wherever it stands in any frame; with forward energy each step's cost is likewise
    // the largest of its costs in every frame. Throws
    // Exception for a plane that is not the picture's size.
    void SetPlanes(const TPicturePlanes& planes);
    // The same for planes that the caller keeps and nobody changes: the carver shares them
    // rather than copying them, as a window holding a large picture's planes would.
    void SetPlanes(std::shared_ptr<const TPicturePlanes> planes);

    // The pixels marked for removal that are still in the picture in use (under carverLock
    // while the worker runs).
    TMarkedExtent MarkedExtent() const;
    // The same pixels counted by rows and columns (pixelMasks.h), as object removal asks.
    TMarkedLines MarkedLines() const;

    // What callers outside the carver ask of it, instead of reading its fields. State,
    // PictureInUse, CopyPictureInUse and MaskInUse take carverLock for themselves, so that on
    // the GUI thread they see the carver between two seams; MarkAt, asked pixel by pixel, and
    // LastSeam want it held by the caller while the worker runs. A Reset that has been posted
    // counts as done: whoever posted it has put the loaded picture back already, and only the
    // worker's counters wait for its Reset pass.
    TCarverState State() const;
    // The same without the lock, for a glance during a long request (the status line's timer):
    // the worker holds the lock for all but a moment between two seams, so a try at it
    // almost never succeeds then. The counters are those after the last seam removed.
    TCarverState Progress() const;
    // The picture in use within the surface, in picture coordinates: the removed columns lie at
    // the left, the removed rows at the bottom.
    TPictureRect PictureInUse() const;
    // A copy of the picture in use, as far as it has been carved.
    TIEBitmap CopyPictureInUse() const;
    // The planes of the picture in use, as CopyPictureInUse copies its pixels, with the delays
    // and loop as given; empty planes while none ride.
    TPicturePlanes CopyPlanesInUse() const;
    // The planes over the whole surface, laid out as its pixels: the removed columns' values
    // at the left and the removed rows' at the bottom, cleared to 0 where the pixels are black.
    // For a picture written at its loaded size.
    TPicturePlanes CopySurfacePlanes() const;
    // The mark that steers the seams at a pixel of the surface (rows from the top): what its
    // weight, which moves with the pixel, says. Unmarked while no mask is set.
    TMark MarkAt(int32_t pictureRow, int32_t column) const;
    // Every pixel of the picture in use with that mark, top row first; an empty mask while no
    // mask is set.
    TPixelMask MaskInUse(TMark mark) const;
    // The seam removed last, as its removal traced it: a vertical seam's column in each surface
    // row (row 0 the bottom), or a horizontal seam's row in each column. Good until the next
    // seam is removed.
    std::span<const int32_t> LastSeam() const;

    // Stops the requests: the worker ends the seam under way and drops every request queued
    // (a Reset pass under way is finished: its picture must be complete). The counters then say
    // what was done. GUI thread.
    void StopRequests();

    // Called on the worker after each seam of a request, with carverLock released and the
    // counters already published: where a test holds the worker at a seam it chose, to look at
    // the window during a long request without racing the worker. Set it before the worker
    // starts; the program leaves it empty.
    std::function<void()> afterSeam;

    // Undo and Redo (carverSnapshot.h). Snapshot copies the carver between two seams, Restore
    // puts such a copy back and has the worker carry on with the requests it held; a seam under
    // way is finished first. Both take carverLock, and neither waits for the worker's requests.
    std::shared_ptr<TCarverSnapshot> Snapshot() const;
    void Restore(const TCarverSnapshot& snapshot);
    // Restore that leaves in snapshot what the carver was, as Snapshot would have copied it
    // just before: the two trade places in one pass over the snapshot's memory, so that the
    // state replaced is kept without fresh memory for it (a photograph's first touch of its
    // snapshot's size takes many times the copy). False, and nothing changed, when snapshot
    // has a weights table and the carver none or the other way round: Snapshot and Restore then.
    bool Exchange(TCarverSnapshot& snapshot);

    // Marks on a carved picture. The pixels of the picture in use at points get mark (Unmarked
    // erases), and the seams from the next one on steer by it, the carve kept. The masks stay
    // as they are: a Reset pass puts the weights back from them, so whoever marks here hands
    // the loaded picture's marks over with SetMasks before the next Reset. Caller holds
    // carverLock while the worker runs. Points outside the picture in use are refused.
    void MarkInUse(std::span<const TSurfacePoint> points, TMark mark);
    // Every mark in the picture in use goes, the carve kept.
    void ClearMarksInUse();
    // The seams removed since the Reset pass, which follow a pixel back to where it was loaded
    // and forward to where it is (caller holds carverLock while the worker runs).
    const TSeamLog& Seams() const { return seamLog; }

    // The fields are the carver's working state; the operations above and the tests read them
    // directly, under carverLock whenever the worker runs.
    TControl* const view;
    const int32_t width;
    const int32_t height;
    const int32_t lastColumn;
    const int32_t lastRow;
    const std::unique_ptr<TVarnoSurfaceIen> workSurface;
    TCarverTable energy;
    TCarverTable cumulative;
    TCarverTable rowSteps;
    TCarverTable columnSteps;
    int32_t minColumnCost = 0;
    int32_t minRowCost = 0;
    int32_t seamColumn = 0;
    int32_t seamRow = 0;
    int32_t removedColumns = 0;
    int32_t removedRows = 0;

    // The masks' weights, which move with the pixels, and what is done with them.
    TCarverSteering steering;
    // The steering weights, [row][column] as the other tables; null while no mask is set.
    const std::unique_ptr<TCarverTable>& weights = steering.weights;
    // The planes that ride the seams, pristine and as carved.
    TCarverPlanes planes;

    int32_t columnRequests[RequestCapacity] = {};
    int32_t columnRequestCount = 0;
    int32_t columnRequestNext = 0;
    int32_t rowRequests[RequestCapacity] = {};
    int32_t rowRequestCount = 0;
    int32_t rowRequestNext = 0;
    std::atomic<int32_t> mode{Reset};

    // Mutable so that the questions above, which change nothing, can hold it too.
    mutable TTurnLock carverLock;

protected:
    void Execute() override;
    void TerminatedSet() override;

private:
    struct TQueue {
        int32_t* requests;
        int32_t& count;
        int32_t& next;
    };
    static void Enqueue(TQueue queue, int32_t count);
    void ServeBatch(TQueue queue, TQueue otherQueue, void (TSeamCarver::*removeSeam)(),
                    TCarverMode ownMode, TCarverMode otherMode);
    // A batch is left at its next look at the lock when a Reset is posted, a snapshot is
    // restored or the requests are stopped since the batch began (restores counts both), or
    // the worker is asked to end.
    bool Abandoned(uint64_t restoresAtStart) const;
    // The queue of the unserved requests, the seams of the one under way still to come first.
    std::vector<int32_t> Unserved(const int32_t* requests, int32_t count, int32_t next,
                                  TCarverMode ownMode) const;
    // Restore's and Exchange's part after the pixels, the tables and the steering: the planes,
    // the seams, the counters, the energies and the requests. Under carverLock.
    void RestoreFields(const TCarverSnapshot& snapshot);
    void ColumnBatch();
    void RowBatch();
    void RefreshView();
    void WaitForWork();
    void WakeWorker();
    TQueue ColumnQueue() { return {columnRequests, columnRequestCount, columnRequestNext}; }
    TQueue RowQueue() { return {rowRequests, rowRequestCount, rowRequestNext}; }

    // The pixels and tables as the fast loops (carverKernels.h) take them.
    TCarverGrid Grid() const;
    static std::unique_ptr<TVarnoSurfaceIen> MakeWorkSurface(const TIEBitmap& pristine,
                                                             TIEBitmap& viewBitmap);

    // Working room of the horizontal search and removal, made with the tables.
    const std::unique_ptr<TCarverScratch> scratch;

    TEnergyKind requestedEnergy = TEnergyKind::Gradient;   // as SetEnergy left it
    TEnergyKind energyKind = TEnergyKind::Gradient;        // the tables' own: set by ResetPass
    // The direction of the seam removed last, whose trace the scratch holds.
    bool lastSeamVertical = true;
    TSeamLog seamLog;
    // Under carverLock: how many snapshots were restored, and which request the worker is
    // serving (servingMode, Idle for none) with how many of its seams are out.
    uint64_t restores = 0;
    // removedColumns and removedRows as the last seam, Reset pass or restore left them, for
    // Progress.
    std::atomic<int32_t> progressColumns{0};
    std::atomic<int32_t> progressRows{0};
    void PublishProgress();
    TCarverMode servingMode = Idle;
    int32_t servedSeams = 0;

    // The idle worker sleeps on this until SetMode or Terminate wakes it.
    std::mutex wakeMutex;
    std::condition_variable wakeUp;
};

// Keeps Lock and Unlock together for a caller that must use them.
class TLockHold {
public:
    explicit TLockHold(TSeamCarver& carver) : carver(carver) { carver.Lock(); }
    ~TLockHold() { carver.Unlock(); }
    TLockHold(const TLockHold&) = delete;
    TLockHold& operator=(const TLockHold&) = delete;

private:
    TSeamCarver& carver;
};
