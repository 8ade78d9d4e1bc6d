#pragma once
// Work that runs off the GUI thread, on Qt's own mechanism: a QThreadPool of background jobs
// runs it, a QPromise reports its end, and a QFutureWatcher brings that back to the thread that
// made the job (what QtConcurrent::run does, without its task object, which Qt's pool hands
// over through locks ThreadSanitizer cannot see). A picture's load and a Resize are such jobs;
// each is a small class over this one that holds its inputs and its result.
//
// The subclass starts its work with Start at the end of its constructor and calls Wait first in
// its destructor, so that the work ends before the members it uses go. The work runs on a
// thread of the pool, may say how far it has got (ReportProgress) and look whether it has been
// cancelled; what it throws is kept. Finished is raised on the thread that made the job, from
// its event loop, once the work has ended, well or not, and never after the job is gone. Whoever
// drops a job under way without waiting keeps the object until Finished and lets it go then.
//
// The pool's threads are many (a job dropped while it reads a file runs to its end, and a new
// one must not wait behind it), so a job starts at once whatever the machine's core count.
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

class TBackgroundJob : public QObject {
    Q_OBJECT

public:
    explicit TBackgroundJob(QObject* parent = nullptr);
    // The subclass has waited already (Wait): nothing runs any more.
    ~TBackgroundJob() override;

    // True once the work has ended (Finished may still be on its way).
    bool Done() const;
    // How far the work has got, 0 to 1, as it last said.
    double Progress() const { return progress.load(std::memory_order_relaxed); }
    // The work is asked to end at its next look at Cancelled.
    void Cancel() { cancelled.store(true); }
    bool Cancelled() const { return cancelled.load(); }

    // Called on a job's thread before its work, for every job started while it is set (none by
    // default): a test holds the jobs there, to look at the window while a read is certainly
    // under way rather than hope that the read is slow enough to be caught at it.
    static void SetBeforeWork(std::function<void()> hook);

signals:
    void Finished();

protected:
    // Runs work on a thread of the pool; once, from the subclass's constructor.
    void Start(std::function<void()> work);
    // Waits until the work has ended; afterwards whatever the work wrote can be read here.
    void Wait();
    // After Wait: throws what the work threw, once.
    void RethrowFailure();
    // On the work's thread.
    void ReportProgress(double done) { progress.store(done, std::memory_order_relaxed); }

private:
    void Run();

    friend class TJobRun;

    // What the work writes and the thread that made the job reads: taken on both sides of the
    // end, which the pool reports through Qt's own locks.
    mutable std::mutex handOver;
    std::function<void()> work;
    bool done = false;
    std::exception_ptr failure;
    std::atomic<double> progress{0};
    std::atomic<bool> cancelled{false};
    QFuture<void> future;
    QFutureWatcher<void> watcher;
};
