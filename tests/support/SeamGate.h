#pragma once
// Holds a carver's worker after a seam the test chooses, until the test lets it go: a test of
// what the window shows during a long request looks while the request is certainly under way,
// on any machine, instead of hoping that the worker is slow enough to be caught at it.
//
// The gate hangs on the carver's afterSeam, which the worker calls with carverLock released, so
// the GUI thread can take the lock, paint and tick while the worker waits. Make the gate while
// the worker is idle; its state is shared with the hook, so a worker that outlives the gate
// (a carver destroyed later) finds it open.
//
// A carve that is no worker's (a Resize's job, on a carver of its own) is held the same way
// through the hook it calls after each seam: the gate made without a carver gives it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "carver/seamCarver.h"
#include "carving/carveOrder.h"

class TSeamGate {
public:
    explicit TSeamGate(TSeamCarver& carver)
    {
        carver.afterSeam = [state = state, &carver] {
            const TCarverState progress = carver.Progress();
            state->HoldIfAt(progress.removedColumns + progress.removedRows);
        };
    }
    TSeamGate() = default;
    ~TSeamGate() { Release(-1); }

    // For a carve that tells its seams: it is held after the seam that brings its seams done
    // (of the stage under way) to the count HoldAt gives.
    std::function<void(const TCarveProgress&)> ProgressHook() const
    {
        return [state = state](const TCarveProgress& step) { state->HoldIfAt(step.done); };
    }
    TSeamGate(const TSeamGate&) = delete;
    TSeamGate& operator=(const TSeamGate&) = delete;

    // The worker is to stop after the seam that brings the seams removed (columns and rows
    // together, since the last Reset) to removed.
    void HoldAt(int32_t removed)
    {
        std::lock_guard lock(state->mutex);
        state->holdAt = removed;
    }
    // Whether the worker is held now. A window's test waits for it with QTest::qWaitFor, serving
    // the worker's refreshes of the requests before the seam meanwhile.
    bool Held()
    {
        std::lock_guard lock(state->mutex);
        return state->held;
    }
    // Waits until the worker is held, serving nothing meanwhile: only for a worker that asks the
    // GUI thread for nothing before the seam. The bound only keeps a broken build from hanging
    // the suite: a held worker is there long before it.
    bool WaitUntilHeld()
    {
        std::unique_lock lock(state->mutex);
        return state->changed.wait_for(lock, std::chrono::minutes(2), [&] { return state->held; });
    }
    // Lets the worker go on, to stop next at nextHold (-1: nowhere).
    void Release(int32_t nextHold = -1)
    {
        std::lock_guard lock(state->mutex);
        state->holdAt = nextHold;
        state->held = false;
        state->changed.notify_all();
    }

private:
    struct TState {
        std::mutex mutex;
        std::condition_variable changed;
        int64_t holdAt = -1;
        bool held = false;

        // On the carving thread: waits there while removed is where the gate holds.
        void HoldIfAt(int64_t removed)
        {
            std::unique_lock lock(mutex);
            if (removed != holdAt)
                return;
            held = true;
            changed.notify_all();
            changed.wait(lock, [&] { return !held; });
        }
    };
    const std::shared_ptr<TState> state = std::make_shared<TState>();
};
