#include "PictureLoad.h"

#include <cassert>
#include <utility>

#include "platform/PictureReader.h"

TPictureLoad::TPictureLoad(std::string fileName, QObject* parent)
    : QObject(parent), fileName(std::move(fileName)), reader([this] { Read(); })
{
}

TPictureLoad::~TPictureLoad()
{
    // The reader may still be posting Finished; once it is joined, a post it made and that was
    // not yet delivered goes with this object (Qt drops the posted events of a deleted object).
    reader.join();
}

void TPictureLoad::Read()
{
    TPictureAndCopy read;
    std::exception_ptr failure;
    try {
        read.picture = ReadPicture(fileName);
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
    QMetaObject::invokeMethod(this, [this] { emit Finished(); }, Qt::QueuedConnection);
}

bool TPictureLoad::Done() const
{
    std::lock_guard hold(resultMutex);
    return done;
}

TPictureAndCopy TPictureLoad::Take()
{
    std::lock_guard hold(resultMutex);
    assert(done && "a picture is taken only once its read has ended");
    if (error)
        std::rethrow_exception(std::exchange(error, nullptr));
    return std::move(result);
}
