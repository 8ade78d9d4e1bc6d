#pragma once
// Holds a carver's worker after a seam the test chooses, until the test lets it go: a test of
// what the window shows during a long request looks while the request is certainly under way,
// on any machine, instead of hoping that the worker is slow enough to be caught at it.
//
// The gate hangs on the carver's afterSeam, which the worker calls with carverLock released, so
// the GUI thread can take the lock, paint and tick while the worker waits. Make the gate while
// the worker is idle; its state is shared with the hook, so a worker that outlives the gate
// (a carver destroyed later) finds it open.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "carver/seamCarver.h"

class TSeamGate {
public:
    explicit TSeamGate(TSeamCarver& carver)
    {
        carver.afterSeam = [state = state, &carver] {
            const TCarverState progress = carver.Progress();
            const int32_t removed = progress.removedColumns + progress.removedRows;
            std::unique_lock lock(state->mutex);
            if (removed != state->holdAt)
                return;
            state->held = true;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return !state->held; });
        };
    }
    ~TSeamGate() { Release(-1); }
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
        int32_t holdAt = -1;
        bool held = false;
    };
    const std::shared_ptr<TState> state = std::make_shared<TState>();
};
