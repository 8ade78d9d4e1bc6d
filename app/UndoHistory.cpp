/*
 * Keeps window states in two lists whose backs are the next steps to undo and redo. A step moves
 * one state out and the current one onto the other list, and each addition ends in a trim to the
 * memory budget.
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

void TUndoHistory::Push(TWindowState before)
{
    redo.clear();
    undo.push_back(std::move(before));
    Trim();
}

// Takes back the last Push, but not its clearing of the redo list.
void TUndoHistory::DropLast()
{
    if (!undo.empty())
        undo.pop_back();
}

TWindowState TUndoHistory::Undo(TWindowState current)
{
    assert(CanUndo());
    // Moved out before Trim runs, so the state being returned cannot be trimmed away.
    TWindowState back = std::move(undo.back());
    undo.pop_back();
    redo.push_back(std::move(current));
    Trim();
    return back;
}

TWindowState TUndoHistory::Redo(TWindowState current)
{
    assert(CanRedo());
    TWindowState forward = std::move(redo.back());
    redo.pop_back();
    undo.push_back(std::move(current));
    Trim();
    return forward;
}

size_t TUndoHistory::Bytes() const
{
    // The newest state's picture and planes are entered as counted beforehand, so they cost
    // nothing; others cost once however many states share them. Undo pictures A, A, B charge A
    // once and B not at all.
    const TWindowState* const newest =
        !undo.empty() ? &undo.back() : !redo.empty() ? &redo.back() : nullptr;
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
    for (const TWindowState& state : undo)
        add(state);
    for (const TWindowState& state : redo)
        add(state);
    return bytes;
}

void TUndoHistory::Trim()
{
    // The steps furthest from now go first: the oldest to undo, then the furthest to redo.
    while (Bytes() > budget && undo.size() + redo.size() > 1) {
        // One state stays even when over budget. With 3 to undo and 2 to redo, two undos go first,
        // then both redos.
        if (undo.size() > 1 || redo.empty())
            undo.pop_front();
        else
            redo.erase(redo.begin());
    }
}
