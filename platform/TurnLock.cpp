#include "platform/TurnLock.h"

void TTurnLock::lock()
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock hold(guard);
    if (depth > 0 && owner == self) {
        ++depth;
        return;
    }
    const uint64_t ticket = nextTicket++;
    const auto myTurn = [&] { return serving == ticket && depth == 0; };
    if (!myTurn())
        turnChanged.notify_all();   // one more waiter, for AwaitWaiters
    turnChanged.wait(hold, myTurn);
    owner = self;
    depth = 1;
}

bool TTurnLock::try_lock()
{
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard hold(guard);
    if (depth > 0 && owner == self) {
        ++depth;
        return true;
    }
    // Free, and nobody waiting for a turn.
    if (depth > 0 || serving != nextTicket)
        return false;
    ++nextTicket;
    owner = self;
    depth = 1;
    return true;
}

void TTurnLock::unlock()
{
    {
        std::lock_guard hold(guard);
        if (--depth > 0)
            return;
        owner = {};
        ++serving;
    }
    turnChanged.notify_all();
}

void TTurnLock::AwaitWaiters(int32_t count)
{
    std::unique_lock hold(guard);
    // The tickets handed out beyond the turn being served, less the holder's own.
    turnChanged.wait(hold, [&] {
        return nextTicket - serving - (depth > 0 ? 1 : 0) >= uint64_t(count);
    });
}
