// Snapshots taken and restored while the worker carves: a snapshot holds the seams still to
// come of the request under way and the requests behind it, so that once restored the worker
// ends where it would have ended; a restore during a batch stops that batch after its seam.
#include "WorkerHarness.h"

#include "carver/carverSnapshot.h"

namespace worker_tests {
namespace {

TEST(WorkerUndo, SnapshotsTakenDuringRequestsCarryOnToTheSameEnd)
{
    TCarverRig rig(61, 47, 21);
    const TDeadlockWatch watch("snapshots during requests");
    std::shared_ptr<const TCarverSnapshot> betweenRequests;
    // After the first request, while the worker waits for this refresh: its seams are out and
    // the next two requests wait.
    rig.view.onUpdate = [&](size_t refresh) {
        if (refresh == 1)
            betweenRequests = rig.carver->Snapshot();
    };
    rig.carver->QueueColumns(4);
    rig.carver->QueueColumns(12);
    rig.carver->QueueRows(6);
    rig.carver->SetMode(TSeamCarver::CarveColumns);
    rig.carver->Start();
    const std::shared_ptr<const TCarverSnapshot> anyMoment =
        rig.carver->Snapshot();   // wherever the worker has got to
    ASSERT_TRUE(WaitUntilIdle(*rig.carver));
    ASSERT_NE(betweenRequests, nullptr);
    const TIEBitmap expected = ReferenceCarve(rig.pristine, {Columns(16), Rows(6)});
    ASSERT_TRUE(SamePixels(rig.viewBitmap, expected));
    const auto end = rig.carver->Snapshot();

    for (const auto& snapshot : {betweenRequests, anyMoment}) {
        rig.carver->Restore(*snapshot);
        ASSERT_TRUE(WaitUntilIdle(*rig.carver));
        EXPECT_TRUE(SamePixels(rig.viewBitmap, expected));
        EXPECT_EQ(rig.carver->State().removedColumns, 16);
        EXPECT_EQ(rig.carver->State().removedRows, 6);
    }

    // A long request under way is dropped by a restore: only the snapshot's state is left.
    rig.carver->QueueRows(30);
    rig.carver->SetMode(TSeamCarver::CarveRows);
    rig.carver->Restore(*end);
    ASSERT_TRUE(WaitUntilIdle(*rig.carver));
    EXPECT_TRUE(SamePixels(rig.viewBitmap, expected));
    EXPECT_EQ(rig.carver->State().removedRows, 6);
}

}  // namespace
}  // namespace worker_tests
