#pragma once
// The program's only window: the picture in an image view, "Load", "Reset" and "Save", and two
// sliders that carve the picture. trackX, under the picture, sets how many columns have been
// carved away; trackY, at the right, how many rows. The window owns the pristine copy of the loaded
// picture and the carver, whose worker carves the view's bitmap in place; the handlers only
// turn forward slider movements into requests for it. Between one Load or Reset and the next
// the sliders only move forward: removed seams come back only through Reset.
//
// While a carver exists: lastX (lastY) is the trackX (trackY) position already handed to it,
// the sum of the column (row) counts queued since the last Load or Reset, never above the
// slider's maximum; the slider handlers are attached only then.
//
// Under trackY the mark tools: the "Protect" and "Remove" brushes (at most one active; with
// neither the view behaves as a plain view), "Clear marks", "Remove object" and "Protect
// faces". Marks belong to the loaded picture's pixels: Load clears them, Reset keeps them.
// Painting on a carved picture marks the pixels under the brush and keeps the carve: the seam
// log follows each of them back to where it was loaded, the carver steers by the new marks from
// its next seam on, and a Reset puts them where they belong on the loaded picture ("Clear
// marks" and "Protect faces" keep the carve as well). While marks exist the carver carves with
// them as its masks, and the overlay over the view follows the carved picture.
//
// Undo and Redo (Ctrl+Z; Ctrl+Shift+Z or Ctrl+Y; the two arrows left of trackX) step back and
// forth over what a person did: a slider gesture (a drag, a key, a page), a Reset, a stroke,
// and each mark tool (UndoHistory.h). Moving a slider back by hand still springs back; Undo is
// the way back. Load forgets the steps of the picture before.
//
// Beyond the design as well, the tools of seamcarve: "Resize" (Ctrl+E) asks for a width and
// height and carves the loaded picture to them as seamcarve does (ResizeCommand.h), smaller by
// the carver's seams, with the sliders at the counts, or larger by seams inserted, the result
// then the picture that Reset returns to; the forward energy toggle carves the seams taken so
// far again with the other energy; with "Keep size" down, "Remove object" puts seams back to the
// size before the removal. Each is one step for Undo.
//
// Before Load, a drop or closing throws away a carved picture that no Save has written since it
// was carved, the window asks whether to save it. Save, Reset, "Remove object" and "Protect
// faces" are disabled while they can do nothing: without a picture, and "Remove object" without
// marks.
//
// A picture that holds more than its 24-bit pixels (transparency, 16-bit samples, an
// animation's further frames: PicturePlanes.h) keeps it: the planes ride the carver's seams, the
// view shows transparent parts over a checkerboard (and, with "." and ",", the further frames as
// carved), and Save writes what the file's format holds of them, as seamcarve does.
//
// Also beyond the design: a status line under trackX (the file, the picture's current size, the
// seams removed and, during a long request, how far the worker has got, read on a timer), the
// file's name in the title, a hint in the empty view, pictures opened from the command line or
// dropped onto the window, and files read on a thread of their own so that the window keeps
// serving events while a large photograph is decoded. The old picture, carver and sliders stay
// until the new picture is ready; the hand-over is then the design's Load, on the GUI thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMetaObject>
#include <QWidget>

#include "app/MarkBrush.h"
#include "app/PictureMarks.h"
#include "app/StatusLine.h"
#include "app/UndoHistory.h"
#include "carver/seamCarver.h"
#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"
#include "platform/PictureReader.h"

// The window's caption, and the application's title that error boxes carry.
inline constexpr const char* ProgramTitle = "Seam Carving";

class QCloseEvent;
class QImage;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QLabel;
class QPushButton;
class TPictureLoad;
class TResizeDialog;
class TResizeJob;
struct TResized;
struct TResizeOrder;
class TImageEnVect;
class TOpenImageEnDialog;
class TPanel;
class TSaveImageEnDialog;
class TTrackBar;
class TViewTools;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* Owner);
    // Stops the carver's worker after the seam under way, before any picture goes.
    ~TForm1() override;

    // The controls, in the order of the design; the form owns them as their Qt parent.
    TPanel* Panel1;
    TPanel* Panel2;
    TImageEnVect* PaintView;
    TPanel* Panel3;
    TTrackBar* trackX;
    TOpenImageEnDialog* openDialog;
    TSaveImageEnDialog* saveDialog;
    TTrackBar* trackY;
    QPushButton* Button1;
    QPushButton* Button2;
    // Added to the design: "Save", under "Reset".
    QPushButton* Button3;
    // The mark tools, in a panel of their own docked at the bottom of Panel1 (ToolPanel.h).
    TPanel* MarkPanel;
    QPushButton* ProtectButton;   // checkable: the brush that protects
    QPushButton* RemoveButton;    // checkable: the brush that marks for removal
    QPushButton* ClearMarksButton;
    QPushButton* RemoveObjectButton;
    QPushButton* ProtectFacesButton;
    QLabel* statusLine;   // under trackX in Panel3
    QPushButton* UndoButton;   // left of trackX in Panel3
    QPushButton* RedoButton;
    // Beyond the design, in room it left free (ToolPanel.h): "Resize" right of trackX, the
    // forward energy toggle (checkable) right of the status line, and "Keep size" (checkable)
    // right of the foot of trackY.
    QPushButton* ResizeButton;
    QPushButton* ForwardButton;
    QPushButton* KeepSizeButton;
    // Made when Resize is first asked for; the form owns it.
    TResizeDialog* resizeDialog = nullptr;

    // Declared so that the carver goes first: its worker stops before any pixels go. The picture
    // that Reset puts back: the file's, or the result of a Resize that made it larger. Shared
    // with the Undo steps taken on it, which bring it back when they go back past such a Resize.
    std::shared_ptr<const TIEBitmap> pristineCopy;
    // Its planes (PicturePlanes.h: transparency, 16-bit samples, further frames), which the
    // carver carries along its seams and Save writes; null for a picture that has none. The
    // view shows the transparent parts over a checkerboard from them.
    std::shared_ptr<const TPicturePlanes> pristinePlanes;
    // The view's snapshot filter: the transparent pixels of the picture shown redrawn over a
    // checkerboard, from the planes that belong to it (the carver's as carved, or the loaded
    // ones while it shows the loaded picture). Under the paint lock. Public for the tests that
    // check a snapshot against its bitmap.
    void ShowPlanes(const TIEBitmap& source, QImage& snapshot);
    std::unique_ptr<TSeamCarver> carver;
    int32_t lastX = 0;
    int32_t lastY = 0;

    // The marks over the loaded picture, its size (0 x 0 before the first Load).
    TPictureMarks marks;
    // Paints them over PaintView while ProtectButton or RemoveButton is down; goes before them.
    std::unique_ptr<TMarkBrush> brush;
    // Writes statusLine and the title from the carver's counters; goes before the carver.
    std::unique_ptr<TStatusLine> status;
    // Zoom keys, "Compare" and "Show seams" (ViewTools.h); goes before the carver it reads.
    std::unique_ptr<TViewTools> viewTools;
    // True from "Remove object" until the marked object is gone (or cannot go further).
    bool removingObject = false;
    // The steps that Undo and Redo go over.
    TUndoHistory history;

    // The handlers. They run on the GUI thread inside the application's guard.
    void Button1Click();   // Load
    void Button2Click();   // Reset
    void trackXChange();   // a width reduction for the carver
    void trackYChange();   // a height reduction
    void Button3Click();   // Save
    void ProtectButtonClick();        // the protect brush on or off
    void RemoveButtonClick();         // the removal brush on or off
    void ClearMarksButtonClick();     // every mark goes
    void RemoveObjectButtonClick();   // carves until no pixel marked for removal is left
    void ProtectFacesButtonClick();   // marks the faces the detector finds as protected
    void ForwardButtonClick();   // the other energy: the seams taken so far carved again with it
    void ResizeButtonClick();    // the Resize dialog, with the size in use filled in
    void UndoClick();   // the last step undone
    void RedoClick();   // the last step undone done again
    // Escape: the requests stop after the seam under way, and the sliders show what was done.
    void StopCarving();

    // Load without the dialog and without a thread: the file is read, then handed over. A file
    // that cannot be read throws Exception naming it, and the window stays exactly as it was.
    // A threaded load still under way is dropped once this one has read its file.
    void LoadFile(const std::string& fileName);

    // Save without the dialog: what Button3Click does with a confirmed name. Writes the picture
    // in use, without the black bands, in the format fileName's extension names, keeping the
    // loaded file's EXIF data; atomically, so a failure (an Exception naming the file and the
    // reason) leaves no file behind. The status line then says what was written. Does nothing
    // before the first Load.
    void SaveFile(const std::string& fileName);

    // What an applied Resize dialog does: the loaded picture carved to width x height pixels,
    // with the marks and the energy in use, on a thread of its own. When the carve has ended,
    // on the GUI thread, its result is in use as one step (unless another picture has come
    // meanwhile), or the error box says why not and nothing changes. A size that cannot be
    // (below 1 pixel, beyond the memory) is refused at once with an Exception naming it.
    void ResizeTo(int32_t width, int32_t height);
    // True from ResizeTo until its result is in use or its failure shown.
    bool Resizing() const { return resizing != nullptr; }

    // The frame of an animation that the view shows, 0 the first (the picture that is carved);
    // the further frames ride its seams. "." and "," step to the next and the one before, within
    // the animation; Load and a picture replaced show the first again.
    int32_t FrameShown() const { return frameShown; }
    void ShowFrame(int32_t frame);

    // The smallest client size at which every control can still be used: the sliders keep a
    // useful length, and the right panel its buttons and the room under trackY.
    static constexpr int32_t minimumSliderLength = 200;
    static QSize MinimumClientSize();

    // What Button1Click does with a confirmed file: the file is read on a thread of its own while
    // the window goes on, busy (a busy pointer, "Loading NAME…" in the status line), with the
    // old picture in place. When the read has ended, on the GUI thread, the picture is handed
    // over as LoadFile does, or the error box names the file and nothing changes. A second
    // BeginLoad while one is under way replaces it: the first one's result is dropped.
    void BeginLoad(const std::string& fileName);
    // True from BeginLoad until its picture has been handed over or its failure shown.
    bool Loading() const { return loading != nullptr; }

    // The program's arguments as main's argv holds them once Qt has taken its own (the program
    // first), bytes and not QCoreApplication::arguments' text, which cannot name a file whose name
    // is not UTF-8: a picture named there is loaded as by BeginLoad.
    void OpenCommandLine(const std::vector<std::string>& arguments);

signals:
    // A BeginLoad has ended: its picture is in use, or its failure has been shown.
    void LoadEnded();
    // A ResizeTo has ended the same way.
    void ResizeEnded();

protected:
    // Enter (either key) clicks the focused button, as on the desktop the window was designed
    // for; Qt's buttons outside dialogs take only the space bar.
    void keyPressEvent(QKeyEvent* event) override;
    // A picture file dragged onto the window is loaded as by BeginLoad.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Closing (Ctrl+Q too) asks first whether to save a carved picture not saved yet.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildShortcuts();
    void AttachSliderHandlers();
    void DetachSliderHandlers();
    // What both slider handlers do, for one slider, the position handed over from it, and the
    // carver's queue and mode for its direction.
    void SliderChange(TTrackBar& slider, int32_t& last, void (TSeamCarver::*queue)(int32_t),
                      TSeamCarver::TCarverMode mode);
    // Ends everything that uses the current picture, before the window goes or a new picture
    // replaces it: the slider handlers, then the carver, whose worker stops after the seam under
    // way (a repaint it still asks for finds the view alive), then the pristine copy.
    void ReleasePicture();
    // Sets both sliders back to 0 with the pristine copy's limits, without a notification
    // reaching the handlers.
    void ResetSliders();
    // Sets the sliders to the counts handed over to the carver, without a notification reaching
    // the handlers; a Resize may have taken more seams than the band the sliders leave, and
    // their ends then reach that far.
    void MoveSliders(int32_t columns, int32_t rows);
    // Makes the carver of the picture in use over the view's bitmap, with the energy chosen,
    // and gives it state (a snapshot of a carver of that picture) or else a Reset pass to begin
    // with; the caller starts it.
    void MakeCarver(const TCarverSnapshot* state);
    // What ReleasePicture ends, the history and marks excepted: what goes when a Resize or an
    // Undo replaces the picture within one history.
    void ReleaseCarver();
    // Puts picture (with its planes, or null) in use instead of the one now, with the file's
    // facts kept, its carver made as MakeCarver does and started; the marks are cleared to its
    // size.
    void ReplacePicture(std::shared_ptr<const TIEBitmap> picture,
                        std::shared_ptr<const TPicturePlanes> planes, const TCarverSnapshot* state);
    TEnergyKind EnergyChosen() const;
    void ResizeDone(TResizeJob* job);
    // The resize under way, if any, is cut short and forgotten: its result will be dropped.
    void DropResize();
    // A resize's result in use, as one step.
    void UseResized(TResized resized);
    // Puts the loaded picture back with the sliders at 0, hands the marks to the carver if they
    // changed, and has the worker begin again from there: Reset, and what painting needs.
    void RestorePicture();
    // What a stroke of the brush asks of the window: a step begun before it, its discs painted
    // on the carved picture or on the loaded one, changed marks on the loaded one handed to the
    // carver after it.
    TMarkBrushHooks BrushHooks();
    // Whether seams have been asked for since the last Reset: marks then go through the carve.
    bool Carved() const { return lastX != 0 || lastY != 0; }
    // One disc of a stroke on the carved picture: the pixels in use under it, and the loaded
    // pixels they came from.
    bool PaintCarvedDisc(QPointF centre, double radius, TMark mark);
    // Marks on the loaded picture given to the pixels of the carved one that are left of them.
    void MarkCarved(const TPixelMask& mask, TMark mark);
    // Undo's side: the window as it is now, a step begun, and a state put back.
    TWindowState CurrentState() const;
    void BeginStep();
    void PutBack(TWindowState state);
    void ShowHistory();
    // At the status line's ticks during a long request: the view shows how far it has got.
    void GlanceAtCarving();
    // One step of "Remove object", after each of the worker's refreshes: once the worker has
    // carved what was asked, either the object is gone or the slider moves on by its extent.
    void ContinueRemoval();
    // The design's Load from its step 3 on, for a picture read already: read is the picture,
    // facts what its file says besides its pixels (kept for Save), copy an independent copy of
    // the picture, made on the reader's thread, planes what it holds beyond its 24-bit pixels.
    void UsePicture(const std::string& fileName, TIEBitmap read, TPictureFacts facts,
                    std::unique_ptr<TIEBitmap> copy, TPicturePlanes planes);
    void LoadRead(TPictureLoad* load);
    // Whether the picture in use may be given up: true when it holds no carving that is not
    // saved, or the user saved it or chose to discard it when asked; false when they cancelled,
    // or cancelled the save dialog, or saving failed (the error box has said why).
    bool ResultMayGo();
    // Save with the dialog; false when it was cancelled.
    bool SaveThroughTheDialog();
    // Enables the commands that can do something with the picture and marks there are now.
    void EnableCommands();
    void ShowBusy(bool busy);

    // The read under way, or null. Reads are children of the window: one replaced by a later
    // BeginLoad stays until its reader ends, and then goes, so that replacing it never waits.
    TPictureLoad* loading = nullptr;
    // The resize under way, or null; kept as reads are.
    TResizeJob* resizing = nullptr;

    QMetaObject::Connection trackXLink;
    QMetaObject::Connection trackYLink;
    bool marksChanged = false;   // since they were last handed to the carver
    // Marks painted on the carved picture: the carver steers by them already, but its masks,
    // which its next Reset pass starts from, are still those before them.
    bool masksBehind = false;
    // A slider drag that has begun a step: the moves up to its release belong to it.
    bool dragStep = false;
    // The stroke under way has changed a mark (a stroke that changes none is no step).
    bool strokeChanged = false;
    // The counters the view showed at the last glance.
    TCarverState glanced;
    // The file the picture in use was loaded from, for the question and the suggested name.
    std::string loadedFile;
    // Seams have been asked for since the last successful Save (or ever): with some removed,
    // the window holds a result that would be lost.
    bool carvedSinceSave = false;
    // The picture in use is a result (of a Resize that made it larger, or of "Remove object"
    // that kept the size), not the file as read: it is lost unless saved, carved or not.
    bool resultInUse = false;
    int32_t frameShown = 0;
    // The direction "Remove object" carves in, decided once the object's extent is known.
    std::optional<TSeamDirection> removalDirection;
};

extern TForm1* Form1;
