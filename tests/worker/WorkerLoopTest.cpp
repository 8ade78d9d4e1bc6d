// The worker serving requests on its own thread: order, refreshes, batches, Reset and the
// wake-up of an idle worker. This thread is the GUI thread and serves the refreshes. Where a
// test needs the worker "during a batch", it acts from the view's Update, which runs while the
// worker waits for it between two requests of the batch.
#include <optional>

#include "WorkerHarness.h"

using namespace worker_tests;

namespace {

// Requests queued before Start, as the window would post them between a load and the worker's
// first look; served in the queued order, columns first.
struct TServeCase {
    const char* name;
    std::vector<int32_t> columns;
    std::vector<int32_t> rows;
    std::vector<TRefresh> refreshes;   // the counters the view sees, one refresh per request
};
void PrintTo(const TServeCase& c, std::ostream* out) { *out << c.name; }
const TServeCase serveCases[] = {
    {"ZeroColumns", {0}, {}, {{0, 0}}},
    {"ZeroRows", {}, {0}, {{0, 0}}},
    {"FiveZeroThree", {5, 0, 3}, {}, {{5, 0}, {5, 0}, {8, 0}}},
    {"NegativeRemovesNothing", {-4, 2}, {}, {{0, 0}, {2, 0}}},
    {"RowsThreeOne", {}, {3, 1}, {{0, 3}, {0, 4}}},
    {"ColumnsThenRows", {2, 1}, {3}, {{2, 0}, {3, 0}, {3, 3}}},
};

class WorkerServes : public testing::TestWithParam<TServeCase> {};

TEST_P(WorkerServes, RequestsInOrderWithOneRefreshEach)
{
    const TServeCase& c = GetParam();
    TCarverRig rig(23, 17, 7);
    TSeamCarver& carver = *rig.carver;
    std::vector<TRequest> served;
    for (int32_t count : c.columns) {
        carver.QueueColumns(count);
        carver.SetMode(TSeamCarver::CarveColumns);
        served.push_back(Columns(count));
    }
    for (int32_t count : c.rows) {
        carver.QueueRows(count);
        carver.SetMode(TSeamCarver::CarveRows);
        served.push_back(Rows(count));
    }
    carver.Start();

    ASSERT_TRUE(WaitUntilIdle(carver));
    QCoreApplication::processEvents();   // a refresh too many would be served here

    EXPECT_EQ(rig.view.refreshes, c.refreshes);
    TLockHold hold(carver);
    EXPECT_EQ(carver.columnRequestCount, 0);
    EXPECT_EQ(carver.columnRequestNext, 0);
    EXPECT_EQ(carver.rowRequestCount, 0);
    EXPECT_EQ(carver.rowRequestNext, 0);
    EXPECT_TRUE(SamePixels(rig.viewBitmap, ReferenceCarve(rig.pristine, served)));
}

INSTANTIATE_TEST_SUITE_P(Requests, WorkerServes, testing::ValuesIn(serveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Worker, FreshWorkerResetsAndGoesIdleWithoutRefresh)
{
    TCarverRig rig(31, 19, 3);
    TSeamCarver& carver = *rig.carver;
    carver.SetMode(TSeamCarver::Reset);
    carver.Start();

    ASSERT_TRUE(WaitUntilIdle(carver));
    QCoreApplication::processEvents();

    EXPECT_TRUE(rig.view.refreshes.empty());
    TIEBitmap picture(rig.pristine);
    TSeamCarver reference(true, rig.pristine, picture, nullptr);
    reference.ResetPass();
    TLockHold hold(carver);
    EXPECT_EQ(carver.minColumnCost, NoCost);
    EXPECT_EQ(carver.minRowCost, NoCost);
    for (int32_t row = 0; row <= carver.lastRow; ++row)
        for (int32_t column = 0; column <= carver.lastColumn; ++column)
            ASSERT_EQ(carver.energy[row][column], reference.energy[row][column])
                << "row " << row << ", column " << column;
    EXPECT_TRUE(SamePixels(rig.viewBitmap, rig.pristine));
}

// A column request posted while a column batch runs joins that batch: it is served before the
// row request that was already waiting.
TEST(Worker, ColumnRequestDuringColumnBatchIsServedInIt)
{
    TCarverRig rig(24, 18, 11);
    TSeamCarver& carver = *rig.carver;
    carver.QueueColumns(2);
    carver.QueueRows(1);
    rig.view.onUpdate = [&](size_t refresh) {
        if (refresh == 1) {
            carver.QueueColumns(3);
            carver.SetMode(TSeamCarver::CarveColumns);
        }
    };
    carver.Start();

    ASSERT_TRUE(WaitUntilIdle(carver));
    QCoreApplication::processEvents();

    EXPECT_EQ(rig.view.refreshes, (std::vector<TRefresh>{{2, 0}, {5, 0}, {5, 1}}));
    TLockHold hold(carver);
    EXPECT_TRUE(SamePixels(rig.viewBitmap,
                           ReferenceCarve(rig.pristine, {Columns(2), Columns(3), Rows(1)})));
}

// A row request posted during a column batch is served by the row batch that follows, even
// though a further column request set the mode back to CarveColumns before the batch ended.
TEST(Worker, RowRequestDuringColumnBatchIsServedNextDespiteModeSetBack)
{
    TCarverRig rig(24, 18, 12);
    TSeamCarver& carver = *rig.carver;
    carver.QueueColumns(2);
    rig.view.onUpdate = [&](size_t refresh) {
        if (refresh == 1) {
            carver.QueueRows(4);
            carver.SetMode(TSeamCarver::CarveRows);
            carver.QueueColumns(3);
            carver.SetMode(TSeamCarver::CarveColumns);
        }
    };
    carver.Start();

    ASSERT_TRUE(WaitUntilIdle(carver));
    QCoreApplication::processEvents();

    EXPECT_EQ(rig.view.refreshes, (std::vector<TRefresh>{{2, 0}, {5, 0}, {5, 4}}));
    TLockHold hold(carver);
    EXPECT_TRUE(SamePixels(rig.viewBitmap,
                           ReferenceCarve(rig.pristine, {Columns(2), Columns(3), Rows(4)})));
}

// The window's Reset between two requests of a batch: the rest of the batch is dropped, the
// Reset pass runs on the restored picture, and a request posted after the Reset is served
// after it, from the restored picture.
TEST(Worker, ResetDuringBatchDropsItsRestAndServesLaterRequests)
{
    TCarverRig rig(26, 20, 13);
    TSeamCarver& carver = *rig.carver;
    carver.QueueColumns(2);
    carver.QueueColumns(3);
    carver.QueueRows(2);
    rig.view.onUpdate = [&](size_t refresh) {
        if (refresh == 1) {
            rig.RestorePristine();
            // Both stay Reset until the Reset pass has run.
            carver.QueueColumns(1);
            carver.SetMode(TSeamCarver::CarveColumns);
            carver.QueueRows(1);
            carver.SetMode(TSeamCarver::CarveRows);
        }
    };
    carver.Start();

    ASSERT_TRUE(WaitUntilIdle(carver));
    QCoreApplication::processEvents();

    EXPECT_EQ(rig.view.refreshes, (std::vector<TRefresh>{{2, 0}, {1, 0}, {1, 1}}));
    TLockHold hold(carver);
    EXPECT_TRUE(SamePixels(rig.viewBitmap, ReferenceCarve(rig.pristine, {Columns(1), Rows(1)})));
}

// The Reset posted between two seams of one request. The test catches the worker there by
// taking the lock once the request has begun; whatever seam it then sees, no seam may follow
// on the restored picture, and the request after the Reset is carved from the pristine one.
TEST(Worker, ResetInsideARequestStopsAfterTheSeamUnderWay)
{
    constexpr int32_t longRequest = 250;
    TCarverRig rig(320, 90, 14);
    TSeamCarver& carver = *rig.carver;
    carver.QueueColumns(1);
    carver.QueueColumns(longRequest);
    carver.Start();

    std::optional<TLockHold> hold;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            hold.emplace(carver);
            if (carver.removedColumns > 1)
                return true;
            hold.reset();
            return false;
        },
        patienceMs));
    const int32_t caught = carver.removedColumns;
    SCOPED_TRACE("Reset posted after " + std::to_string(caught) + " columns");
    const size_t refreshesBefore = rig.view.refreshes.size();
    rig.RestorePristine();
    carver.QueueColumns(3);
    carver.SetMode(TSeamCarver::CarveColumns);
    hold.reset();

    ASSERT_TRUE(WaitUntilIdle(carver));
    QCoreApplication::processEvents();

    const std::vector<TRefresh> after(rig.view.refreshes.begin() + refreshesBefore,
                                      rig.view.refreshes.end());
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), (TRefresh{3, 0}));
    // Only a request that had removed its last seam may still have its refresh.
    if (caught < 1 + longRequest) {
        EXPECT_EQ(after.size(), 1u);
    }
    TLockHold check(carver);
    EXPECT_TRUE(SamePixels(rig.viewBitmap, ReferenceCarve(rig.pristine, {Columns(3)})));
}

// Requests posted to an idle worker at every moment of its way to sleep: right after a refresh
// (while it ends its batch and looks at the mode) and long after it has gone to sleep. A lost
// wake-up leaves a request unserved, and the loop below runs out of patience.
TEST(Worker, IdleWorkerWakesForEveryRequest)
{
    constexpr size_t racingRounds = 300;
    constexpr size_t sleepingRounds = 5;
    TCarverRig rig(16, 16, 15);
    TSeamCarver& carver = *rig.carver;
    carver.SetMode(TSeamCarver::Reset);
    carver.Start();
    ASSERT_TRUE(WaitUntilIdle(carver));

    auto post = [&carver](size_t round) {
        if (round % 2 == 0) {
            carver.QueueColumns(0);
            carver.SetMode(TSeamCarver::CarveColumns);
        } else {
            carver.QueueRows(0);
            carver.SetMode(TSeamCarver::CarveRows);
        }
    };
    // Each refresh posts the next request from the event loop, just after the worker has
    // been let go: it races the worker's end of batch and its look at the mode.
    rig.view.onUpdate = [&](size_t refresh) {
        if (refresh < racingRounds)
            QTimer::singleShot(0, [&post, refresh] { post(refresh); });
    };
    post(0);
    ASSERT_TRUE(ServeRefreshes(rig.view, racingRounds));
    rig.view.onUpdate = nullptr;

    for (size_t round = 0; round < sleepingRounds; ++round) {
        ASSERT_TRUE(WaitUntilIdle(carver));
        post(round);
        ASSERT_TRUE(ServeRefreshes(rig.view, racingRounds + round + 1));
    }
    ASSERT_TRUE(WaitUntilIdle(carver));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.view.refreshes.size(), racingRounds + sleepingRounds);
}

// More requests than a queue holds. Posted before the worker runs, the ones past the 1000th go
// into the last entry; posted while the worker serves the end of a full queue, they still land
// where it will find them. Either way every seam is removed, in order.
TEST(Worker, FullQueueKeepsEverySeam)
{
    struct TCase {
        const char* name;
        std::vector<int32_t> queued;   // before Start
        size_t postAtRefresh;          // 0: none
        int32_t posted;
        size_t refreshes;
        int32_t total;
    };
    std::vector<int32_t> overfull(TSeamCarver::RequestCapacity + 3, 0);
    for (size_t index = 0; index < overfull.size(); index += 100)
        overfull[index] = 1;   // 0, 100, ..., 900, 1000: eleven seams
    overfull[TSeamCarver::RequestCapacity - 1] = 1;
    overfull[TSeamCarver::RequestCapacity + 2] = 2;
    std::vector<int32_t> full(TSeamCarver::RequestCapacity, 0);
    full[0] = 1;
    full[TSeamCarver::RequestCapacity - 1] = 2;
    const TCase cases[] = {
        {"MoreThanCapacityBeforeStart", overfull, 0, 0, TSeamCarver::RequestCapacity, 14},
        // Refresh 999 is entry 998: the last entry still waits and takes the request.
        {"PostedWhileLastEntryWaits", full, TSeamCarver::RequestCapacity - 1, 3,
         TSeamCarver::RequestCapacity, 6},
        // Refresh 1000 is the last entry itself, already taken up: the request gets its own.
        {"PostedWhileLastEntryIsServed", full, TSeamCarver::RequestCapacity, 3,
         TSeamCarver::RequestCapacity + 1, 6},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCarverRig rig(40, 12, 16);
        TSeamCarver& carver = *rig.carver;
        for (int32_t count : c.queued)
            carver.QueueColumns(count);
        rig.view.onUpdate = [&](size_t refresh) {
            if (refresh == c.postAtRefresh) {
                carver.QueueColumns(c.posted);
                carver.SetMode(TSeamCarver::CarveColumns);
            }
        };
        carver.Start();

        ASSERT_TRUE(ServeRefreshes(rig.view, c.refreshes));
        ASSERT_TRUE(WaitUntilIdle(carver));
        QCoreApplication::processEvents();

        EXPECT_EQ(rig.view.refreshes.size(), c.refreshes);
        EXPECT_EQ(rig.view.refreshes.back(), (TRefresh{c.total, 0}));
        TLockHold hold(carver);
        EXPECT_TRUE(SamePixels(rig.viewBitmap, ReferenceCarve(rig.pristine, {Columns(c.total)})));
    }
}

}  // namespace
