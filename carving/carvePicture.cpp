#include "carvePicture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "carver/seamCarver.h"
#include "carver/seamInsertion.h"
#include "carving/combinedResize.h"
#include "carving/objectRemoval.h"
#include "faces/FaceDetector.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "warp/Warp.h"

namespace {

std::string Pixels(int64_t count)
{
    return std::to_string(count) + (count == 1 ? " pixel" : " pixels");
}

// How many seams of one direction to remove (below 0: to insert); throws Exception when the
// picture cannot give them.
int32_t SeamsToRemove(const TCarveOrder& order, const std::optional<int32_t>& seams,
                      const std::optional<int32_t>& target, int32_t size, const char* extent,
                      const char* direction)
{
    const std::string picture = "\"" + order.pictureName + "\" is " + Pixels(size) + " " + extent;
    if (target)
        return size - *target;
    const int32_t count = seams.value_or(0);
    if (count > size - 1)
        throw Exception(picture + ": at most " + std::to_string(size - 1) + " " + direction +
                        " seams can be removed, since one pixel must be left, not " +
                        std::to_string(count) + ".");
    return count;
}

// The seams the order asks of a picture of width x height, columns and then rows, each as
// SeamsToRemove counts it.
struct TSeamsAsked {
    int32_t columns = 0;
    int32_t rows = 0;
};
TSeamsAsked SeamsAsked(const TCarveOrder& order, int32_t width, int32_t height)
{
    TSeamsAsked asked;
    asked.columns = SeamsToRemove(order, order.columns, order.width, width, "wide", "vertical");
    asked.rows = SeamsToRemove(order, order.rows, order.height, height, "high", "horizontal");
    return asked;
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

// The marks of the part in use, Protected over Unmarked and Removed over both (a pixel the
// carver has in both masks is taken out first); empty when it has none.
TPixelMask MarksInUse(const TSeamCarver& carver)
{
    TPixelMask marks;
    for (const TMark mark : {Protected, Removed}) {
        const TPixelMask inUse = carver.MaskInUse(mark);
        if (MarkedPixels(inUse) == 0)
            continue;
        if (marks.marks.empty())
            marks = {inUse.width, inUse.height, std::vector<uint8_t>(inUse.marks.size(), Unmarked)};
        for (size_t pixel = 0; pixel < inUse.marks.size(); ++pixel)
            if (inUse.marks[pixel])
                marks.marks[pixel] = mark;
    }
    return marks;
}

// With protectFaces, the faces found join protect, for seams and warp alike.
void ProtectFaces(const TIEBitmap& picture, const TCarveOrder& order, TPixelMask& protect,
                  const TCarveListener& listener)
{
    if (!order.protectFaces)
        return;
    const std::vector<TFaceBox> faces = FindFaces(picture);
    MarkFaces(protect, picture.GetWidth(), picture.GetHeight(), faces);
    if (listener.facesFound)
        listener.facesFound(faces.size());
}

// The size asked reached by a warp of the picture's columns and rows instead of seams: a new
// picture, as an enlargement is, its planes resampled with it. An object to remove without a
// size asked shrinks the picture by its width or height, whichever is fewer pixels.
TCarved WarpInstead(const TIEBitmap& picture, const TCarveOrder& order,
                    const TCarveListener& listener, TPicturePlanes* planes)
{
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    TPixelMask protect = order.protect;
    ProtectFaces(picture, order, protect, listener);
    const TSeamsAsked asked = SeamsAsked(order, width, height);
    TWarpRequest request;
    request.width = width - asked.columns;
    request.height = height - asked.rows;
    const TPixelMask remove = order.remove ? order.remove->mask : TPixelMask{};
    // Refused as carving refuses it: an object that is not there cannot be taken out.
    if (order.remove && MarkedPixels(remove) == 0)
        throw Exception("The object that \"" + order.remove->name +
                        "\" marks is empty: every pixel of the mask is black.");
    if (order.remove && !order.width && !order.columns && !order.height && !order.rows) {
        const TWarpSize size = RemovalSize(remove, width, height);
        request.width = size.width;
        request.height = size.height;
    }
    request.protect = std::move(protect);
    request.remove = remove;
    TCarved carved;
    carved.enlarged = WarpPicture(picture, request, planes);
    return carved;
}

// The part of a picture, its planes and a mask from left, top on, width x height.
TIEBitmap CroppedPicture(const TIEBitmap& picture, int32_t left, int32_t top, int32_t width,
                         int32_t height)
{
    TIEBitmap part(width, height, ie24RGB);
    picture.CopyRectTo(part, left, top, 0, 0, width, height);
    return part;
}

TCompanionPlane CroppedPlane(const TCompanionPlane& plane, int32_t left, int32_t top,
                             int32_t width, int32_t height)
{
    TCompanionPlane part(width, height, plane.samples, plane.sampleBytes);
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(part.Row(row), plane.Row(top + row) + size_t(left) * plane.PixelBytes(),
                    part.RowBytes());
    return part;
}

TPixelMask CroppedMask(const TPixelMask& mask, int32_t left, int32_t top, int32_t width,
                       int32_t height)
{
    if (mask.marks.empty())
        return {};
    TPixelMask part{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(&part.marks[size_t(row) * size_t(width)],
                    &mask.marks[size_t(top + row) * size_t(mask.width) + size_t(left)],
                    size_t(width));
    return part;
}

// The combined resize (combinedResize.h): the object marked for removal taken out by seams as
// carving takes it, then the seams that cut no content, then the empty margins, and the warp
// for the rest of the size asked, or all of it where the size grows. A new picture, as the warp
// makes one; its planes ride the seams and then the warp's map.
TCarved CombinedInstead(const TIEBitmap& picture, const TCarveOrder& order,
                        const TCarveListener& listener, TPicturePlanes* planes)
{
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    TPixelMask protect = order.protect;
    ProtectFaces(picture, order, protect, listener);
    const TSeamsAsked asked = SeamsAsked(order, width, height);
    int32_t targetWidth = width - asked.columns;
    int32_t targetHeight = height - asked.rows;
    TIEBitmap work(picture);
    TSeamCarver carver(true, picture, work, nullptr);
    carver.SetMasks(protect, order.remove ? order.remove->mask : TPixelMask{});
    // Forward energy: the seams that cost little leave the fewest new edges, and the carver's
    // first candidate, the straight step, wins every tie, so a smooth band's seams run straight
    // and leave no creases.
    carver.SetEnergy(TEnergyKind::Forward);
    if (planes)
        carver.SetPlanes(*planes);
    carver.ResetPass();
    if (order.remove) {
        const auto restart = [&] {
            picture.CopyRectTo(work, 0, 0, 0, 0, width, height);
            carver.ResetPass();
        };
        RemoveObject(carver, restart, order.remove->name, listener.progress);
        const TCarverState left = carver.State();
        if (!order.width && !order.columns)
            targetWidth = left.columns;
        if (!order.height && !order.rows)
            targetHeight = left.rows;
    }

    // The content of the picture that object removal left, and what keeps a margin from being
    // trimmed; each follows the seams, as does the protection asked for, for the warp.
    const TCarverState start = carver.State();
    TCarved carved;
    TPixelMask protectLeft = carver.MaskInUse(Protected);
    // Only object removal may have had to take protected pixels; the seams after it never do.
    if (const int64_t protectedPixels = MarkedPixels(protect); protectedPixels > 0)
        carved.protectedLost = protectedPixels - MarkedPixels(protectLeft);
    const TIEBitmap startPicture = carver.CopyPictureInUse();
    const TPixelMask removeLeft = carver.MaskInUse(Removed);
    TSeamMask content(ContentMask(startPicture, protectLeft, removeLeft));
    TSeamMask marginContent(ContentMask(startPicture, protectLeft, removeLeft, marginLevel));
    TSeamMask userProtect(std::move(protectLeft));
    const std::vector<TSeamMask*> followers = {&content, &marginContent, &userProtect};
    const int64_t total = int64_t(std::max(start.columns - targetWidth, 0)) +
                          std::max(start.rows - targetHeight, 0);
    int64_t done = 0;
    std::vector<int32_t> trace;
    // A direction's seams stop before the first one that would cut content, or that finds no
    // way around the protection.
    const auto takeColumns = [&] {
        for (TCarverState state = carver.State(); state.columns > targetWidth;
             state = carver.State()) {
            carver.NextColumnSeam(trace);
            if (trace.empty() ||
                content.ColumnSeamShare(trace, state.removedColumns, state.removedRows, height) >
                    maxContentShare)
                return;
            carver.RemoveColumnSeam();
            for (TSeamMask* const follower : followers)
                follower->RemoveColumnSeam(trace, state.removedColumns, state.removedRows, height);
            if (listener.progress)
                listener.progress({TCarveStage::Size, ++done, total});
        }
    };
    const auto takeRows = [&] {
        for (TCarverState state = carver.State(); state.rows > targetHeight;
             state = carver.State()) {
            carver.NextRowSeam(trace);
            if (trace.empty() ||
                content.RowSeamShare(trace, state.removedColumns, height) > maxContentShare)
                return;
            carver.RemoveRowSeam();
            for (TSeamMask* const follower : followers)
                follower->RemoveRowSeam(trace, state.removedColumns, height);
            if (listener.progress)
                listener.progress({TCarveStage::Size, ++done, total});
        }
    };
    if (order.rowsFirst) {
        takeRows();
        takeColumns();
    } else {
        takeColumns();
        takeRows();
    }

    const TCarverState carvedState = carver.State();
    carved.columns = carvedState.removedColumns;
    carved.rows = carvedState.removedRows;
    const TPixelMask margins = marginContent.Mask();
    const TMargins across = EmptyMargins(margins, true, carvedState.columns - targetWidth);
    const TMargins down = EmptyMargins(margins, false, carvedState.rows - targetHeight);
    const int32_t keptWidth = carvedState.columns - across.first - across.last;
    const int32_t keptHeight = carvedState.rows - down.first - down.last;
    const auto crop = [&](const auto& whole, auto cropped) {
        return cropped(whole, across.first, down.first, keptWidth, keptHeight);
    };
    const TIEBitmap part = crop(carver.CopyPictureInUse(), CroppedPicture);
    if (planes) {
        *planes = carver.CopyPlanesInUse();
        for (TCompanionPlane* const plane : planes->All())
            *plane = crop(*plane, CroppedPlane);
    }
    if (keptWidth == targetWidth && keptHeight == targetHeight) {
        carved.enlarged = part;
        return carved;
    }
    TWarpRequest request;
    request.width = targetWidth;
    request.height = targetHeight;
    request.protect = crop(userProtect.Mask(), CroppedMask);
    carved.enlarged = WarpPicture(part, request, planes);
    return carved;
}

}   // namespace

TCarved CarvePicture(TIEBitmap& picture, const TCarveOrder& order, const TCarveListener& listener,
                     TPicturePlanes* planes)
{
    // The carver reads only the size of the pristine copy, and nothing here needs the picture
    // as it was, so the one bitmap serves as both: that spares a copy of every pixel.
    return CarvePicture(picture, picture, order, listener, nullptr, planes);
}

TCarved CarvePicture(const TIEBitmap& picture, TIEBitmap& work, const TCarveOrder& order,
                     const TCarveListener& listener, std::unique_ptr<TSeamCarver>* kept,
                     TPicturePlanes* planes, TPixelMask* marks)
{
    if (order.method == TResizeMethod::Warp)
        return WarpInstead(picture, order, listener, planes);
    if (order.method == TResizeMethod::Combined)
        return CombinedInstead(picture, order, listener, planes);
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    TPixelMask protect = order.protect;
    ProtectFaces(picture, order, protect, listener);
    // With an object to remove, the size is reached from what its removal leaves (below).
    const TSeamsAsked asked = order.remove ? TSeamsAsked{} : SeamsAsked(order, width, height);
    int32_t columns = asked.columns;
    int32_t rows = asked.rows;
    // On the heap, so that a caller who keeps it can go on from where it stopped.
    auto made = std::make_unique<TSeamCarver>(true, picture, work, nullptr);
    TSeamCarver& carver = *made;
    carver.SetMasks(protect, order.remove ? order.remove->mask : TPixelMask{});
    carver.SetEnergy(order.energy);
    if (planes)
        carver.SetPlanes(*planes);
    // The worker is never started, so nothing else touches the carver and no lock is needed
    // around the seams; ResetPass takes its own.
    carver.ResetPass();
    if (order.remove) {
        // A second try starts again from the picture as given, which work no longer is once
        // the first has carved it; where picture is work itself, a copy keeps it.
        std::optional<TIEBitmap> given;
        if (&picture == &work)
            given.emplace(picture);
        const TIEBitmap& start = given ? *given : picture;
        const auto restart = [&] {
            start.CopyRectTo(work, 0, 0, 0, 0, width, height);
            carver.ResetPass();
        };
        RemoveObject(carver, restart, order.remove->name, listener.progress);
        // A size asked for as well is reached from what is left.
        const TCarverState left = carver.State();
        if (order.width || order.columns)
            columns = (order.width ? width - *order.width : *order.columns) - left.removedColumns;
        if (order.height || order.rows)
            rows = (order.height ? height - *order.height : *order.rows) - left.removedRows;
    }
    if ((columns < 0 || rows < 0) && order.keepSize)
        throw Exception("--keep-size keeps the picture's size, so it cannot be made larger than \"" +
                        order.pictureName + "\" is.");
    // Seams taken out and seams put in alike: an enlargement's are found one by one too.
    const int64_t total = std::abs(int64_t(columns)) + std::abs(int64_t(rows));
    int64_t done = 0;
    const auto removeSeams = [&](int32_t count, void (TSeamCarver::*removeSeam)()) {
        for (int32_t seam = 0; seam < count; ++seam) {
            (carver.*removeSeam)();
            ++done;
            if (listener.progress)
                listener.progress({TCarveStage::Size, done, total});
        }
    };
    if (order.rowsFirst) {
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
        *planes = order.keepSize ? carver.CopySurfacePlanes() : carver.CopyPlanesInUse();
    if (columns >= 0 && rows >= 0) {
        if (kept)
            *kept = std::move(made);
        return carved;
    }
    TPixelMask protectLeft;
    const TIEBitmap part = PartInUse(carver, protectLeft);
    if (marks)
        *marks = MarksInUse(carver);
    // What the listener throws to stop the carve goes out as it came, not as the insertion's
    // own refusal, which names the picture.
    struct TListenerStopped {};
    std::exception_ptr stopped;
    const auto seamFound = [&] {
        if (!listener.progress)
            return;
        try {
            listener.progress({TCarveStage::Size, ++done, total});
        } catch (...) {
            stopped = std::current_exception();
            throw TListenerStopped{};
        }
    };
    try {
        carved.enlarged = InsertSeams(part, protectLeft, std::max(-columns, 0),
                                      std::max(-rows, 0), order.rowsFirst, order.energy, planes,
                                      marks, seamFound);
    } catch (const TListenerStopped&) {
        std::rethrow_exception(stopped);
    } catch (const Exception& error) {
        throw Exception("\"" + order.pictureName + "\": " + error.what());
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
