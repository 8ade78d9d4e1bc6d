#pragma once
// One picture file read off the GUI thread (BackgroundJob.h), so that the GUI thread goes on
// serving events (repaints, the timer of a status line) while a large photograph is decoded.
//
// The read starts when the object is made. Finished is raised on the thread that made the
// object, from its event loop, once the read has ended, well or not; Take then hands the
// picture over, or throws the reader's Exception, which names the file and the reason.
// A read cannot be cut short: destroying the object waits for it to end. Whoever wants to
// drop a read under way without waiting keeps the object until Finished and lets it go then.
//
// A reader of a picture to be carved needs it twice, as the picture shown and as the pristine
// copy kept for Reset; the copy is made on the job's thread too, since on a photograph the copy
// alone (its fresh memory's page faults above all) would pause the GUI thread for longer than
// a frame or two.
#include <memory>
#include <string>

#include "platform/BackgroundJob.h"
#include "platform/IEBitmap.h"
#include "platform/PictureReader.h"

// The picture read, what its file says besides its pixels (its EXIF block), and an
// independent copy of the picture; and, from a load asked for them, the planes the picture holds
// beyond its 24-bit pixels (empty otherwise).
struct TPictureAndCopy {
    TIEBitmap picture;
    TPictureFacts facts;
    std::unique_ptr<TIEBitmap> copy;
    TPicturePlanes planes;
};

class TPictureLoad : public TBackgroundJob {
    Q_OBJECT

public:
    // withPlanes: read the planes too (ReadPicture's planes), for a caller that keeps them.
    explicit TPictureLoad(std::string fileName, QObject* parent = nullptr, bool withPlanes = false);
    ~TPictureLoad() override;

    const std::string fileName;
    const bool withPlanes;

    // The picture read and its copy, moved out; throws what the read threw. Only after
    // Finished, once, on the thread that made the object.
    TPictureAndCopy Take();

private:
    TPictureAndCopy result;
};
