#pragma once
// The picture being carved, with everything that belongs to it and nothing of the window that
// shows it: the picture as loaded (or as a Resize that made it larger left it) and its planes,
// the carver that carves the view's bitmap in place, the marks over the loaded picture, the
// seams asked of each slider, the energy, the file's name and EXIF data, and the steps that
// Undo and Redo go over. The window shows the document and forwards its handlers to it; the
// document tells the window what changed through the hooks of TDocumentScreen.
//
// Seams: ColumnsAsked (RowsAsked) is the sum of the column (row) counts handed to the carver
// since the last Load or Reset, never above ColumnLimit (RowLimit), the sliders' ends. Between
// one Load or Reset and the next the counts only grow: removed seams come back through Reset
// or Undo.
//
// Marks belong to the loaded picture's pixels. Painted on a carved picture they go through the
// seam log to where those pixels were loaded, and the carver steers by them from its next seam
// on; while marks exist the carver carves with them as its masks.
//
// Each change a person makes is one named step (UndoHistory.h): a slider gesture, a Reset, a
// stroke, "Clear marks", "Remove object", "Protect faces", a Resize, the energy switch. A step
// keeps the document as it was before it (the carver's snapshot, the counts, the marks, the
// picture), so that undoing it puts the very pixels back.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointF>
#include <QString>

#include "app/PictureMarks.h"
#include "app/UndoHistory.h"
#include "carver/seamCarver.h"
#include "carving/carveOrder.h"
#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"
#include "platform/PictureReader.h"

class QImage;
class TControl;
class TTurnLock;
struct TResized;
struct TResizeOrder;
struct TSavedSize;

// What the document needs of whoever shows it. Every hook runs on the GUI thread.
struct TDocumentScreen {
    // The bitmap the carver carves in place, and the control its worker refreshes after each
    // request; both outlive the document.
    TIEBitmap* bitmap = nullptr;
    TControl* view = nullptr;
    // picture becomes the bitmap's contents and is shown; beforeChange, run first, ends every
    // use of the old contents.
    std::function<void(TIEBitmap picture, const std::function<void()>& beforeChange)> show;
    // The view paints under the lock of the carver just made, or, with null, under none.
    std::function<void(TTurnLock* lock)> paintLock;
    // The carver is about to go: the sliders' handlers first.
    std::function<void()> carverGoes;
    // The carver has gone, and the pristine copy goes next: nothing may show it any more.
    std::function<void()> pictureGoes;
    // A stroke of the brush under way ends without a word: what it painted on has changed.
    std::function<void()> dropStroke;
    // The counts asked or the sliders' ends have changed: the sliders show them.
    std::function<void()> seamsMoved;
    // A picture read from fileName is in use (before its worker starts), or none is.
    std::function<void(const std::string& fileName)> opened;
    std::function<void()> closed;
    // The status line is to be brought up to date now; also called under the carver's lock.
    std::function<void()> statusChanged;
    // The view takes its bitmap afresh, or only the marks' overlay.
    std::function<void()> repaint;
    std::function<void()> repaintMarks;
    // The next seams are to be found again ("Show seams").
    std::function<void()> seamsChanged;
    // The steps, the marks or the picture have changed what the commands can do.
    std::function<void()> commandsChanged;
};

// What "Remove object" found when asked to begin.
enum class TRemoval { Started, NothingMarked, Resizing };

class TCarvingDocument {
public:
    explicit TCarvingDocument(TDocumentScreen screen);
    // The carver's worker stops after the seam under way, before any picture goes.
    ~TCarvingDocument();
    TCarvingDocument(const TCarvingDocument&) = delete;
    TCarvingDocument& operator=(const TCarvingDocument&) = delete;

    // What the document holds. Null (empty) before the first Load.
    TSeamCarver* Carver() const { return carver.get(); }
    const std::shared_ptr<const TIEBitmap>& Pristine() const { return pristineCopy; }
    // The pristine picture's planes (PicturePlanes.h); null for a picture that has none.
    const std::shared_ptr<const TPicturePlanes>& Planes() const { return pristinePlanes; }
    const TPictureMarks& Marks() const { return marks; }
    int32_t ColumnsAsked() const { return lastX; }
    int32_t RowsAsked() const { return lastY; }
    int32_t ColumnLimit() const { return columnLimit; }
    int32_t RowLimit() const { return rowLimit; }
    // Whether seams have been asked for since the last Reset: marks then go through the carve.
    bool Carved() const { return lastX != 0 || lastY != 0; }
    const std::string& FileName() const { return loadedFile; }
    // What the file says besides its pixels (its EXIF block), which Save writes again.
    const TPictureFacts& Facts() const { return facts; }
    TEnergyKind Energy() const { return energy; }
    // True from "Remove object" until the marked object is gone (or cannot go further).
    bool RemovingObject() const { return removingObject; }
    // Whether the picture in use holds work that no Save has written: seams taken since the last
    // Save, or a result (a larger Resize, a removal that kept the size) not saved since, or marks
    // changed since the picture was loaded or saved: painting them is work too, and Save is
    // where the user says that the work so far may go.
    bool Unsaved() const;

    // The steps.
    bool CanUndo() const { return carver && history.CanUndo(); }
    bool CanRedo() const { return carver && history.CanRedo(); }
    int32_t UndoSteps() const { return history.UndoSteps(); }
    // The names of the steps that Undo and Redo would take back or do again.
    QString UndoName() const { return history.UndoName(); }
    QString RedoName() const { return history.RedoName(); }
    // Forgets every step, as a new picture does; for the benchmarks that carve on and on.
    void ForgetSteps() { history.Clear(); }

    // A picture read from fileName is in use instead of the one now: read is the picture (to
    // become the view's bitmap), copy an independent copy of it, facts and planes what the file
    // holds besides. Marks and steps begin anew; the worker starts with a Reset pass.
    void Use(const std::string& fileName, TIEBitmap read, TPictureFacts facts,
             std::unique_ptr<TIEBitmap> copy, TPicturePlanes planes);
    // Everything that uses the picture ends, the steps and the marks too: the window goes.
    void Close();

    // A slider has been moved to position (its drag still under way while dragging): the seams
    // beyond the count asked are handed to the carver. Gives the position the slider is to
    // show: the count asked, when it was moved back (a slider springs back).
    int32_t AskSeams(TSeamDirection direction, int32_t position, bool dragging);
    // A drag has been let go: the next move begins a step of its own.
    void DragEnded() { dragStep = false; }
    // Reset: the loaded picture back, with its marks.
    void Reset();
    // Undo and Redo, when there is a step to take.
    void Undo();
    void Redo();
    // Escape: the requests stop after the seam under way; the counts are those carved.
    void StopCarving();

    // The marks. Painting goes through a stroke: begun, discs painted (true when a mark
    // changed; MarksPainted after those that did), ended.
    void StrokeStarts();
    bool PaintDisc(QPointF centre, double radius, TMark mark);
    void MarksPainted();
    void StrokeEnds();
    void ClearMarks();
    // Protects the faces the detector finds on the loaded picture; gives how many it found.
    int32_t ProtectFaces();
    // Begins "Remove object"; keepSize: as a Resize to the size before it.
    TRemoval RemoveObject(bool keepSize);
    // After each of the worker's refreshes: once the worker has carved what was asked, either
    // the object is gone or more seams are asked, as many as it is wide (or high). Throws when
    // the picture can get no smaller and marked pixels are left.
    void ContinueRemoval();

    // The other energy: the seams asked so far carved again from the loaded picture with it.
    void SetEnergy(TEnergyKind chosen);
    // What a Resize to width x height asks of the carve (ResizeCommand.h); refuses a size that
    // cannot be with an Exception naming it.
    TResizeOrder ResizeOrder(int32_t width, int32_t height,
                             TResizeMethod method = TResizeMethod::Carve) const;
    // A Resize's result in use as one step named name, when it was carved from the picture in
    // use (an Undo meanwhile may have put another one in its place); false when not.
    bool UseResized(const TResizeOrder& order, TResized resized, const QString& name);

    // Writes the picture in use (SaveCommand.h) with the file's EXIF data.
    TSavedSize Save(const std::string& fileName);

    // The frame of an animation the view shows, 0 the first (the picture that is carved), and
    // how many frames there are (1 for a picture). Gives whether the frame shown changed.
    int32_t FrameShown() const { return frameShown; }
    int32_t Frames() const;
    bool ShowFrame(int32_t frame);
    // The view's snapshot of source (its bitmap, or the loaded picture shown in its place) with
    // the transparent pixels redrawn over a checkerboard from the planes that belong to it: the
    // carver's as carved, or the loaded ones. Under the paint lock.
    void ShowPlanes(const TIEBitmap& source, QImage& snapshot) const;
    // During a long request: whether the worker has carved on since the last glance.
    bool CarvedOnSinceGlance();

private:
    // What goes when a Resize or an Undo replaces the picture within one history.
    void ReleaseCarver();
    // Makes the carver of the picture in use, with state (a snapshot of a carver of that
    // picture) or else a Reset pass to begin with; the caller starts it.
    void MakeCarver(const TCarverSnapshot* state);
    // Puts picture in use instead of the one now, within this history. Its marks are newMarks
    // (TMark values, the picture's size) when given and not empty, and none otherwise; without
    // a state, its carver's Reset pass takes them up.
    void ReplacePicture(std::shared_ptr<const TIEBitmap> picture,
                        std::shared_ptr<const TPicturePlanes> planes, const TCarverSnapshot* state,
                        const TPixelMask* newMarks = nullptr);
    void ResetCounts();
    void MoveCounts(int32_t columns, int32_t rows);
    // Puts the loaded picture back with the counts at 0, hands the marks to the carver if they
    // changed, and has the worker begin again from there.
    void RestorePicture();
    bool PaintCarvedDisc(QPointF centre, double radius, TMark mark);
    void MarkCarved(const TPixelMask& mask, TMark mark);
    TWindowState CurrentState() const;
    // The document as it is, for the other direction, before next is put back: its carver's
    // copy made by trading places with next's where next holds one of this carver (next is
    // then left without it, its carver in use already), else as CurrentState makes it.
    TWindowState Traded(TWindowState& next);
    // A step named name begins; a step of the same gesture (a drag's next move) merges into it.
    void BeginStep(const QString& name);
    // Puts state back, the energy requested in it (its carver's) with it.
    void PutBack(TWindowState state, TEnergyKind requested);
    // A removal, a drag or a stroke under way ends: a step replaces what it worked on.
    void EndGestures();

    const TDocumentScreen screen;
    // Declared so that the carver goes first: its worker stops before any pixels go. The
    // picture Reset puts back, shared with the steps taken on it.
    std::shared_ptr<const TIEBitmap> pristineCopy;
    std::shared_ptr<const TPicturePlanes> pristinePlanes;
    TUndoHistory history;
    std::unique_ptr<TSeamCarver> carver;
    TPictureMarks marks;
    TPictureFacts facts;
    std::string loadedFile;
    TEnergyKind energy = TEnergyKind::Gradient;
    int32_t lastX = 0;
    int32_t lastY = 0;
    int32_t columnLimit = 0;
    int32_t rowLimit = 0;
    bool marksChanged = false;   // since they were last handed to the carver
    // Marks painted on the carved picture: the carver steers by them already, but its masks,
    // which its next Reset pass starts from, are still those before them.
    bool masksBehind = false;
    bool dragStep = false;       // a drag has begun a step: its moves up to the release join it
    bool strokeChanged = false;  // the stroke under way has changed a mark
    bool removingObject = false;
    // The direction "Remove object" carves in, decided once the object's extent is known.
    std::optional<TSeamDirection> removalDirection;
    bool carvedSinceSave = false;
    bool markedSinceSave = false;   // a stroke, a mark tool or a step put back changed the marks
    bool resultInUse = false;   // the picture in use is a result, not the file as read
    int32_t frameShown = 0;
    TCarverState glanced;       // the counters at the last glance
};
