// A long random session against the real window, offscreen, with the real worker: slider moves
// forward and back by keys, page steps, drags and direct settings, "Reset" at random moments,
// loads of other pictures (and of files that cannot be read) while the worker carves.
//
// What is checked is the protocol, not the slider arithmetic. The test keeps its own log of the
// requests the window queues: it listens to the sliders' change notifications ahead of the
// window's handlers and applies the handlers' rule (a position below the last one queues
// nothing, anything else queues the difference) to its own last positions, so the log does
// not take lastX or lastY on trust. It also notes, at every refresh the worker asks for, how
// many columns and rows the carver has removed: one request is served between two refreshes,
// so these notes give the order in which the worker took the seams out.
//
// At every quiet point (worker idle, so no request pending and its last refresh shown):
//  - every request logged since the last Load or Reset got exactly one refresh, the column
//    and row counts served match the logged ones in order, and nothing was served twice;
//  - the view's bitmap equals, pixel for pixel, a carver that was never started, driven
//    directly from the pristine picture through the same seams in the order served;
//  - the view shows that bitmap (its snapshot is the last refresh's).
// After every Reset, before the worker's Reset pass may have run, the view holds the pristine
// picture, and once the pass has run it still does: no seam comes out of a restored picture
// before its Reset pass. After every load the process's resident memory is noted; it must not
// grow from one round of loads to the next.
//
// SOAK_STEPS sets the number of steps (a short session by default, shorter still under a
// sanitizer), SOAK_SECONDS a duration instead, SOAK_SEED the random seed; scripts/soak.sh runs
// the long session under ThreadSanitizer and AddressSanitizer.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "app/WindowHarness.h"
#include "platform/OpenImageEnDialog.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

#if defined(__SANITIZE_ADDRESS__)
// Freed memory waits in AddressSanitizer's quarantine before it is reused; the default of 256 MB
// would read as growth from one load to the next. 16 MB still holds the last few pictures.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
#endif

namespace {

int64_t EnvironmentNumber(const char* name, int64_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoll(text) : fallback;
}

int64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    int64_t pages = 0;
    int64_t resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Bytes that the C library's allocator has handed out and not had back, big blocks included.
// The sanitizers bring allocators of their own, which report nothing here.
int64_t HeapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return int64_t(heap.uordblks) + int64_t(heap.hblkhd);
}

// The seams removed up to one refresh, as the carver counted them.
struct Served {
    int32_t columns;
    int32_t rows;
};

struct Request {
    bool columns;
    int32_t count;
};

class SoakSession {
public:
    explicit SoakSession(uint32_t seed) : random(seed)
    {
        // Pictures of several sizes and shapes, one of them large enough for a carver left
        // behind by a load to show in the process's memory, and one file that cannot be read.
        const int32_t sizes[][2] = {{96, 72},   {60, 110}, {140, 40},
                                    {33, 33},   {120, 90}, {320, 240}};
        uint32_t pictureSeed = seed;
        for (const auto& size : sizes)
            pictures.push_back(folder.Save(RandomFlatPicture(size[0], size[1], ++pictureSeed),
                                           QString("picture%1.png").arg(pictures.size())));
        damaged = folder.Write(QByteArray("\x89PNG\r\n\x1a\nnot really", 18), "damaged.png");

        form->show();
        ok = QTest::qWaitForWindowExposed(form.get());
        // Connected before any Load, so ahead of the window's handlers, which are attached on
        // every Load and Reset.
        QObject::connect(form->trackX, &TTrackBar::OnChange, form.get(),
                         [this] { SliderChanged(*form->trackX, modelX, true); });
        QObject::connect(form->trackY, &TTrackBar::OnChange, form.get(),
                         [this] { SliderChanged(*form->trackY, modelY, false); });
        QObject::connect(form->PaintView, &TImageEnVect::Updated, form.get(),
                         [this] { ViewUpdated(); });
    }

    bool ok = false;
    size_t PictureCount() const { return pictures.size(); }
    int64_t steps = 0;
    int64_t requests = 0;
    int64_t refreshes = 0;
    int64_t staleRefreshes = 0;
    int64_t loads = 0;
    int64_t failedLoads = 0;
    int64_t resets = 0;
    int64_t quietPoints = 0;
    std::vector<int64_t> residentAfterLoad;
    std::vector<int64_t> heapAfterLoad;

    // One random action and, now and then, a quiet point.
    testing::AssertionResult Step()
    {
        ++steps;
        if (!form->carver)
            return Load();
        const int choice = Below(100);
        testing::AssertionResult result = testing::AssertionSuccess();
        if (choice < 40) {
            KeyStep();
        } else if (choice < 60) {
            SetDirectly();
        } else if (choice < 72) {
            Drag();
        } else if (choice < 75) {
            result = Reset();
        } else if (choice < 77) {
            result = Load();
        } else if (choice < 78) {
            result = FailedLoad();
        } else if (choice < 82) {
            // A long request to an idle worker and, while it carves, a Reset or a Load: the seam
            // under way is finished, the rest of the request dropped.
            if (const auto quiet = QuietPoint(); !quiet)
                return quiet;
            LongRequest();
            result = Below(4) == 0 ? Load() : Reset();
        }
        if (!result)
            return result;
        // Give the worker's refreshes a chance now and then, so that requests arrive both
        // while it waits for the GUI thread and while it carves.
        const int pace = Below(10);
        if (pace < 3) {
            QCoreApplication::processEvents();
        } else if (pace < 4) {
            const int64_t seen = refreshes;
            if (!QTest::qWaitFor(
                    [&] { return refreshes > seen || WorkerIdle(*form->carver); }, 60000))
                return testing::AssertionFailure() << "no refresh came and the worker never "
                                                      "went idle";
        }
        if (Below(12) == 0)
            return QuietPoint();
        return testing::AssertionSuccess();
    }

    testing::AssertionResult QuietPoint()
    {
        if (!QTest::qWaitFor([&] { return WorkerIdle(*form->carver); }, 120000))
            return testing::AssertionFailure() << "the worker never went idle";
        ++quietPoints;
        TSeamCarver& carver = *form->carver;
        int32_t loggedColumns = 0;
        int32_t loggedRows = 0;
        std::vector<int32_t> columnCounts;
        std::vector<int32_t> rowCounts;
        for (const Request& request : log) {
            (request.columns ? loggedColumns : loggedRows) += request.count;
            if (request.count > 0)
                (request.columns ? columnCounts : rowCounts).push_back(request.count);
        }
        // The window's own record agrees with the log and with its sliders.
        if (form->lastX != loggedColumns || form->trackX->GetPosition() != loggedColumns ||
            form->lastY != loggedRows || form->trackY->GetPosition() != loggedRows)
            return testing::AssertionFailure()
                   << "logged " << loggedColumns << " columns and " << loggedRows
                   << " rows; the window has lastX " << form->lastX << ", trackX "
                   << form->trackX->GetPosition() << ", lastY " << form->lastY << ", trackY "
                   << form->trackY->GetPosition();
        // One refresh for each request, none more.
        if (served.size() != log.size())
            return testing::AssertionFailure() << log.size() << " requests were queued since the "
                                                  "last Load or Reset, but "
                                               << served.size() << " were served";
        // The seams of each refresh belong to one direction, and the counts served are the
        // counts queued, in order.
        std::vector<int32_t> servedColumns;
        std::vector<int32_t> servedRows;
        Served previous{0, 0};
        for (const Served& now : served) {
            const int32_t columns = now.columns - previous.columns;
            const int32_t rows = now.rows - previous.rows;
            if (columns < 0 || rows < 0 || (columns > 0 && rows > 0))
                return testing::AssertionFailure()
                       << "one refresh came after " << columns << " columns and " << rows
                       << " rows";
            if (columns > 0)
                servedColumns.push_back(columns);
            if (rows > 0)
                servedRows.push_back(rows);
            previous = now;
        }
        if (servedColumns != columnCounts || servedRows != rowCounts)
            return testing::AssertionFailure() << "the counts served differ from those queued";
        {
            TLockHold hold(carver);
            if (carver.removedColumns != loggedColumns || carver.removedRows != loggedRows ||
                carver.columnRequestCount != 0 || carver.rowRequestCount != 0)
                return testing::AssertionFailure()
                       << "the carver removed " << carver.removedColumns << " columns and "
                       << carver.removedRows << " rows and holds " << carver.columnRequestCount
                       << " and " << carver.rowRequestCount << " requests";
        }
        // The same seams, in the same order, out of the pristine picture by a carver alone.
        for (; replayed < served.size(); ++replayed) {
            const Served before = replayed == 0 ? Served{0, 0} : served[replayed - 1];
            for (int32_t seam = before.columns; seam < served[replayed].columns; ++seam)
                reference->carver->RemoveColumnSeam();
            for (int32_t seam = before.rows; seam < served[replayed].rows; ++seam)
                reference->carver->RemoveRowSeam();
        }
        const PixelRows view = ViewRows(*form);
        if (const auto same = SamePixels(view, RowsOf(reference->view)); !same)
            return testing::AssertionFailure() << "the view differs from the carver alone after "
                                               << served.size() << " requests: " << same.message();
        if (const auto same = SamePixels(SnapshotRows(), view); !same)
            return testing::AssertionFailure() << "the view does not show its bitmap: "
                                               << same.message();
        return testing::AssertionSuccess();
    }

private:
    PictureFolder folder;
    std::vector<std::string> pictures;
    std::string damaged;
    TestApplication app;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);
    std::mt19937 random;
    size_t nextPicture = 0;

    // The log since the last Load or Reset, and what the worker's refreshes showed.
    bool listening = false;   // the window's handlers are attached and the log is open
    int32_t modelX = 0;       // the positions already handed over, by the log's own reckoning
    int32_t modelY = 0;
    std::vector<Request> log;
    std::vector<Served> served;
    std::unique_ptr<SuspendedCarver> reference;
    size_t replayed = 0;

    int Below(int bound) { return int(random() % uint32_t(bound)); }

    // The handlers' rule, applied to the log's own last positions.
    void SliderChanged(const TTrackBar& slider, int32_t& last, bool columns)
    {
        if (!listening)
            return;
        const int32_t position = slider.GetPosition();
        if (position < last)
            return;   // the window sets it back; that notification queues 0
        log.push_back({columns, position - last});
        ++requests;
        last = position;
    }

    void ViewUpdated()
    {
        if (!listening || !form->carver)
            return;
        TSeamCarver& carver = *form->carver;
        TLockHold hold(carver);
        // A refresh that a Reset overtook belongs to requests the Reset dropped.
        if (carver.mode.load() == TSeamCarver::Reset) {
            ++staleRefreshes;
            return;
        }
        ++refreshes;
        served.push_back({carver.removedColumns, carver.removedRows});
    }

    // A fresh log and a fresh reference, from the pristine picture.
    void OpenLog()
    {
        log.clear();
        served.clear();
        modelX = 0;
        modelY = 0;
        reference = std::make_unique<SuspendedCarver>(*form->pristineCopy);
        reference->carver->ResetPass();
        replayed = 0;
        listening = true;
    }

    PixelRows SnapshotRows() const
    {
        // The snapshot runs from the top; surface row 0 is the bottom row.
        const QImage& snapshot = form->PaintView->Snapshot();
        PixelRows rows(size_t(snapshot.height()));
        for (int row = 0; row < snapshot.height(); ++row)
            for (int column = 0; column < snapshot.width(); ++column) {
                const QRgb pixel = snapshot.pixel(column, row);
                rows[size_t(snapshot.height() - 1 - row)].push_back(
                    {uint8_t(qBlue(pixel)), uint8_t(qGreen(pixel)), uint8_t(qRed(pixel))});
            }
        return rows;
    }

    TTrackBar& AnySlider() { return Below(2) ? *form->trackX : *form->trackY; }

    void KeyStep()
    {
        // Forward keys more often than backward ones, so that the pictures get carved.
        static const Qt::Key keys[] = {Qt::Key_Right, Qt::Key_Down,   Qt::Key_PageDown,
                                       Qt::Key_Right, Qt::Key_Down,   Qt::Key_PageDown,
                                       Qt::Key_Left,  Qt::Key_Up,     Qt::Key_PageUp,
                                       Qt::Key_Home,  Qt::Key_End};
        TTrackBar& slider = AnySlider();
        // End jumps to the far end: a rare, large request.
        const int pick = Below(Below(20) == 0 ? 11 : 10);
        QTest::keyClick(&slider, keys[pick]);
    }

    void SetDirectly()
    {
        TTrackBar& slider = AnySlider();
        const int32_t position = slider.GetPosition();
        const int32_t target = Below(4) == 0 ? Below(slider.GetMax() + 1)
                                             : position + Below(6) - 1;   // mostly small moves
        slider.SetPosition(target);
    }

    void LongRequest()
    {
        TTrackBar& slider = AnySlider();
        slider.SetPosition(slider.GetPosition() + 20 + Below(slider.GetMax()));
    }

    void Drag()
    {
        TTrackBar& slider = AnySlider();
        const QPoint handle = slider.HandleCentre();
        const bool horizontal = slider.orientation() == Qt::Horizontal;
        const int length = horizontal ? slider.width() : slider.height();
        QTest::mousePress(&slider, Qt::LeftButton, {}, handle);
        // A few moves either way along the groove, the last one where the drag ends.
        QPoint at = handle;
        for (int move = Below(4); move >= 0; --move) {
            const int along = Below(length);
            at = horizontal ? QPoint(along, handle.y()) : QPoint(handle.x(), along);
            QTest::mouseMove(&slider, at);
        }
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, at);
    }

    testing::AssertionResult Reset()
    {
        ++resets;
        listening = false;
        form->Button2->click();
        OpenLog();
        // Before the worker has had a chance to run its Reset pass, and after it: the pristine
        // picture both times.
        if (const auto same = SamePixels(ViewRows(*form), RowsOf(*form->pristineCopy)); !same)
            return testing::AssertionFailure() << "right after Reset: " << same.message();
        if (Below(2) == 0) {
            if (!QTest::qWaitFor([&] { return WorkerIdle(*form->carver); }, 60000))
                return testing::AssertionFailure() << "the Reset pass never ended";
            if (const auto same = SamePixels(ViewRows(*form), RowsOf(*form->pristineCopy)); !same)
                return testing::AssertionFailure() << "after the Reset pass: " << same.message();
        }
        return testing::AssertionSuccess();
    }

    testing::AssertionResult Load()
    {
        ++loads;
        listening = false;
        form->openDialog->AnswerNextExecute(pictures[nextPicture++ % pictures.size()]);
        form->Button1->click();
        if (!WaitForLoad(*form))
            return testing::AssertionFailure() << "the load never ended";
        if (!app.boxes.empty())
            return testing::AssertionFailure() << app.boxes.front().text.toStdString();
        residentAfterLoad.push_back(ResidentBytes());
        heapAfterLoad.push_back(HeapInUse());
        OpenLog();
        return testing::AssertionSuccess();
    }

    // A file that cannot be read, at a quiet point, so that the whole state can be compared.
    testing::AssertionResult FailedLoad()
    {
        if (const auto quiet = QuietPoint(); !quiet)
            return quiet;
        ++failedLoads;
        const WindowState before = StateOf(*form);
        listening = false;
        form->openDialog->AnswerNextExecute(damaged);
        form->Button1->click();
        if (!WaitForLoad(*form))
            return testing::AssertionFailure() << "the load never ended";
        listening = true;
        if (app.boxes.size() != 1)
            return testing::AssertionFailure() << "no error box for the damaged file";
        app.boxes.clear();
        return SameState(StateOf(*form), before);
    }
};

TEST(Soak, RandomSessionLosesNoRequestAndKeepsItsMemory)
{
    const int64_t seconds = EnvironmentNumber("SOAK_SECONDS", 0);
    const int64_t stepLimit = EnvironmentNumber("SOAK_STEPS", sanitized ? 600 : 3000);
    const uint32_t seed = uint32_t(EnvironmentNumber("SOAK_SEED", 20250101));
    SCOPED_TRACE("SOAK_SEED=" + std::to_string(seed));

    QElapsedTimer clock;
    clock.start();
    SoakSession session(seed);
    ASSERT_TRUE(session.ok) << "the window was never shown";
    while (seconds > 0 ? clock.elapsed() < seconds * 1000 : session.steps < stepLimit) {
        const auto step = session.Step();
        ASSERT_TRUE(step) << "step " << session.steps << ": " << step.message();
    }
    ASSERT_TRUE(session.QuietPoint());

    // Memory: a round of loads cycles through all the pictures. The first two rounds warm up
    // the allocator and Qt's caches; after them no load may find the process more than a few
    // megabytes larger than the largest it was in those rounds, whichever picture it holds.
    // A carver left behind for the largest picture would cost about 1.5 MB each time it comes
    // round. The allowance is for allocator noise: freed blocks kept in free lists and
    // per-thread arenas (each carver's worker is a new thread); without a sanitizer the process
    // stays within 2 MB over hundreds of loads. The sanitizers add their own: AddressSanitizer's
    // quarantine (16 MB here) and, under both, records of every finished thread and of the call
    // stacks of allocations, which grow by some 20 KB a load.
    const std::vector<int64_t>& resident = session.residentAfterLoad;
    const size_t warmUp = std::min(resident.size(), 2 * session.PictureCount() + 1);
    const int64_t warmMax =
        resident.empty() ? 0 : *std::max_element(resident.begin(), resident.begin() + warmUp);
    const auto allowance = [](size_t load) {
        return sanitized ? (int64_t(32) << 20) + int64_t(load) * (32 << 10) : int64_t(8) << 20;
    };
    for (size_t load = warmUp; load < resident.size(); ++load)
        EXPECT_LE(resident[load], warmMax + allowance(load))
            << "load " << load + 1 << " of " << resident.size() << " found the process at "
            << resident[load] / 1024 << " KB, more than " << (warmMax + allowance(load)) / 1024
            << " KB";

    // The allocator's own count of the bytes in use is exact, so it can be held closer: after
    // each load, against the same picture's loads in the warm-up rounds (the loads take the
    // pictures in turn). The allowance is for Qt's caches and the test's own records.
    const std::vector<int64_t>& heap = session.heapAfterLoad;
    const size_t pictures = session.PictureCount();
    for (size_t load = warmUp; load < heap.size() && heap[load] > 0; ++load) {
        int64_t warmHeap = 0;
        for (size_t earlier = load % pictures; earlier < warmUp; earlier += pictures)
            warmHeap = std::max(warmHeap, heap[earlier]);
        EXPECT_LE(heap[load], warmHeap + (512 << 10))
            << "load " << load + 1 << " left " << heap[load] / 1024 << " KB in use, "
            << (heap[load] - warmHeap) / 1024 << " KB more than the same picture's earlier loads";
    }

    const auto kilobytes = [](const std::vector<int64_t>& samples, size_t index) {
        return static_cast<long long>(samples.empty() ? 0 : samples[index] / 1024);
    };
    std::printf("soak: %.1f s, %lld steps, %lld requests, %lld refreshes (%lld overtaken by "
                "Reset), %lld quiet points, %lld loads (%lld refused), %lld resets; resident "
                "after load %zu: %lld KB, after the last: %lld KB",
                double(clock.elapsed()) / 1000, static_cast<long long>(session.steps),
                static_cast<long long>(session.requests), static_cast<long long>(session.refreshes),
                static_cast<long long>(session.staleRefreshes),
                static_cast<long long>(session.quietPoints), static_cast<long long>(session.loads),
                static_cast<long long>(session.failedLoads),
                static_cast<long long>(session.resets), warmUp, kilobytes(resident, warmUp - 1),
                kilobytes(resident, resident.size() - 1));
    if (!heap.empty() && heap.back() > 0)
        std::printf("; heap in use after them: %lld KB and %lld KB", kilobytes(heap, warmUp - 1),
                    kilobytes(heap, heap.size() - 1));
    std::printf("\n");
}

}   // namespace
