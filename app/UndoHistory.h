#pragma once
// The document's steps, for Undo and Redo. A step is what one gesture changes, under a name the
// Undo and Redo buttons show: a slider drag or key, a Reset, a brush stroke, "Clear marks",
// "Remove object", "Protect faces", a Resize, the energy switch. Before each the document hands
// over what it was (a TWindowState); Undo gives that back and keeps what it replaces for Redo
// under the same name, and a new step forgets what could be redone.
//
// A state holds a whole copy of the carver (carverSnapshot.h), so putting one back costs one
// copy of the picture and the tables, however many seams the step took; Undo and Redo trade
// the carver in use for the state's copy in that copy's memory, so neither needs fresh memory. The oldest steps go
// once the kept states pass the budget; the newest one always stays, so that a step on a
// picture larger than the budget can still be undone.
//
// A state also holds the picture its carver was made from (the one Reset puts back), shared
// with the window and every other state of that picture, so an ordinary step costs no copy of
// it. A step that replaces the picture (a Resize that makes it larger) thus keeps the picture
// before it, which Undo brings back with its carver. Each picture is counted once, and the one
// of the newest state not at all: the window holds that one anyway, but for the moment after a
// step that replaced it. A picture's planes (transparency, depth, frames) are counted with it.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <QString>

#include "app/PictureMarks.h"
#include "carver/carverSnapshot.h"
#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"

struct TWindowState {
    // Null in a state handed back once its carver is in use already (TCarvingDocument::PutBack).
    std::shared_ptr<TCarverSnapshot> carver;
    int32_t lastX = 0;   // the sliders' positions, handed to the carver already
    int32_t lastY = 0;
    TPictureMarks marks;
    bool marksChanged = false;   // the window's flags about what the carver has of the marks
    bool masksBehind = false;
    std::shared_ptr<const TIEBitmap> picture;   // what the carver was made from
    // That picture's planes (PicturePlanes.h), null when it has none; they go with it.
    std::shared_ptr<const TPicturePlanes> planes;
    bool result = false;   // the picture is a result, not the file as read

    // The carver and the marks; the picture is counted by the history.
    size_t Bytes() const;
};

class TUndoHistory {
public:
    // 2 GiB: some twenty steps of a 12-megapixel photograph, hundreds of a screen-sized picture.
    static constexpr size_t defaultBudget = size_t(2) << 30;
    explicit TUndoHistory(size_t budget = defaultBudget) : budget(budget) {}

    void Clear();
    // A step named name begins: before is the document as it was.
    void Push(TWindowState before, const QString& name);
    // The step just begun changed nothing after all: it is forgotten.
    void DropLast();
    bool CanUndo() const { return !undo.empty(); }
    bool CanRedo() const { return !redo.empty(); }
    int32_t UndoSteps() const { return int32_t(undo.size()); }
    // The names of the steps Undo and Redo would take; empty when there is none.
    QString UndoName() const { return undo.empty() ? QString() : undo.back().name; }
    QString RedoName() const { return redo.empty() ? QString() : redo.back().name; }
    // The state to put back, with current kept for the other direction. Only when possible.
    TWindowState Undo(TWindowState current);
    TWindowState Redo(TWindowState current);
    // The state Undo (Redo) would give back next, for its carver's copy to trade places with
    // the carver in use before it goes (TSeamCarver::Exchange). Only when possible.
    TWindowState& NextUndo() { return undo.back().state; }
    TWindowState& NextRedo() { return redo.back().state; }
    size_t Bytes() const;

private:
    void Trim();

    struct TStep {
        QString name;
        TWindowState state;
    };
    size_t budget;
    std::deque<TStep> undo;   // the oldest first
    std::vector<TStep> redo;  // the next to redo last
};
