#pragma once
// What the worker tests share: a picture builder, a view double that records every refresh, a
// rig that owns a carver with its pictures and view, a reference carved without a worker, and
// waits that serve the worker's refreshes on this thread, which is the GUI thread.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "carver/seamCarver.h"
#include "platform/Control.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"

namespace worker_tests {

// Generous, for a loaded 2-core machine under ThreadSanitizer: a wait that runs out is a fault.
constexpr int patienceMs = 60000;

// Random 24-bit pixels from a fixed seed: seams go everywhere, and every run sees the same ones.
inline TIEBitmap NoisePicture(int32_t width, int32_t height, uint32_t seed)
{
    TIEBitmap picture(width, height, ie24RGB);
    std::mt19937 random(seed);
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* line = picture.GetScanLine(row);
        for (int32_t byte = 0; byte < 3 * width; ++byte)
            line[byte] = uint8_t(random());
    }
    return picture;
}

inline bool SamePixels(const TIEBitmap& a, const TIEBitmap& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (int32_t row = 0; row < a.GetHeight(); ++row)
        if (std::memcmp(a.GetScanLine(row), b.GetScanLine(row), size_t(a.GetWidth()) * 3) != 0)
            return false;
    return true;
}

// The carver's counters as the view saw them when it was refreshed.
struct TRefresh {
    int32_t removedColumns;
    int32_t removedRows;
    bool operator==(const TRefresh&) const = default;
};
inline void PrintTo(const TRefresh& refresh, std::ostream* out)
{
    *out << "(" << refresh.removedColumns << " columns, " << refresh.removedRows << " rows)";
}

// The view double. Update runs on the GUI thread while the worker waits in Synchronize holding
// no lock; it still reads the counters under the carver's lock, as a painting view does.
class TRecordingView : public TControl {
public:
    void Update() override
    {
        {
            TLockHold hold(*carver);
            refreshes.push_back({carver->removedColumns, carver->removedRows});
        }
        if (failAtRefresh == refreshes.size())
            throw Exception("The view could not take up the picture.");
        if (onUpdate)
            onUpdate(refreshes.size());
        if (watcher)
            watcher();
    }

    TSeamCarver* carver = nullptr;
    std::vector<TRefresh> refreshes;
    // Called with the refresh's number (1 for the first) while the worker waits for it: the
    // test's hook into "during a batch", at a known place in it.
    std::function<void(size_t)> onUpdate;
    size_t failAtRefresh = 0;   // 0: never
    std::function<void()> watcher;
};

// One carver over a copy of pristine, refreshing its own view double, created suspended.
// Declared so that the carver goes first: its worker stops before the view and pixels go.
struct TCarverRig {
    TCarverRig(int32_t width, int32_t height, uint32_t seed)
        : pristine(NoisePicture(width, height, seed)), viewBitmap(pristine),
          carver(std::make_unique<TSeamCarver>(true, pristine, viewBitmap, &view))
    {
        view.carver = carver.get();
    }

    // What the window's Reset does, under the carver's lock.
    void RestorePristine()
    {
        TLockHold hold(*carver);
        pristine.CopyRectTo(viewBitmap, 0, 0, 0, 0, pristine.GetWidth(), pristine.GetHeight());
        carver->SetMode(TSeamCarver::Reset);
    }

    TIEBitmap pristine;
    TIEBitmap viewBitmap;
    TRecordingView view;
    std::unique_ptr<TSeamCarver> carver;
};

// A request as the worker serves it: vertical seams (columns) or horizontal ones.
struct TRequest {
    bool columns;
    int32_t count;
};
inline TRequest Columns(int32_t count) { return {true, count}; }
inline TRequest Rows(int32_t count) { return {false, count}; }

// The picture that a carver without a worker makes of pristine: the Reset pass, then the
// requests in the order given, seam by seam.
inline TIEBitmap ReferenceCarve(const TIEBitmap& pristine, const std::vector<TRequest>& served)
{
    TIEBitmap picture(pristine);
    TSeamCarver reference(true, pristine, picture, nullptr);
    reference.ResetPass();
    for (const TRequest& request : served)
        for (int32_t seam = 0; seam < request.count; ++seam) {
            if (request.columns)
                reference.RemoveColumnSeam();
            else
                reference.RemoveRowSeam();
        }
    return picture;
}

// Serves the worker's refreshes on this thread until the view has seen count of them. Runs a
// real event loop, so a refresh is served as soon as it is posted.
inline bool ServeRefreshes(TRecordingView& view, size_t count)
{
    if (view.refreshes.size() >= count)
        return true;
    QEventLoop loop;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    view.watcher = [&] {
        if (view.refreshes.size() >= count)
            loop.quit();
    };
    giveUp.start(patienceMs);
    loop.exec();
    view.watcher = nullptr;
    return view.refreshes.size() >= count;
}

inline int32_t ModeUnderLock(TSeamCarver& carver)
{
    TLockHold hold(carver);
    return carver.mode.load();
}

// Waits, serving refreshes, until the worker has nothing left to do.
inline bool WaitUntilIdle(TSeamCarver& carver)
{
    return QTest::qWaitFor([&] { return ModeUnderLock(carver) == TSeamCarver::Idle; },
                           patienceMs);
}

inline bool WaitUntilFinished(TSeamCarver& carver)
{
    return QTest::qWaitFor([&] { return carver.Finished(); }, patienceMs);
}

// Turns a hang into a failure: if the guarded scope has not ended within patience, the test
// program stops with a message instead of waiting for the test runner's time-out.
class TDeadlockWatch {
public:
    explicit TDeadlockWatch(std::string what)
        : what(std::move(what)), watcher([this] { Watch(); })
    {
    }
    ~TDeadlockWatch()
    {
        {
            std::lock_guard hold(mutex);
            done = true;
        }
        ended.notify_all();
        watcher.join();
    }

private:
    void Watch()
    {
        std::unique_lock lock(mutex);
        if (!ended.wait_for(lock, std::chrono::milliseconds(patienceMs), [this] { return done; })) {
            std::fprintf(stderr, "Deadlock: %s did not end.\n", what.c_str());
            std::abort();
        }
    }

    std::string what;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watcher;
};

}  // namespace worker_tests
