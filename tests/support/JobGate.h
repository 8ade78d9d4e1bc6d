#pragma once
// Holds every background job (a picture's read, a Resize) at its start until the test lets it
// go: a test of what the window shows while a file is read looks while the read is certainly
// under way, on any machine, instead of counting on the file taking long enough to read.
//
// Make the gate before the job starts. Its state is shared with the hook, so a job that reaches
// the hook after the gate has gone finds it open.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/BackgroundJob.h"

class TJobGate {
public:
    TJobGate()
    {
        TBackgroundJob::SetBeforeWork([state = state] {
            std::unique_lock lock(state->mutex);
            if (!state->closed)
                return;
            ++state->held;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return !state->closed; });
            --state->held;
        });
    }
    ~TJobGate()
    {
        Release();
        TBackgroundJob::SetBeforeWork(nullptr);
    }
    TJobGate(const TJobGate&) = delete;
    TJobGate& operator=(const TJobGate&) = delete;

    // How many jobs wait at the gate now. A window's test waits for one with QTest::qWaitFor.
    int Held()
    {
        std::lock_guard lock(state->mutex);
        return state->held;
    }
    // Lets the held jobs go, and every later one through.
    void Release()
    {
        std::lock_guard lock(state->mutex);
        state->closed = false;
        state->changed.notify_all();
    }

private:
    struct TState {
        std::mutex mutex;
        std::condition_variable changed;
        bool closed = true;
        int held = 0;
    };
    const std::shared_ptr<TState> state = std::make_shared<TState>();
};
