// How a worker ends: asked to stop during a batch (after the seam under way), destroyed while
// it waits for its refresh or in the middle of a long request, ended by a failure, or never
// started at all.
#include <optional>

#include "WorkerHarness.h"
#include "support/SeamGate.h"

using namespace worker_tests;

namespace {

// Termination is noticed at every look at the lock: asked to end while it waits for the first
// refresh, the worker ends as soon as that refresh is served, without another seam, refresh or
// the row batch waiting behind it.
TEST(WorkerEnd, TerminationDuringBatchStopsAfterTheSeamUnderWay)
{
    TCarverRig rig(22, 16, 21);
    TSeamCarver& carver = *rig.carver;
    for (int32_t count : {2, 0, 3})
        carver.QueueColumns(count);
    carver.QueueRows(2);
    rig.view.onUpdate = [&](size_t refresh) {
        if (refresh == 1)
            carver.Terminate();
    };
    carver.Start();

    ASSERT_TRUE(WaitUntilFinished(carver));
    QCoreApplication::processEvents();

    EXPECT_EQ(rig.view.refreshes, (std::vector<TRefresh>{{2, 0}}));
    EXPECT_TRUE(SamePixels(rig.viewBitmap, ReferenceCarve(rig.pristine, {Columns(2)})));
}

// How many columns a carver left black at the left of its picture: the seams it removed. Noise
// has no column that is black from top to bottom.
int32_t BlackColumns(const TIEBitmap& picture)
{
    int32_t column = 0;
    for (; column < picture.GetWidth(); ++column)
        for (int32_t row = 0; row < picture.GetHeight(); ++row) {
            const uint8_t* const pixel = picture.GetScanLine(row) + 3 * column;
            if (pixel[0] | pixel[1] | pixel[2])
                return column;
        }
    return column;
}

// The window deletes the carver while the worker is about to wait, or waits, for a refresh that
// the event loop has not served. The destructor's wait serves it, the worker stops after the
// seam under way, and the wake-up left in the event loop finds nothing once the carver is gone.
TEST(WorkerEnd, DestroyingWhileWorkerWaitsForRefreshDoesNotDeadlock)
{
    TCarverRig rig(22, 16, 22);
    TSeamCarver& carver = *rig.carver;
    for (int32_t count : {1, 2, 0})
        carver.QueueColumns(count);
    // Keep the lock past the first refresh: the worker stops right after it, and nothing but
    // the destructor runs on this thread between letting it go and waiting for it.
    std::optional<TLockHold> hold;
    rig.view.onUpdate = [&](size_t refresh) {
        if (refresh == 1)
            hold.emplace(carver);
    };
    carver.Start();
    ASSERT_TRUE(ServeRefreshes(rig.view, 1));
    rig.view.onUpdate = nullptr;

    hold.reset();
    {
        TDeadlockWatch watch("destroying a carver whose worker waits for its refresh");
        rig.carver.reset();
    }
    QCoreApplication::processEvents();

    // Between letting the lock go and the destructor taking it, the worker may have removed a
    // seam or two more; whatever it removed, it stopped between two seams.
    ASSERT_FALSE(rig.view.refreshes.empty());
    EXPECT_EQ(rig.view.refreshes.front(), (TRefresh{1, 0}));
    const int32_t removed = BlackColumns(rig.viewBitmap);
    EXPECT_GE(removed, 1);
    EXPECT_LE(removed, 3);
    EXPECT_TRUE(SamePixels(rig.viewBitmap, ReferenceCarve(rig.pristine, {Columns(removed)})));
}

// Destroying a carver in the middle of a request that would take long (every column but ten of
// a large picture, seam by seam) stops it after the seam under way, as a Reset would: the
// request is never finished and never refreshed, and the picture is a whole number of seams
// carved. This is what a Load or closing the window does while a slider's End is carved. The
// worker is held at a seam of the long request while the destructor's Terminate comes, so that
// the request is certainly under way then.
TEST(WorkerEnd, DestroyingDuringALongRequestStopsAfterTheSeamUnderWay)
{
    constexpr int32_t width = 600;
    constexpr int32_t held = 1 + 20;   // the first request's seam and 20 of the long one
    TCarverRig rig(width, 200, 25);
    TSeamCarver& carver = *rig.carver;
    TSeamGate gate(carver);
    gate.HoldAt(held);
    carver.QueueColumns(1);
    carver.QueueColumns(width - 10);
    carver.Start();
    // The first refresh comes after one seam; the long request starts as it is served.
    ASSERT_TRUE(ServeRefreshes(rig.view, 1));
    ASSERT_TRUE(gate.WaitUntilHeld());
    {
        TDeadlockWatch watch("destroying a carver during a long request");
        carver.Terminate();   // the destructor's first step, while the worker is held
        gate.Release();
        rig.carver.reset();
    }
    QCoreApplication::processEvents();

    EXPECT_EQ(rig.view.refreshes, (std::vector<TRefresh>{{1, 0}}));
    EXPECT_EQ(BlackColumns(rig.viewBitmap), held) << "not stopped after the seam under way";
    EXPECT_TRUE(SamePixels(rig.viewBitmap, ReferenceCarve(rig.pristine, {Columns(held)})));
}

// A failure in a pass (here the view's refresh) ends the worker quietly with the lock free.
// Later requests are accepted and never served, and the carver is destroyed without waiting.
TEST(WorkerEnd, FailureEndsTheWorkerAndFreezesThePicture)
{
    TCarverRig rig(22, 16, 23);
    TSeamCarver& carver = *rig.carver;
    carver.QueueColumns(2);
    carver.QueueColumns(3);
    rig.view.failAtRefresh = 1;
    carver.Start();

    ASSERT_TRUE(WaitUntilFinished(carver));
    ASSERT_TRUE(carver.carverLock.try_lock()) << "the failed worker kept the carver's lock";
    carver.carverLock.unlock();
    const TIEBitmap frozen(rig.viewBitmap);
    EXPECT_TRUE(SamePixels(frozen, ReferenceCarve(rig.pristine, {Columns(2)})));

    carver.QueueColumns(4);
    carver.SetMode(TSeamCarver::CarveColumns);
    carver.QueueRows(1);
    carver.SetMode(TSeamCarver::CarveRows);
    QCoreApplication::processEvents();

    {
        TLockHold hold(carver);
        EXPECT_EQ(carver.columnRequestCount, 3);
        EXPECT_EQ(carver.columnRequests[2], 4);
        EXPECT_EQ(carver.rowRequestCount, 1);
        EXPECT_EQ(carver.removedColumns, 2);
        EXPECT_EQ(carver.removedRows, 0);
    }
    EXPECT_EQ(rig.view.refreshes.size(), 1u);
    EXPECT_TRUE(SamePixels(rig.viewBitmap, frozen));
    TDeadlockWatch watch("destroying a carver whose worker has failed");
    rig.carver.reset();
}

TEST(WorkerEnd, NeverStartedCarverServesNothing)
{
    TCarverRig rig(22, 16, 24);
    rig.carver->QueueColumns(3);
    rig.carver->SetMode(TSeamCarver::CarveColumns);
    rig.carver.reset();
    QCoreApplication::processEvents();

    EXPECT_TRUE(rig.view.refreshes.empty());
    EXPECT_TRUE(SamePixels(rig.viewBitmap, rig.pristine));
}

}  // namespace
