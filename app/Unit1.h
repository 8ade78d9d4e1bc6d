#pragma once
// The program's only window: it shows the picture being carved (CarvingDocument.h) in an image
// view, with "Load", "Reset" and "Save", and two sliders that carve it. trackX, under the
// picture, sets how many columns have been carved away; trackY, at the right, how many rows.
// The window builds the design's controls and the tools added to them, and its handlers hand
// each gesture to the document in a few lines; the document owns the picture, its pristine
// copy, the carver, the marks, the file's facts and the steps, and tells the window what to
// show. The slider handlers are attached only while a carver exists.
//
// Under trackY the mark tools: the "Protect" and "Remove" brushes (at most one active; with
// neither the view behaves as a plain view), "Clear marks", "Remove object" and "Protect
// faces". Undo and Redo (Ctrl+Z; Ctrl+Shift+Z or Ctrl+Y; the two arrows left of trackX) step
// back and forth over the document's steps, and their tooltips name the step. Beyond the
// design as well: "Resize" (Ctrl+E, ResizeCommand.h), the forward energy toggle and "Keep size".
//
// Before Load, a drop or closing throws away a carved picture that no Save has written since it
// was carved, the window asks whether to save it. Save, Reset, "Remove object" and "Protect
// faces" are disabled while they can do nothing: without a picture, and "Remove object" without
// marks.
//
// Also beyond the design: a status line under trackX, the file's name in the title, a hint in
// the empty view, pictures opened from the command line or dropped onto the window, and the
// window's background jobs (BackgroundJob.h): files read, and Resize carved, off the GUI
// thread, so that the window keeps serving events meanwhile. The old picture, carver and
// sliders stay until the new picture is ready; the hand-over is then the design's Load, on the
// GUI thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>
#include <QWidget>

#include "app/CarvingDocument.h"
#include "app/MarkBrush.h"
#include "app/StatusLine.h"
#include "carver/pixelMasks.h"
#include "platform/IEBitmap.h"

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
struct TPictureAndCopy;
class TResizeDialog;
class TResizeJob;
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

    // What the window shows: the picture, its carver, marks, file and steps.
    TCarvingDocument& Document() { return *document; }
    const TCarvingDocument& Document() const { return *document; }

    // The view's snapshot filter: the transparent pixels of the picture shown redrawn over a
    // checkerboard, from the planes that belong to it (the carver's as carved, or the loaded
    // ones while it shows the loaded picture). Under the paint lock. Public for the tests that
    // check a snapshot against its bitmap.
    void ShowPlanes(const TIEBitmap& source, QImage& snapshot);

    // Paints the document's marks over PaintView while ProtectButton or RemoveButton is down.
    std::unique_ptr<TMarkBrush> brush;
    // Writes statusLine and the title from the carver's counters.
    std::unique_ptr<TStatusLine> status;
    // Zoom keys, "Compare" and "Show seams" (ViewTools.h).
    std::unique_ptr<TViewTools> viewTools;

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
    // Escape: a resize under way stops, and so do the requests after the seam under way; the
    // sliders show what was done.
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
    // with the marks and the energy in use, as a background job. When the carve has ended, on
    // the GUI thread, its result is in use as one step named name (unless another picture has
    // come meanwhile), or the error box says why not and nothing changes. A size that cannot be
    // (below 1 pixel, beyond the memory) is refused at once with an Exception naming it.
    // method is how the size is reached: by seams, or the warp.
    void ResizeTo(int32_t width, int32_t height,
                  const QString& name = QCoreApplication::translate("TCarvingDocument", "Resize"),
                  TResizeMethod method = TResizeMethod::Carve);
    // True from ResizeTo until its result is in use or its failure shown.
    bool Resizing() const { return resizing != nullptr; }
    // Handed to each resize's order (ResizeCommand.h): called on its thread after each seam,
    // where a test holds it to look at the window meanwhile. Empty in use.
    std::function<void(const TCarveProgress&)> resizeAfterSeam;

    // The frame of an animation that the view shows, 0 the first (the picture that is carved);
    // the further frames ride its seams. "." and "," step to the next and the one before, within
    // the animation; Load and a picture replaced show the first again.
    int32_t FrameShown() const { return document->FrameShown(); }
    void ShowFrame(int32_t frame);

    // The smallest client size at which every control can still be used: the sliders keep a
    // useful length, and the right panel its buttons and the room under trackY.
    static constexpr int32_t minimumSliderLength = 200;
    static QSize MinimumClientSize();

    // What Button1Click does with a confirmed file: the file is read as a background job while
    // the window goes on, busy (a busy pointer, "Loading NAME…" in the status line), with the
    // old picture in place. When the read has ended, on the GUI thread, the picture is handed
    // over as LoadFile does, or the error box names the file and nothing changes. A second
    // BeginLoad while one is under way replaces it: the first one's result is dropped.
    void BeginLoad(const std::string& fileName);
    // True from BeginLoad until its picture has been handed over or its failure shown.
    bool Loading() const { return loading != nullptr; }

    // The program's arguments as main's argv holds them once Qt has taken its own (the program
    // first), bytes and not QCoreApplication::arguments' text, which cannot name a file whose name
    // is not UTF-8: a picture named there is loaded as by BeginLoad, and --threads N sets the
    // threads of every carver made from then on (WindowArguments.h).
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
    // The arrows' tooltips while there is no step to take.
    // Marked for lupdate; tr() turns them into the window's language where they are shown.
    static constexpr const char* UndoTip = QT_TR_NOOP("Undo the last step (Ctrl+Z)");
    static constexpr const char* RedoTip =
        QT_TR_NOOP("Redo the step undone last (Ctrl+Shift+Z, Ctrl+Y)");

    void BuildControls();
    void BuildShortcuts();
    // What the document is told of the window (CarvingDocument.h).
    TDocumentScreen Screen();
    void AttachSliderHandlers();
    void DetachSliderHandlers();
    // The sliders at the document's counts and ends, without a notification reaching the
    // handlers; attached again while a carver exists.
    void MoveSliders();
    // What both slider handlers do, for one slider.
    void SliderChange(TTrackBar& slider, TSeamDirection direction);
    // The Undo and Redo arrows, named for their steps, and the commands that can do something
    // with the picture and marks there are now.
    void ShowHistory();
    // A picture read is handed to the document; both dialogs open next in its folder.
    void UsePicture(const std::string& fileName, TPictureAndCopy read);
    void LoadRead(TPictureLoad* load);
    void ResizeDone(TResizeJob* job, const QString& name);
    // The resize under way, if any, is cut short and forgotten: its result will be dropped.
    void DropResize();
    // Whether the picture in use may be given up: true when it holds no carving that is not
    // saved, or the user saved it or chose to discard it when asked; false when they cancelled,
    // or cancelled the save dialog, or saving failed (the error box has said why).
    bool ResultMayGo();
    // Save with the dialog; false when it was cancelled.
    bool SaveThroughTheDialog();
    // The busy pointer and the status line's word while a read runs, or neither.
    void ShowBusy(bool busy);

    // Declared after the brush, the status line and the view tools, so that it goes before
    // them: what it tells the window as its picture goes still finds them.
    std::unique_ptr<TCarvingDocument> document;
    // The read under way, or null. Jobs are children of the window: one replaced by a later
    // BeginLoad stays until its work ends, and then goes, so that replacing it never waits.
    TPictureLoad* loading = nullptr;
    // The resize under way, or null; kept as reads are.
    TResizeJob* resizing = nullptr;

    QMetaObject::Connection trackXLink;
    QMetaObject::Connection trackYLink;
};

extern TForm1* Form1;
