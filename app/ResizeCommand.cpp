#include "ResizeCommand.h"

#include <new>
#include <utility>

#include "carver/carverSnapshot.h"
#include "platform/Exception.h"
#include "platform/PictureReader.h"
#include "carving/carvePicture.h"
#include "carving/carvedSize.h"

namespace {
std::string SizeText(int32_t width, int32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}
}  // namespace

void CheckResizeFits(int32_t width, int32_t height, const TPicturePlanes* planes)
{
    if (width < 1 || height < 1)
        throw Exception("A picture of " + SizeText(width, height) +
                        " cannot be made: at least 1 pixel each way is left.");
    // The result becomes the window's picture, which must be carvable as a loaded one is: the
    // limit is seamcarve's, planes and all.
    const int64_t limit = LargestCarvedPixels(planes);
    if (int64_t(width) * height <= limit)
        return;
    std::string with;
    if (planes && !planes->frames.empty())
        with = " with the " + std::to_string(planes->frames.size() + 1) + " frames it holds";
    else if (planes && planes->HasFull())
        with = " with the transparency and depth it holds";
    throw Exception("A picture of " + SizeText(width, height) +
                    " does not fit in this computer's memory" + with + ": at most " +
                    std::to_string(limit / 1000000) + " million pixels can be carved here.");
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
        TIEBitmap work(*order.picture);
        std::unique_ptr<TSeamCarver> carver;
        // The planes ride the seams as seamcarve carries them; a carve without them is the
        // same as ever.
        TPicturePlanes planes = order.planes ? *order.planes : TPicturePlanes{};
        TPixelMask marks;
        TCarved carved = CarvePicture(*order.picture, work, carveOrder, listener, &carver,
                                      planes.Empty() ? nullptr : &planes, &marks);
        TResized resized;
        if (carved.enlarged) {
            resized.enlarged = std::move(carved.enlarged);
            resized.enlargedPlanes = std::move(planes);
            resized.enlargedMarks = std::move(marks);
        } else {
            resized.carved = carver->Snapshot();
        }
        return resized;
    } catch (const std::bad_alloc&) {
        throw Exception("There is not enough memory to make a picture of " +
                        SizeText(order.width, order.height) + " from \"" + order.fileName + "\".");
    }
}

TResizeJob::TResizeJob(TResizeOrder order, QObject* parent)
    : TBackgroundJob(parent), order(std::move(order))
{
    Start([this] {
        result = ResizePicture(this->order, [this](const TCarveProgress& step) {
            if (Cancelled())
                throw Exception("The resize was cancelled.");
            if (step.stage == TCarveStage::Size)
                ReportProgress(double(step.done) / double(step.total));
            {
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
    Wait();
    RethrowFailure();
    return std::move(result);
}
