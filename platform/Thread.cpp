#include "Thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

namespace {
// Qt hands a queued call from one thread to another through its own atomics, which a race
// detector cannot see into while Qt itself is not built with it. Posting under this lock, and
// taking it in the wake-up before the wake-up reads anything it carries, makes that hand-over
// visible. It also means the wake-up can only run after the poster has let go of it, so it is
// always destroyed on the GUI thread.
std::mutex& WakeUpPostLock()
{
    static std::mutex lock;
    return lock;
}
}  // namespace

struct TThread::SyncState {
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    const std::function<void()>* parkedCall = nullptr;   // waiting to be run on the GUI thread
    bool served = false;
    std::exception_ptr error;
};

TThread::TThread(bool CreateSuspended)
    : guiThread(std::this_thread::get_id()), sync(std::make_shared<SyncState>())
{
    if (!CreateSuspended)
        Start();
}

TThread::~TThread()
{
    if (worker.joinable()) {
        Terminate();
        WaitFor();
    }
}

void TThread::Start()
{
    if (started)
        return;
    started = true;
    worker = std::thread([this] { Run(); });
}

void TThread::Run()
{
    try {
        Execute();
    } catch (...) {
        // The thread ends quietly; its owner learns of it only through Finished.
    }
    {
        std::lock_guard hold(sync->mutex);
        sync->finished = true;
    }
    sync->changed.notify_all();
}

void TThread::Terminate()
{
    terminated.store(true);
    TerminatedSet();
}

bool TThread::Finished() const
{
    std::lock_guard hold(sync->mutex);
    return sync->finished;
}

bool TThread::OnGuiThread() const
{
    return std::this_thread::get_id() == guiThread;
}

void TThread::ServeParkedCall(SyncState& state)
{
    const std::function<void()>* call = nullptr;
    {
        std::lock_guard hold(state.mutex);
        call = std::exchange(state.parkedCall, nullptr);
    }
    if (!call)
        return;
    std::exception_ptr error;
    try {
        (*call)();
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard hold(state.mutex);
        // Handed over, not shared: the caller becomes the exception's only owner, so it is
        // freed on the caller's thread and no reference count is shared between the threads
        // (a race detector cannot see into the runtime's counting).
        state.error = std::move(error);
        state.served = true;
    }
    state.changed.notify_all();
}

void TThread::WaitFor()
{
    if (!started)
        return;
    if (OnGuiThread()) {
        for (;;) {
            {
                std::unique_lock lock(sync->mutex);
                sync->changed.wait(lock, [&] { return sync->finished || sync->parkedCall; });
                if (sync->finished && !sync->parkedCall)
                    break;
            }
            ServeParkedCall(*sync);
        }
    } else {
        std::unique_lock lock(sync->mutex);
        sync->changed.wait(lock, [&] { return sync->finished; });
    }
    if (worker.joinable())
        worker.join();
}

void TThread::Synchronize(const std::function<void()>& call)
{
    if (OnGuiThread()) {
        call();
        return;
    }
    {
        std::lock_guard hold(sync->mutex);
        sync->parkedCall = &call;
        sync->served = false;
        sync->error = nullptr;
    }
    sync->changed.notify_all();   // a GUI thread inside WaitFor serves it from there
    if (QCoreApplication* application = QCoreApplication::instance()) {
        const std::weak_ptr<SyncState> weak = sync;
        std::lock_guard posting(WakeUpPostLock());
        QMetaObject::invokeMethod(
            application,
            [weak] {
                std::shared_ptr<SyncState> state;
                {
                    std::lock_guard posted(WakeUpPostLock());
                    state = weak.lock();
                }
                if (state)
                    ServeParkedCall(*state);
            },
            Qt::QueuedConnection);
    }
    std::exception_ptr error;
    {
        std::unique_lock lock(sync->mutex);
        sync->changed.wait(lock, [&] { return sync->served; });
        error = std::exchange(sync->error, nullptr);
    }
    if (error)
        std::rethrow_exception(error);
}
