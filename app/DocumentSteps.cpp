// The document's steps: each begun with a memento of the document (the carver's snapshot, the
// counts, the marks, the picture) under its name, Undo and Redo putting one back, and the steps
// that carve the picture again: the energy switch and a Resize's result.
#include "CarvingDocument.h"

#include <utility>

#include <QCoreApplication>

#include "app/ResizeCommand.h"
#include "carver/carverSnapshot.h"

TWindowState TCarvingDocument::CurrentState() const
{
    return {carver->Snapshot(), lastX,       lastY,        marks,          marksChanged,
            masksBehind,        pristineCopy, pristinePlanes, resultInUse};
}

void TCarvingDocument::BeginStep(const QString& name)
{
    if (!carver)
        return;
    history.Push(CurrentState(), name);
    screen.commandsChanged();
}

void TCarvingDocument::Undo()
{
    if (!CanUndo())
        return;
    const TEnergyKind energyBack = TEnergyKind(history.NextUndo().carver->requestedEnergy);
    TWindowState current = Traded(history.NextUndo());
    PutBack(history.Undo(std::move(current)), energyBack);
}

void TCarvingDocument::Redo()
{
    if (!CanRedo())
        return;
    const TEnergyKind energyBack = TEnergyKind(history.NextRedo().carver->requestedEnergy);
    TWindowState current = Traded(history.NextRedo());
    PutBack(history.Redo(std::move(current)), energyBack);
}

TWindowState TCarvingDocument::Traded(TWindowState& next)
{
    // The copy of the carver in use must go somewhere: into fresh memory, which a first Undo
    // after a step always needed (nothing had gone yet whose memory it could take over), and a
    // photograph's first touch of that much took a second where the copy takes a tenth. Where
    // next holds a copy of this very carver, the two trade places instead, in next's memory.
    if (next.picture != pristineCopy || next.carver.use_count() != 1 ||
        !carver->Exchange(*next.carver))
        return CurrentState();
    return {std::move(next.carver), lastX,        lastY,          marks,      marksChanged,
            masksBehind,            pristineCopy, pristinePlanes, resultInUse};
}

void TCarvingDocument::PutBack(TWindowState state, TEnergyKind requested)
{
    // A removal or a stroke under way ends here: what it did so far is part of what is undone.
    EndGestures();
    // The carver first: its worker carries on with the requests the state held, which the
    // counts already count. Across a Resize that replaced the picture, the picture of the state
    // comes back with a carver of its own. A state without a carver traded it for the one in
    // use already.
    if (state.picture != pristineCopy)
        ReplacePicture(state.picture, state.planes, state.carver.get());
    else if (state.carver)
        carver->Restore(*state.carver);
    energy = requested;
    MoveCounts(state.lastX, state.lastY);
    if (!(state.marks == marks))
        markedSinceSave = true;
    marks = std::move(state.marks);
    marksChanged = state.marksChanged;
    masksBehind = state.masksBehind;
    resultInUse = state.result;
    carvedSinceSave = true;   // whatever was saved, the picture has changed since
    screen.statusChanged();
    screen.repaintMarks();
    screen.repaint();
    screen.commandsChanged();
}

// ---------------------------------------------------------------------------------------------
// The steps that carve again: the energy switch and a Resize's result

void TCarvingDocument::SetEnergy(TEnergyKind chosen)
{
    energy = chosen;
    if (!carver)
        return;   // the choice waits for the picture to come
    // The seams taken so far, carved again from the loaded picture with the other energy:
    // columns first, then rows, as seamcarve takes them for --columns and --rows.
    const int32_t columns = lastX;
    const int32_t rows = lastY;
    BeginStep(chosen == TEnergyKind::Forward
                  ? QCoreApplication::translate("TCarvingDocument", "Forward energy")
                  : QCoreApplication::translate("TCarvingDocument", "Gradient energy"));
    carver->SetEnergy(energy);   // the Reset pass that RestorePicture posts takes it up
    RestorePicture();
    if (columns == 0 && rows == 0)
        return;
    MoveCounts(columns, rows);
    if (columns > 0)
        carver->QueueColumns(columns);
    if (rows > 0)
        carver->QueueRows(rows);
    carver->SetMode(columns > 0 ? TSeamCarver::CarveColumns : TSeamCarver::CarveRows);
    carvedSinceSave = true;
}

TResizeOrder TCarvingDocument::ResizeOrder(int32_t width, int32_t height,
                                           TResizeMethod method) const
{
    CheckResizeFits(width, height, pristinePlanes.get());
    return {pristineCopy, pristinePlanes, marks.Mask(Protected), marks.Mask(Removed),
            energy,       width,          height,                loadedFile,
            method};
}

bool TCarvingDocument::UseResized(const TResizeOrder& order, TResized resized,
                                  const QString& name)
{
    if (!carver || order.picture != pristineCopy)
        return false;
    BeginStep(name);
    EndGestures();
    if (resized.enlarged) {
        // Larger than the loaded picture: the result is the picture Reset returns to, its
        // planes grown with it, and its marks those that followed its seams, which steer the
        // sliders from its first Reset pass on.
        auto planes = resized.enlargedPlanes.Empty()
                          ? nullptr
                          : std::make_shared<const TPicturePlanes>(
                                std::move(resized.enlargedPlanes));
        ReplacePicture(std::make_shared<const TIEBitmap>(std::move(*resized.enlarged)),
                       std::move(planes), nullptr, &resized.enlargedMarks);
        resultInUse = true;
        marksChanged = false;   // the new carver has them
        masksBehind = false;
    } else {
        // The carver as the carve left it, with the masks of the marks it was given.
        carver->Restore(*resized.carved);
        MoveCounts(resized.carved->removedColumns, resized.carved->removedRows);
        marksChanged = false;
        masksBehind = false;
    }
    carvedSinceSave = true;
    screen.statusChanged();
    screen.repaintMarks();
    screen.repaint();
    screen.seamsChanged();
    screen.commandsChanged();
    return true;
}
