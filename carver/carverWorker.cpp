// The worker's side of TSeamCarver: the requests the GUI thread queues, the modes it sets, and
// the loop that serves them one seam per hold of carverLock.
#include "seamCarver.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>

#include "platform/Control.h"

void TSeamCarver::Enqueue(TQueue queue, int32_t count)
{
    if (queue.count == RequestCapacity && queue.next >= RequestCapacity - 1) {
        // The last entry has already been taken up by the worker (it reads an entry once, at
        // the start of the request), so seams folded into it would be lost. Drop the entries
        // served so far instead: the one at next, under way or not, moves to the front with
        // next, and the worker's step past it lands on the new request.
        std::copy(queue.requests + queue.next, queue.requests + queue.count, queue.requests);
        queue.count -= queue.next;
        queue.next = 0;
    }
    if (queue.count < RequestCapacity) {
        queue.requests[queue.count++] = count;
        return;
    }
    // A full queue whose last entry is still waiting takes the request into that entry: the
    // seams are still served, in order, with one refresh fewer. A count below 0 removes
    // nothing and must not cancel the seams already there.
    int32_t& last = queue.requests[RequestCapacity - 1];
    const int64_t merged = int64_t(std::max(last, 0)) + std::max(count, 0);
    last = int32_t(std::min<int64_t>(merged, std::numeric_limits<int32_t>::max()));
}

void TSeamCarver::QueueColumns(int32_t count)
{
    std::lock_guard hold(carverLock);
    Enqueue(ColumnQueue(), count);
}

void TSeamCarver::QueueRows(int32_t count)
{
    std::lock_guard hold(carverLock);
    Enqueue(RowQueue(), count);
}

void TSeamCarver::SetMode(int32_t newMode)
{
    {
        std::lock_guard hold(carverLock);
        if (newMode == Reset) {
            columnRequestCount = columnRequestNext = 0;
            rowRequestCount = rowRequestNext = 0;
            servingMode = Idle;
            servedSeams = 0;
        } else if (mode.load() == Reset && (newMode == CarveColumns || newMode == CarveRows)) {
            return;   // the Reset pass runs first and then picks up what is queued
        }
        mode.store(newMode);
    }
    WakeWorker();
}

void TSeamCarver::StopRequests()
{
    {
        std::lock_guard hold(carverLock);
        columnRequestCount = columnRequestNext = 0;
        rowRequestCount = rowRequestNext = 0;
        servingMode = Idle;
        servedSeams = 0;
        if (mode.load() == Reset)
            return;   // the pass runs to its end and finds nothing queued
        ++restores;   // a batch under way is left after its seam
        mode.store(Idle);
    }
    WakeWorker();
}

void TSeamCarver::WakeWorker()
{
    // Taking wakeMutex after the change means a worker that has just found nothing to do is
    // either already asleep (and is woken) or has not looked yet (and sees the change).
    { std::lock_guard hold(wakeMutex); }
    wakeUp.notify_all();
}

void TSeamCarver::TerminatedSet()
{
    WakeWorker();
}

void TSeamCarver::WaitForWork()
{
    std::unique_lock lock(wakeMutex);
    wakeUp.wait(lock, [this] {
        const int32_t current = mode.load();
        return Terminated() || current == Reset || current == CarveColumns ||
               current == CarveRows;
    });
}

void TSeamCarver::Execute()
{
    // Termination is also noticed at every seam of a batch (Abandoned), so the worker ends
    // after the seam under way.
    while (!Terminated()) {
        switch (mode.load()) {
        case Reset: ResetPass(); break;
        case CarveColumns: ColumnBatch(); break;
        case CarveRows: RowBatch(); break;
        default: WaitForWork(); break;
        }
    }
}

bool TSeamCarver::Abandoned(uint64_t restoresAtStart) const
{
    return mode.load() == Reset || restores != restoresAtStart || Terminated();
}

std::vector<int32_t> TSeamCarver::Unserved(const int32_t* requests, int32_t count, int32_t next,
                                           TCarverMode ownMode) const
{
    std::vector<int32_t> unserved(requests + std::min(next, count), requests + count);
    if (servingMode == ownMode && !unserved.empty())
        unserved.front() = std::max(unserved.front() - servedSeams, 0);
    return unserved;
}

void TSeamCarver::ServeBatch(TQueue queue, TQueue otherQueue, void (TSeamCarver::*removeSeam)(),
                             TCarverMode ownMode, TCarverMode otherMode)
{
    uint64_t restoresAtStart = 0;
    {
        std::lock_guard hold(carverLock);
        restoresAtStart = restores;
    }
    for (;;) {
        int32_t seams = 0;
        {
            std::lock_guard hold(carverLock);
            if (Abandoned(restoresAtStart))
                return;
            if (queue.next >= queue.count) {
                // End of the batch, in the same hold as the look at the queue.
                queue.count = 0;
                queue.next = 0;
                if (mode.load() == ownMode)
                    mode.store(otherQueue.next < otherQueue.count ? otherMode : Idle);
                return;
            }
            seams = queue.requests[queue.next];
            servingMode = ownMode;
            servedSeams = 0;
        }
        // One seam per hold: posting a request or painting waits at most one seam.
        for (int32_t seam = 0; seam < seams; ++seam) {
            {
                std::lock_guard hold(carverLock);
                if (Abandoned(restoresAtStart))
                    return;
                (this->*removeSeam)();
                ++servedSeams;
            }
            if (afterSeam)
                afterSeam();
        }
        // No lock across the wait: the GUI thread needs it to paint and to reset.
        Synchronize([this] { RefreshView(); });
        {
            std::lock_guard hold(carverLock);
            if (Abandoned(restoresAtStart))
                return;
            ++queue.next;
            servingMode = Idle;
            servedSeams = 0;
        }
    }
}

void TSeamCarver::ColumnBatch()
{
    ServeBatch(ColumnQueue(), RowQueue(), &TSeamCarver::RemoveColumnSeam, CarveColumns, CarveRows);
}

void TSeamCarver::RowBatch()
{
    ServeBatch(RowQueue(), ColumnQueue(), &TSeamCarver::RemoveRowSeam, CarveRows, CarveColumns);
}

void TSeamCarver::RefreshView()
{
    if (view)
        view->Update();
}
