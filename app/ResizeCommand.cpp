/*
 * Carves or enlarges a picture to a wanted size, either on the calling thread or as a background
 * job. ResizePicture checks the size, translates the order for CarvePicture and packs what comes
 * back as a carver snapshot or a new picture with its planes and marks. TResizeJob runs it on
 * another thread, where the progress callback is also the point at which a cancel takes effect.
 * Only seams is shared under a lock; result is read once the thread has ended.
 */
#include "ResizeCommand.h"

#include <new>
#include <utility>

#include <QCoreApplication>

#include "carver/carverSnapshot.h"
#include "platform/Exception.h"
#include "platform/PictureReader.h"
#include "carving/carvePicture.h"
#include "carving/carvedSize.h"

namespace {
// The messages are shown in the window alone, so they are in its language; %1 and %2 are the
// width and the height.
QString Message(const char* source, int32_t width, int32_t height, int count = -1)
{
    // Each arg fills the lowest numbered marker left, so a %3 in the text survives for the caller
    // to fill. A count of -1 means the text has no plural form.
    return QCoreApplication::translate("ResizeCommand", source, nullptr, count)
        .arg(width)
        .arg(height);
}
}  // namespace

void CheckResizeFits(int32_t width, int32_t height, const TPicturePlanes* planes)
{
    if (width < 1 || height < 1)
        throw Exception(Message(QT_TRANSLATE_NOOP("ResizeCommand",
                                                  "A picture of %1 x %2 pixels cannot be made: at "
                                                  "least 1 pixel each way is left."),
                                width, height)
                            .toStdString());
    // The result becomes the window's picture, which must be carvable as a loaded one is: the
    // limit is seamcarve's, planes and all.
    const int64_t limit = LargestCarvedPixels(planes);
    // Widened before multiplying: 50000 x 50000 is 2.5 billion, more than an int32_t holds.
    if (int64_t(width) * height <= limit)
        return;
    // Frames are tested first, so a picture with both frames and full planes gets the message
    // about frames. The number told is one above frames.size(): 4 entries read as 5.
    QString message;
    if (planes && !planes->frames.empty())
        message = Message(QT_TRANSLATE_N_NOOP("ResizeCommand",
                                              "A picture of %1 x %2 pixels does not fit in this "
                                              "computer's memory with the %n frame(s) it holds: at "
                                              "most %3 million pixels can be carved here."),
                          width, height, int(planes->frames.size() + 1));
    else if (planes && planes->HasFull())
        message = Message(QT_TRANSLATE_NOOP("ResizeCommand",
                                            "A picture of %1 x %2 pixels does not fit in this "
                                            "computer's memory with the transparency and depth it "
                                            "holds: at most %3 million pixels can be carved here."),
                          width, height);
    else
        message = Message(QT_TRANSLATE_NOOP("ResizeCommand",
                                            "A picture of %1 x %2 pixels does not fit in this "
                                            "computer's memory: at most %3 million pixels can be "
                                            "carved here."),
                          width, height);
    // Whole millions, rounded down, so the message does not promise more than the limit:
    // 268,900,000 reads as 268.
    throw Exception(message.arg(limit / 1000000).toStdString());
}

TResized ResizePicture(const TResizeOrder& order,
                       const std::function<void(const TCarveProgress&)>& progress)
{
    CheckResizeFits(order.width, order.height, order.planes.get());
    TCarveOrder carveOrder;
    carveOrder.pictureName = order.fileName;
    carveOrder.width = order.width;
    carveOrder.height = order.height;
    carveOrder.energy = order.energy;
    carveOrder.method = order.method;
    carveOrder.protect = order.protect;
    // Named in the refusals as seamcarve names its mask file.
    if (!order.remove.marks.empty())
        carveOrder.remove = TNamedMask{"the Remove brush", order.remove};
    TCarveListener listener;
    listener.progress = progress;
    try {
        // The copies of the picture and its planes are made inside the try, so that running out of
        // memory here gives the same message as running out during the carve.
        TIEBitmap work(*order.picture);
        std::unique_ptr<TSeamCarver> carver;
        // The planes ride the seams as seamcarve carries them; a carve without them is the
        // same as ever.
        TPicturePlanes planes = order.planes ? *order.planes : TPicturePlanes{};
        TPixelMask marks;
        TCarved carved = CarvePicture(*order.picture, work, carveOrder, listener, &carver,
                                      planes.Empty() ? nullptr : &planes, &marks);
        TResized resized;
        // CarvePicture works on planes and marks through the pointers it was given, so both are
        // moved out only after it returns. Without an enlarged picture the carver must have been
        // handed over, as it is dereferenced below.
        if (carved.enlarged) {
            resized.enlarged = std::move(carved.enlarged);
            resized.enlargedPlanes = std::move(planes);
            resized.enlargedMarks = std::move(marks);
        } else {
            // The carver itself goes at the end of this block; the snapshot is what carries its
            // state and removed counts to the window.
            resized.carved = carver->Snapshot();
        }
        return resized;
    } catch (const std::bad_alloc&) {
        // The file's name goes in as its bytes, which need not be UTF-8: the error box shows
        // the others as \xNN.
        std::string message = Message(QT_TRANSLATE_NOOP("ResizeCommand",
                                                        "There is not enough memory to make a "
                                                        "picture of %1 x %2 pixels from \"%3\"."),
                                      order.width, order.height)
                                  .toStdString();
        const size_t name = message.find("%3");
        // A translation may lack the marker, and replace would throw at npos.
        if (name != std::string::npos)
            message.replace(name, 2, order.fileName);
        throw Exception(message);
    }
}

TResizeJob::TResizeJob(TResizeOrder order, QObject* parent)
    : TBackgroundJob(parent), order(std::move(order))
{
    // Started last, when the members the thread uses exist. Inside, this->order is the member: the
    // parameter of the same name has been moved from and does not outlive the constructor.
    Start([this] {
        result = ResizePicture(this->order, [this](const TCarveProgress& step) {
            if (Cancelled())
                throw Exception(QCoreApplication::translate("ResizeCommand",
                                                            "The resize was cancelled.")
                                    .toStdString());
            // Only seams taken for the size move the progress: 30 of 120 reports 0.25. Seams of an
            // object's removal are still noted below.
            if (step.stage == TCarveStage::Size)
                ReportProgress(double(step.done) / double(step.total));
            {
                // The lock covers the assignment alone. afterSeam may hold the carve for long, and
                // under the lock it would block Seams on the other thread too.
                std::lock_guard hold(seamsLock);
                seams = step;
            }
            if (this->order.afterSeam)
                this->order.afterSeam(step);
        });
    });
}

TResizeJob::~TResizeJob()
{
    // Cancel comes first, or Wait would last for the whole carve. Both belong here and not in the
    // base's destructor, because the running lambda uses order, result and seams, which are gone
    // by then.
    Cancel();
    Wait();
}

TCarveProgress TResizeJob::Seams() const
{
    std::lock_guard hold(seamsLock);
    return seams;
}

TResized TResizeJob::Take()
{
    // Once the thread has ended, result can be read without a lock. A failure is thrown before the
    // move, and the move empties result, so a second call would find nothing useful.
    Wait();
    RethrowFailure();
    return std::move(result);
}
