#include "BackgroundJob.h"

#include <cassert>
#include <limits>
#include <utility>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {
QThreadPool& JobPool()
{
    // Not the global pool, which has as many threads as the machine has cores. Gone at exit,
    // when it waits for its threads: every job has waited for its own work by then.
    static QThreadPool pool;
    static const bool unbounded = [] {
        pool.setMaxThreadCount(std::numeric_limits<int>::max());
        return true;
    }();
    (void)unbounded;
    return pool;
}
}  // namespace

TBackgroundJob::TBackgroundJob(QObject* parent) : QObject(parent)
{
    connect(&watcher, &QFutureWatcher<void>::finished, this, &TBackgroundJob::Finished);
}

TBackgroundJob::~TBackgroundJob()
{
    assert(!future.isRunning() && "a job's subclass waits for its work before its members go");
}

void TBackgroundJob::Start(std::function<void()> jobWork)
{
    std::lock_guard hold(handOver);
    assert(!work && "a job starts once");
    work = std::move(jobWork);
    future = QtConcurrent::run(&JobPool(), [this] { Run(); });
    watcher.setFuture(future);
}

void TBackgroundJob::Run()
{
    std::function<void()> toRun;
    {
        std::lock_guard hold(handOver);   // Start has let go: the job is whole
        toRun = work;
    }
    std::exception_ptr thrown;
    try {
        toRun();
    } catch (...) {
        thrown = std::current_exception();
    }
    std::lock_guard hold(handOver);
    failure = thrown;
    done = true;
}

bool TBackgroundJob::Done() const
{
    std::lock_guard hold(handOver);
    return done;
}

void TBackgroundJob::Wait()
{
    future.waitForFinished();
    std::lock_guard hold(handOver);   // what the work wrote before it let go is visible now
}

void TBackgroundJob::RethrowFailure()
{
    std::lock_guard hold(handOver);
    assert(done && "a job's result is taken only once its work has ended");
    if (failure)
        std::rethrow_exception(std::exchange(failure, nullptr));
}
