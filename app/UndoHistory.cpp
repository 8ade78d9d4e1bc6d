#include "UndoHistory.h"

#include <cassert>
#include <utility>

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

void TUndoHistory::DropLast()
{
    if (!undo.empty())
        undo.pop_back();
}

TWindowState TUndoHistory::Undo(TWindowState current)
{
    assert(CanUndo());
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
    size_t bytes = 0;
    for (const TWindowState& state : undo)
        bytes += state.Bytes();
    for (const TWindowState& state : redo)
        bytes += state.Bytes();
    return bytes;
}

void TUndoHistory::Trim()
{
    // The steps furthest from now go first: the oldest to undo, then the furthest to redo.
    while (Bytes() > budget && undo.size() + redo.size() > 1) {
        if (undo.size() > 1 || redo.empty())
            undo.pop_front();
        else
            redo.erase(redo.begin());
    }
}
