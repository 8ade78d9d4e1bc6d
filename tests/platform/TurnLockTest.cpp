#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/TurnLock.h"

namespace {
// The carver's worker releases the lock after each seam and asks for it again at once; the GUI
// thread, waiting to paint, must get it at that release, not seconds later.
TEST(TurnLock, AWaiterGetsTheLockBeforeItsHolderTakesItAgain)
{
    TTurnLock lock;
    std::string order;   // who took the lock after the handover, under the lock
    std::promise<void> holding;
    std::promise<void> release;
    std::thread worker([&] {
        lock.lock();
        holding.set_value();
        release.get_future().wait();
        lock.unlock();
        std::lock_guard again(lock);
        order += "worker ";
    });
    holding.get_future().wait();
    std::thread painter([&] {
        std::lock_guard hold(lock);
        order += "painter ";
    });
    lock.AwaitWaiters(1);
    release.set_value();
    worker.join();
    painter.join();
    EXPECT_EQ(order, "painter worker ");
}

TEST(TurnLock, IsReentrantAndRefusesOthersWhileHeld)
{
    TTurnLock lock;
    lock.lock();
    ASSERT_TRUE(lock.try_lock());   // the holder again
    lock.unlock();
    bool taken = true;
    std::thread([&] { taken = lock.try_lock(); }).join();
    EXPECT_FALSE(taken) << "another thread took a held lock";
    lock.unlock();
    std::thread([&] {
        taken = lock.try_lock();
        if (taken)
            lock.unlock();
    }).join();
    EXPECT_TRUE(taken) << "the lock stayed held after its last unlock";
}

// Several threads taking it in turns many times: each hold is exclusive.
TEST(TurnLock, KeepsEveryHoldExclusive)
{
    TTurnLock lock;
    int64_t counter = 0;
    int32_t inside = 0;
    bool overlapped = false;
    constexpr int32_t rounds = 2000;
    std::vector<std::thread> threads;
    for (int32_t thread = 0; thread < 3; ++thread)
        threads.emplace_back([&] {
            for (int32_t round = 0; round < rounds; ++round) {
                std::lock_guard hold(lock);
                overlapped |= ++inside != 1;
                ++counter;
                --inside;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(counter, 3 * rounds);
}
}  // namespace
