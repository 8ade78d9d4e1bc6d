// How a worker ends: asked to stop during a batch, destroyed while it waits for its refresh,
// ended by a failure, or never started at all.
#include <optional>

#include "WorkerHarness.h"

using namespace worker_tests;

namespace {

// Termination is noticed between passes only: the batch under way is finished with one refresh
// per request, and then the worker ends without taking up the row batch waiting behind it.
TEST(WorkerEnd, TerminationDuringBatchFinishesTheBatch)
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

    EXPECT_EQ(rig.view.refreshes, (std::vector<TRefresh>{{2, 0}, {2, 0}, {5, 0}}));
    EXPECT_TRUE(SamePixels(rig.viewBitmap, ReferenceCarve(rig.pristine, {Columns(5)})));
}

// The window deletes the carver while the worker is about to wait, or waits, for a refresh that
// the event loop has not served. The destructor's wait serves it, the batch is finished, and
// the wake-up left in the event loop finds nothing once the carver is gone.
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

    EXPECT_EQ(rig.view.refreshes, (std::vector<TRefresh>{{1, 0}, {3, 0}, {3, 0}}));
    EXPECT_TRUE(SamePixels(rig.viewBitmap, ReferenceCarve(rig.pristine, {Columns(3)})));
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
