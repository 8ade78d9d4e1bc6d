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
// faces". Marks belong to the loaded picture's pixels: Load clears them, Reset keeps them, and
// painting on a carved picture first restores it. While marks exist the carver carves with
// them as its masks, and the overlay over the view follows the carved picture.
#include <cstdint>
#include <memory>
#include <string>

#include <QMetaObject>
#include <QWidget>

#include "app/PictureMarks.h"
#include "carver/seamCarver.h"
#include "platform/IEBitmap.h"

// The window's caption, and the application's title that error boxes carry.
inline constexpr const char* ProgramTitle = "Seam Carving";

class QKeyEvent;
class QPushButton;
class TImageEnVect;
class TOpenImageEnDialog;
class TPanel;
class TSaveImageEnDialog;
class TTrackBar;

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
    // The mark tools, in a panel of their own docked at the bottom of Panel1.
    TPanel* MarkPanel;
    QPushButton* ProtectButton;   // checkable: the brush that protects
    QPushButton* RemoveButton;    // checkable: the brush that marks for removal
    QPushButton* ClearMarksButton;
    QPushButton* RemoveObjectButton;
    QPushButton* ProtectFacesButton;

    // Declared so that the carver goes first: its worker stops before any pixels go.
    std::unique_ptr<TIEBitmap> pristineCopy;
    std::unique_ptr<TSeamCarver> carver;
    int32_t lastX = 0;
    int32_t lastY = 0;

    // The marks over the loaded picture, its size (0 x 0 before the first Load).
    TPictureMarks marks;
    // The brush's diameter in the view's pixels; the mouse wheel changes it.
    double brushDiameter = 24;
    static constexpr double minBrushDiameter = 2;
    static constexpr double maxBrushDiameter = 400;
    // True from "Remove object" until the marked object is gone (or cannot go further).
    bool removingObject = false;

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

    // The mark the active brush paints, or Unmarked with no brush active.
    TMark ActiveBrush() const;

    // Load without the dialog: what Button1Click does with a confirmed file. A file that cannot
    // be read throws Exception naming it, and the window stays exactly as it was.
    void LoadFile(const std::string& fileName);

    // Save without the dialog: what Button3Click does with a confirmed name. Writes the picture
    // in use, without the black bands, in the format fileName's extension names, keeping the
    // loaded file's EXIF data; atomically, so a failure (an Exception naming the file and the
    // reason) leaves no file behind. Does nothing before the first Load.
    void SaveFile(const std::string& fileName);

    // The smallest client size at which every control can still be used: the sliders keep a
    // useful length, and the right panel its buttons and the room under trackY.
    static constexpr int32_t minimumSliderLength = 200;
    static QSize MinimumClientSize();

protected:
    // Enter (either key) clicks the focused button, as on the desktop the window was designed
    // for; Qt's buttons outside dialogs take only the space bar.
    void keyPressEvent(QKeyEvent* event) override;
    // The brushes: mouse and wheel over the view, while a brush is active.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMarkTools();
    void BuildShortcuts();
    // A copy of the picture in use, taken under the carver's lock: between two seams, and with
    // the view refreshed from the same pixels, so that what is written is what is shown.
    TIEBitmap PictureInUse();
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
    // Puts the loaded picture back with the sliders at 0, hands the marks to the carver if they
    // changed, and has the worker begin again from there: Reset, and what painting needs.
    void RestorePicture();
    // Paints (or with erase, clears) a disc of the brush's size at a point of the view.
    void PaintAt(QPointF viewPoint, bool erase);
    void ShowBrushOutline(QPointF viewPoint);
    // The overlay of the marks as the view shows them: the marks themselves while the picture
    // is uncarved, else what the carver's weights, which move with the pixels, hold. Runs
    // under the carver's lock.
    void DrawOverlay(QSize shown, QSize picture, QImage& overlay);
    // One step of "Remove object", after each of the worker's refreshes: once the worker has
    // carved what was asked, either the object is gone or the slider moves on by its extent.
    void ContinueRemoval();

    QMetaObject::Connection trackXLink;
    QMetaObject::Connection trackYLink;
    bool marksChanged = false;   // since they were last handed to the carver
    bool painting = false;       // a stroke is under way
    bool erasing = false;
    QPointF lastPaintPoint;   // in the view, where the stroke last painted
    // The direction "Remove object" carves in, decided once the object's extent is known.
    enum { RemovalUndecided, RemovalColumns, RemovalRows } removalDirection = RemovalUndecided;
};

extern TForm1* Form1;
