#include "carving.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "carver/seamCarver.h"
#include "carver/seamInsertion.h"
#include "faces/FaceDetector.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "tools/seamcarve/progress.h"
#include "warp/Warp.h"

namespace {

std::string Pixels(int64_t count)
{
    return std::to_string(count) + (count == 1 ? " pixel" : " pixels");
}

// How many seams of one direction to remove (below 0: to insert); throws Exception when the
// picture cannot give them.
int32_t SeamsToRemove(const TOptions& options, const std::optional<int32_t>& seams,
                      const std::optional<int32_t>& target, int32_t size, const char* extent,
                      const char* direction)
{
    const std::string picture = "\"" + options.input + "\" is " + Pixels(size) + " " + extent;
    if (target)
        return size - *target;
    const int32_t count = seams.value_or(0);
    if (count > size - 1)
        throw Exception(picture + ": at most " + std::to_string(size - 1) + " " + direction +
                        " seams can be removed, since one pixel must be left, not " +
                        std::to_string(count) + ".");
    return count;
}

// Takes the marked object out: seams in the direction that needs fewer of them (the object's
// width or height), until no marked pixel is left.
void RemoveObject(TSeamCarver& carver, const TOptions& options, bool bar)
{
    TMarkedExtent extent = carver.MarkedExtent();
    const std::string object = "The object that \"" + *options.removeMask + "\" marks";
    if (extent.pixels == 0)
        throw Exception(object + " is empty: every pixel of the mask is black.");
    const bool columns = ObjectRemovalDirection(extent) == TSeamDirection::Columns;
    const std::string cannot = object + " cannot be removed without removing the whole picture.";
    const TCarverState loaded = carver.State();
    if (int64_t(extent.pixels) == int64_t(loaded.columns) * loaded.rows)
        throw Exception(cannot);
    TSeamProgress progress(bar ? (columns ? extent.columns : extent.rows) : 0);
    int64_t done = 0;
    while (extent.pixels > 0) {
        const TCarverState state = carver.State();
        if (columns ? state.columns == 1 : state.rows == 1)
            throw Exception(cannot);
        if (columns)
            carver.RemoveColumnSeam();
        else
            carver.RemoveRowSeam();
        progress.Update(std::min<int64_t>(++done, columns ? extent.columns : extent.rows));
        extent = carver.MarkedExtent();
    }
}

int64_t MarkedPixels(const TPixelMask& mask)
{
    return int64_t(std::count_if(mask.marks.begin(), mask.marks.end(),
                                 [](uint8_t mark) { return mark != 0; }));
}

// The part of a carved picture still in use, and the protection that moved with its pixels.
TIEBitmap PartInUse(const TSeamCarver& carver, TPixelMask& protect)
{
    protect = carver.MaskInUse(Protected);
    return carver.CopyPictureInUse();
}

// seamcarve's refusals of a result before carving it: one larger than this program makes, or
// than OUTPUT's format holds, which the writer would refuse only once it was made.
void CheckResult(const TOptions& options, const TCarvedSize& size, const TPicturePlanes* planes)
{
    CheckCarvedSize(options, size, planes);
    if (size.exact)
        CheckWritableSize(options.output, size.width, size.height);
}

// With --protect-faces, the faces found join protect, for seams and warp alike.
void ProtectFaces(const TIEBitmap& picture, const TOptions& options, TPixelMask& protect,
                  const TCarveReports& reports)
{
    if (!options.protectFaces)
        return;
    const std::vector<TFaceBox> faces = FindFaces(picture);
    MarkFaces(protect, picture.GetWidth(), picture.GetHeight(), faces);
    if (reports.faceCount)
        std::printf("%zu %s found and protected.\n", faces.size(),
                    faces.size() == 1 ? "face" : "faces");
}

// The size asked reached by a warp of the picture's columns and rows instead of seams: a new
// picture, as an enlargement is, its planes resampled with it. An object to remove without a
// size asked shrinks the picture by its width or height, whichever is fewer pixels.
TCarved WarpInstead(const TIEBitmap& picture, const TOptions& options, TPixelMask protect,
                    const TPixelMask& remove, const TCarveReports& reports, TPicturePlanes* planes)
{
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    ProtectFaces(picture, options, protect, reports);
    TWarpRequest request;
    request.width = width - SeamsToRemove(options, options.columns, options.width, width, "wide",
                                          "vertical");
    request.height = height - SeamsToRemove(options, options.rows, options.height, height, "high",
                                            "horizontal");
    // Refused as carving refuses it: an object that is not there cannot be taken out.
    if (options.removeMask && MarkedPixels(remove) == 0)
        throw Exception("The object that \"" + *options.removeMask +
                        "\" marks is empty: every pixel of the mask is black.");
    if (options.removeMask && !options.width && !options.columns && !options.height &&
        !options.rows) {
        const TWarpSize size = RemovalSize(remove, width, height);
        request.width = size.width;
        request.height = size.height;
    }
    request.protect = std::move(protect);
    request.remove = remove;
    TCarved carved;
    carved.enlarged = WarpPicture(picture, request, planes);
    if (reports.batchProgress)
        reports.batchProgress(1);
    return carved;
}

}   // namespace

TCarvedSize CarvedSize(const TOptions& options, int32_t width, int32_t height)
{
    if (options.keepSize)
        return {width, height, true};
    bool exact = true;
    // A count of seams larger than the picture is refused when the seams are counted; here it
    // leaves the one pixel that the refusal speaks of.
    const auto side = [&](const std::optional<int32_t>& target,
                          const std::optional<int32_t>& seams, int32_t size) -> int64_t {
        if (target)
            return *target;
        if (seams)
            return std::max(size - *seams, 1);
        exact = exact && !options.removeMask;
        return size;
    };
    const int64_t carvedWidth = side(options.width, options.columns, width);
    const int64_t carvedHeight = side(options.height, options.rows, height);
    return {carvedWidth, carvedHeight, exact};
}

int64_t LargestCarvedPixels(const TPicturePlanes* planes, int64_t limit)
{
    limit = std::min(limit, MaxPicturePixels);
    const int64_t planeBytes = planes ? planes->PixelBytes() : 0;
    return limit * CarvingBytesPerPixel / (CarvingBytesPerPixel + 2 * planeBytes);
}

void CheckCarvedSize(const TOptions& options, const TCarvedSize& size,
                     const TPicturePlanes* planes, int64_t limit)
{
    const int64_t largest = LargestCarvedPixels(planes, limit);
    if (size.width * size.height <= largest)
        return;
    const std::string whose = std::min(limit, MaxPicturePixels) >= MaxPicturePixels
                                  ? "this program makes"
                                  : "this computer's memory allows";
    std::string what;
    if (planes && !planes->frames.empty())
        what = " for an animation of " + std::to_string(planes->frames.size() + 1) + " frames";
    else if (planes && planes->HasFull())
        what = " with its transparency and depth";
    throw Exception("Cannot carve \"" + options.input + "\": the size asked, " +
                    std::to_string(size.width) + " x " + std::to_string(size.height) +
                    " pixels, is larger than the largest picture " + whose + " (" +
                    Pixels(largest) + what + ").");
}

TPixelMask ReadMask(const std::string& path, const char* kind, const TOptions& options,
                    int32_t width, int32_t height)
{
    const TIEBitmap bitmap = ReadPicture(path);
    if (bitmap.GetWidth() != width || bitmap.GetHeight() != height)
        throw Exception("The " + std::string(kind) + " mask \"" + path + "\" is " +
                        std::to_string(bitmap.GetWidth()) + " x " +
                        std::to_string(bitmap.GetHeight()) + " pixels, but \"" + options.input +
                        "\" is " + std::to_string(width) + " x " + std::to_string(height) + ".");
    TPixelMask mask{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* const line = bitmap.GetScanLine(row);
        uint8_t* const marks = &mask.marks[size_t(row) * size_t(width)];
        for (int32_t column = 0; column < width; ++column)
            marks[column] = line[3 * column] | line[3 * column + 1] | line[3 * column + 2];
    }
    return mask;
}

TCarved CarvePicture(TIEBitmap& picture, const TOptions& options, TPixelMask protect,
                     const TPixelMask& remove, const TCarveReports& reports,
                     TPicturePlanes* planes)
{
    // The carver reads only the size of the pristine copy, and nothing here needs the picture
    // as it was, so the one bitmap serves as both: that spares a copy of every pixel.
    return CarvePicture(picture, picture, options, std::move(protect), remove, reports, nullptr,
                        planes);
}

TCarved CarvePicture(const TIEBitmap& picture, TIEBitmap& work, const TOptions& options,
                     TPixelMask protect, const TPixelMask& remove, const TCarveReports& reports,
                     std::unique_ptr<TSeamCarver>* kept, TPicturePlanes* planes)
{
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    ProtectFaces(picture, options, protect, reports);
    int32_t columns = 0;
    int32_t rows = 0;
    if (!options.removeMask) {
        columns = SeamsToRemove(options, options.columns, options.width, width, "wide", "vertical");
        rows = SeamsToRemove(options, options.rows, options.height, height, "high", "horizontal");
    }
    // On the heap, so that a caller who keeps it can go on from where it stopped.
    auto made = std::make_unique<TSeamCarver>(true, picture, work, nullptr);
    TSeamCarver& carver = *made;
    carver.SetMasks(protect, remove);
    carver.SetEnergy(options.energy.value_or(TEnergyKind::Gradient));
    if (planes)
        carver.SetPlanes(*planes);
    // The worker is never started, so nothing else touches the carver and no lock is needed
    // around the seams; ResetPass takes its own.
    carver.ResetPass();
    if (options.removeMask) {
        RemoveObject(carver, options, reports.bar);
        // A size asked for as well is reached from what is left.
        const TCarverState left = carver.State();
        if (options.width || options.columns)
            columns = (options.width ? width - *options.width : *options.columns) -
                      left.removedColumns;
        if (options.height || options.rows)
            rows = (options.height ? height - *options.height : *options.rows) -
                   left.removedRows;
    }
    if ((columns < 0 || rows < 0) && options.keepSize)
        throw Exception("--keep-size keeps the picture's size, so it cannot be made larger than \"" +
                        options.input + "\" is.");
    const int64_t total = int64_t(std::max(columns, 0)) + std::max(rows, 0);
    TSeamProgress progress(reports.bar ? total : 0);
    int64_t done = 0;
    const auto removeSeams = [&](int32_t count, void (TSeamCarver::*removeSeam)()) {
        for (int32_t seam = 0; seam < count; ++seam) {
            (carver.*removeSeam)();
            progress.Update(++done);
            if (reports.batchProgress)
                reports.batchProgress(double(done) / double(total));
        }
    };
    if (options.rowsFirst) {
        removeSeams(rows, &TSeamCarver::RemoveRowSeam);
        removeSeams(columns, &TSeamCarver::RemoveColumnSeam);
    } else {
        removeSeams(columns, &TSeamCarver::RemoveColumnSeam);
        removeSeams(rows, &TSeamCarver::RemoveRowSeam);
    }
    const TCarverState carvedState = carver.State();
    TCarved carved{carvedState.removedColumns, carvedState.removedRows, std::nullopt};
    // The weights move with their pixels, so the protection still in use is what is left of it.
    if (const int64_t protectedPixels = MarkedPixels(protect); protectedPixels > 0)
        carved.protectedLost = protectedPixels - MarkedPixels(carver.MaskInUse(Protected));
    // The planes of the part that CarvedPart gives; inserted seams grow them from there.
    if (planes)
        *planes = options.keepSize ? carver.CopySurfacePlanes() : carver.CopyPlanesInUse();
    if (columns >= 0 && rows >= 0) {
        if (kept)
            *kept = std::move(made);
        return carved;
    }
    TPixelMask protectLeft;
    const TIEBitmap part = PartInUse(carver, protectLeft);
    try {
        carved.enlarged = InsertSeams(part, protectLeft, std::max(-columns, 0),
                                      std::max(-rows, 0), options.rowsFirst,
                                      options.energy.value_or(TEnergyKind::Gradient), planes);
    } catch (const Exception& error) {
        throw Exception("\"" + options.input + "\": " + error.what());
    }
    return carved;
}

TCarvedPart CarvedPart(const TCarved& carved, const TIEBitmap& picture, bool keepSize)
{
    if (carved.enlarged)
        return {*carved.enlarged, 0, 0, carved.enlarged->GetWidth(), carved.enlarged->GetHeight()};
    if (keepSize)
        return {picture, 0, 0, picture.GetWidth(), picture.GetHeight()};
    // The removed columns gather at the left; the removed rows at the bottom of the picture,
    // which is where the carver's row 0 lies.
    return {picture, carved.columns, 0, picture.GetWidth() - carved.columns,
            picture.GetHeight() - carved.rows};
}

int Run(const TOptions& options, const std::function<void(double)>& batchProgress)
{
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
    CheckResult(options, CarvedSize(options, width, height), planes.Empty() ? nullptr : &planes);
    // A batch draws a bar of its own.
    const TCarveReports reports{!batchProgress, true, batchProgress};
    TCarved carved;
    try {
        TPixelMask protect = options.protectMask ? ReadMask(*options.protectMask, "protect",
                                                            options, width, height)
                                                 : TPixelMask{};
        const TPixelMask remove = options.removeMask ? ReadMask(*options.removeMask, "remove",
                                                                options, width, height)
                                                     : TPixelMask{};
        carved = options.method == TResizeMethod::Warp
                     ? WarpInstead(picture, options, std::move(protect), remove, reports,
                                   planes.Empty() ? nullptr : &planes)
                     : CarvePicture(picture, options, std::move(protect), remove, reports,
                                    planes.Empty() ? nullptr : &planes);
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
    return 0;
}

