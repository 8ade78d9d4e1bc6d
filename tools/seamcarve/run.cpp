#include "run.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "carving/carvePicture.h"
#include "carving/carvedSize.h"
#include "carving/maskFiles.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "tools/seamcarve/progress.h"

namespace {

// seamcarve's refusals of a result before carving it: one larger than this program makes, or
// than OUTPUT's format holds, which the writer would refuse only once it was made.
void CheckResult(const TOptions& options, const TCarvedSize& size, const TPicturePlanes* planes)
{
    CheckCarvedSize(options.input, size, planes);
    if (size.exact)
        CheckWritableSize(options.output, size.width, size.height);
}

// The carve as seamcarve tells it: the faces found on stdout; alone, a bar for each stage's
// seams; in a batch, only the share of the seams that reach the size, for the batch's bar.
TCarveListener Listener(const std::function<void(double)>& batchProgress,
                        std::optional<TSeamProgress>& bar)
{
    TCarveListener listener;
    listener.facesFound = [](size_t faces) {
        std::printf("%zu %s found and protected.\n", faces, faces == 1 ? "face" : "faces");
    };
    if (batchProgress) {
        listener.progress = [&batchProgress](const TCarveProgress& progress) {
            if (progress.stage == TCarveStage::Size)
                batchProgress(double(progress.done) / double(progress.total));
        };
        return listener;
    }
    // A bar is drawn anew when its total changes: a new stage, or an object that needs more
    // seams than it seemed to.
    listener.progress = [&bar, stage = TCarveStage::Size,
                         total = int64_t(-1)](const TCarveProgress& progress) mutable {
        if (!bar || progress.stage != stage || progress.total != total) {
            bar.emplace(progress.total);
            stage = progress.stage;
            total = progress.total;
        }
        bar->Update(progress.done);
    };
    return listener;
}

}   // namespace

int Run(const TOptions& options, const std::function<void(double)>& batchProgress)
{
    TCarveOrder order = CarveOrderFrom(options);
    // A size asked for whole is refused before the picture is read, as far as it can be
    // without the picture's planes; the rest once it is read, before any carving.
    if (options.width && options.height && !options.keepSize)
        CheckResult(options, {*options.width, *options.height, true}, nullptr);
    TPictureFacts facts;
    // Transparency, 16-bit samples and further frames ride the seams and are written as far as
    // the output's format holds them.
    TPicturePlanes planes;
    TIEBitmap picture = ReadPicture(options.input, PictureLimit(), &facts, &planes);
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    CheckResult(options, CarvedSize(order, width, height), planes.Empty() ? nullptr : &planes);
    std::optional<TSeamProgress> bar;
    const TCarveListener listener = Listener(batchProgress, bar);
    TCarved carved;
    try {
        if (options.protectMask)
            order.protect = ReadMask(*options.protectMask, "protect", options.input, width, height);
        if (order.remove)
            order.remove->mask = ReadMask(order.remove->name, "remove", options.input, width,
                                          height);
        carved = CarvePicture(picture, order, listener, planes.Empty() ? nullptr : &planes);
    } catch (const std::bad_alloc&) {
        throw Exception("There is not enough memory to carve \"" + options.input + "\" (" +
                        std::to_string(width) + " x " + std::to_string(height) + " pixels).");
    }
    // The carve succeeded, but not as the mask asked: the person should hear of it.
    if (carved.protectedLost > 0) {
        const std::string lost = std::to_string(carved.protectedLost) +
                                 (carved.protectedLost == 1 ? " protected pixel" : " protected pixels");
        std::fprintf(stderr, "seamcarve: %s had to go: no seam could go around them\n",
                     lost.c_str());
    }
    TWriteOptions writing;
    writing.quality = options.quality.value_or(writing.quality);
    writing.exif = std::move(facts.exif);
    const TCarvedPart part = CarvedPart(carved, picture, options.keepSize);
    if (planes.Empty()) {
        WritePicture(part.bitmap, options.output, part.left, part.top, part.width, part.height,
                     writing);
        return 0;
    }
    // The planes came back as the part's own: the part is written whole, cut out first when it
    // is only a part of its bitmap.
    std::optional<TIEBitmap> cut;
    if (part.width != part.bitmap.GetWidth() || part.height != part.bitmap.GetHeight()) {
        cut.emplace(part.width, part.height, ie24RGB);
        part.bitmap.CopyRectTo(*cut, part.left, part.top, 0, 0, part.width, part.height);
    }
    const TPictureWritten written =
        WritePicture(cut ? *cut : part.bitmap, options.output, 0, 0, -1, -1, writing, &planes);
    if (written.FramesDropped())
        std::fprintf(stderr, "seamcarve: %s\n",
                     FramesDroppedNote(options.output, written).c_str());
    if (written.transparencyFlattened)
        std::fprintf(stderr, "seamcarve: %s\n",
                     TransparencyFlattenedNote(options.output).c_str());
    return 0;
}
