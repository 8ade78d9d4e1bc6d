#pragma once
// The program's only window: the picture in an image view, "Load" and "Reset", and two sliders
// that carve the picture. trackX, under the picture, sets how many columns have been carved
// away; trackY, at the right, how many rows. The window owns the pristine copy of the loaded
// picture and the carver, whose worker carves the view's bitmap in place; the handlers only
// turn forward slider movements into requests for it. Between one Load or Reset and the next
// the sliders only move forward: removed seams come back only through Reset.
//
// While a carver exists: lastX (lastY) is the trackX (trackY) position already handed to it,
// the sum of the column (row) counts queued since the last Load or Reset, never above the
// slider's maximum; the slider handlers are attached only then.
//
// Beyond the design: a status line under trackX (the file, the picture's current size, the
// seams removed and, during a long request, how far the worker has got, read on a timer), the
// file's name in the title, a hint in the empty view, pictures opened from the command line or
// dropped onto the window, and files read on a thread of their own so that the window keeps
// serving events while a large photograph is decoded. The old picture, carver and sliders stay
// until the new picture is ready; the hand-over is then the design's Load, on the GUI thread.
#include <cstdint>
#include <memory>
#include <string>

#include <QMetaObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "carver/seamCarver.h"
#include "platform/IEBitmap.h"

class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QPushButton;
class TPictureLoad;
class TImageEnVect;
class TOpenImageEnDialog;
class TPanel;
class TTrackBar;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* Owner);
    // Stops the carver's worker, which finishes the batch under way, before any picture goes.
    ~TForm1() override;

    // The controls, in the order of the design; the form owns them as their Qt parent.
    TPanel* Panel1;
    TPanel* Panel2;
    TImageEnVect* PaintView;
    TPanel* Panel3;
    TTrackBar* trackX;
    TOpenImageEnDialog* openDialog;
    // saveDialog has no stand-in: nothing ever opens it, the window saves nothing.
    TTrackBar* trackY;
    QPushButton* Button1;
    QPushButton* Button2;
    QLabel* statusLine;   // under trackX in Panel3

    // Declared so that the carver goes first: its worker stops before any pixels go.
    std::unique_ptr<TIEBitmap> pristineCopy;
    std::unique_ptr<TSeamCarver> carver;
    int32_t lastX = 0;
    int32_t lastY = 0;

    // The handlers. They run on the GUI thread inside the application's guard.
    void Button1Click();   // Load
    void Button2Click();   // Reset
    void trackXChange();   // a width reduction for the carver
    void trackYChange();   // a height reduction

    // Load without the dialog and without a thread: the file is read, then handed over. A file
    // that cannot be read throws Exception naming it, and the window stays exactly as it was.
    // A threaded load still under way is dropped once this one has read its file.
    void LoadFile(const std::string& fileName);

    // What Button1Click does with a confirmed file: the file is read on a thread of its own while
    // the window goes on, busy (a busy pointer, "Loading NAME…" in the status line), with the
    // old picture in place. When the read has ended, on the GUI thread, the picture is handed
    // over as LoadFile does, or the error box names the file and nothing changes. A second
    // BeginLoad while one is under way replaces it: the first one's result is dropped.
    void BeginLoad(const std::string& fileName);
    // True from BeginLoad until its picture has been handed over or its failure shown.
    bool Loading() const { return loading != nullptr; }

    // The program's arguments, as QCoreApplication::arguments gives them (the program first): a
    // picture named there is loaded as by BeginLoad.
    void OpenCommandLine(const QStringList& arguments);

    // The status line's text, the window's title and the status line's refresh.
    QString StatusText();
    void RefreshStatus();

signals:
    // A BeginLoad has ended: its picture is in use, or its failure has been shown.
    void LoadEnded();

protected:
    // A picture file dragged onto the window is loaded as by BeginLoad.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildControls();
    void AttachSliderHandlers();
    void DetachSliderHandlers();
    // What both slider handlers do, for one slider, the position handed over from it, and the
    // carver's queue and mode for its direction.
    void SliderChange(TTrackBar& slider, int32_t& last, void (TSeamCarver::*queue)(int32_t),
                      TSeamCarver::TCarverMode mode);
    // Ends everything that uses the current picture, before the window goes or a new picture
    // replaces it: the slider handlers, then the carver, whose worker finishes the batch under
    // way (the repaints it still asks for find the view alive), then the pristine copy.
    void ReleasePicture();
    // Sets both sliders back to 0 with the pristine copy's limits, without a notification
    // reaching the handlers.
    void ResetSliders();
    // The design's Load from its step 3 on, for a picture read already.
    // read is the picture, copy an independent copy of it, made on the reader's thread.
    void UsePicture(const std::string& fileName, TIEBitmap read, std::unique_ptr<TIEBitmap> copy);
    void LoadRead(TPictureLoad* load);
    void ShowBusy(bool busy);

    // The file in use, as shown in the title and the status line; empty before the first Load.
    QString shownName;
    // The read under way, or null. Reads are children of the window: one replaced by a later
    // BeginLoad stays until its reader ends, and then goes, so that replacing it never waits.
    TPictureLoad* loading = nullptr;
    // Reads the carver's counters for the status line while a carver exists.
    QTimer statusTimer;

    QMetaObject::Connection trackXLink;
    QMetaObject::Connection trackYLink;
};

extern TForm1* Form1;
