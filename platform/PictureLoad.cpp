#include "PictureLoad.h"

#include <cassert>
#include <utility>

#include "platform/PictureReader.h"

TPictureLoad::TPictureLoad(std::string fileName, QObject* parent, bool withPlanes)
    : QObject(parent), fileName(std::move(fileName)), withPlanes(withPlanes),
      reader([this] { Read(); })
{
}

TPictureLoad::~TPictureLoad()
{
    // The reader may still be posting Finished; once it is joined, a post it made and that was
    // not yet delivered goes with this object (Qt drops the posted events of a deleted object).
    if (reader.joinable())
        reader.join();
}

namespace {
std::mutex& PostLock()
{
    static std::mutex lock;
    return lock;
}
}  // namespace

void PostQueued(QObject& target, std::function<void()> call)
{
    // The post is made and taken up under one lock, so that ThreadSanitizer, which cannot see
    // the locks inside Qt's event queue, sees the call handed over (as TThread's wake-ups do).
    std::lock_guard posting(PostLock());
    QMetaObject::invokeMethod(
        &target,
        [call = std::move(call)] {
            { std::lock_guard posted(PostLock()); }   // before the call's captures are read
            call();
        },
        Qt::QueuedConnection);
}

void TPictureLoad::Read()
{
    TPictureAndCopy read;
    std::exception_ptr failure;
    try {
        read.picture = ReadPicture(fileName, PictureLimit(), &read.facts,
                                   withPlanes ? &read.planes : nullptr);
        read.copy = std::make_unique<TIEBitmap>(read.picture);
    } catch (...) {
        failure = std::current_exception();
    }
    {
        std::lock_guard hold(resultMutex);
        result = std::move(read);
        error = failure;
        done = true;
    }
    PostQueued(*this, [this] { emit Finished(); });
}

bool TPictureLoad::Done() const
{
    std::lock_guard hold(resultMutex);
    return done;
}

TPictureAndCopy TPictureLoad::Take()
{
    // Finished was the reader's last act, so it has ended or is ending: the join costs nothing,
    // and whatever the reader wrote is then plainly visible here, to the tools that check it too.
    if (reader.joinable())
        reader.join();
    std::lock_guard hold(resultMutex);
    assert(done && "a picture is taken only once its read has ended");
    if (error)
        std::rethrow_exception(std::exchange(error, nullptr));
    return std::move(result);
}
