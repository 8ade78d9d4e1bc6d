#include "BackgroundJob.h"

#include <cassert>
#include <limits>
#include <utility>

#include <QPromise>
#include <QRunnable>
#include <QThreadPool>

namespace {
QThreadPool& JobPool()
{
    // Not the global pool, which has as many threads as the machine has cores. A thread ends
    // with its job, as a thread of the job's own would: nothing the work left in it (the
    // libraries' per-thread buffers) stays behind on an idle thread. Gone at exit, when it
    // waits for its threads: every job has waited for its own work by then.
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(std::numeric_limits<int>::max());
        pool.setExpiryTimeout(0);
        return true;
    }();
    (void)configured;
    return pool;
}

// Taken where a job is handed to the pool and where the pool's thread takes it up: the pool
// hands it over through Qt's own locks, which ThreadSanitizer cannot see. Not a member of the
// job: the pool's thread must take it before it reads anything of the job.
std::mutex& StartLock()
{
    static std::mutex lock;
    return lock;
}

std::mutex beforeWorkLock;
std::function<void()> beforeWork;

std::function<void()> BeforeWork()
{
    std::lock_guard hold(beforeWorkLock);
    return beforeWork;
}
}  // namespace

// One job's run on the pool, which deletes it afterwards. It holds the promise, so that the
// end is reported on a future of its own even when the job is already going.
class TJobRun : public QRunnable {
public:
    TJobRun(TBackgroundJob& job, QPromise<void> promise) : job(&job), promise(std::move(promise))
    {
    }

    void run() override
    {
        TBackgroundJob* started = nullptr;
        {
            std::lock_guard hold(StartLock());   // Start has let go: the job is whole
            started = job;
        }
        started->Run();   // the last the job is touched from here
        promise.finish();
    }

private:
    TBackgroundJob* const job;
    QPromise<void> promise;
};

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
    assert(!work && "a job starts once");
    work = std::move(jobWork);
    QPromise<void> promise;
    promise.start();
    future = promise.future();
    watcher.setFuture(future);
    std::lock_guard hold(StartLock());
    JobPool().start(new TJobRun(*this, std::move(promise)));
}

void TBackgroundJob::SetBeforeWork(std::function<void()> hook)
{
    std::lock_guard hold(beforeWorkLock);
    beforeWork = std::move(hook);
}

void TBackgroundJob::Run()
{
    if (const std::function<void()> hook = BeforeWork())
        hook();
    std::exception_ptr thrown;
    try {
        work();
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
