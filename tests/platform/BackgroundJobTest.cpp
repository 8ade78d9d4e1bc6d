// A background job: its work runs off the thread that made it, Finished comes through that
// thread's event loop once, the work's result or what it threw is handed over, Cancel and the
// progress reach across, and a job destroyed while it works waits for it and announces nothing.
// The work is held at gates the test opens, so nothing depends on the machine's speed.
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <QSignalSpy>
#include <QThread>

#include "platform/BackgroundJob.h"
#include "platform/Exception.h"
#include "support/WidgetHarness.h"

namespace {
// Holds work until the test opens it, and opens it at the latest when the test ends, so that a
// failed check never leaves a job waiting for ever.
struct Gate {
    std::promise<void> opener;
    std::shared_future<void> open = opener.get_future().share();
    bool opened = false;
    void Open()
    {
        opened = true;
        opener.set_value();
    }
    ~Gate()
    {
        if (!opened)
            opener.set_value();
    }
};

// A job whose work gives a number.
class NumberJob : public TBackgroundJob {
public:
    explicit NumberJob(std::function<int(NumberJob&)> work)
    {
        Start([this, work = std::move(work)] { number = work(*this); });
    }
    ~NumberJob() override { Wait(); }

    int Take()
    {
        Wait();
        RethrowFailure();
        return number;
    }
    using TBackgroundJob::ReportProgress;

private:
    int number = 0;
};

TEST(BackgroundJob, HandsOverTheResultThroughTheEventLoopOnce)
{
    TestApplication app;
    std::thread::id workThread;
    NumberJob job([&](NumberJob&) {
        workThread = std::this_thread::get_id();
        return 42;
    });
    QSignalSpy finished(&job, &TBackgroundJob::Finished);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_TRUE(job.Done());
    EXPECT_EQ(job.Take(), 42);
    EXPECT_NE(workThread, std::this_thread::get_id());
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1);
}

TEST(BackgroundJob, TakeThrowsWhatTheWorkThrew)
{
    TestApplication app;
    NumberJob job([](NumberJob&) -> int { throw Exception("The work went wrong."); });
    QSignalSpy finished(&job, &TBackgroundJob::Finished);
    ASSERT_TRUE(finished.wait(60000));
    try {
        job.Take();
        ADD_FAILURE() << "the work's failure was not handed over";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "The work went wrong.");
    }
}

TEST(BackgroundJob, TheWorkSeesCancelAndSaysHowFarItHasGot)
{
    TestApplication app;
    std::promise<void> reported;
    Gate gate;
    NumberJob job([&, open = gate.open](NumberJob& self) {
        self.ReportProgress(0.25);
        reported.set_value();
        open.wait();
        return self.Cancelled() ? -1 : 1;
    });
    reported.get_future().wait();
    EXPECT_EQ(job.Progress(), 0.25);
    EXPECT_FALSE(job.Done());
    job.Cancel();
    gate.Open();
    QSignalSpy finished(&job, &TBackgroundJob::Finished);
    ASSERT_TRUE(finished.count() > 0 || finished.wait(60000));
    EXPECT_EQ(job.Take(), -1);
}

// However many jobs are held, one more starts at once: a job dropped while it reads a file must
// not keep the next one waiting, whatever the number of cores.
TEST(BackgroundJob, StartsAtOnceBesideJobsStillRunning)
{
    TestApplication app;
    std::vector<std::unique_ptr<NumberJob>> held;
    Gate gate;   // goes first, so that the held jobs end before they go
    for (int index = 0; index < QThread::idealThreadCount() + 2; ++index)
        held.push_back(std::make_unique<NumberJob>([open = gate.open](NumberJob&) {
            open.wait();
            return 0;
        }));
    NumberJob free([](NumberJob&) { return 7; });
    QSignalSpy finished(&free, &TBackgroundJob::Finished);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(free.Take(), 7);
    for (const auto& job : held)
        EXPECT_FALSE(job->Done());
    gate.Open();
}

TEST(BackgroundJob, DestroyedWhileWorkingWaitsForTheWorkAndAnnouncesNothing)
{
    TestApplication app;
    bool announced = false;
    bool ended = false;
    {
        Gate gate;
        NumberJob job([&, open = gate.open](NumberJob&) {
            open.wait();
            ended = true;
            return 0;
        });
        QObject::connect(&job, &TBackgroundJob::Finished, [&] { announced = true; });
        gate.Open();
    }
    EXPECT_TRUE(ended);   // the work has run to its end before the job went
    QCoreApplication::processEvents();   // an announcement still queued would arrive here
    EXPECT_FALSE(announced);
}
}  // namespace
