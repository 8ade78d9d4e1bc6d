/*
 * Keeps two stacks of document states, each with the step nearest to now at its back. A new step
 * empties the redo stack, while undoing or redoing moves a step across, trading the state it held
 * for the one passed in. Each of these then trims both stacks against one shared budget.
 */
#include "UndoHistory.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "carver/carverPlanes.h"

size_t TWindowState::Bytes() const
{
    return (carver ? carver->Bytes() : 0) + size_t(marks.Width()) * size_t(marks.Height());
}

void TUndoHistory::Clear()
{
    undo.clear();
    redo.clear();
}

void TUndoHistory::Push(TWindowState before, const QString& name)
{
    redo.clear();
    undo.push_back({name, std::move(before)});
    Trim();
}

void TUndoHistory::DropLast()
{
    if (!undo.empty())
        undo.pop_back();
}

TWindowState TUndoHistory::Undo(TWindowState current)
{
    assert(CanUndo());
    // Taken out before Trim runs, so the state about to be returned is neither counted nor
    // dropped.
    TStep back = std::move(undo.back());
    undo.pop_back();
    redo.push_back({back.name, std::move(current)});
    Trim();
    return std::move(back.state);
}

TWindowState TUndoHistory::Redo(TWindowState current)
{
    assert(CanRedo());
    TStep forward = std::move(redo.back());
    redo.pop_back();
    undo.push_back({forward.name, std::move(current)});
    Trim();
    return std::move(forward.state);
}

size_t TUndoHistory::Bytes() const
{
    const TWindowState* const newest = !undo.empty()   ? &undo.back().state
                                       : !redo.empty() ? &redo.back().state
                                                       : nullptr;
    // Seeding the list with the newest picture keeps it and its planes out of the sum: undo states
    // holding B, B, A add B once and A never.
    std::vector<const TIEBitmap*> counted;
    if (newest)
        counted.push_back(newest->picture.get());
    size_t bytes = 0;
    const auto add = [&](const TWindowState& state) {
        bytes += state.Bytes();
        const TIEBitmap* const picture = state.picture.get();
        if (picture && std::find(counted.begin(), counted.end(), picture) == counted.end()) {
            counted.push_back(picture);
            bytes += picture->GetByteCount() + (state.planes ? PlaneBytes(*state.planes) : 0);
        }
    };
    for (const TStep& step : undo)
        add(step.state);
    for (const TStep& step : redo)
        add(step.state);
    return bytes;
}

void TUndoHistory::Trim()
{
    // The steps furthest from now go first: the oldest to undo, then the furthest to redo.
    while (Bytes() > budget && undo.size() + redo.size() > 1) {
        // The last undo step outlasts the redo steps: with one undo and two redo still over
        // budget, the redo front goes twice.
        if (undo.size() > 1 || redo.empty())
            undo.pop_front();
        else
            redo.erase(redo.begin());
    }
}
