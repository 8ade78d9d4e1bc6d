#include "SeamPreview.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <span>
#include <utility>

#include <QPushButton>

#include "carver/seamCarver.h"
#include "platform/IEBitmap.h"
#include "platform/ImageEnVect.h"

std::vector<QPolygonF> NextSeams(const TCarverSnapshot& state, TSeamDirection direction,
                                 int32_t count)
{
    // It reads only the size of its pristine copy, so one bitmap serves as both; Restore fills it.
    TIEBitmap work(state.width, state.height, ie24RGB);
    TSeamCarver carver(true, work, work, nullptr);
    carver.Restore(state);
    if (state.mode == TSeamCarver::Reset)
        carver.ResetPass();   // what the worker does first
    const TCarverState start = carver.State();
    const bool columns = direction == TSeamDirection::Columns;
    // Removed columns gather at the left of the surface and removed rows at its bottom (surface
    // row 0), each seam shifting the pixels on that side by one, in order. So the pixels in use
    // along a surface row (column) keep their order, and the i-th of them after k seams stands
    // at the first one in use then plus i.
    const int32_t lines = columns ? state.height : state.width;
    const int32_t firstLine = columns ? start.removedRows : start.removedColumns;
    const int32_t along = columns ? state.width : state.height;
    const int32_t firstInUse = columns ? start.removedColumns : start.removedRows;
    std::vector<std::vector<int32_t>> places(static_cast<size_t>(lines));
    for (int32_t line = firstLine; line < lines; ++line) {
        std::vector<int32_t>& inUse = places[size_t(line)];
        inUse.resize(size_t(along - firstInUse));
        std::iota(inUse.begin(), inUse.end(), firstInUse);
    }
    std::vector<QPolygonF> seams;
    const int32_t lastRow = state.height - 1;
    for (int32_t seam = 0; seam < std::min(count, along - firstInUse - 1); ++seam) {
        if (columns)
            carver.RemoveColumnSeam();
        else
            carver.RemoveRowSeam();
        const std::span<const int32_t> traced = carver.LastSeam();
        const int32_t first = firstInUse + seam;
        QPolygonF points;
        points.reserve(lines - firstLine);
        for (int32_t line = firstLine; line < lines; ++line) {
            std::vector<int32_t>& inUse = places[size_t(line)];
            // A trace into the removed band takes the first pixel in use of its line.
            const auto at = inUse.begin() + (std::max(traced[size_t(line)], first) - first);
            const int32_t place = *at;
            inUse.erase(at);
            // A vertical seam lists surface rows, bottom first; a horizontal one lists columns
            // and gives surface rows.
            if (columns)
                points << QPointF(place + 0.5, lastRow - line + 0.5);
            else
                points << QPointF(line + 0.5, lastRow - place + 0.5);
        }
        seams.push_back(std::move(points));
    }
    return seams;
}

TSeamPreview::TSeamPreview(TImageEnVect& view, QPushButton& toggle,
                           std::function<TCarvingShown()> carving)
    : view(view), toggle(toggle), carving(std::move(carving))
{
    connect(&toggle, &QPushButton::toggled, this, [this] { Refresh(); });
    connect(&view, &TImageEnVect::Updated, this, [this] { Refresh(); });
}

void TSeamPreview::Refresh()
{
    const TCarvingShown shown = carving();
    if (!toggle.isChecked() || !shown.carver) {
        view.SetSeamLines({});
        return;
    }
    std::shared_ptr<const TCarverSnapshot> state;
    {
        // The look at the counters and the snapshot in one hold: the worker may carve the next
        // seam in between.
        TLockHold hold(*shown.carver);
        const TCarverState counters = shown.carver->State();
        if (counters.removedColumns != shown.columnsAsked ||
            counters.removedRows != shown.rowsAsked) {
            view.SetSeamLines({});   // the worker goes on: a refresh after its last seam follows
            return;
        }
        state = shown.carver->Snapshot();
    }
    std::vector<QPolygonF> seams = NextSeams(*state, TSeamDirection::Columns, seamCount);
    for (QPolygonF& seam : NextSeams(*state, TSeamDirection::Rows, seamCount))
        seams.push_back(std::move(seam));
    view.SetSeamLines(std::move(seams));
}
