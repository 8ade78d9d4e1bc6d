#include "ResizeCommand.h"

#include <new>
#include <utility>

#include "carver/carverSnapshot.h"
#include "platform/Exception.h"
#include "platform/PictureReader.h"
#include "tools/seamcarve/carving.h"

namespace {
std::string SizeText(int32_t width, int32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}
}  // namespace

void CheckResizeFits(int32_t width, int32_t height)
{
    if (width < 1 || height < 1)
        throw Exception("A picture of " + SizeText(width, height) +
                        " cannot be made: at least 1 pixel each way is left.");
    // The result becomes the window's picture, which must be carvable as a loaded one is.
    const int64_t limit = PictureLimit();
    if (int64_t(width) * height > limit)
        throw Exception("A picture of " + SizeText(width, height) +
                        " does not fit in this computer's memory: at most " +
                        std::to_string(limit / 1000000) + " million pixels can be carved here.");
}

TResized ResizePicture(const TResizeOrder& order, const std::function<void(double)>& progress)
{
    CheckResizeFits(order.width, order.height);
    TOptions options;
    options.input = order.fileName;
    options.width = order.width;
    options.height = order.height;
    options.energy = order.energy;
    // Named as seamcarve names its mask file, in the one refusal that says it.
    if (!order.remove.marks.empty())
        options.removeMask = "the Remove brush";
    const TCarveReports reports{false, false, progress};
    try {
        TIEBitmap work(*order.picture);
        std::unique_ptr<TSeamCarver> carver;
        // The planes ride the seams as seamcarve carries them; a carve without them is the
        // same as ever.
        TPicturePlanes planes = order.planes ? *order.planes : TPicturePlanes{};
        TCarved carved = CarvePicture(*order.picture, work, options, order.protect, order.remove,
                                      reports, &carver, planes.Empty() ? nullptr : &planes);
        TResized resized;
        if (carved.enlarged) {
            resized.enlarged = std::move(carved.enlarged);
            resized.enlargedPlanes = std::move(planes);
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
        result = ResizePicture(this->order, [this](double done) {
            if (Cancelled())
                throw Exception("The resize was cancelled.");
            ReportProgress(done);
        });
    });
}

TResizeJob::~TResizeJob()
{
    Cancel();
    Wait();
}

TResized TResizeJob::Take()
{
    Wait();
    RethrowFailure();
    return std::move(result);
}
