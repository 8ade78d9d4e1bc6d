// The document's picture life: a picture put in use and given up, the seams asked of the
// sliders, Reset, Escape, Save, and what the view shows of the planes and frames. The steps
// (Undo, Redo, the energy, a Resize's result) are in DocumentSteps.cpp, the marks' operations
// in DocumentMarks.cpp.
#include "CarvingDocument.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include <malloc.h>

#include <QCoreApplication>

#include "app/SaveCommand.h"
#include "app/Transparency.h"

namespace {
// The band of pixels a slider cannot carve away. A picture narrower (lower) than that gives the
// slider nothing to do: its end becomes 0 instead of keeping the previous picture's.
constexpr int32_t keptPixels = 10;

int32_t SliderMax(int32_t extent)
{
    return std::max(extent - keptPixels, 0);
}
}  // namespace

TCarvingDocument::TCarvingDocument(TDocumentScreen screen) : screen(std::move(screen))
{
    assert(this->screen.bitmap && this->screen.view && "a document is shown by a view");
}

TCarvingDocument::~TCarvingDocument()
{
    // Whoever shows the document closes it while its hooks still reach something whole.
    if (carver)
        Close();
}

bool TCarvingDocument::Unsaved() const
{
    // Nothing carved, or all of it saved: the loaded file still holds the rest.
    return carver && ((carvedSinceSave && (Carved() || resultInUse)) || markedSinceSave);
}

void TCarvingDocument::Close()
{
    screen.closed();
    ReleaseCarver();
    marks.Reset(0, 0);
    markedSinceSave = false;
    resultInUse = false;
    history.Clear();
    DropSpareSnapshotBlock();   // kept for the next step of a picture that has gone
    // A whole history has just been freed, much of it in blocks the allocator keeps for reuse
    // (the seam logs and marks of every step): given back, so that a long session's loads do
    // not leave the process larger with each picture.
    malloc_trim(0);
    screen.commandsChanged();
}

void TCarvingDocument::ReleaseCarver()
{
    screen.carverGoes();
    carver.reset();
    screen.paintLock(nullptr);
    screen.pictureGoes();
    pristineCopy.reset();
    pristinePlanes.reset();
    frameShown = 0;
    marksChanged = false;
    masksBehind = false;
    EndGestures();
}

void TCarvingDocument::EndGestures()
{
    removingObject = false;
    dragStep = false;
    screen.dropStroke();
}

void TCarvingDocument::Use(const std::string& fileName, TIEBitmap read, TPictureFacts fileFacts,
                           std::unique_ptr<TIEBitmap> copy, TPicturePlanes planes)
{
    // The file was read into a new bitmap before anything is torn down; only now does the old
    // picture go, its carver first, so that no worker runs over a replaced picture. The new
    // planes come with the new pixels, for the view's first look at them.
    auto newPlanes =
        planes.Empty() ? nullptr : std::make_shared<const TPicturePlanes>(std::move(planes));
    screen.show(std::move(read), [&] {
        Close();
        pristinePlanes = std::move(newPlanes);
    });
    facts = std::move(fileFacts);
    // The copy of what the view's bitmap now holds, made beforehand.
    pristineCopy = std::move(copy);
    // The worker computes the energy map of the whole picture and goes idle. The view already
    // shows the new picture: the load refreshed it.
    MakeCarver(nullptr);
    marks.Reset(pristineCopy->GetWidth(), pristineCopy->GetHeight());
    markedSinceSave = false;
    ResetCounts();
    // Before the worker starts, which holds the lock for its whole Reset pass: the status
    // line would otherwise keep the old picture's text until the pass is over.
    screen.opened(fileName);
    carver->Start();
    loadedFile = fileName;
    screen.commandsChanged();
    screen.seamsChanged();
}

void TCarvingDocument::MakeCarver(const TCarverSnapshot* state)
{
    carver = std::make_unique<TSeamCarver>(true, *pristineCopy, *screen.bitmap, screen.view);
    screen.paintLock(&carver->carverLock);
    carver->SetEnergy(energy);   // before the Reset pass, which takes it up
    if (state) {
        carver->Restore(*state);   // its planes too
        return;
    }
    if (pristinePlanes)
        carver->SetPlanes(pristinePlanes);   // shared, not copied: they may be large
    carver->SetMode(TSeamCarver::Reset);
}

void TCarvingDocument::ReplacePicture(std::shared_ptr<const TIEBitmap> picture,
                                      std::shared_ptr<const TPicturePlanes> planes,
                                      const TCarverSnapshot* state, const TPixelMask* newMarks)
{
    // The file's facts stay: a Save of the result carries its EXIF data as any other would.
    screen.show(TIEBitmap(*picture), [&] {
        ReleaseCarver();
        pristinePlanes = std::move(planes);
    });
    pristineCopy = std::move(picture);
    MakeCarver(state);
    marks.Reset(pristineCopy->GetWidth(), pristineCopy->GetHeight());
    if (newMarks && !newMarks->marks.empty()) {
        for (const TMark mark : {Protected, Removed}) {
            TPixelMask only{newMarks->width, newMarks->height, newMarks->marks};
            for (uint8_t& pixel : only.marks)
                pixel = pixel == mark;
            marks.MarkAll(only, mark);
        }
        carver->SetMasks(marks.Mask(Protected), marks.Mask(Removed));   // before its Reset pass
    }
    ResetCounts();
    carver->Start();
}

void TCarvingDocument::ResetCounts()
{
    columnLimit = SliderMax(pristineCopy->GetWidth());
    rowLimit = SliderMax(pristineCopy->GetHeight());
    lastX = 0;
    lastY = 0;
    screen.seamsMoved();
}

void TCarvingDocument::MoveCounts(int32_t columns, int32_t rows)
{
    // A Resize may have taken more seams than the band the sliders leave; their ends then
    // reach that far.
    columnLimit = std::max(SliderMax(pristineCopy->GetWidth()), columns);
    rowLimit = std::max(SliderMax(pristineCopy->GetHeight()), rows);
    lastX = columns;
    lastY = rows;
    screen.seamsMoved();
}

int32_t TCarvingDocument::AskSeams(TSeamDirection direction, int32_t position, bool dragging)
{
    assert(carver && "seams are asked only while a carver exists");
    const bool columns = direction == TSeamDirection::Columns;
    int32_t& last = columns ? lastX : lastY;
    if (position < last)
        return last;   // springs back; the notification that raises asks for no seams
    // The first move of a drag, or a key or page step, begins a step; "Remove object" asks for
    // seams within its own.
    if (position > last && !removingObject && !dragStep) {
        BeginStep(columns ? QCoreApplication::translate("TCarvingDocument", "Carve columns")
                          : QCoreApplication::translate("TCarvingDocument", "Carve rows"));
        dragStep = dragging;
    }
    // A notification without movement is queued all the same: the worker only repaints.
    if (columns)
        carver->QueueColumns(position - last);
    else
        carver->QueueRows(position - last);
    carver->SetMode(columns ? TSeamCarver::CarveColumns : TSeamCarver::CarveRows);
    if (position > last)
        carvedSinceSave = true;
    last = position;
    return position;
}

void TCarvingDocument::Reset()
{
    if (!carver)
        return;   // nothing loaded yet
    // Else nothing changes that Undo could bring back.
    if (Carved() || marksChanged || masksBehind)
        BeginStep(QCoreApplication::translate("TCarvingDocument", "Reset"));
    RestorePicture();
}

void TCarvingDocument::RestorePicture()
{
    removingObject = false;
    ResetCounts();
    // The masks are made before the lock is taken: the worker may be carving meanwhile.
    const bool newMasks = marksChanged || masksBehind;
    const TPixelMask protect = newMasks ? marks.Mask(Protected) : TPixelMask{};
    const TPixelMask remove = newMasks ? marks.Mask(Removed) : TPixelMask{};
    {
        // A seam removal under way finishes first; no further seam is removed before the
        // worker's Reset pass, which starts again from the restored pixels (and puts the
        // masks' weights in place).
        TLockHold hold(*carver);
        pristineCopy->CopyRectTo(*screen.bitmap, 0, 0, 0, 0, pristineCopy->GetWidth(),
                                 pristineCopy->GetHeight());
        if (newMasks)
            carver->SetMasks(protect, remove);
        carver->SetMode(TSeamCarver::Reset);   // also drops the requests still queued
        screen.statusChanged();   // while the lock is ours: the worker's Reset pass takes it next
    }
    marksChanged = false;
    masksBehind = false;
    screen.repaint();
    screen.commandsChanged();
}

void TCarvingDocument::StopCarving()
{
    if (!carver || carver->Progress().idle)
        return;
    removingObject = false;
    dragStep = false;
    carver->StopRequests();
    // With a Reset pass still to run, the pass finishes and the counters are already those
    // after it: the requests queued behind it are gone, and the counts go back with them.
    const TCarverState state = carver->State();
    MoveCounts(state.removedColumns, state.removedRows);
    screen.repaint();   // the picture as far as it was carved, and the status line with it
}

// ---------------------------------------------------------------------------------------------
// Save and the view's frames

TSavedSize TCarvingDocument::Save(const std::string& fileName)
{
    const TSavedSize saved = SavePictureInUse(*carver, *screen.view, facts.exif, fileName);
    // Saved in the middle of a request, the file holds less than the counts ask for.
    if (saved.width == pristineCopy->GetWidth() - lastX &&
        saved.height == pristineCopy->GetHeight() - lastY) {
        carvedSinceSave = false;
        markedSinceSave = false;
    }
    return saved;
}

int32_t TCarvingDocument::Frames() const
{
    return 1 + (pristinePlanes ? int32_t(pristinePlanes->frames.size()) : 0);
}

bool TCarvingDocument::ShowFrame(int32_t frame)
{
    frame = std::clamp(frame, 0, Frames() - 1);
    if (frame == frameShown)
        return false;
    frameShown = frame;
    return true;
}

void TCarvingDocument::ShowPlanes(const TIEBitmap& source, QImage& snapshot) const
{
    if (!pristinePlanes)
        return;
    // The first frame's own samples, or a further frame drawn whole in its place.
    const bool further = frameShown > 0 && size_t(frameShown) <= pristinePlanes->frames.size();
    const auto shown = [&](const TPicturePlanes& planes) -> const TCompanionPlane* {
        if (!further)
            return &planes.full;
        return size_t(frameShown) <= planes.frames.size() ? &planes.frames[size_t(frameShown - 1)]
                                                          : nullptr;
    };
    // The loaded picture: shown in the carved one's place to compare, before its carver is
    // made, or put back in the view for a Reset pass that has yet to put the planes back. Else
    // the carver's working planes, where the pixels are seam for seam (its lock is held).
    const bool loaded =
        &source != screen.bitmap || !carver || carver->mode.load() == TSeamCarver::Reset;
    const TCompanionPlane* const plane =
        shown(loaded ? *pristinePlanes : carver->planes.Surface());
    if (!plane || plane->width != source.GetWidth() || plane->height != source.GetHeight())
        return;   // nothing beyond the bitmap, or not this picture's planes
    const QRect inUse = loaded ? QRect(0, 0, source.GetWidth(), source.GetHeight())
                               : QRect(carver->removedColumns, 0,
                                       carver->width - carver->removedColumns,
                                       carver->height - carver->removedRows);
    ShowTransparency(*plane, inUse, snapshot, further);
}

bool TCarvingDocument::CarvedOnSinceGlance()
{
    if (!carver)
        return false;
    const TCarverState progress = carver->Progress();
    if (progress.idle || progress.resetPending ||
        (progress.removedColumns == glanced.removedColumns &&
         progress.removedRows == glanced.removedRows))
        return false;
    glanced = progress;
    return true;
}
