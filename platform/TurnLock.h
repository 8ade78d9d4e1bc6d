#pragma once
// A re-entrant lock that is handed over in the order it was asked for. A thread that releases
// it and at once asks again (the carver's worker between two seams) goes behind whoever was
// already waiting, so a waiter waits for at most the hold under way. With std::recursive_mutex
// the releasing thread nearly always wins the race again, and the GUI thread, waiting to paint
// a glance of the work, could wait for seconds while the worker carved on.
//
// It meets the standard Lockable requirements, so std::lock_guard and std::unique_lock take it.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class TTurnLock {
public:
    TTurnLock() = default;
    TTurnLock(const TTurnLock&) = delete;
    TTurnLock& operator=(const TTurnLock&) = delete;

    void lock();
    bool try_lock();
    void unlock();

    // Waits until count threads wait for their turn: how a test sets up a handover.
    void AwaitWaiters(int32_t count);

private:
    std::mutex guard;   // guards the fields below
    std::condition_variable turnChanged;
    std::thread::id owner;
    int32_t depth = 0;          // the owner's nested holds
    uint64_t nextTicket = 0;    // the turn the next newcomer gets
    uint64_t serving = 0;       // the turn whose holder may take the lock
};
