#include "objectRemoval.h"

#include <cstdint>
#include <optional>

#include "carver/carverSnapshot.h"
#include "carver/seamCarver.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"

namespace {

// The seams of one direction, one at a time, until no marked pixel is left: their count, or
// nothing when the picture can get no narrower (lower) first, or when more than most would
// be needed.
std::optional<int32_t> TakeOut(TSeamCarver& carver, TSeamDirection direction, int32_t most,
                               const std::function<void(const TCarveProgress&)>& progress)
{
    const bool columns = direction == TSeamDirection::Columns;
    TMarkedLines lines = carver.MarkedLines();
    int32_t done = 0;
    while (lines.pixels > 0) {
        const TCarverState state = carver.State();
        if (done == most || (columns ? state.columns : state.rows) == 1)
            return std::nullopt;
        if (columns)
            carver.RemoveColumnSeam();
        else
            carver.RemoveRowSeam();
        ++done;
        lines = carver.MarkedLines();
        if (progress)
            progress({TCarveStage::Object, done, done + int64_t(SeamsAtLeast(lines, direction))});
    }
    return done;
}

TSeamDirection Other(TSeamDirection direction)
{
    return direction == TSeamDirection::Columns ? TSeamDirection::Rows : TSeamDirection::Columns;
}

}  // namespace

int32_t SeamsAtLeast(const TMarkedLines& lines, TSeamDirection direction)
{
    return direction == TSeamDirection::Columns ? lines.fullestRow : lines.fullestColumn;
}

TSeamDirection FirstObjectDirection(const TMarkedLines& lines)
{
    return lines.fullestRow <= lines.fullestColumn ? TSeamDirection::Columns
                                                   : TSeamDirection::Rows;
}

TObjectRemoved RemoveObject(TSeamCarver& carver, const std::function<void()>& restart,
                            const std::string& maskName,
                            const std::function<void(const TCarveProgress&)>& progress)
{
    const TMarkedLines start = carver.MarkedLines();
    const std::string object = "The object that \"" + maskName + "\" marks";
    if (start.pixels == 0)
        throw Exception(object + " is empty: every pixel of the mask is black.");
    const std::string cannot = object + " cannot be removed without removing the whole picture.";
    const TCarverState loaded = carver.State();
    if (start.pixels == int64_t(loaded.columns) * loaded.rows)
        throw Exception(cannot);
    const TSeamDirection first = FirstObjectDirection(start);
    const TSeamDirection second = Other(first);
    const std::optional<int32_t> firstSeams = TakeOut(carver, first, INT32_MAX, progress);
    // The other direction cannot do with fewer than it needs at least.
    if (firstSeams && *firstSeams <= SeamsAtLeast(start, second))
        return {first, *firstSeams};
    restart();
    // Only fewer seams win; a try stops as soon as it cannot.
    const int32_t most = firstSeams ? *firstSeams - 1 : INT32_MAX;
    if (const std::optional<int32_t> secondSeams = TakeOut(carver, second, most, progress))
        return {second, *secondSeams};
    if (!firstSeams)
        throw Exception(cannot);
    restart();
    TakeOut(carver, first, INT32_MAX, progress);
    return {first, *firstSeams};
}

TObjectRemoved ObjectSeams(const TCarverSnapshot& state, const std::string& maskName)
{
    // It reads only the size of its pristine copy, so one bitmap serves as both; Restore fills it.
    TIEBitmap work(state.width, state.height, ie24RGB);
    TSeamCarver carver(true, work, work, nullptr);
    const auto restart = [&] {
        carver.Restore(state);
        if (state.mode == TSeamCarver::Reset)
            carver.ResetPass();   // what the worker does first
    };
    restart();
    return RemoveObject(carver, restart, maskName);
}
