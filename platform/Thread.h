#pragma once
// A thread object in the manner of a desktop toolkit's: created suspended or running, asked to
// stop with Terminate (a flag the thread body looks at when it chooses), waited for with WaitFor,
// and able to run a call on the GUI thread with Synchronize.
//
// The GUI thread is the thread that created the object. Synchronize parks the call, posts a
// wake-up to the GUI thread's event loop and waits until the call has run there; an exception
// from the call is raised again in the calling thread. The GUI thread also serves parked calls
// while it waits in WaitFor, so waiting for a thread that is itself waiting for the GUI thread
// never deadlocks. Whatever escapes Execute ends the thread quietly.
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TThread {
public:
    // With CreateSuspended false the thread starts here, in the base constructor, and may call
    // Execute before the derived object (its members, its Execute) exists. A derived class
    // therefore passes true and calls Start at the end of its own constructor.
    explicit TThread(bool CreateSuspended);
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    // A derived class whose Execute uses its own members must stop the thread in its own
    // destructor (Terminate, WaitFor); this one only reaps a thread that is still running.
    virtual ~TThread();

    // Lets a thread created suspended run. Calling it again does nothing.
    void Start();
    void Terminate();
    bool Terminated() const { return terminated.load(); }
    // Waits until Execute has returned; on the GUI thread, serves Synchronize calls meanwhile.
    // Returns at once for a thread that was never started.
    void WaitFor();
    bool Started() const { return started; }
    bool Finished() const;

protected:
    virtual void Execute() = 0;
    // Called on the terminating thread after the flag is set, so that a thread body that sleeps
    // until there is work can be woken.
    virtual void TerminatedSet() {}
    // Runs call on the GUI thread and waits for it; from the GUI thread itself it just runs it.
    void Synchronize(const std::function<void()>& call);

private:
    struct SyncState;
    void Run();
    bool OnGuiThread() const;
    static void ServeParkedCall(SyncState& state);

    std::atomic<bool> terminated{false};
    bool started = false;
    std::thread::id guiThread;
    // Shared with the wake-ups posted to the event loop, so a wake-up that arrives after this
    // object is gone finds nothing to serve instead of a dangling pointer.
    std::shared_ptr<SyncState> sync;
    std::thread worker;
};
