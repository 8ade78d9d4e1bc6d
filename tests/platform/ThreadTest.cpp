// The thread object: calls run on the GUI thread through its event loop or while it waits in
// WaitFor, their exceptions come back to the calling thread, whatever escapes Execute ends the
// thread quietly, and late wake-ups after the object is gone are harmless.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Exception.h"
#include "platform/Thread.h"

namespace {

constexpr int waitLimitMs = 20000;

// A thread whose body is given by the test. Like every derived thread it stops the thread in
// its own destructor, before its members go.
class TestThread : public TThread {
public:
    explicit TestThread(std::function<void(TestThread&)> body)
        : TThread(true), body(std::move(body))
    {
    }
    ~TestThread() override
    {
        Terminate();
        WaitFor();
    }
    using TThread::Synchronize;
    std::function<void()> onTerminatedSet;

protected:
    void Execute() override { body(*this); }
    void TerminatedSet() override
    {
        if (onTerminatedSet)
            onTerminatedSet();
    }

private:
    std::function<void(TestThread&)> body;
};

struct Exploded {
    int code;
};

// Counts the wake-ups that reach the application object, wherever they were posted from.
class WakeUpCounter : public QObject {
public:
    WakeUpCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~WakeUpCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

// Runs `calls` synchronized calls on a started thread and checks, once the thread has ended,
// that each ran on the GUI thread and had run by the time Synchronize returned.
struct SynchronizedCalls {
    static constexpr int calls = 20;
    const std::thread::id guiThread = std::this_thread::get_id();
    int served = 0;          // written by the calls, on the GUI thread
    int onGuiThread = 0;     // written by the calls, on the GUI thread
    int notYetRun = 0;       // written by the worker
    std::atomic<bool> done{false};
    TestThread thread{[this](TestThread& self) {
        for (int n = 1; n <= calls; ++n) {
            self.Synchronize([this] {
                ++served;
                onGuiThread += std::this_thread::get_id() == guiThread;
            });
            notYetRun += served != n;
        }
        done = true;
    }};

    void ExpectAllServed() const
    {
        EXPECT_EQ(served, calls);
        EXPECT_EQ(onGuiThread, calls);
        EXPECT_EQ(notYetRun, 0);
    }
};

TEST(Thread, SynchronizeIsServedByTheEventLoop)
{
    SynchronizedCalls run;
    run.thread.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.done.load(); }, waitLimitMs));
    run.thread.WaitFor();
    run.ExpectAllServed();
}

TEST(Thread, SynchronizeIsServedWhileTheGuiThreadWaits)
{
    SynchronizedCalls run;
    run.thread.Start();
    run.thread.WaitFor();   // no event loop runs meanwhile
    EXPECT_TRUE(run.thread.Finished());
    run.ExpectAllServed();
}

TEST(Thread, LateWakeUpAfterTheThreadIsGoneIsHarmless)
{
    QCoreApplication::sendPostedEvents();   // whatever earlier tests left behind
    WakeUpCounter wakeUps;
    {
        SynchronizedCalls run;
        run.thread.Start();
        run.thread.WaitFor();
        run.ExpectAllServed();
    }
    // Every call posted its wake-up before it waited; none has been delivered yet. They arrive
    // now, after the thread object and the calls are gone, and must find nothing to run.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(wakeUps.count, SynchronizedCalls::calls);
}

TEST(Thread, SynchronizeOnTheGuiThreadRunsTheCallAtOnce)
{
    TestThread thread([](TestThread&) {});
    bool ran = false;
    thread.Synchronize([&] { ran = true; });
    EXPECT_TRUE(ran);
}

enum class Serving { EventLoop, WaitFor };
void PrintTo(Serving serving, std::ostream* out)
{
    *out << (serving == Serving::EventLoop ? "EventLoop" : "WaitFor");
}

class ThreadSynchronizeError : public testing::TestWithParam<Serving> {};

TEST_P(ThreadSynchronizeError, IsRaisedAgainInTheCallingThread)
{
    std::string message;              // worker's
    int code = 0;                     // worker's
    bool caughtOnWorker = false;      // worker's
    bool laterCallThrew = false;      // worker's
    bool laterCallRan = false;        // GUI thread's
    std::atomic<bool> done{false};
    TestThread thread([&](TestThread& self) {
        const std::thread::id worker = std::this_thread::get_id();
        try {
            self.Synchronize([] { throw Exception("the picture is gone"); });
        } catch (const Exception& error) {
            message = error.Message();
            caughtOnWorker = std::this_thread::get_id() == worker;
        }
        try {
            self.Synchronize([] { throw Exploded{7}; });
        } catch (const Exploded& error) {
            code = error.code;
        }
        // The error was handed over once; the next call neither sees it nor is skipped.
        try {
            self.Synchronize([&] { laterCallRan = true; });
        } catch (...) {
            laterCallThrew = true;
        }
        done = true;
    });
    thread.Start();
    if (GetParam() == Serving::EventLoop) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, waitLimitMs));
    }
    thread.WaitFor();
    EXPECT_EQ(message, "the picture is gone");
    EXPECT_TRUE(caughtOnWorker);
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(laterCallRan);
    EXPECT_FALSE(laterCallThrew);
}

INSTANTIATE_TEST_SUITE_P(Serving, ThreadSynchronizeError,
                         testing::Values(Serving::EventLoop, Serving::WaitFor),
                         [](const auto& info) {
                             return info.param == Serving::EventLoop ? "EventLoop" : "WaitFor";
                         });

TEST(Thread, ExceptionEscapingExecuteEndsTheThreadQuietly)
{
    TestThread throwsException([](TestThread&) { throw Exception("worker failed"); });
    TestThread throwsAnything([](TestThread&) { throw Exploded{1}; });
    throwsException.Start();
    throwsAnything.Start();
    throwsException.WaitFor();
    throwsAnything.WaitFor();
    EXPECT_TRUE(throwsException.Finished());
    EXPECT_TRUE(throwsAnything.Finished());
}

TEST(Thread, NeverStartedThreadIsDestroyedWithoutWaiting)
{
    bool ran = false;
    {
        TestThread thread([&](TestThread&) { ran = true; });
        EXPECT_FALSE(thread.Started());
        thread.WaitFor();   // returns at once: there is nothing to wait for
        EXPECT_FALSE(thread.Finished());
    }
    EXPECT_FALSE(ran);
}

TEST(Thread, StartingTwiceRunsExecuteOnce)
{
    std::atomic<int> runs{0};
    TestThread thread([&](TestThread&) { ++runs; });
    thread.Start();
    thread.Start();
    EXPECT_TRUE(thread.Started());
    thread.WaitFor();
    thread.WaitFor();   // a second wait returns at once
    EXPECT_EQ(runs.load(), 1);
}

TEST(Thread, TerminateSetsTheFlagAndWakesTheBody)
{
    std::mutex mutex;
    std::condition_variable wake;
    bool waiting = false;
    bool woken = false;
    TestThread thread([&](TestThread& self) {
        std::unique_lock lock(mutex);
        waiting = true;
        wake.notify_all();
        wake.wait(lock, [&] { return woken; });
        EXPECT_TRUE(self.Terminated());
    });
    thread.onTerminatedSet = [&] {
        {
            std::lock_guard hold(mutex);
            woken = true;
        }
        wake.notify_all();
    };
    thread.Start();
    {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return waiting; });
    }
    EXPECT_FALSE(thread.Terminated());
    thread.Terminate();
    EXPECT_TRUE(thread.Terminated());
    thread.WaitFor();
    EXPECT_TRUE(woken);
}

TEST(Thread, DestroyingAThreadThatWaitsForTheGuiThreadDoesNotDeadlock)
{
    std::atomic<int> served{0};
    {
        TestThread thread([&](TestThread& self) {
            while (!self.Terminated())
                self.Synchronize([&] { ++served; });
        });
        thread.Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return served.load() >= 3; }, waitLimitMs));
        // The destructor terminates and waits while the body is, or soon will be, inside
        // Synchronize: the wait itself serves the call.
    }
    EXPECT_GE(served.load(), 3);
    QCoreApplication::sendPostedEvents();
}

}  // namespace
