/*
 * Reads a picture and duplicates it on the job's thread, then moves both out to the caller.
 */
#include "PictureLoad.h"

#include <utility>

TPictureLoad::TPictureLoad(std::string fileName, QObject* parent, bool withPlanes)
    : TBackgroundJob(parent), fileName(std::move(fileName)), withPlanes(withPlanes)
{
    Start([this] {
        result.picture = ReadPicture(this->fileName, PictureLimit(), &result.facts,
                                     this->withPlanes ? &result.planes : nullptr);
        result.copy = std::make_unique<TIEBitmap>(result.picture);
    });
}

TPictureLoad::~TPictureLoad()
{
    // The job writes to result, which is destroyed before the base class's destructor runs.
    Wait();
}

TPictureAndCopy TPictureLoad::Take()
{
    Wait();
    RethrowFailure();
    return std::move(result);
}
